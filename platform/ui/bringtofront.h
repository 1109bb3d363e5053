#pragma once

class QWidget;

// Brings the program to the front when a later start hands over to it: the
// main window (or, before it opens, the window that is up) is shown again
// if minimised, raised and activated; a modal window open over it (the
// student number, a message) stays on top and keeps the keyboard.
void bringToFront(QWidget* mainWindow);
