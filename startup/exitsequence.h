#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "storage/storage.h"

// The saving window, as the exit sequence drives it.
class SaveProgressView {
 public:
  virtual ~SaveProgressView() = default;
  virtual void openProgress() = 0;
  virtual void setPercent(int percent) = 0;
  virtual void closeProgress() = 0;
};

struct ExitOutcome {
  bool proceed = false;  // false: the close is refused, the program runs on
  QStringList copied;    // files now in the student's folder
  QString rescueFolder;  // where files that could not be saved were kept ("" when none)
};

// The part of the exit sequence that decides and saves: the question, the
// counters, the student's medium, the copy into the student's folder and
// the emptying of the work folders.  Nothing the student wrote is lost: a
// file is deleted from the work folders only once it is safely in the
// student's folder; anything else is moved into a rescue folder of its own
// for this run and student, and the student is told where.
class ExitSequence {
 public:
  struct Hooks {
    std::function<void()> writeCounters;
    SaveProgressView* progress = nullptr;
    // The moment of the run, for the rescue folder's name.
    std::function<QString()> timestamp;
  };
  ExitSequence(Storage& storage, Hooks hooks) : storage_(storage), hooks_(std::move(hooks)) {}

  ExitOutcome run();
  // The same save when the system ends the run (a signal, the desktop
  // session's end): no question, no retries, no window; what cannot reach
  // the student's folder goes to the rescue folder.
  ExitOutcome runForSystemEnd();

 private:
  ExitOutcome run(bool quiet);
  QString rescue(const QStringList& dataFiles, const QStringList& recordFiles);
  QString stamp() const;
  Storage& storage_;
  Hooks hooks_;
};
