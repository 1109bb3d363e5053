#pragma once
#include <functional>

#include "startup/exitsequence.h"

// The two ends of a run that save the student's work: his own "終了"
// (the question, then the exit save) and the system's end (a signal, the
// desktop session's end), which never waits for anyone.  A system end that
// comes while the exit question or any other box of the exit is open closes
// the box unanswered, and the work is saved as for a system end.
class ExitControl {
 public:
  struct Hooks {
    // The exit sequence's hooks (the counters, the saving window).
    std::function<ExitSequence::Hooks()> sequence;
    // False while the run has written nothing (before the main window).
    std::function<bool()> workStarted;
  };
  ExitControl(Storage& storage, ProgramEnd& end, Hooks hooks)
      : storage_(storage), end_(end), hooks_(std::move(hooks)) {}

  // The exit sequence; true when the program is to end.
  bool runExit();
  // The system ends the run: saved without a question, then the end.
  void endForSystem();
  bool exitRunning() const { return exitRunning_; }

 private:
  Storage& storage_;
  ProgramEnd& end_;
  Hooks hooks_;
  bool exitRunning_ = false;
  bool systemEndPending_ = false;
};
