// Deleting one character and clearing the field.  A deletion that would
// leave a numerator without its denominator, or an exponent without the
// character it belongs to, blanks the cell instead of removing it; the
// blank must be filled before any other command is accepted.
#include "editor/answereditor.h"
#include "editor/messages.h"
#include "platform/fieldfacts.h"

// Removes the character before the cursor, cell C−1, as one undo step through the StepRecorder. An
// empty field or a cursor at 0 removes nothing.
void AnswerEditor::DeleteChar() {
  if (!shown() || !indexesInTable()) return;
  StepRecorder step(*this);
  FieldState& fp = editing();
  const int N = fp.CharCount;
  const int C = fp.cursor;
  // ClearField runs its own StepRecorder nested inside this one, so the step is recorded once
  // here; with one character it asks no question.
  if (N == 1) {
    ClearField();
    return;
  }
  if (fp.replacePending) {
    messages_.show(editormsg::kBlankPendingOnDelete);
    focus();
    return;
  }
  if (N == 0 || C == 0) {
    focus();
    return;
  }
  auto& c = fp.cells;
  // A blank is left when the removed cell starts a line and the cell after it would lose its base.
  // For cells x, denominator 2, numerator 3 with C = 2, cell 1 is a denominator after a normal
  // cell and cell 2 is a numerator, so the 2 becomes a blank.
  const bool repair = (C == 1 && c[1].IsExponent) ||
                      (C == 1 && c[1].Kind == CellKind::Numerator && c[0].Kind != CellKind::Numerator) ||
                      (C > 1 && C < N && c[C - 1].Kind != c[C - 2].Kind &&
                       ((c[C].Kind == CellKind::Numerator && c[C - 1].Kind != CellKind::Numerator) || c[C].IsExponent));
  if (repair) {
    c[C - 1].Char = QStringLiteral(" ");
    layOutField();
    drawField();
    fp.caret[C] = {c[C - 1].X, c[C - 1].Y, c[C - 1].Height};
    fp.replacePending = true;
    focus();
    return;
  }
  // Moves cells C..N down one, cell N (the one after the last character) included. Places are not
  // copied; layOutField recomputes them.
  for (int j = C; j <= N; ++j) {
    c[j - 1].Char = c[j].Char;
    c[j - 1].Kind = c[j].Kind;
    c[j - 1].IsExponent = c[j].IsExponent;
  }
  fp.CharCount = N - 1;
  fp.cursor = C - 1;
  fp.leftHalfStep = fp.rightHalfStep = false;
  layOutField();
  drawField();
  // The caret goes to the field start at cursor 0, otherwise just right of cell C−2, the character
  // now before it.
  if (fp.cursor == 0)
    fp.caret[0] = {fp.FieldStartX, fp.FieldBaseY, caretline::kHeight};
  else
    fp.caret[C - 1] = {c[C - 2].X + c[C - 2].Width, c[C - 2].Y, c[C - 2].Height};
  focus();
}

void AnswerEditor::ClearField() {
  if (!shown() || !indexesInTable()) {
    emit clearEnded();
    return;
  }
  StepRecorder step(*this);
  FieldState& fp = editing();
  const int f = currentField();
  const int N = fp.CharCount;
  // An empty field is left as it is, one character goes without a question, and more need a Yes,
  // No being the default; clearEnded follows in every case.
  bool clear = N > 0;
  if (N > 1)
    clear = messages_.show(editormsg::kClearQuestion, MsgButtons::YesNoDefaultNo, MsgIcon::Warning) == MsgAnswer::Yes;
  if (clear) {
    fp.replacePending = false;
    fp.leftHalfStep = fp.rightHalfStep = false;
    for (auto& c : fp.cells) {
      c.Char.clear();
      c.Kind = CellKind::Normal;
      c.IsExponent = false;
      c.FontSize = fieldfacts::kFontPoints;
    }
    fp.cursor = 0;
    fp.CharCount = 0;
    caretNow_.x = fp.FieldStartX;
    caretNow_.y = fp.FieldBaseY;
    layOutField();
    drawField();
    emit fieldCleared(f);
  }
  emit clearEnded();
  focus();
}
