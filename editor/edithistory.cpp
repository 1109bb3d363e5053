// Undo and redo of editing steps.  A command records the field's state
// before it ran when it changed the cells, the cursor, the pending blank or
// the position the next character takes; undo puts that state back, lays
// out and draws the field as the commands do.
#include "editor/edithistory.h"

#include <algorithm>

#include "editor/answereditor.h"

void EditHistory::record(int page, int field, FieldState before) {
  Steps& s = fields_[key(page, field)];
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

std::optional<FieldState> EditHistory::undo(int page, int field, FieldState now) {
  auto it = fields_.find(key(page, field));
  if (it == fields_.end()) return std::nullopt;
  return take(it->second.undo, it->second.redo, std::move(now));
}

std::optional<FieldState> EditHistory::redo(int page, int field, FieldState now) {
  auto it = fields_.find(key(page, field));
  if (it == fields_.end()) return std::nullopt;
  return take(it->second.redo, it->second.undo, std::move(now));
}

void EditHistory::clear(int page, int field) { fields_.erase(key(page, field)); }

const EditHistory::Steps* EditHistory::find(int page, int field) const {
  auto it = fields_.find(key(page, field));
  return it == fields_.end() ? nullptr : &it->second;
}

int EditHistory::undoSteps(int page, int field) const {
  const Steps* s = find(page, field);
  return s ? static_cast<int>(s->undo.size()) : 0;
}

int EditHistory::redoSteps(int page, int field) const {
  const Steps* s = find(page, field);
  return s ? static_cast<int>(s->redo.size()) : 0;
}

// ---- the editor's side ----

FieldState AnswerEditor::stateOf(int field) const {
  return {fieldOf(field, CurrentPage), CursorIndex[field], ReplacePending, LeftHalfStep, RightHalfStep};
}

namespace {
// Did a command change what a step is made of: the cells up to the pending
// cell, the count, the cursor, the place and position of the caret at the
// cursor (where and how the next character goes), or the pending blank?
bool stepChanged(const FieldState& a, const FieldState& b) {
  if (a.page.CharCount != b.page.CharCount || a.cursor != b.cursor || a.replacePending != b.replacePending) return true;
  const int n = std::min(a.page.CharCount, kMaxCell);
  for (int i = 0; i <= n; ++i) {
    const AnswerCell &x = a.page.cells[i], &y = b.page.cells[i];
    if (x.Char != y.Char || x.Kind != y.Kind || x.IsExponent != y.IsExponent) return true;
  }
  const int c = std::clamp(a.cursor, 0, kMaxCell);
  return !(a.page.caret[c] == b.page.caret[c]);
}
}  // namespace

AnswerEditor::StepRecorder::StepRecorder(AnswerEditor& e) : e_(e), outermost_(e.stepDepth_++ == 0) {
  if (!outermost_) return;  // a command run by another belongs to its step
  page_ = e.CurrentPage;
  field_ = e.currentField();
  before_ = e.stateOf(field_);
}

AnswerEditor::StepRecorder::~StepRecorder() {
  --e_.stepDepth_;
  if (!outermost_ || page_ != e_.CurrentPage) return;
  if (stepChanged(before_, e_.stateOf(field_))) e_.history_.record(page_, field_, std::move(before_));
}

void AnswerEditor::restoreState(FieldState s) {
  const int f = currentField();
  FieldPage& fp = field();
  fp = s.page;
  CursorIndex[f] = s.cursor;
  ReplacePending = s.replacePending;
  LeftHalfStep = s.leftHalfStep;
  RightHalfStep = s.rightHalfStep;
  LayoutField();
  // The layout derives every place from the content; the caret table and
  // the pending cell take back what a position switch or a cursor move had
  // set after the last layout.
  fp.caret = s.page.caret;
  const int n = std::min(fp.CharCount, kMaxCell);
  fp.cells[n] = s.page.cells[n];
  DrawField();
}

void AnswerEditor::UndoEdit() {
  if (!view_ || !view_->pageVisible() || !indexesInTable()) return;
  const int f = currentField();
  if (auto back = history_.undo(CurrentPage, f, stateOf(f))) restoreState(std::move(*back));
  focus();
}

void AnswerEditor::RedoEdit() {
  if (!view_ || !view_->pageVisible() || !indexesInTable()) return;
  const int f = currentField();
  if (auto forward = history_.redo(CurrentPage, f, stateOf(f))) restoreState(std::move(*forward));
  focus();
}

bool AnswerEditor::undoRedoKey(int qtKey) {
  if (!CtrlDown) return false;
  if (qtKey == Qt::Key_Z) {
    ShiftDown ? RedoEdit() : UndoEdit();
    return true;
  }
  if (qtKey == Qt::Key_Y && !ShiftDown) {
    RedoEdit();
    return true;
  }
  return false;
}
