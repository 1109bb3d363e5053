/*
 * Brings the program to the front. The main window is raised when it is visible, and a modal
 * dialog other than it is raised on top; with neither of those, each visible top-level window is
 * raised instead.
 */
#include "bringtofront.h"

#include <QApplication>
#include <QWidget>

namespace {
void raiseAndActivate(QWidget* w) {
  // Only the minimized flag is cleared, so a maximized window comes back maximized.
  if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->show();
  w->raise();
  w->activateWindow();
}
}  // namespace

void bringToFront(QWidget* mainWindow) {
  QWidget* modal = QApplication::activeModalWidget();
  if (mainWindow && mainWindow->isVisible()) raiseAndActivate(mainWindow);
  if (modal && modal != mainWindow) {
    raiseAndActivate(modal);
  } else if (!mainWindow || !mainWindow->isVisible()) {
    // Start-up without a main window yet: the splash or whatever is shown.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isWindow()) raiseAndActivate(w);
  }
}
