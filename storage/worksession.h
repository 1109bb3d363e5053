#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "storage/storage.h"

// Who the work folders belong to.  Written into the work folder the first
// time a run writes there, so that work left by a run that did not end
// through the exit sequence (a crash, a power cut) is saved for the student
// who wrote it, never for whoever starts next.
struct WorkOwner {
  QString studentNumber;
  QString dataFolder;  // the student's folder, or his removable disk's mount point
  QString mode;        // the medium mode of that run ("YY", "YN", "NY", "NN" or "")
  QString time;        // when the run first wrote (ISO 8601)
  qint64 pid = 0;

  QByteArray serialize() const;
  // nullopt with the reason when the record is damaged or incomplete.
  static std::optional<WorkOwner> parse(const QByteArray& bytes, QString* why);
  // The owner record of a folder's work ("owner.txt" beside the work files).
  static QString recordPath(const QString& folder);
  static std::optional<WorkOwner> readFrom(const QString& folder, QString* why);
};

// The work files as the exit save sees them: answer-state files in the
// work folder whose only attribute is the archive flag, and every record
// file in the work records folder.
struct WorkFiles {
  QStringList listed;   // every *.dat of the work folder, in listing order
  QStringList data;     // those of them that are copied
  QStringList records;  // every *.dat of the work records folder
  static WorkFiles of(const Storage& storage);
  static WorkFiles of(const QString& dataFolder, const QString& recordsFolder);
  int total() const { return static_cast<int>(data.size() + records.size()); }
  bool empty() const { return data.isEmpty() && records.isEmpty(); }
};

// The checked copy of the work files into a student's folder: every file
// that reached it whole leaves the work folders; the others are reported.
struct CopyResult {
  QStringList copied;  // files now in the student's folder
  QStringList failedData, failedRecords;
};
CopyResult copyWorkFiles(const WorkFiles& files, const QString& dataFolder,
                         const std::function<void(int percent)>& progress = {});

// Moves files that could not be saved into a rescue folder of their own,
// "KwoRescue/<tag>_<stamp>" under the per-user root, with the owner record
// when one is known.  Returns the folder ("" when there was nothing), with a
// note when some files could not even be moved (they stay where they are).
QString rescueWork(const Storage& storage, const QString& tag, const QString& stamp, const QStringList& dataFiles,
                   const QStringList& recordFiles, const std::optional<WorkOwner>& owner);

// Removes the owner record once both work folders hold no work file.
void releaseWorkFolders(const Storage& storage);

// The counters file's lines: "page field count" for pages 1 to 6, one field
// each but the problem page (5), which has fields 0 to lastProblemField.
QStringList countersFileLines(int lastProblemField, const std::function<int(int page, int field)>& count);

// Saved-answer numbers written after the counters file was last written
// belong to a commit that a crash interrupted: the counters are raised to
// them so that no later commit replaces such a file.  Works on one records
// folder (the work records folder of the run that stopped).  base: counters
// to start from when the folder has no counters file.
void reconcileCounters(const QString& recordsFolder, const QString& baseCountersFile);

// The highest number n of the field's saved answers "Yk242_<page>_<field>_<n>.dat"
// in the folder (0 when none).
int newestSavedAnswer(const QString& folder, int page, int field);

// Removes the temporary files of writes that were cut off in the folder
// ("NAME.XXXXXX" beside the file NAME): the old version of each file is
// still in place.  rescueAnswers: a saved answer written whole but not yet
// named gets its name when no file has it.  minAgeSeconds > 0 leaves the
// temporary files younger than that (a write that may still be going on).
// Returns how many were removed.
int clearInterruptedWrites(const QString& folder, bool rescueAnswers, int minAgeSeconds = 0);

// What start-up did with work left by an earlier run.
struct RecoveryOutcome {
  bool found = false;    // work files were left
  QString owner;         // their student number ("" when unknown)
  QString savedTo;       // the student's folder they were copied into
  QString rescueFolder;  // where what could not be copied went
  QString message;       // what the student is told ("" when nothing)
};

// Start-up's look at the work folders, before anything reads them: work
// left by a run that is no longer alive (the shared work folders of earlier
// versions, and every running copy's folder whose lock is free) is saved for
// its recorded owner as the exit save does, the rest goes to a rescue
// folder, and the work folders are emptied (a copy's folder removed).
// student: the number this copy has just taken; a folder of his being
// recovered by another copy is waited for.
RecoveryOutcome recoverLeftWork(Storage& storage, DriveScanner* drives, const QString& stamp,
                                const QString& student = {});

// Work that an earlier run had to leave in a rescue folder goes back into
// the student's folder once it can be written: files that are missing there
// or older than the rescued copy are copied in, and a rescue folder is
// removed only when all of it arrived.  Returns the message to show ("" when
// nothing was brought back).
QString restoreRescuedWork(Storage& storage);
