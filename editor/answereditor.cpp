// The editor's tables, page set-up helpers, insertion and the input positions.
#include "editor/answereditor.h"

#include "editor/messages.h"
#include "platform/drawsurface.h"

AnswerEditor::AnswerEditor(MessageService& messages) : messages_(messages) {}

AnswerEditor::PageFields& AnswerEditor::pageOf(int page) const {
  std::unique_ptr<PageFields>& fields = pages_[page];
  if (!fields) {
    fields = std::make_unique<PageFields>();
    for (FieldPage& fp : *fields)
      for (AnswerCell& c : fp.cells) {
        c.Kind = CellKind::Normal;
        c.FontSize = 16;
      }
  }
  return *fields;
}

QList<CellContent> AnswerEditor::answer(int field) const {
  QList<CellContent> out;
  const FieldPage& fp = fieldOf(field, CurrentPage);
  for (int i = 0; i < fp.CharCount; ++i) out.append({fp.cells[i].Char, fp.cells[i].Kind, fp.cells[i].IsExponent});
  return out;
}

void AnswerEditor::loadAnswer(int field, const QList<CellContent>& cells) {
  FieldPage& fp = fieldOf(field, CurrentPage);
  const int n = std::min<int>(cells.size(), kMaxChars);
  for (int j = 0; j < n; ++j) {
    fp.cells[j].Char = cells[j].Char;
    fp.cells[j].Kind = cells[j].Kind;
    fp.cells[j].IsExponent = cells[j].IsExponent;
  }
  fp.CharCount = n;
  CursorIndex[field] = n;
  for (int j = n; j <= kMaxCell; ++j) {
    fp.cells[j].Char.clear();
    fp.cells[j].FontSize = 16;
    fp.cells[j].Kind = CellKind::Normal;
    fp.cells[j].IsExponent = false;
  }
  if (field == currentField()) LeftHalfStep = RightHalfStep = false;
  history_.clear(CurrentPage, field);
}

void AnswerEditor::resetFieldToStart(int field) {
  FieldPage& fp = fieldOf(field, CurrentPage);
  fp.cells[0].Kind = CellKind::Normal;
  fp.cells[0].IsExponent = false;
  fp.caret[0] = {fp.FieldStartX, fp.FieldBaseY, caretline::kHeight};
  history_.clear(CurrentPage, field);
}

void AnswerEditor::setLayoutConstants() {
  CharWidth = cellwidth::kCharacter;
  CharHeight = caretline::kHeight;
  ExponentWidth = cellwidth::kExponent;
  ExponentHeight = caretline::kExponentHeight;
  const FieldPage& first = fieldOf(0, CurrentPage);
  CaretNowX = first.FieldStartX;
  CaretNowY = first.FieldBaseY;
}

void AnswerEditor::PrepareFields(const QList<QSize>& sizes) {
  const int page = CurrentPage;
  for (int i = 0; i < sizes.size() && i <= kMaxField; ++i) {
    CursorIndex[i] = 0;
    setFieldGeometry(i, sizes[i].width(), sizes[i].height());
  }
  for (int i = 0; i < sizes.size() && i <= kMaxField; ++i) {
    FieldPage& fp = fieldOf(i, page);
    fp.CharCount = CursorIndex[i];
    for (AnswerCell& c : fp.cells) c.FontSize = 16;
  }
  setLayoutConstants();
  for (int f = 0; f <= 20; ++f)
    for (int s = 0; s <= 5; ++s) fieldOf(f, page).NumeratorWidth[s] = fieldOf(f, page).DenominatorWidth[s] = 0;
  FractionIndex[CurrentField[page]] = 0;
  for (int i = 0; i < sizes.size() && i <= kMaxField; ++i) resetFieldToStart(i);
  CursorIndex[CurrentField[page]] = 0;
  ReplacePending = false;
  LeftHalfStep = RightHalfStep = false;
}

Position AnswerEditor::classify(int y) const {
  const int base = fieldOf(CurrentField[CurrentPage], CurrentPage).FieldBaseY;
  if (y == base || y == base - 5) return Position::Normal;
  if (y == caretline::kDenominator || y == caretline::kDenominatorExponent) return Position::Denominator;
  if (y == caretline::kNumerator || y == caretline::kNumeratorExponent) return Position::Numerator;
  return Position::Unknown;
}

void AnswerEditor::focus() {
  if (view_ && view_->fieldVisible(currentField())) view_->focusField(currentField());
}

bool AnswerEditor::commandAccepted() {
  if (!view_ || !view_->pageVisible() || !indexesInTable()) return false;
  return !refuseWhileBlank();
}

// An index outside its table is a programming error: a build with
// assertions stops on it, a release build refuses the command.
bool AnswerEditor::indexesInTable() {
  const bool pageOk = CurrentPage >= 0 && CurrentPage <= kMaxPage;
  const int f = pageOk ? CurrentField[CurrentPage] : -1;
  bool ok = f >= 0 && f <= kMaxField;
  if (ok) {
    const int n = fieldOf(f, CurrentPage).CharCount;
    const int c = CursorIndex[f];
    ok = n >= 0 && n <= kMaxChars && c >= 0 && c <= n && !(ReplacePending && c < 1);
  }
  Q_ASSERT_X(ok, "AnswerEditor", "page, field or cursor outside its table");
  return ok;
}

bool AnswerEditor::SelectField(int index) {
  const bool inTable = index >= 0 && index <= kMaxField && index <= LastField[CurrentPage];
  Q_ASSERT_X(inTable, "AnswerEditor::SelectField", "field outside the page");
  if (!inTable) return false;
  if (index != currentField() && refuseWhileBlank()) return false;
  CaretEnabled = true;
  if (index != currentField()) {
    EraseCaret();
    CurrentField[CurrentPage] = index;
    // A half step belongs to the field it was made in.
    LeftHalfStep = RightHalfStep = false;
  }
  LayoutField();
  DrawField();
  if (cursor() == 0) {
    FieldPage& fp = field();
    fp.caret[0] = {fp.FieldStartX, fp.FieldBaseY, caretline::kHeight};
  }
  return true;
}

bool AnswerEditor::refuseWhileBlank() {
  if (!ReplacePending) return false;
  messages_.show(editormsg::kBlankPending);
  focus();
  return true;
}

// The layout gives each fraction a slot, counting one up at every normal
// character that follows a numerator.  Would the kinds after an insertion
// of kindAt at index `at` need a slot beyond the table?
bool AnswerEditor::insertionFits(CellKind kindAt, int at) {
  const FieldPage& fp = field();
  QList<CellKind> kinds;
  for (int i = 0; i < fp.CharCount; ++i) kinds.append(fp.cells[i].Kind);
  kinds.insert(at, kindAt);
  int k = 0;
  for (int i = 0; i < kinds.size(); ++i) {
    if (i > 0 && kinds[i] == CellKind::Normal && kinds[i - 1] == CellKind::Numerator) ++k;
    if ((kinds[i] == CellKind::Numerator || kinds[i] == CellKind::Denominator) && k > kMaxSlot) return false;
  }
  return true;
}

void AnswerEditor::InsertChar() {
  if (!indexesInTable()) return;
  // The saved answer quotes nothing: a double quote could not be read back.
  if (KeyChar.contains(u'"')) {
    messages_.show(editormsg::kHalfWidthOnly);
    focus();
    return;
  }
  StepRecorder step(*this);
  FieldPage& fp = field();
  const int C = cursor();
  LeftHalfStep = RightHalfStep = false;

  if (ReplacePending) {
    ReplacePending = false;
    fp.cells[C - 1].Char = KeyChar;
    LayoutField();
    DrawField();
    fp.caret[C].x = fp.cells[C - 1].X + fp.cells[C - 1].Width;
    fp.caret[C].y = fp.cells[C - 1].Y;
    focus();
    return;
  }

  // A field holds 50 characters and 16 fractions: refuse, never write past.
  if (fp.CharCount >= kMaxChars) {
    messages_.show(editormsg::kTooManyChars);
    focus();
    return;
  }

  if (C >= fp.CharCount) {
    if (!insertionFits(fp.cells[C].Kind, C)) {
      messages_.show(editormsg::kTooManyFractions);
      focus();
      return;
    }
    fp.cells[C].Char = KeyChar;
    cursor() = C + 1;
    fp.CharCount = C + 1;
    LayoutField();
    DrawField();
    focus();
    return;
  }

  CellKind newKind = fp.cells[C].Kind;
  bool newExponent = fp.cells[C].IsExponent;
  const int y = fp.caret[C].y;
  switch (classify(y)) {
    case Position::Normal: newKind = CellKind::Normal; break;
    case Position::Denominator: newKind = CellKind::Denominator; break;
    case Position::Numerator: newKind = CellKind::Numerator; break;
    case Position::Unknown: break;
  }
  if (classify(y) != Position::Unknown)
    newExponent = (y == fp.FieldBaseY - caretline::kExponentRise || y == caretline::kDenominatorExponent ||
                   y == caretline::kNumeratorExponent);
  if (!insertionFits(newKind, C)) {
    messages_.show(editormsg::kTooManyFractions);
    focus();
    return;
  }
  for (int j = fp.CharCount; j >= C; --j) {
    fp.cells[j + 1].Char = fp.cells[j].Char;
    fp.cells[j + 1].Kind = fp.cells[j].Kind;
    fp.cells[j + 1].IsExponent = fp.cells[j].IsExponent;
  }
  fp.cells[C].Char = KeyChar;
  fp.cells[C].Kind = newKind;
  fp.cells[C].IsExponent = newExponent;
  fp.CharCount += 1;
  cursor() = C + 1;
  LayoutField();
  DrawField();
  fp.caret[C + 1] = {fp.cells[C].X + fp.cells[C].Width, fp.caret[C].y, fp.caret[C].height};
  focus();
}

void AnswerEditor::SwitchToNormal() {
  if (!commandAccepted()) return;
  StepRecorder step(*this);
  FieldPage& fp = field();
  const int C = cursor();
  const int k = FractionIndex[currentField()];
  if (C >= fp.CharCount) {
    const bool slot = k >= 0 && k <= kMaxSlot;
    if (slot && fp.DenominatorWidth[k] >= 1 && fp.NumeratorWidth[k] == 0) {
      messages_.show(editormsg::kFinishFractionFirst);
    } else if (C > 0) {
      int x = fp.cells[C - 1].X + fp.cells[C - 1].Width;
      const CellKind before = fp.cells[C - 1].Kind;
      if (before == CellKind::Denominator || before == CellKind::Numerator)
        for (int j = C - 1; j >= 0; --j) x = std::max(x, fp.cells[j].X + fp.cells[j].Width);
      fp.caret[C] = {x, fp.FieldBaseY, caretline::kHeight};
      fp.cells[C].Kind = CellKind::Normal;
      fp.cells[C].IsExponent = false;
    } else {
      fp.cells[0].Kind = CellKind::Normal;
      fp.cells[0].IsExponent = false;
      fp.caret[0].y = fp.FieldBaseY;
      fp.caret[0].height = caretline::kHeight;
    }
  } else {
    fp.caret[C].y = fp.FieldBaseY;
    fp.caret[C].height = caretline::kHeight;
  }
  focus();
}

void AnswerEditor::SwitchToDenominator() {
  if (!commandAccepted()) return;
  StepRecorder step(*this);
  FieldPage& fp = field();
  const int C = cursor();
  if (C < fp.CharCount) {
    fp.caret[C].y = caretline::kDenominator;
    fp.caret[C].height = caretline::kHeight;
  } else if (fp.CharCount == 0) {
    fp.cells[0].Kind = CellKind::Denominator;
    fp.cells[0].IsExponent = false;
    fp.caret[0] = {fp.FieldStartX, caretline::kDenominator, caretline::kHeight};
  } else {
    const AnswerCell& before = fp.cells[C - 1];
    if (before.Kind == CellKind::Denominator && !before.IsExponent) {
      // already writing the denominator
    } else if (before.Kind == CellKind::Numerator) {
      messages_.show(editormsg::kNoNumeratorToDenominator);
    } else {
      fp.cells[C].Kind = CellKind::Denominator;
      fp.cells[C].IsExponent = false;
      fp.caret[C] = {before.X + before.Width, caretline::kDenominator, caretline::kHeight};
    }
  }
  focus();
}

void AnswerEditor::SwitchToNumerator() {
  if (!commandAccepted()) return;
  StepRecorder step(*this);
  FieldPage& fp = field();
  const int C = cursor();
  const int k = FractionIndex[currentField()];
  const bool slot = k >= 0 && k <= kMaxSlot;
  const int dw = slot ? fp.DenominatorWidth[k] : 0;
  auto numeratorCentre = [&] {
    const int nw = slot ? fp.NumeratorWidth[k] : 0;
    const int left = slot ? FractionLeftX[currentField()][k] : 0;
    return roundEven(left + dw / 2.0 - nw / 2.0);
  };
  if (C >= fp.CharCount) {
    AnswerCell& pending = fp.cells[C];
    if (pending.Kind == CellKind::Numerator && !pending.IsExponent) {
      // already writing the numerator
    } else if (C == 0 || fp.cells[C - 1].Kind == CellKind::Normal) {
      messages_.show(editormsg::kDenominatorFirstWarning, MsgButtons::Ok, MsgIcon::Warning);
    } else if (fp.cells[C - 1].Kind == CellKind::Denominator && dw >= 1) {
      pending.Kind = CellKind::Numerator;
      pending.IsExponent = false;
      fp.caret[C] = {numeratorCentre(), caretline::kNumerator, caretline::kHeight};
    } else if (fp.cells[C - 1].Kind == CellKind::Denominator) {
      messages_.show(editormsg::kDenominatorFirst);
    } else {
      pending.Kind = CellKind::Numerator;
      pending.IsExponent = false;
      fp.caret[C] = {fp.cells[C - 1].X + fp.cells[C - 1].Width, caretline::kNumerator, caretline::kHeight};
    }
  } else {
    const AnswerCell& at = fp.cells[C];
    if (C == 0) {
      messages_.show(editormsg::kDenominatorFirstWarning, MsgButtons::Ok, MsgIcon::Warning);
    } else {
      const AnswerCell& before = fp.cells[C - 1];
      if (before.Kind == CellKind::Denominator && at.Kind == CellKind::Normal && dw >= 1) {
        fp.caret[C] = {numeratorCentre(), caretline::kNumerator, caretline::kHeight};
      } else if (at.Kind != CellKind::Denominator && before.Kind != CellKind::Normal &&
                 !(at.Kind == CellKind::Numerator && before.Kind == CellKind::Denominator)) {
        fp.caret[C].y = caretline::kNumerator;
        fp.caret[C].height = caretline::kHeight;
      }
    }
  }
  focus();
}

void AnswerEditor::ToggleExponent() {
  if (!commandAccepted()) return;
  StepRecorder step(*this);
  FieldPage& fp = field();
  const int C = cursor();
  if (C == 0) {
    messages_.show(editormsg::kNoExponentFirst, MsgButtons::Ok, MsgIcon::Warning);
  } else if (C < fp.CharCount) {
    CaretEntry& e = fp.caret[C];
    if (e.height == caretline::kHeight) {
      e.y -= 5;
      e.height = caretline::kExponentHeight;
    } else if (e.height == caretline::kExponentHeight) {
      e.y += 5;
      e.height = caretline::kHeight;
    }
  } else {
    AnswerCell& pending = fp.cells[C];
    if (pending.IsExponent) {
      pending.IsExponent = false;
      fp.caret[C].y += 5;
      fp.caret[C].height = caretline::kHeight;
    } else {
      pending.IsExponent = true;
      fp.caret[C].y -= 5;
      fp.caret[C].height = caretline::kExponentHeight;
    }
  }
  focus();
}
