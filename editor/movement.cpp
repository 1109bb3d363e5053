// Cursor movement.  Left and right walk the cells in stored order (a
// fraction is stored denominator first).  Between two parts of an answer
// the caret makes a half step: it stops at the end of the part it leaves
// while the cursor index already names the next cell (or not yet).
#include "editor/answereditor.h"

void AnswerEditor::resetCaretTable() {
  FieldPage& fp = field();
  for (int i = 0; i < fp.CharCount; ++i) fp.caret[i] = {fp.cells[i].X, fp.cells[i].Y, fp.cells[i].Height};
}

void AnswerEditor::placeCaretOn(int i, bool withHeight) {
  FieldPage& fp = field();
  fp.caret[i].x = fp.cells[i].X;
  fp.caret[i].y = fp.cells[i].Y;
  if (withHeight) fp.caret[i].height = fp.cells[i].Height;
}

void AnswerEditor::MoveLeft() {
  if (!commandAccepted()) return;
  FieldPage& fp = field();
  const int C = cursor();
  const int f = currentField();
  if (fp.CharCount == 0 && f > 0) {
    view_->selectField(f - 1);
    return;
  }
  if (RightHalfStep && C > 0) {
    cursor() = C - 1;
    placeCaretOn(C - 1, true);
    LeftHalfStep = RightHalfStep = false;
  } else if (C > 0) {
    RightHalfStep = false;
    if (samePart(C - 1, C) || LeftHalfStep) {
      cursor() = C - 1;
      resetCaretTable();
      LeftHalfStep = false;
    } else {
      const AnswerCell& before = fp.cells[C - 1];
      fp.caret[C] = {before.X + before.Width, before.Y, before.Height};
      LeftHalfStep = true;
    }
  } else {
    // At the start a half step left over from elsewhere has nothing to undo.
    resetCaretTable();
    fp.caret[0] = {fp.FieldStartX, fp.FieldBaseY, caretline::kHeight};
    LeftHalfStep = RightHalfStep = false;
  }
  RestartCaret();
  focus();
}

void AnswerEditor::MoveRight() {
  if (!commandAccepted()) return;
  FieldPage& fp = field();
  const int C = cursor();
  const int f = currentField();
  const int n = fp.CharCount;
  if (n == 0 && f < LastField[CurrentPage]) {
    view_->selectField(f + 1);
    return;
  }
  if (LeftHalfStep) {
    placeCaretOn(C, true);
    LeftHalfStep = false;
  } else if (C < n) {
    if (samePart(C, C + 1) || RightHalfStep) {
      const bool onCell = fp.caret[C].x == fp.cells[C].X && fp.caret[C].y == fp.cells[C].Y;
      if (onCell || (!RightHalfStep && C > 0)) {
        cursor() = C + 1;
        resetCaretTable();
      } else {
        placeCaretOn(C, true);
      }
      RightHalfStep = false;
    } else {
      cursor() = C + 1;
      fp.caret[C + 1] = {fp.cells[C].X + fp.cells[C].Width, fp.cells[C].Y, fp.cells[C].Height};
      RightHalfStep = true;
    }
  } else {
    cursor() = n;
    resetCaretTable();
    fp.caret[n].x = n == 0 ? fp.FieldStartX : fp.cells[n - 1].X + fp.cells[n - 1].Width;
  }
  RestartCaret();
  focus();
}

void AnswerEditor::MoveDown() {
  if (!commandAccepted()) return;
  FieldPage& fp = field();
  const int C = cursor();
  const int f = currentField();
  const int n = fp.CharCount;
  if (fp.cells[C].Kind != CellKind::Numerator && f < LastField[CurrentPage]) {
    view_->selectField(f + 1);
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
      cursor() = stop;
      placeCaretOn(stop, false);
    }
  }
  RestartCaret();
  focus();
}

void AnswerEditor::MoveUp() {
  if (!commandAccepted()) return;
  FieldPage& fp = field();
  const int C = cursor();
  const int f = currentField();
  const int n = fp.CharCount;
  if (fp.cells[C].Kind != CellKind::Denominator && f > 0) {
    view_->selectField(f - 1);
    return;
  }
  auto toEnd = [&] {
    cursor() = n;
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
    cursor() = found;
    placeCaretOn(found, false);
  } else if (searched) {
    toEnd();
  }
  if (cursor() == 0 && fp.caret[0].y == fp.FieldBaseY) {
    int j = -1;
    for (int i = 0; i < n; ++i)
      if (fp.caret[i].y < fp.FieldBaseY) {
        j = i;
        break;
      }
    if (j >= 0) {
      cursor() = j;
      placeCaretOn(j, false);
    } else if (n > 0) {
      toEnd();
    }
  }
  RestartCaret();
  focus();
}
