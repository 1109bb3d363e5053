#pragma once
#include <QTimer>

#include "editor/answereditor.h"
#include "editor/fielddrawing.h"
#include "platform/ui/fieldsurface.h"

class QKeyEvent;

// The editor's name for a key pressed in an answer field (Qt's key code).
FieldKey fieldKeyOf(int qtKey);
// A key that types a character into a field (not a field key, not a
// shortcut): the field takes it before any shortcut does.
bool typesIntoField(const QKeyEvent& k);

// An answer field on the screen: shows one field of the editor, its
// characters and fraction bars as the field's state lays them out, and its
// own blinking caret while it is the current field.  It draws from the
// state when told the state changed, puts the result straight into the
// window (the surface's quick put), and says `submitted` when the student
// writes the answer (Enter, or the page's "書き込み").
class AnswerField : public FieldSurface {
  Q_OBJECT
 public:
  AnswerField(const AnswerEditor& model, int index, QWidget* parent = nullptr);
  int index() const { return index_; }

  // Draws the field's cells anew from its state; with finishRedraw, the
  // redraw is complete (and on the screen at once where it can be).
  void redraw();
  void finishRedraw() { drawingDone(); }
  // The caret starts again where the state now puts it, shown at once.
  void restartCaret();
  // Hides the caret; the blinking stops when the field is no longer current.
  void hideCaret();
  void startBlinking();
  // The student writes the answer.
  void submit() { emit submitted(index_); }
  // The caret shown, in field units (its last place while hidden).
  const CaretEntry& shownCaret() const { return caret_.shown(); }
  // Whether the caret is on the screen now (between two blinks).
  bool caretOnScreen() const { return caretOnScreen_; }
  bool blinking() const { return blink_.isActive(); }

 signals:
  void submitted(int field);

 private:
  void blink();
  bool caretShown() const;
  const CaretEntry& caretHere() const;

  const AnswerEditor& model_;
  int index_;
  CaretBlink caret_;
  bool caretOnScreen_ = false;  // a redraw's clear takes the caret away too
  QTimer blink_;
};
