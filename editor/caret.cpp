// The blinking caret and the keyboard of the fields.
#include "editor/answereditor.h"
#include "editor/fielddrawing.h"
#include "editor/messages.h"

void CaretBlink::tick(const CaretEntry& now, bool running, DrawSurface& s) {
  if (running && blinkOn_) {
    s.drawLineColored(now.x, now.y, now.x, now.y + now.height, rgb::kBlue);
    shown_ = now;
    blinkOn_ = false;
  } else {
    erase(s);
    blinkOn_ = true;
  }
}

void CaretBlink::erase(DrawSurface& s) const {
  s.drawLineColored(shown_.x, shown_.y, shown_.x, shown_.y + shown_.height, rgb::kWhite);
}

void AnswerEditor::pageKeyModifiers(bool ctrl, bool shift) {
  ctrlDown_ = ctrl;
  shiftDown_ = shift;
}

void AnswerEditor::fieldKeyDown(FieldKey key, bool autoRepeat) {
  bool& held = chordAtPress_[static_cast<int>(key)];
  held = (autoRepeat && held) || ctrlDown_ || shiftDown_;
}

void AnswerEditor::fieldKeyUp(int field, FieldKey key) {
  // A chord counts when Shift or Ctrl was held as the key went down or as
  // it came up: a student often lets go of Shift a moment early.
  bool& held = chordAtPress_[static_cast<int>(key)];
  const bool modified = ctrlDown_ || shiftDown_ || held;
  held = false;
  const bool fractions = fieldOf(field).FractionsAllowed;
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

bool AnswerEditor::fieldKeyPress(const QString& text) {
  if (text.isEmpty()) return false;
  ushort c = text.at(0).unicode();
  if (c == 13) return true;
  // Full-width and other characters of the Japanese input are not answers.
  if (c > 160 || (c & 0x8000)) {
    messages_.show(editormsg::kHalfWidthOnly);
    return false;
  }
  // Control characters (Ctrl with a letter, Esc, Tab, Delete) and the
  // upper control range insert nothing: an invisible character in an
  // answer could never be marked right.
  if (c < 32 || c >= 127) return false;
  if (c >= 65 && c <= 90) c += 32;
  QString ch(QChar(static_cast<char16_t>(c)));
  if (ch == u" ") return false;
  if (ch == u"*")
    ch = QStringLiteral("×");
  else if (ch == u"/")
    ch = QStringLiteral("÷");
  else if (ch == u",")
    ch = QStringLiteral("|");
  typeChar(ch);
  return false;
}
