// Deleting one character and clearing the field.  A deletion that would
// leave a numerator without its denominator, or an exponent without the
// character it belongs to, blanks the cell instead of removing it; the
// blank must be filled before any other command is accepted.
#include "editor/answereditor.h"
#include "editor/messages.h"
#include "platform/drawsurface.h"

void AnswerEditor::DeleteChar() {
  if (!view_ || !view_->pageVisible() || !indexesInTable()) return;
  StepRecorder step(*this);
  FieldPage& fp = field();
  const int N = fp.CharCount;
  const int C = cursor();
  if (N == 1) {
    ClearField();
    return;
  }
  if (ReplacePending) {
    messages_.show(editormsg::kBlankPendingOnDelete);
    focus();
    return;
  }
  if (N == 0 || C == 0) {
    focus();
    return;
  }
  auto& c = fp.cells;
  const bool repair = (C == 1 && c[1].IsExponent) ||
                      (C == 1 && c[1].Kind == CellKind::Numerator && c[0].Kind != CellKind::Numerator) ||
                      (C > 1 && C < N && c[C - 1].Kind != c[C - 2].Kind &&
                       ((c[C].Kind == CellKind::Numerator && c[C - 1].Kind != CellKind::Numerator) || c[C].IsExponent));
  if (repair) {
    c[C - 1].Char = QStringLiteral(" ");
    LayoutField();
    DrawField();
    fp.caret[C] = {c[C - 1].X, c[C - 1].Y, c[C - 1].Height};
    ReplacePending = true;
    focus();
    return;
  }
  for (int j = C; j <= N; ++j) {
    c[j - 1].Char = c[j].Char;
    c[j - 1].Kind = c[j].Kind;
    c[j - 1].IsExponent = c[j].IsExponent;
  }
  fp.CharCount = N - 1;
  cursor() = C - 1;
  LeftHalfStep = RightHalfStep = false;
  LayoutField();
  DrawField();
  if (cursor() == 0)
    fp.caret[0] = {fp.FieldStartX, fp.FieldBaseY, caretline::kHeight};
  else
    fp.caret[C - 1] = {c[C - 2].X + c[C - 2].Width, c[C - 2].Y, c[C - 2].Height};
  focus();
}

void AnswerEditor::ClearField() {
  if (!view_ || !view_->pageVisible() || !indexesInTable()) {
    if (view_) view_->setClearButtonGrey();
    return;
  }
  StepRecorder step(*this);
  FieldPage& fp = field();
  const int f = currentField();
  const int N = fp.CharCount;
  bool clear = N > 0;
  if (N > 1)
    clear = messages_.show(editormsg::kClearQuestion, MsgButtons::YesNoDefaultNo, MsgIcon::Warning) == MsgAnswer::Yes;
  if (clear) {
    ReplacePending = false;
    LeftHalfStep = RightHalfStep = false;
    for (auto& c : fp.cells) {
      c.Char.clear();
      c.Kind = CellKind::Normal;
      c.IsExponent = false;
      c.FontSize = 16;
    }
    cursor() = 0;
    fp.CharCount = 0;
    for (int s = 0; s <= kMaxSlot; ++s) {
      fp.NumeratorWidth[s] = fp.DenominatorWidth[s] = 0;
      NumeratorStart[f][s] = DenominatorStart[f][s] = FractionLeftX[f][s] = 0;
    }
    FractionIndex.fill(0);
    if (DrawSurface* s = view_->surface(f)) s->clear();
    CaretNowX = fp.FieldStartX;
    CaretNowY = fp.FieldBaseY;
    LayoutField();
    DrawField();
    view_->hideMark(f);
  }
  view_->setClearButtonGrey();
  focus();
}
