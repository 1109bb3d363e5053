// The editor's fields, page set-up, insertion and the input positions.
#include "editor/answereditor.h"

#include "editor/messages.h"
#include "platform/fieldfacts.h"

namespace {
// A cell no character was typed into: on the field's line, in the
// character's size.
void emptyCell(AnswerCell& c) {
  // An empty Char marks the cell as unwritten. Kind returns to Normal, so a caret placed at this
  // cell starts on the field's line. FontSize takes the platform's character size.
  c.Char.clear();
  c.Kind = CellKind::Normal;
  c.IsExponent = false;
  c.FontSize = fieldfacts::kFontPoints;
}
}  // namespace

AnswerEditor::AnswerEditor(MessageService& messages) : messages_(messages) {
  // Every cell of every field starts empty. The pending cell at any cursor therefore already has a
  // kind before the first command runs.
  for (FieldState& fs : fields_)
    for (AnswerCell& c : fs.cells) emptyCell(c);
}

void AnswerEditor::setPage(int page, int fieldCount) {
  page_ = page;
  // The count is clamped to 1..kPageFields, so lastField_ stays within 0..7. For example, 12 gives
  // 7 and 0 gives 0. current_ is set directly, so no caretLeft is emitted.
  lastField_ = std::clamp(fieldCount, 1, kPageFields) - 1;
  current_ = 0;
}

void AnswerEditor::setCurrentField(int f) {
  // An index off the page stops a build with assertions and is ignored in a release build.
  // Choosing the field already current emits nothing. caretLeft carries both indexes so the old
  // field can hide its caret.
  const bool inTable = f >= 0 && f <= lastField_;
  Q_ASSERT_X(inTable, "AnswerEditor::setCurrentField", "field outside the page");
  if (!inTable || f == current_) return;
  const int before = current_;
  current_ = f;
  emit caretLeft(before, f);
}

QList<CellContent> AnswerEditor::answer(int field) const {
  QList<CellContent> out;
  const FieldState& fs = fields_[field];
  // Only cells 0..CharCount-1 form the answer. The pending cell at the cursor and the laid-out
  // places are left out.
  for (int i = 0; i < fs.CharCount; ++i) out.append({fs.cells[i].Char, fs.cells[i].Kind, fs.cells[i].IsExponent});
  return out;
}

void AnswerEditor::loadAnswer(int field, const QList<CellContent>& cells) {
  FieldState& fs = fields_[field];
  // A longer saved answer is cut to 50 characters; 53 cells load 50.
  const int n = std::min<int>(cells.size(), kMaxChars);
  for (int j = 0; j < n; ++j) {
    fs.cells[j].Char = cells[j].Char;
    fs.cells[j].Kind = cells[j].Kind;
    fs.cells[j].IsExponent = cells[j].IsExponent;
  }
  fs.CharCount = n;
  fs.cursor = n;
  // This runs from n through cell 50, so it includes the new pending cell at index n, whose kind
  // becomes Normal.
  for (int j = n; j <= kMaxCell; ++j) emptyCell(fs.cells[j]);
  fs.leftHalfStep = fs.rightHalfStep = false;
  // Undo cannot return the field to what it held before the load.
  history_.clear(field);
}

void AnswerEditor::showAnswer(int field, const QList<CellContent>& cells) {
  // The field is made current only after loading, and before showField, because showField lays out
  // and draws the current field.
  loadAnswer(field, cells);
  setCurrentField(field);
  showField();
}

void AnswerEditor::showField() {
  layOutField();
  drawField();
}

void AnswerEditor::resetFieldToStart(int field) {
  FieldState& fs = fields_[field];
  // Only cell 0 and caret 0 are touched here; callers set CharCount and cursor themselves.
  fs.cells[0].Kind = CellKind::Normal;
  fs.cells[0].IsExponent = false;
  fs.caret[0] = {fs.FieldStartX, fs.FieldBaseY, caretline::kHeight};
  history_.clear(field);
}

void AnswerEditor::PrepareFields(const QList<QSize>& sizes) {
  // Sizes beyond the eight fields are ignored. With fewer sizes, the later fields keep their
  // set-up.
  const int count = std::min<int>(sizes.size(), kPageFields);
  for (int i = 0; i < count; ++i) {
    FieldState& fs = fields_[i];
    // The geometry is applied before resetFieldToStart, which places caret 0 at FieldStartX and
    // FieldBaseY.
    setFieldGeometry(i, sizes[i].width(), sizes[i].height());
    fs.cursor = 0;
    fs.CharCount = 0;
    // Unlike resetAnswers, this leaves the cells' characters and kinds in place. With CharCount at
    // 0 they lie outside the answer.
    for (AnswerCell& c : fs.cells) c.FontSize = fieldfacts::kFontPoints;
    fs.NumeratorWidth.fill(0);
    fs.DenominatorWidth.fill(0);
    fs.FractionIndex = 0;
    fs.replacePending = fs.leftHalfStep = fs.rightHalfStep = false;
    resetFieldToStart(i);
  }
  // The caret moves to field 0's start but keeps the height it had.
  caretNow_ = {fields_[0].FieldStartX, fields_[0].FieldBaseY, caretNow_.height};
}

void AnswerEditor::resetAnswers() {
  // Fields past lastField_ keep their content.
  for (int f = 0; f <= lastField_; ++f) {
    FieldState& fs = fields_[f];
    fs.cursor = 0;
    fs.CharCount = 0;
    for (AnswerCell& c : fs.cells) {
      emptyCell(c);
      // After this, resetFieldToStart sets cell 0 back to Normal, so only cells 1..50 stay None.
      c.Kind = CellKind::None;  // no position yet; the start takes the line's below
    }
    fs.NumeratorWidth.fill(0);
    fs.DenominatorWidth.fill(0);
    fs.FractionIndex = 0;
    fs.replacePending = fs.leftHalfStep = fs.rightHalfStep = false;
    resetFieldToStart(f);
  }
  caretNow_ = {fields_[0].FieldStartX, fields_[0].FieldBaseY, caretNow_.height};
  // If another field was current, this emits caretLeft from it to field 0.
  setCurrentField(0);
}

Position AnswerEditor::classify(int y) const {
  const int base = field().FieldBaseY;
  // The field's own line and 5 units above it (an exponent) count as Normal. The fraction lines
  // are fixed values that do not depend on the field: 12 or 7 is the denominator, and -57 or -62
  // is the numerator. Because the Normal test comes first, a base line equal to one of those
  // values reads as Normal.
  if (y == base || y == base - 5) return Position::Normal;
  if (y == caretline::kDenominator || y == caretline::kDenominatorExponent) return Position::Denominator;
  if (y == caretline::kNumerator || y == caretline::kNumeratorExponent) return Position::Numerator;
  return Position::Unknown;
}

void AnswerEditor::noteCaret() {
  // While the caret is disabled, caretNow_ and the keypad's lamps keep their last values.
  if (!caretEnabled_) return;
  caretNow_ = caret();
  updatePositionIndicator();
}

void AnswerEditor::updatePositionIndicator() {
  // exponentShown fires only on a change of height. For example, going from y 12 with height 50 to
  // y 7 with height 32 reports true, and classify(7) then reports Denominator.
  if (caretNow_.height != indicatorHeight_) {
    emit exponentShown(caretNow_.height == caretline::kExponentHeight);
    indicatorHeight_ = caretNow_.height;
  }
  // indicatorY_ is empty at first, so the first call always classifies. An Unknown y is still
  // stored, so it is not tested again until y changes.
  if (indicatorY_ && *indicatorY_ == caretNow_.y) return;
  const Position p = classify(caretNow_.y);
  if (p != Position::Unknown) emit positionShown(p);
  indicatorY_ = caretNow_.y;
}

void AnswerEditor::drawField() {
  // While the page is hidden, nothing is noted or emitted.
  if (!shown()) return;
  noteCaret();
  emit fieldChanged(current_);
}

void AnswerEditor::restartCaret() {
  if (!shown()) return;
  noteCaret();
  emit caretMoved(current_);
}

void AnswerEditor::focus() {
  if (!shown()) return;
  noteCaret();
  emit focusWanted(current_);
}

bool AnswerEditor::commandAccepted() {
  // The blank test comes last because it shows a message. That message then appears only on a
  // shown page with valid indexes.
  if (!shown() || !indexesInTable()) return false;
  return !refuseWhileBlank();
}

// An index outside its table is a programming error: a build with
// assertions stops on it, a release build refuses the command.
bool AnswerEditor::indexesInTable() {
  bool ok = current_ >= 0 && current_ <= lastField_;
  if (ok) {
    const FieldState& fs = editing();
    // A pending blank needs a cell before the cursor, since InsertChar writes to cells[cursor -
    // 1].
    ok = fs.CharCount >= 0 && fs.CharCount <= kMaxChars && fs.cursor >= 0 && fs.cursor <= fs.CharCount &&
         !(fs.replacePending && fs.cursor < 1);
  }
  Q_ASSERT_X(ok, "AnswerEditor", "field or cursor outside its table");
  return ok;
}

bool AnswerEditor::SelectField(int index) {
  const bool inTable = index >= 0 && index <= lastField_;
  Q_ASSERT_X(inTable, "AnswerEditor::SelectField", "field outside the page");
  if (!inTable) return false;
  // Leaving the field is refused while a blank waits; selecting the same field again still goes
  // ahead.
  if (index != current_ && refuseWhileBlank()) return false;
  caretEnabled_ = true;
  if (index != current_) {
    // A half step belongs to the field it was made in.
    fields_[index].leftHalfStep = fields_[index].rightHalfStep = false;
    setCurrentField(index);
  }
  layOutField();
  drawField();
  FieldState& fs = editing();
  // An empty-start cursor puts caret 0 at the field's start, on its line, at full height.
  if (fs.cursor == 0) fs.caret[0] = {fs.FieldStartX, fs.FieldBaseY, caretline::kHeight};
  emit fieldSelected(index);
  return true;
}

bool AnswerEditor::refuseWhileBlank() {
  if (!field().replacePending) return false;
  messages_.show(editormsg::kBlankPending);
  // focus gives the keyboard back to the field that holds the blank.
  focus();
  return true;
}

// The layout gives each fraction a slot, counting one up at every normal
// character that follows a numerator.  Would the kinds after an insertion
// of kindAt at index `at` need a slot beyond the table?
bool AnswerEditor::insertionFits(CellKind kindAt, int at) {
  const FieldState& fp = editing();
  QList<CellKind> kinds;
  for (int i = 0; i < fp.CharCount; ++i) kinds.append(fp.cells[i].Kind);
  // The copy includes the new kind, so an insertion at CharCount (an append) is tested the same
  // way.
  kinds.insert(at, kindAt);
  int k = 0;
  for (int i = 0; i < kinds.size(); ++i) {
    // For example, kinds Normal, Numerator, Normal raise k to 1 at index 2. A fraction part met
    // after 16 such raises has k equal to 16, which exceeds kMaxSlot, so the insertion is refused.
    if (i > 0 && kinds[i] == CellKind::Normal && kinds[i - 1] == CellKind::Numerator) ++k;
    if ((kinds[i] == CellKind::Numerator || kinds[i] == CellKind::Denominator) && k > kMaxSlot) return false;
  }
  return true;
}

void AnswerEditor::typeChar(const QString& keyChar) {
  // InsertChar takes no argument; it reads the character from keyChar_.
  keyChar_ = keyChar;
  InsertChar();
}

void AnswerEditor::InsertChar() {
  if (!indexesInTable()) return;
  // The saved answer quotes nothing: a double quote could not be read back.
  if (keyChar_.contains(u'"')) {
    messages_.show(editormsg::kHalfWidthOnly);
    focus();
    return;
  }
  // From here on, the command's changes can form one undo step.
  StepRecorder step(*this);
  FieldState& fp = editing();
  const int C = fp.cursor;
  // Typing ends any half step.
  fp.leftHalfStep = fp.rightHalfStep = false;

  // Filling a blank overwrites the cell before the cursor, and CharCount and cursor stay as they
  // are. The caret at C is set after the layout because it needs the cell's new X and Width; its
  // height stays.
  if (fp.replacePending) {
    fp.replacePending = false;
    fp.cells[C - 1].Char = keyChar_;
    layOutField();
    drawField();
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
    // On an append, the pending cell already carries the kind and exponent set by the Switch
    // commands or ToggleExponent, so only Char is written. For example, SwitchToDenominator on an
    // empty field and then "3" gives one character in a denominator.
    if (!insertionFits(fp.cells[C].Kind, C)) {
      messages_.show(editormsg::kTooManyFractions);
      focus();
      return;
    }
    fp.cells[C].Char = keyChar_;
    fp.cursor = C + 1;
    fp.CharCount = C + 1;
    layOutField();
    drawField();
    focus();
    return;
  }

  // For an insertion inside the answer, the kind comes from the caret's y at the cursor, which the
  // Switch commands move. An Unknown y keeps the kind of the cell now at C.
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
  // Each cell from CharCount down to C moves one place right. Places are not moved because the
  // layout below derives them again.
  for (int j = fp.CharCount; j >= C; --j) {
    fp.cells[j + 1].Char = fp.cells[j].Char;
    fp.cells[j + 1].Kind = fp.cells[j].Kind;
    fp.cells[j + 1].IsExponent = fp.cells[j].IsExponent;
  }
  fp.cells[C].Char = keyChar_;
  fp.cells[C].Kind = newKind;
  fp.cells[C].IsExponent = newExponent;
  fp.CharCount += 1;
  fp.cursor = C + 1;
  layOutField();
  drawField();
  // The caret after the new character takes its x from the layout, and its y and height from caret
  // C as the layout left it.
  fp.caret[C + 1] = {fp.cells[C].X + fp.cells[C].Width, fp.caret[C].y, fp.caret[C].height};
  focus();
}

void AnswerEditor::SwitchToNormal() {
  if (!commandAccepted()) return;
  StepRecorder step(*this);
  FieldState& fp = editing();
  const int C = fp.cursor;
  const int k = fp.FractionIndex;
  if (C >= fp.CharCount) {
    const bool slot = k >= 0 && k <= kMaxSlot;
    // A denominator with width but an empty numerator in the last slot is an unfinished fraction,
    // so leaving it is refused.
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
    // Inside the answer, only the caret moves to the line; InsertChar reads the kind from it.
    fp.caret[C].y = fp.FieldBaseY;
    fp.caret[C].height = caretline::kHeight;
  }
  focus();
}

void AnswerEditor::SwitchToDenominator() {
  if (!commandAccepted()) return;
  StepRecorder step(*this);
  FieldState& fp = editing();
  const int C = fp.cursor;
  if (C < fp.CharCount) {
    // Inside the answer, only the caret moves to the denominator line.
    fp.caret[C].y = caretline::kDenominator;
    fp.caret[C].height = caretline::kHeight;
  } else if (fp.CharCount == 0) {
    fp.cells[0].Kind = CellKind::Denominator;
    fp.cells[0].IsExponent = false;
    fp.caret[0] = {fp.FieldStartX, caretline::kDenominator, caretline::kHeight};
  } else {
    const AnswerCell& before = fp.cells[C - 1];
    // At the end: a denominator already being written changes nothing, a numerator cannot be
    // followed by a denominator, and anything else starts one at the previous cell's right edge.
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
  FieldState& fp = editing();
  const int C = fp.cursor;
  const int k = fp.FractionIndex;
  const bool slot = k >= 0 && k <= kMaxSlot;
  const int dw = slot ? fp.DenominatorWidth[k] : 0;
  auto numeratorCentre = [&] {
    const int nw = slot ? fp.NumeratorWidth[k] : 0;
    const int left = slot ? fp.FractionLeftX[k] : 0;
    // This centres the numerator over the denominator, rounding halves to even. For example, left
    // 100, dw 25 and nw 0 give 112.5, which rounds to 112.
    return roundEven(left + dw / 2.0 - nw / 2.0);
  };
  if (C >= fp.CharCount) {
    AnswerCell& pending = fp.cells[C];
    // At the end, a numerator needs a denominator with width before it. At the start or after a
    // Normal cell the user is warned. After a numerator, the next numerator character follows the
    // previous cell's right edge.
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
      // Inside the answer, the caret is centred over a denominator that a Normal cell follows.
      // Otherwise y moves only when the cursor is not inside a denominator, does not follow a
      // Normal cell, and is not at the boundary between a denominator and its numerator.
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
  FieldState& fp = editing();
  const int C = fp.cursor;
  if (C == 0) {
    messages_.show(editormsg::kNoExponentFirst, MsgButtons::Ok, MsgIcon::Warning);
  } else if (C < fp.CharCount) {
    CaretEntry& e = fp.caret[C];
    // The caret's height tells the state: an exponent sits 5 units higher with a shorter caret, so
    // y 12 with height 50 becomes y 7 with height 32. Any other height is left unchanged.
    if (e.height == caretline::kHeight) {
      e.y -= 5;
      e.height = caretline::kExponentHeight;
    } else if (e.height == caretline::kExponentHeight) {
      e.y += 5;
      e.height = caretline::kHeight;
    }
  } else {
    AnswerCell& pending = fp.cells[C];
    // At the end, the pending cell's flag is toggled together with the caret, so the next typed
    // character takes it.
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

void AnswerEditor::moveOnAfterWriting() {
  const int f = current_;
  // Each field before the last passes the caret to the next. In the last field, caretLeft with the
  // same index only hides the caret.
  if (f < lastField_) {
    setCurrentField(f + 1);
    if (shown()) emit focusWanted(f + 1);
  } else {
    emit caretLeft(f, f);
  }
  // Only a field that holds characters is laid out and drawn again.
  if (field().CharCount >= 1) showField();
  // caretNow_ is set here even while the caret is disabled.
  caretNow_ = caret();
  if (shown()) emit focusWanted(current_);
}
