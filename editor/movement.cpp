// Cursor movement.  Left and right walk the cells in stored order (a
// fraction is stored denominator first).  Between two parts of an answer
// the caret makes a half step: it stops at the end of the part it leaves
// while the cursor index already names the next cell (or not yet).
#include "editor/answereditor.h"

void AnswerEditor::resetCaretTable() {
  FieldState& fp = editing();
  for (int i = 0; i < fp.CharCount; ++i) fp.caret[i] = {fp.cells[i].X, fp.cells[i].Y, fp.cells[i].Height};
}

void AnswerEditor::placeCaretOn(int i, bool withHeight) {
  FieldState& fp = editing();
  fp.caret[i].x = fp.cells[i].X;
  fp.caret[i].y = fp.cells[i].Y;
  if (withHeight) fp.caret[i].height = fp.cells[i].Height;
}

void AnswerEditor::MoveLeft() {
  if (!commandAccepted()) return;
  FieldState& fp = editing();
  const int C = fp.cursor;
  const int f = currentField();
  if (fp.CharCount == 0 && f > 0) {
    SelectField(f - 1);
    return;
  }
  if (fp.rightHalfStep && C > 0) {
    fp.cursor = C - 1;
    placeCaretOn(C - 1, true);
    fp.leftHalfStep = fp.rightHalfStep = false;
  } else if (C > 0) {
    fp.rightHalfStep = false;
    if (samePart(C - 1, C) || fp.leftHalfStep) {
      fp.cursor = C - 1;
      resetCaretTable();
      fp.leftHalfStep = false;
    } else {
      const AnswerCell& before = fp.cells[C - 1];
      fp.caret[C] = {before.X + before.Width, before.Y, before.Height};
      fp.leftHalfStep = true;
    }
  } else {
    // At the start a half step left over from elsewhere has nothing to undo.
    resetCaretTable();
    fp.caret[0] = {fp.FieldStartX, fp.FieldBaseY, caretline::kHeight};
    fp.leftHalfStep = fp.rightHalfStep = false;
  }
  restartCaret();
  focus();
}

void AnswerEditor::MoveRight() {
  if (!commandAccepted()) return;
  FieldState& fp = editing();
  const int C = fp.cursor;
  const int f = currentField();
  const int n = fp.CharCount;
  if (n == 0 && f < lastField_) {
    SelectField(f + 1);
    return;
  }
  if (fp.leftHalfStep) {
    placeCaretOn(C, true);
    fp.leftHalfStep = false;
  } else if (C < n) {
    if (samePart(C, C + 1) || fp.rightHalfStep) {
      const bool onCell = fp.caret[C].x == fp.cells[C].X && fp.caret[C].y == fp.cells[C].Y;
      if (onCell || (!fp.rightHalfStep && C > 0)) {
        fp.cursor = C + 1;
        resetCaretTable();
      } else {
        placeCaretOn(C, true);
      }
      fp.rightHalfStep = false;
    } else {
      fp.cursor = C + 1;
      fp.caret[C + 1] = {fp.cells[C].X + fp.cells[C].Width, fp.cells[C].Y, fp.cells[C].Height};
      fp.rightHalfStep = true;
    }
  } else {
    fp.cursor = n;
    resetCaretTable();
    fp.caret[n].x = n == 0 ? fp.FieldStartX : fp.cells[n - 1].X + fp.cells[n - 1].Width;
  }
  restartCaret();
  focus();
}

void AnswerEditor::MoveDown() {
  if (!commandAccepted()) return;
  FieldState& fp = editing();
  const int C = fp.cursor;
  const int f = currentField();
  const int n = fp.CharCount;
  if (fp.cells[C].Kind != CellKind::Numerator && f < lastField_) {
    SelectField(f + 1);
    return;
  }
  const int y = fp.caret[C].y;
  if (y == fp.FieldBaseY || y == caretline::kDenominator || y == caretline::kDenominatorExponent) {
    focus();
    return;
  }
  if (C > 0) {
    int stop = 0;
    for (int i = C; i >= 0; --i) {
      if (i == 0) break;
      const bool belowNumerator = fp.caret[i].y > caretline::kNumerator;
      if (C == n) {
        if (belowNumerator && fp.cells[C - 1].X + fp.cells[C - 1].Width >= fp.caret[i].x) {
          stop = i;
          break;
        }
      } else if (belowNumerator && fp.cells[C].X >= fp.caret[i].x) {
        stop = i;
        break;
      }
    }
    // Stopping at the end itself (the raised line at the end of the last
    // field) has no cell to stand on: the caret stays where it was.
    if (stop != n) {
      fp.cursor = stop;
      placeCaretOn(stop, false);
    }
  }
  restartCaret();
  focus();
}

void AnswerEditor::MoveUp() {
  if (!commandAccepted()) return;
  FieldState& fp = editing();
  const int C = fp.cursor;
  const int f = currentField();
  const int n = fp.CharCount;
  if (fp.cells[C].Kind != CellKind::Denominator && f > 0) {
    SelectField(f - 1);
    return;
  }
  auto toEnd = [&] {
    fp.cursor = n;
    if (n > 0) {
      fp.caret[n].x = fp.cells[n - 1].X + fp.cells[n - 1].Width;
      fp.caret[n].y = fp.cells[n - 1].Y;
    }
  };
  bool searched = false;
  int found = -1;
  if (fp.caret[C].y == caretline::kDenominator && fp.cells[C].Y == caretline::kDenominator) {
    searched = true;
    for (int i = C; i < n; ++i)
      if (fp.caret[i].y < caretline::kDenominatorExponent && fp.caret[i].x > fp.cells[C].X) {
        found = i;
        break;
      }
  } else if (C < n && C > 0) {
    // At the start there is no character before the cursor to compare
    // with: the caret stays, and the start-of-field rule below decides.
    searched = true;
    for (int i = C + 1; i < n; ++i)
      if (fp.caret[i].y < caretline::kDenominatorExponent && fp.caret[i].x > fp.cells[C - 1].X) {
        found = i;
        break;
      }
  }
  if (found >= 0) {
    fp.cursor = found;
    placeCaretOn(found, false);
  } else if (searched) {
    toEnd();
  }
  if (fp.cursor == 0 && fp.caret[0].y == fp.FieldBaseY) {
    int j = -1;
    for (int i = 0; i < n; ++i)
      if (fp.caret[i].y < fp.FieldBaseY) {
        j = i;
        break;
      }
    if (j >= 0) {
      fp.cursor = j;
      placeCaretOn(j, false);
    } else if (n > 0) {
      toEnd();
    }
  }
  restartCaret();
  focus();
}
