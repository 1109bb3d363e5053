#include "startup/exitsequence.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/fileops.h"
#include "platform/textfile.h"
#include "startup/messages.h"
#include "storage/layout.h"
#include "storage/messages.h"
#include "storage/worksession.h"

QString ExitSequence::stamp() const {
  return hooks_.timestamp ? hooks_.timestamp() : QDateTime::currentDateTime().toString(layout::kStampFormat);
}

QString ExitSequence::rescue(const QStringList& dataFiles, const QStringList& recordFiles) {
  const StudentSession& student = storage_.session();
  std::optional<WorkOwner> owner;
  if (!student.number.isEmpty()) {
    QString why;
    owner = WorkOwner::readFrom(storage_.WorkFolder(), &why);
    if (!owner) owner = WorkOwner{student.number, student.dataFolder, {}, {}, 0};
  }
  return rescueWork(storage_, layout::studentFolderName(student.number), stamp(), dataFiles, recordFiles, owner);
}

ExitOutcome ExitSequence::run() { return run(false); }

ExitOutcome ExitSequence::runForSystemEnd() { return run(true); }

ExitOutcome ExitSequence::run(bool quiet) {
  ExitOutcome out;
  MessageService& msg = storage_.messages();
  if (!quiet && msg.show(startupmsg::kExitQuestion, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) return out;

  if (hooks_.writeCounters) hooks_.writeCounters();

  // The student's medium: asked for up to three times, or, when the system
  // ends the run, looked for once without asking anyone.  His session then
  // names where it is now.
  int count = 0;
  bool found = false;
  for (;;) {
    storage_.RedetectMedia();
    if (storage_.session().placeFound()) {
      found = true;
      break;
    }
    if (quiet) break;
    if (msg.show(startupmsg::kStudentDiskQuestion, MsgButtons::RetryCancel) == MsgAnswer::Cancel) return out;
    if (++count >= layout::kMediumTries) break;
  }
  out.proceed = true;

  const StudentSession& student = storage_.session();
  const WorkFiles files = WorkFiles::of(storage_);
  // A folder of the student's that is now a link out of the per-user root
  // is not written through: the work is kept as when no medium is found.
  QString link;
  if (found && Storage::dataIsLocal(storage_.readMediumModeQuietly()))
    link = storage_.linkLeavingRoot({student.dataPath(), student.recordsPath()});
  if (!link.isEmpty()) {
    QString kept = rescue(files.data, files.records);
    out.rescueFolder = kept;
    releaseWorkFolders(storage_);
    if (!quiet)
      msg.show(storagemsg::linkLeavesRoot(link) + startupmsg::keptAfterNotSaved(kept), MsgButtons::Ok,
               MsgIcon::Warning);
    return out;
  }
  if (!found) {
    // Nothing could be copied: keep the whole run's work for the student.
    QString kept = rescue(files.data, files.records);
    out.rescueFolder = kept;
    releaseWorkFolders(storage_);
    if (quiet) return out;
    QString text = startupmsg::kNotSaved;
    if (!kept.isEmpty()) text += startupmsg::keptAfterNotSaved(kept);
    msg.show(text);
    return out;
  }

  if (files.total() == 0) {
    releaseWorkFolders(storage_);
    return out;
  }
  SaveProgressView* progress = quiet ? nullptr : hooks_.progress;
  if (progress) progress->openProgress();
  if (!quiet && storage_.hooks()) storage_.hooks()->processEvents();
  CopyResult copied = copyWorkFiles(files, student.dataFolder, [&](int percent) {
    if (progress) progress->setPercent(percent);
    if (!quiet && storage_.hooks()) storage_.hooks()->processEvents();
  });
  out.copied = copied.copied;
  if (progress) progress->closeProgress();
  if (!quiet && storage_.hooks()) storage_.hooks()->processEvents();

  QString kept = rescue(copied.failedData, copied.failedRecords);
  releaseWorkFolders(storage_);
  if (!kept.isEmpty()) {
    out.rescueFolder = kept;
    if (!quiet) msg.show(startupmsg::notAllSaved(kept), MsgButtons::Ok, MsgIcon::Warning);
  }
  return out;
}
