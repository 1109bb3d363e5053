// The blinking caret, the position buttons and the keyboard of the fields.
#include "editor/answereditor.h"
#include "editor/messages.h"
#include "platform/drawsurface.h"

void AnswerEditor::CaretTick() {
  if (!CaretEnabled) return;
  const CaretEntry& e = entry(cursor());
  CaretNowX = e.x;
  CaretNowY = e.y;
  CaretNowHeight = e.height;
  UpdatePositionIndicator();
  if (!view_ || !view_->pageVisible()) return;
  DrawSurface* s = view_->surface(currentField());
  if (view_->caretTimerEnabled() && BlinkOn) {
    if (s) s->drawLineColored(CaretNowX, CaretNowY, CaretNowX, CaretNowY + CaretNowHeight, rgb::kBlue);
    ShownCaretX = CaretNowX;
    ShownCaretY = CaretNowY;
    ShownCaretHeight = CaretNowHeight;
    BlinkOn = false;
  } else {
    if (s) s->drawLineColored(ShownCaretX, ShownCaretY, ShownCaretX, ShownCaretY + ShownCaretHeight, rgb::kWhite);
    BlinkOn = true;
  }
}

void AnswerEditor::RestartCaret() {
  if (view_) view_->setCaretTimerEnabled(false);
  CaretTick();
  if (view_) view_->setCaretTimerEnabled(true);
  CaretTick();
}

void AnswerEditor::EraseCaret() {
  if (!view_) return;
  if (DrawSurface* s = view_->surface(currentField()))
    s->drawLineColored(ShownCaretX, ShownCaretY, ShownCaretX, ShownCaretY + ShownCaretHeight, rgb::kWhite);
}

void AnswerEditor::UpdatePositionIndicator() {
  if (CaretNowHeight != IndicatorHeight) {
    if (view_) view_->setExponentPicture(CaretNowHeight == caretline::kExponentHeight);
    IndicatorHeight = CaretNowHeight;
  }
  if (IndicatorY && *IndicatorY == CaretNowY) return;
  Position p = classify(CaretNowY);
  if (p != Position::Unknown && view_) view_->lightPosition(p);
  IndicatorY = CaretNowY;
}

void AnswerEditor::pageKeyModifiers(bool ctrl, bool shift) {
  CtrlDown = ctrl;
  ShiftDown = shift;
}

void AnswerEditor::fieldKeyDown(FieldKey key, bool autoRepeat) {
  bool& held = chordAtPress_[static_cast<int>(key)];
  held = (autoRepeat && held) || CtrlDown || ShiftDown;
}

void AnswerEditor::fieldKeyUp(int field, FieldKey key) {
  // A chord counts when Shift or Ctrl was held as the key went down or as
  // it came up: a student often lets go of Shift a moment early.
  bool& held = chordAtPress_[static_cast<int>(key)];
  const bool modified = CtrlDown || ShiftDown || held;
  held = false;
  const bool fractions = fieldOf(field, CurrentPage).FractionsAllowed;
  switch (key) {
    case FieldKey::Left: modified ? SwitchToNormal() : MoveLeft(); break;
    case FieldKey::Right: modified ? SwitchToNormal() : MoveRight(); break;
    case FieldKey::Up:
      if (!modified)
        MoveUp();
      else if (fractions)
        SwitchToNumerator();
      break;
    case FieldKey::Down:
      if (!modified)
        MoveDown();
      else if (fractions)
        SwitchToDenominator();
      break;
    case FieldKey::Insert:
      if (modified) ToggleExponent();
      break;
    case FieldKey::Backspace: DeleteChar(); break;
    case FieldKey::F6: ToggleExponent(); break;
    case FieldKey::Other: break;
  }
}

void AnswerEditor::fieldKeyPress(const QString& text) {
  if (text.isEmpty()) return;
  ushort c = text.at(0).unicode();
  if (c == 13) {
    if (view_) view_->commitAnswer();
    return;
  }
  // Full-width and other characters of the Japanese input are not answers.
  if (c > 160 || (c & 0x8000)) {
    messages_.show(editormsg::kHalfWidthOnly);
    return;
  }
  // Control characters (Ctrl with a letter, Esc, Tab, Delete) and the
  // upper control range insert nothing: an invisible character in an
  // answer could never be marked right.
  if (c < 32 || c >= 127) return;
  if (c >= 65 && c <= 90) c += 32;
  QString ch(QChar(static_cast<char16_t>(c)));
  if (ch == u" ") return;
  if (ch == u"*")
    ch = QStringLiteral("×");
  else if (ch == u"/")
    ch = QStringLiteral("÷");
  else if (ch == u",")
    ch = QStringLiteral("|");
  KeyChar = ch;
  InsertChar();
}
