#pragma once
#include <deque>
#include <map>
#include <optional>

#include "editor/answermodel.h"

// Everything an editing step can change in one field, as undo puts it back:
// the field's cells with their places, its caret table and fraction widths,
// its cursor, and the editor's pending blank and half-step flags (which
// belong to the field being edited).
struct FieldState {
  FieldPage page;
  int cursor = 0;
  bool replacePending = false;
  bool leftHalfStep = false;
  bool rightHalfStep = false;
};

// The undo and redo steps of every field of every page.  Each field keeps
// the states before its last kMaxSteps steps; a new step drops what could
// be redone.
class EditHistory {
 public:
  static constexpr int kMaxSteps = 100;

  // A step changed the field: `before` is the state it started from.
  void record(int page, int field, FieldState before);
  // The state to go back to, or none when there is no step to undo; `now`
  // becomes the state a redo returns to.
  std::optional<FieldState> undo(int page, int field, FieldState now);
  // The state the last undo left, or none when nothing was undone since
  // the last step.
  std::optional<FieldState> redo(int page, int field, FieldState now);
  void clear(int page, int field);

  int undoSteps(int page, int field) const;
  int redoSteps(int page, int field) const;

 private:
  struct Steps {
    std::deque<FieldState> undo;  // oldest first
    std::deque<FieldState> redo;  // the next redo last
  };
  static std::optional<FieldState> take(std::deque<FieldState>& from, std::deque<FieldState>& to, FieldState now);
  static int key(int page, int field) { return page * (kMaxField + 1) + field; }
  const Steps* find(int page, int field) const;

  std::map<int, Steps> fields_;
};
