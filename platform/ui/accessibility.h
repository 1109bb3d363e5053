#pragma once
class QObject;
class QWidget;

namespace ui {

// Puts the program's own accessible interfaces in front of Qt's: widgets
// marked below are left out of what assistive technology sees.  Safe to
// call more than once; call it after the application object exists.
void installAccessibility();

// Keeps a widget (a blank key: no caption, no action) out of what a screen
// reader walks through; its panel leaves it out of its children.
void hideFromAssistiveTechnology(QWidget* w);
bool hiddenFromAssistiveTechnology(const QObject* o);

}  // namespace ui
