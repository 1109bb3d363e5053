#include "startup/startup.h"

#include <QDateTime>

#include "platform/codepage.h"
#include "platform/fileops.h"
#include "platform/textfile.h"
#include "startup/messages.h"
#include "storage/layout.h"
#include "storage/messages.h"
#include "storage/worksession.h"

namespace {
// A temporary file this old in a student's folder belongs to no write still going on.
constexpr int kUnfinishedCopyAge = 120;

// What is wrong with the medium mode file, "" when it is sound or missing
// (a missing file has a message of its own, at its first reading).  A file
// that cannot be read, is empty, holds NUL bytes or bytes that are no
// character of code page 932 is damaged; values other than Yes and No are
// a mode of their own (the program looks for both discs).
QString mediumModeDamage(const QString& programFolder) {
  const QString path = layout::modeFile(programFolder);
  if (!fileops::attributes(path).exists) return {};
  QByteArray bytes;
  if (FileResult r = readFileBytes(path, &bytes); !r) return startupmsg::modeFileUnreadable(r.error);
  if (bytes.trimmed().isEmpty()) return startupmsg::modeFileDamaged(path, 1, startupmsg::kModeFileEmpty);
  const QList<QByteArray> lines = bytes.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].contains('\0')) return startupmsg::modeFileDamaged(path, i + 1, startupmsg::kModeFileNul);
    bool ok = true;
    cp932::decode(lines[i], &ok);
    if (!ok) return startupmsg::modeFileDamaged(path, i + 1, startupmsg::kModeFileNotCp932);
  }
  return {};
}

// Scans up to kMediumTries times, asking Retry/Cancel after each failed scan.
bool scanWithRetries(Storage& storage, const std::function<bool()>& scanFound, const QString& question) {
  for (int count = 0; count < layout::kMediumTries; ++count) {
    if (scanFound()) return true;
    if (storage.messages().show(question, MsgButtons::RetryCancel) == MsgAnswer::Cancel) return false;
  }
  return false;
}
}  // namespace

bool runStartup(Storage& storage, const StartupSteps& steps) {
  if (steps.anotherCopyRunning && steps.anotherCopyRunning()) return false;

  storage.LocateUserRoot();
  const QString stamp =
      steps.timestamp ? steps.timestamp() : QDateTime::currentDateTime().toString(layout::kStampFormat);
  const QString workLink =
      storage.linkLeavingRoot({storage.WorkFolder(), storage.WorkRecordsFolder(), storage.CopiesFolder(),
                               fileops::join(storage.userRoot(), layout::kRescueFolder)});
  if (!workLink.isEmpty()) {
    storage.stopSaving();
    storage.messages().show(startupmsg::linkNothingSaved(storagemsg::linkLeavesRoot(workLink)), MsgButtons::Ok,
                            MsgIcon::Warning);
  } else if (!storage.canSave() || !storage.openCopyFolder()) {
    storage.messages().show(startupmsg::cannotSaveAnswers(storage.documentsFolder()), MsgButtons::Ok, MsgIcon::Warning);
    storage.stopSaving();
  } else {
    // Work left by a run that did not end through the exit sequence is saved
    // for its owner before anything of this run reads the work folders.
    RecoveryOutcome recovered = recoverLeftWork(storage, storage.drives(), stamp);
    if (!recovered.message.isEmpty()) storage.messages().show(recovered.message, MsgButtons::Ok, MsgIcon::Warning);
  }

  // A damaged mode file is named, once, before anything depends on it: read
  // as it is, it would send the student looking for discs.
  if (const QString damage = mediumModeDamage(storage.programFolder()); !damage.isEmpty()) {
    storage.messages().show(damage, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }

  const QString number = steps.askStudentNumber ? steps.askStudentNumber() : QString();
  if (number.isEmpty()) return false;
  // One running copy per student: the student-number window asks again for
  // a number open elsewhere; a number given otherwise ends the start.
  const QString refused = storage.takeStudent(number);
  if (!refused.isEmpty()) {
    storage.messages().show(refused, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  // His work left by a copy that has gone since this one started is in his
  // folder before anything of his is read.
  if (storage.canSave()) {
    RecoveryOutcome recovered = recoverLeftWork(storage, storage.drives(), stamp, number);
    if (!recovered.message.isEmpty()) storage.messages().show(recovered.message, MsgButtons::Ok, MsgIcon::Warning);
  }

  QString mode = storage.ReadMediumMode();
  if (!Storage::contentIsLocal(mode)) {
    bool found = scanWithRetries(
        storage,
        [&] {
          storage.FindContentDisc();
          return Storage::IsContentLabel(storage.contentLabel());
        },
        startupmsg::kContentDiscQuestion);
    if (!found) return false;
  } else {
    storage.useLocalContent();
  }

  mode = storage.ReadMediumMode();
  if (!Storage::dataIsLocal(mode)) {
    bool found = scanWithRetries(
        storage,
        [&] {
          storage.FindUserDisk();
          return storage.session().placeFound();
        },
        startupmsg::kStudentDiskQuestion);
    if (!found) return false;
  } else {
    storage.useLocalStudentFolder();
    const QString folder = storage.session().dataFolder;
    const QString link = storage.linkLeavingRoot({fileops::join(folder, layout::kDataFolder),
                                                  fileops::join(folder, layout::kRecordsFolder),
                                                  fileops::join(folder, layout::kVersionFolder)});
    if (!link.isEmpty()) {
      // Nothing of this run is written through it, nor anywhere else.
      storage.stopSaving();
      storage.messages().show(startupmsg::linkNothingSaved(storagemsg::linkLeavesRoot(link)), MsgButtons::Ok,
                              MsgIcon::Warning);
    } else if (!folder.isEmpty()) {
      for (const QString& sub : {QString(), layout::kDataFolder, layout::kRecordsFolder, layout::kVersionFolder})
        fileops::ensureFolder(sub.isEmpty() ? folder : fileops::join(folder, sub));
    }
  }
  const StudentSession& student = storage.session();

  // Copies into his folder that a run ended in the middle of an exit save
  // left unfinished (their originals were saved or rescued since).
  if (!student.dataFolder.isEmpty() && storage.canSave())
    for (const QString& sub : {layout::kDataFolder, layout::kRecordsFolder})
      clearInterruptedWrites(fileops::join(student.dataFolder, sub), false, kUnfinishedCopyAge);
  const QString restored = restoreRescuedWork(storage);
  if (!restored.isEmpty()) storage.messages().show(restored);

  if (steps.clearCounters) steps.clearCounters();
  if (steps.loadExplanationIndex) steps.loadExplanationIndex();
  if (steps.showSplash) steps.showSplash();
  if (steps.readCounters) steps.readCounters(student);
  if (steps.startSplashTimer) steps.startSplashTimer();
  return true;
}
