#pragma once
class QAbstractButton;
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

// A button that is also a lamp: assistive technology sees an indicator
// named by its caption whose lit state is read (checked while lit, and
// described "点灯" or "消灯"); it can still be pressed.  Installs the
// interfaces it needs.
void exposeAsIndicator(QAbstractButton* b);
// Lights the lamp or puts it out for assistive technology, which hears the
// change.
void setIndicatorLit(QAbstractButton* b, bool lit);
bool indicatorLit(const QAbstractButton* b);

}  // namespace ui
