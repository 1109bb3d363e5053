/*
 * Translates Qt key codes into the editor's field keys and decides which key events type text into
 * a field. It also drives one answer field's drawing and blinking caret from the editor it shares
 * with the other fields. The field keeps no copy of its state: it looks up its FieldState by index
 * on each call. A redraw clears caretOnScreen_ because the new cells cover the caret. restartCaret
 * and blink set that flag from what the CaretBlink reports next. The blink timer stops itself on
 * the first tick after this field stops being current.
 */
#include "problems/ui/answerfield.h"

#include <QKeyEvent>

#include "platform/fieldfacts.h"

// Any key not listed here becomes FieldKey::Other, which typesIntoField and the key handling in
// PracticeFields treat as possible text.
FieldKey fieldKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return FieldKey::Left;
    case Qt::Key_Right: return FieldKey::Right;
    case Qt::Key_Up: return FieldKey::Up;
    case Qt::Key_Down: return FieldKey::Down;
    case Qt::Key_Insert: return FieldKey::Insert;
    case Qt::Key_Backspace: return FieldKey::Backspace;
    case Qt::Key_F6: return FieldKey::F6;
    default: return FieldKey::Other;
  }
}

bool typesIntoField(const QKeyEvent& k) {
  // Examples: "a" with no modifier types; Ctrl+A does not; Left has no text and maps to a field
  // key, so it does not type either.
  return !k.text().isEmpty() && k.text().at(0).isPrint() && fieldKeyOf(k.key()) == FieldKey::Other &&
         !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

AnswerField::AnswerField(const AnswerEditor& model, int index, QWidget* parent)
    : FieldSurface(parent), model_(model), index_(index) {
  blink_.setInterval(fieldfacts::kCaretBlinkMs);
  connect(&blink_, &QTimer::timeout, this, &AnswerField::blink);
}

const CaretEntry& AnswerField::caretHere() const {
  const FieldState& f = model_.fieldOf(index_);
  // Relies on the field's cursor being a valid index into its caret list.
  return f.caret[f.cursor];
}

// The caret is drawn only while the editor shows it and the window around
// the field is on the screen.
bool AnswerField::caretShown() const { return model_.caretEnabled() && parentWidget() && parentWidget()->isVisible(); }

void AnswerField::redraw() {
  drawingStarts();
  drawField(model_.fieldOf(index_), *this);
  caretOnScreen_ = false;
}

// Stopping and restarting the timer puts the next blink a full interval after this call, so the
// caret does not vanish right after it moves.
void AnswerField::restartCaret() {
  blink_.stop();
  if (caretShown()) caret_.tick(caretHere(), false, *this);
  blink_.start();
  if (caretShown()) caret_.tick(caretHere(), true, *this);
  // If the blinker will show the caret on its next tick, the caret is off the screen now, hence
  // the negation.
  if (caretShown()) caretOnScreen_ = !caret_.showsNext();
}

void AnswerField::hideCaret() {
  caret_.erase(*this);
  caretOnScreen_ = false;
  // The current field keeps its timer running, so its caret comes back at the next tick once
  // caretShown allows it.
  if (model_.currentField() != index_) blink_.stop();
}

void AnswerField::startBlinking() {
  if (!blink_.isActive()) blink_.start();
}

void AnswerField::blink() {
  // A field that is no longer current stops its own timer here, so no separate call is needed when
  // the current field changes.
  if (model_.currentField() != index_) {
    blink_.stop();
    return;
  }
  if (!caretShown()) return;
  caret_.tick(caretHere(), true, *this);
  caretOnScreen_ = !caret_.showsNext();
}
