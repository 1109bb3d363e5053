#include "exitsequence.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fileops.h"
#include "textfile.h"

const QString ExitSequence::kQuestion = QStringLiteral("「問題」を終了してもよろしいですか？");
const QString ExitSequence::kDiskQuestion = QStringLiteral("正しい　フロッピ-デイスク が入っていますか・？");
const QString ExitSequence::kNotSaved = QStringLiteral("データの保存ができませんでした。終了します。");

namespace {
bool moveFile(const QString& from, const QString& to) {
  if (QFile::rename(from, to)) return true;
  if (!copyFileSafely(from, to)) return false;
  return QFile::remove(from);
}
}  // namespace

QString ExitSequence::rescue(const QStringList& dataFiles, const QStringList& recordFiles) {
  if (dataFiles.isEmpty() && recordFiles.isEmpty()) return {};
  QString stamp = hooks_.timestamp ? hooks_.timestamp()
                                   : QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString base = fileops::join(storage_.UserRoot, QStringLiteral("KwoRescue"));
  fileops::ensureFolder(base);
  QString folder = fileops::join(base, QStringLiteral("d%1_%2").arg(storage_.StudentNumber, stamp));
  for (int n = 2; fileops::attributes(folder).exists; ++n)
    folder = fileops::join(base, QStringLiteral("d%1_%2_%3").arg(storage_.StudentNumber, stamp).arg(n));
  fileops::ensureFolder(folder);
  bool allMoved = true;
  auto moveInto = [&](const QStringList& files, const QString& sub) {
    if (files.isEmpty()) return;
    QString target = fileops::join(folder, sub);
    fileops::ensureFolder(target);
    for (const QString& file : files)
      allMoved = moveFile(file, fileops::join(target, QFileInfo(file).fileName())) && allMoved;
  };
  moveInto(dataFiles, QStringLiteral("data"));
  moveInto(recordFiles, QStringLiteral("kaitou"));
  // Files that could not even be moved stay in the work folders, where
  // the next run of this student still finds them.
  return allMoved ? folder : folder + QStringLiteral("\n（一部は ") + storage_.WorkFolder() + QStringLiteral(" などに残っています）");
}

ExitOutcome ExitSequence::run() {
  ExitOutcome out;
  MessageService& msg = storage_.messages();
  if (msg.show(kQuestion, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) return out;

  if (hooks_.writeCounters) hooks_.writeCounters();

  int count = 0;
  for (;;) {
    storage_.RedetectMedia();
    if (storage_.UserMediumLabel == u"KWO") break;
    if (msg.show(kDiskQuestion, MsgButtons::RetryCancel) == MsgAnswer::Cancel) return out;
    if (++count >= 3) break;
  }
  out.proceed = true;

  const QStringList workFiles = fileops::listFiles(storage_.WorkFolder(), QStringLiteral(".dat"));
  QStringList dataFiles;
  for (const QString& f : workFiles)
    if (fileops::attributes(f).archiveOnly()) dataFiles << f;
  const QStringList recordFiles = fileops::listFiles(storage_.WorkRecordsFolder(), QStringLiteral(".dat"));

  if (count >= 3) {
    // Nothing could be copied: keep the whole run's work for the student.
    QString kept = rescue(dataFiles, recordFiles);
    QString text = kNotSaved;
    if (!kept.isEmpty())
      text += QStringLiteral("\n\n今回の解答は、次のフォルダーに残してあります。\n") + kept +
              QStringLiteral("\n先生に知らせてください。");
    msg.show(text);
    out.rescueFolder = kept;
    return out;
  }

  const int total = dataFiles.size() + recordFiles.size();
  if (total == 0) return out;
  if (hooks_.progress) hooks_.progress->open();
  if (storage_.hooks()) storage_.hooks()->processEvents();
  QStringList failedData, failedRecords;
  int done = 0;
  for (const QString& f : workFiles) {
    if (dataFiles.contains(f)) {
      QString target = storage_.UserDataFolder + QStringLiteral("/data/") + QFileInfo(f).fileName();
      if (copyFileSafely(f, target)) out.copied << target;
      else failedData << f;
      ++done;
    }
    if (hooks_.progress) hooks_.progress->setPercent(done * 100 / total);
    if (storage_.hooks()) storage_.hooks()->processEvents();
  }
  for (const QString& f : recordFiles) {
    QString target = storage_.UserDataFolder + QStringLiteral("/kaitou/") + QFileInfo(f).fileName();
    if (copyFileSafely(f, target)) out.copied << target;
    else failedRecords << f;
    if (hooks_.progress) hooks_.progress->setPercent((done + 1) * 100 / total);
    if (storage_.hooks()) storage_.hooks()->processEvents();
    ++done;
  }
  if (hooks_.progress) hooks_.progress->close();
  if (storage_.hooks()) storage_.hooks()->processEvents();

  // Only what is safely in the student's folder leaves the work folders.
  for (const QString& f : dataFiles)
    if (!failedData.contains(f)) QFile::remove(f);
  for (const QString& f : recordFiles)
    if (!failedRecords.contains(f)) QFile::remove(f);
  QString kept = rescue(failedData, failedRecords);
  if (!kept.isEmpty()) {
    msg.show(QStringLiteral("保存できなかった解答があります。\n次のフォルダーに残してあります。\n") + kept +
                 QStringLiteral("\n先生に知らせてください。"),
             MsgButtons::Ok, MsgIcon::Warning);
    out.rescueFolder = kept;
  }
  return out;
}
