// Undo and redo of editing steps.  A command records the field's state
// before it ran when it changed the cells, the cursor, the pending blank or
// the position the next character takes; undo puts that state back, lays
// out and draws the field as the commands do.
#include "editor/edithistory.h"

#include <algorithm>

#include "editor/answereditor.h"

void EditHistory::record(int field, FieldState before) {
  Steps& s = fields_[field];
  s.redo.clear();
  s.undo.push_back(std::move(before));
  while (static_cast<int>(s.undo.size()) > kMaxSteps) s.undo.pop_front();
}

// Moves the last state of `from` out as the one to put back; `now` goes
// onto `to`, so that the opposite move returns to it.
std::optional<FieldState> EditHistory::take(std::deque<FieldState>& from, std::deque<FieldState>& to, FieldState now) {
  if (from.empty()) return std::nullopt;
  FieldState back = std::move(from.back());
  from.pop_back();
  to.push_back(std::move(now));
  return back;
}

std::optional<FieldState> EditHistory::undo(int field, FieldState now) {
  return take(fields_[field].undo, fields_[field].redo, std::move(now));
}

std::optional<FieldState> EditHistory::redo(int field, FieldState now) {
  return take(fields_[field].redo, fields_[field].undo, std::move(now));
}

void EditHistory::clear(int field) { fields_[field] = Steps{}; }

int EditHistory::undoSteps(int field) const { return static_cast<int>(fields_[field].undo.size()); }

int EditHistory::redoSteps(int field) const { return static_cast<int>(fields_[field].redo.size()); }

// ---- the editor's side ----

namespace {
// Did a command change what a step is made of: the cells up to the pending
// cell, the count, the cursor, the place and position of the caret at the
// cursor (where and how the next character goes), or the pending blank?
bool stepChanged(const FieldState& a, const FieldState& b) {
  if (a.CharCount != b.CharCount || a.cursor != b.cursor || a.replacePending != b.replacePending) return true;
  const int n = std::min(a.CharCount, kMaxCell);
  for (int i = 0; i <= n; ++i) {
    const AnswerCell &x = a.cells[i], &y = b.cells[i];
    if (x.Char != y.Char || x.Kind != y.Kind || x.IsExponent != y.IsExponent) return true;
  }
  const int c = std::clamp(a.cursor, 0, kMaxCell);
  return !(a.caret[c] == b.caret[c]);
}
}  // namespace

AnswerEditor::StepRecorder::StepRecorder(AnswerEditor& e) : e_(e), outermost_(e.stepDepth_++ == 0) {
  if (!outermost_) return;  // a command run by another belongs to its step
  field_ = e.currentField();
  before_ = e.fields_[field_];
}

AnswerEditor::StepRecorder::~StepRecorder() {
  --e_.stepDepth_;
  if (!outermost_) return;
  if (stepChanged(before_, e_.fields_[field_])) e_.history_.record(field_, std::move(before_));
}

void AnswerEditor::restoreState(FieldState s) {
  FieldState& fp = editing();
  fp = s;
  layOutField();
  // The layout derives every place from the content; the caret table and
  // the pending cell take back what a position switch or a cursor move had
  // set after the last layout.
  fp.caret = s.caret;
  const int n = std::min(fp.CharCount, kMaxCell);
  fp.cells[n] = s.cells[n];
  drawField();
}

void AnswerEditor::UndoEdit() {
  if (!shown() || !indexesInTable()) return;
  const int f = currentField();
  if (auto back = history_.undo(f, fields_[f])) restoreState(std::move(*back));
  focus();
}

void AnswerEditor::RedoEdit() {
  if (!shown() || !indexesInTable()) return;
  const int f = currentField();
  if (auto forward = history_.redo(f, fields_[f])) restoreState(std::move(*forward));
  focus();
}

bool AnswerEditor::undoRedoKey(int qtKey) {
  if (!ctrlDown_) return false;
  if (qtKey == Qt::Key_Z) {
    shiftDown_ ? RedoEdit() : UndoEdit();
    return true;
  }
  if (qtKey == Qt::Key_Y && !shiftDown_) {
    RedoEdit();
    return true;
  }
  return false;
}
