#pragma once
#include <array>
#include <deque>
#include <optional>

#include "editor/answermodel.h"

// The undo and redo steps of every field of the page, each step the
// field's whole state (FieldState) before it.  Each field keeps
// the states before its last kMaxSteps steps; a new step drops what could
// be redone.
class EditHistory {
 public:
  static constexpr int kMaxSteps = 100;

  // A step changed the field: `before` is the state it started from.
  void record(int field, FieldState before);
  // The state to go back to, or none when there is no step to undo; `now`
  // becomes the state a redo returns to.
  std::optional<FieldState> undo(int field, FieldState now);
  // The state the last undo left, or none when nothing was undone since
  // the last step.
  std::optional<FieldState> redo(int field, FieldState now);
  void clear(int field);

  int undoSteps(int field) const;
  int redoSteps(int field) const;

 private:
  struct Steps {
    std::deque<FieldState> undo;  // oldest first
    std::deque<FieldState> redo;  // the next redo last
  };
  static std::optional<FieldState> take(std::deque<FieldState>& from, std::deque<FieldState>& to, FieldState now);

  std::array<Steps, kPageFields> fields_;
};
