#include "startup/exitcontrol.h"

bool ExitControl::runExit() {
  if (exitRunning_) return false;
  exitRunning_ = true;
  const ExitOutcome outcome = ExitSequence(storage_, hooks_.sequence ? hooks_.sequence() : ExitSequence::Hooks{}).run();
  exitRunning_ = false;
  if (systemEndPending_) endForSystem();
  return outcome.proceed;
}

void ExitControl::endForSystem() {
  if (exitRunning_) {
    // The exit sequence under way returns once its open box is closed; the
    // save for the system's end follows it at once.
    systemEndPending_ = true;
    storage_.messages().closeOpenBoxes();
    return;
  }
  exitRunning_ = true;
  storage_.messages().closeOpenBoxes();
  if (!hooks_.workStarted || hooks_.workStarted()) {
    ExitSequence::Hooks hooks = hooks_.sequence ? hooks_.sequence() : ExitSequence::Hooks{};
    hooks.progress = nullptr;
    ExitSequence(storage_, hooks).runForSystemEnd();
  }
  end_.endNow();
}
