#pragma once
#include <functional>

#include "storage/storage.h"

// The program's start, from the single-copy test to the splash timer.
// The steps that belong to windows and other subsystems are handed in.
struct StartupSteps {
  std::function<bool()> anotherCopyRunning;
  // Modal: the number the student gave ("" when none).
  std::function<QString()> askStudentNumber;
  std::function<void()> clearCounters;
  std::function<void()> loadExplanationIndex;
  std::function<void()> showSplash;
  // The student's session, his place found: his counters are read.
  std::function<void(const StudentSession&)> readCounters;
  std::function<void()> startSplashTimer;
  // The moment of the run, for the names of rescue folders ("" for now).
  std::function<QString()> timestamp;
};

// Returns true when the splash timer was started; false when the program
// is to end without opening a window.
bool runStartup(Storage& storage, const StartupSteps& steps);
