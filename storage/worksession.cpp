#include "storage/worksession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <cerrno>

#include "platform/fileops.h"
#include "platform/freelist.h"
#include "platform/textfile.h"
#include "storage/layout.h"
#include "storage/messages.h"

namespace {
const QString& kCountersName = layout::kCountersName;
constexpr int kMaxCounter = layout::kMaxSavedAnswer;

bool moveFile(const QString& from, const QString& to) {
  if (QFile::rename(from, to)) return true;
  if (!copyFileSafely(from, to)) return false;
  return QFile::remove(from);
}

struct timespec modified(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {0, 0};
  return st.st_mtim;
}

bool newer(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Counters as the counters file holds them: (page, field) -> count.
using Counters = QMap<QPair<int, int>, int>;

Counters readCountersFile(const QString& path) {
  Counters out;
  QString text;
  if (path.isEmpty() || !readTextFile(path, &text)) return out;
  for (const QString& line : splitLines(text)) {
    FreeListReader r(line);
    bool a = false, b = false, c = false;
    long long p = r.nextNumber(&a), f = r.nextNumber(&b), n = r.nextNumber(&c);
    if (a && b && c && p >= 0 && p <= 10 && f >= 0 && f <= 47 && n >= 0 && n <= kMaxCounter)
      out[{int(p), int(f)}] = int(n);
  }
  return out;
}

bool ownerIsValid(const Storage& storage, DriveScanner* drives, const WorkOwner& owner, QString* why) {
  if (owner.studentNumber.isEmpty() || !Storage::studentNumberProblem(owner.studentNumber).isEmpty()) {
    *why = storagemsg::kOwnerBadNumber;
    return false;
  }
  if (Storage::dataIsLocal(owner.mode)) {
    const QString expected =
        Storage::StripTrailingBackslash(storage.userRoot()) + u'/' + layout::studentFolderName(owner.studentNumber);
    if (owner.dataFolder != expected) {
      *why = storagemsg::kOwnerFolderOutside;
      return false;
    }
    if (!fileops::folderExists(expected)) {
      *why = storagemsg::kOwnerFolderMissing;
      return false;
    }
    const QString link = storage.linkLeavingRoot(
        {expected, fileops::join(expected, layout::kDataFolder), fileops::join(expected, layout::kRecordsFolder)});
    if (!link.isEmpty()) {
      *why = storagemsg::linkLeavesRoot(link);
      return false;
    }
    for (const QString& sub : {layout::kDataFolder, layout::kRecordsFolder})
      fileops::ensureFolder(fileops::join(expected, sub));
    return true;
  }
  // The student's removable disk: it must be here, with its label.
  const QList<Volume> volumes = drives ? drives->volumes() : QList<Volume>();
  for (const Volume& v : volumes)
    if (v.kind == DriveKind::Removable && v.labelReadable && v.label.toUpper() == layout::kStudentDiskLabel &&
        Storage::StripTrailingBackslash(v.mountPoint) == owner.dataFolder)
      return true;
  *why = storagemsg::kOwnerDiskMissing;
  return false;
}
}  // namespace

// ---- the owner record ----

QByteArray WorkOwner::serialize() const {
  QString text;
  text += QStringLiteral("student=") + studentNumber + u'\n';
  text += QStringLiteral("folder=") + dataFolder + u'\n';
  text += QStringLiteral("mode=") + mode + u'\n';
  text += QStringLiteral("time=") + time + u'\n';
  text += QStringLiteral("pid=") + QString::number(pid) + u'\n';
  text += QStringLiteral("end\n");
  return text.toUtf8();
}

std::optional<WorkOwner> WorkOwner::parse(const QByteArray& bytes, QString* why) {
  const QString text = QString::fromUtf8(bytes);
  if (text.contains(QChar::ReplacementCharacter)) {
    *why = storagemsg::kOwnerRecordGarbled;
    return std::nullopt;
  }
  QMap<QString, QString> values;
  bool ended = false;
  for (const QString& line : text.split(u'\n')) {
    if (line == u"end") {
      ended = true;
      break;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq > 0) values.insert(line.left(eq), line.mid(eq + 1));
  }
  // The last line tells that the record was written whole.
  if (!ended || !values.contains(QStringLiteral("student")) || !values.contains(QStringLiteral("folder"))) {
    *why = storagemsg::kOwnerRecordCut;
    return std::nullopt;
  }
  WorkOwner o;
  o.studentNumber = values.value(QStringLiteral("student"));
  o.dataFolder = values.value(QStringLiteral("folder"));
  o.mode = values.value(QStringLiteral("mode"));
  o.time = values.value(QStringLiteral("time"));
  o.pid = values.value(QStringLiteral("pid")).toLongLong();
  return o;
}

QString WorkOwner::recordPath(const QString& folder) { return fileops::join(folder, layout::kOwnerFileName); }

std::optional<WorkOwner> WorkOwner::readFrom(const QString& folder, QString* why) {
  QByteArray bytes;
  const QString path = recordPath(folder);
  if (!fileops::attributes(path).exists) {
    *why = storagemsg::kOwnerRecordMissing;
    return std::nullopt;
  }
  FileResult r = readFileBytes(path, &bytes, 64 * 1024);
  if (!r) {
    *why = r.error;
    return std::nullopt;
  }
  return parse(bytes, why);
}

bool Storage::claimWorkFolders() {
  if (!canSave()) return false;
  if (claimed_) return true;
  if (!EnsureFolder(WorkFolder())) return false;
  WorkOwner o;
  o.studentNumber = session_.number;
  o.dataFolder = session_.dataFolder;
  o.mode = readMediumModeQuietly();
  o.time = QDateTime::currentDateTime().toString(Qt::ISODate);
  o.pid = ::getpid();
  claimed_ = bool(writeFileSafely(WorkOwner::recordPath(WorkFolder()), o.serialize()));
  return claimed_;
}

// ---- the work files ----

WorkFiles WorkFiles::of(const Storage& storage) {
  if (!storage.canSave()) return {};
  return of(storage.WorkFolder(), storage.WorkRecordsFolder());
}

WorkFiles WorkFiles::of(const QString& dataFolder, const QString& recordsFolder) {
  WorkFiles w;
  w.listed = fileops::listFiles(dataFolder, QStringLiteral(".dat"));
  for (const QString& f : w.listed)
    if (fileops::attributes(f).archiveOnly()) w.data << f;
  for (const QString& f : fileops::listFiles(recordsFolder, QStringLiteral(".dat")))
    if (!fileops::attributes(f).isFolder) w.records << f;
  return w;
}

CopyResult copyWorkFiles(const WorkFiles& files, const QString& dataFolder, const std::function<void(int)>& progress) {
  CopyResult out;
  const int total = files.total();
  int done = 0;
  for (const QString& f : files.listed) {
    if (files.data.contains(f)) {
      const QString target = dataFolder + u'/' + layout::kDataFolder + u'/' + QFileInfo(f).fileName();
      if (!dataFolder.isEmpty() && copyFileSafely(f, target, Flush::Later))
        out.copied << target;
      else
        out.failedData << f;
      ++done;
    }
    if (progress && total > 0) progress(done * 100 / total);
  }
  for (const QString& f : files.records) {
    const QString target = dataFolder + u'/' + layout::kRecordsFolder + u'/' + QFileInfo(f).fileName();
    if (!dataFolder.isEmpty() && copyFileSafely(f, target, Flush::Later))
      out.copied << target;
    else
      out.failedRecords << f;
    if (progress && total > 0) progress((done + 1) * 100 / total);
    ++done;
  }
  // Only what is safely in the student's folder leaves the work folders:
  // the copies reach the disk in one flush, before any original goes.
  if (!out.copied.isEmpty() && !flushFileSystemOf(dataFolder)) {
    out.failedData = files.data;
    out.failedRecords = files.records;
    out.copied.clear();
  }
  for (const QString& f : files.data)
    if (!out.failedData.contains(f)) QFile::remove(f);
  for (const QString& f : files.records)
    if (!out.failedRecords.contains(f)) QFile::remove(f);
  return out;
}

QString rescueWork(const Storage& storage, const QString& tag, const QString& stamp, const QStringList& dataFiles,
                   const QStringList& recordFiles, const std::optional<WorkOwner>& owner) {
  if (dataFiles.isEmpty() && recordFiles.isEmpty()) return {};
  const QString base = fileops::join(storage.userRoot(), layout::kRescueFolder);
  const bool baseInside = storage.linkLeavingRoot(base).isEmpty();
  if (baseInside) fileops::ensureFolder(base);
  QString folder = fileops::join(base, layout::rescueFolderName(tag, stamp));
  for (int n = 2; fileops::attributes(folder).exists; ++n)
    folder = fileops::join(base, layout::rescueFolderName(tag, stamp, n));
  const bool made = baseInside && fileops::ensureFolder(folder);
  if (made && owner) writeFileSafely(WorkOwner::recordPath(folder), owner->serialize());
  QStringList left;  // files that could not even be moved: they stay where they are
  int moved = 0;
  auto moveInto = [&](const QStringList& files, const QString& sub) {
    if (files.isEmpty()) return;
    const QString target = fileops::join(folder, sub);
    const bool ready = made && fileops::ensureFolder(target);
    for (const QString& file : files) {
      if (ready && moveFile(file, fileops::join(target, QFileInfo(file).fileName())))
        ++moved;
      else
        left << file;
    }
  };
  moveInto(dataFiles, layout::kDataFolder);
  moveInto(recordFiles, layout::kRecordsFolder);
  if (left.isEmpty()) return folder;
  // The files left behind are named where they are, in the work folders,
  // where the next start finds them again; a rescue folder that holds
  // nothing is not named (nor kept).
  QStringList where;
  for (const QString& file : left)
    if (!where.contains(QFileInfo(file).absolutePath())) where << QFileInfo(file).absolutePath();
  if (moved == 0) {
    if (made) QDir(folder).removeRecursively();
    return where.join(u'\n');
  }
  return storagemsg::rescuedPartly(folder, where.join(QStringLiteral("、")));
}

namespace {
bool releasePlace(const QString& dataFolder, const QString& recordsFolder) {
  if (!fileops::listFiles(dataFolder, QStringLiteral(".dat")).isEmpty()) return false;
  if (!fileops::listFiles(recordsFolder, QStringLiteral(".dat")).isEmpty()) return false;
  QFile::remove(WorkOwner::recordPath(dataFolder));
  return true;
}
}  // namespace

void releaseWorkFolders(const Storage& storage) {
  if (!storage.canSave()) return;
  releasePlace(storage.WorkFolder(), storage.WorkRecordsFolder());
}

// ---- counters after an interrupted commit ----

QStringList countersFileLines(int lastProblemField, const std::function<int(int page, int field)>& count) {
  QStringList lines;
  for (int p = 1; p <= 6; ++p)
    for (int f = 0; f <= (p == 5 ? lastProblemField : 0); ++f)
      lines << QStringLiteral("%1 %2 %3").arg(p).arg(f).arg(count(p, f));
  return lines;
}

int newestSavedAnswer(const QString& folder, int page, int field) {
  int newest = 0;
  if (folder.isEmpty()) return 0;
  const QStringList names = QDir(folder).entryList(layout::savedAnswerFilter(), QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    int p = 0, f = 0, n = 0;
    if (layout::parseSavedAnswerName(name, &p, &f, &n) && p == page && f == field) newest = std::max(newest, n);
  }
  return newest;
}

void reconcileCounters(const QString& recordsFolder, const QString& baseCountersFile) {
  if (recordsFolder.isEmpty()) return;
  const QString countersPath = fileops::join(recordsFolder, kCountersName);
  const bool haveCounters = fileops::fileExists(countersPath);
  Counters counters = readCountersFile(haveCounters ? countersPath : baseCountersFile);
  const struct timespec written = haveCounters ? modified(countersPath) : timespec{0, 0};
  bool changed = false;
  const QStringList names = QDir(recordsFolder).entryList(layout::savedAnswerFilter(), QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    int p = 0, f = 0, n = 0;
    if (!layout::parseSavedAnswerName(name, &p, &f, &n)) continue;
    if (p < 1 || p > 6 || f < 0 || f > (p == 5 ? 7 : 0)) continue;
    const QString path = fileops::join(recordsFolder, name);
    // A file older than the counters' last write was counted (or belongs to
    // answers a reset set aside): only later ones raise a counter.
    if (haveCounters && newer(written, modified(path))) continue;
    if (n > counters.value({p, f})) {
      counters[{p, f}] = n;
      changed = true;
    }
  }
  if (changed)
    writeTextFile(countersPath, countersFileLines(7, [&](int page, int field) {
                    return counters.value({page, field});
                  }));
}

// ---- writes cut off ----

namespace {
// A saved answer written whole: every line a cell ("c,kind,True|False"),
// each ended with CR LF.
bool holdsWholeAnswer(const QString& path) {
  QByteArray bytes;
  if (!readFileBytes(path, &bytes) || bytes.isEmpty() || !bytes.endsWith("\r\n")) return false;
  static const QRegularExpression cell(QStringLiteral("^.{0,2},(futuu|bunbo|bunsi),(True|False)$"));
  QString text;
  if (!readTextFile(path, &text)) return false;
  const QStringList lines = splitLines(text);
  return !lines.isEmpty() &&
         std::all_of(lines.begin(), lines.end(), [](const QString& line) { return cell.match(line).hasMatch(); });
}
}  // namespace

int clearInterruptedWrites(const QString& folder, bool rescueAnswers, int minAgeSeconds) {
  if (folder.isEmpty()) return 0;
  int cleared = 0;
  const QDateTime now = QDateTime::currentDateTime();
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    QString target;
    if (!isTemporaryOfWrite(name, &target)) continue;
    const QString path = fileops::join(folder, name);
    if (minAgeSeconds > 0 && QFileInfo(path).lastModified().secsTo(now) < minAgeSeconds) continue;
    int page = 0, field = 0, number = 0;
    const QString to = fileops::join(folder, target);
    // A saved answer that was whole but never got its name gets it now, if
    // no file has it; a hard link never replaces one.
    // When the name is taken (EEXIST) the temporary copy is simply removed;
    // a file system without hard links gets a copy, which never replaces a
    // file either.  An answer that could be given its name in neither way is
    // kept for the next start.
    if (rescueAnswers && layout::parseSavedAnswerName(target, &page, &field, &number) && holdsWholeAnswer(path) &&
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(to).constData()) != 0 && errno != EEXIST &&
        !QFile::copy(path, to) && !QFileInfo::exists(to))
      continue;
    if (QFile::remove(path)) ++cleared;
  }
  return cleared;
}

// ---- start-up ----

namespace {
// Saves the work of one pair of work folders for its recorded owner, or
// rescues it, and empties them.
RecoveryOutcome recoverPlace(Storage& storage, const QString& dataFolder, const QString& recordsFolder,
                             DriveScanner* drives, const QString& stamp) {
  RecoveryOutcome out;
  // What a run stopped in the middle of a write left: a saved answer that
  // was whole is kept, under its own name; everything else had its old
  // version still in place.
  clearInterruptedWrites(recordsFolder, true);
  clearInterruptedWrites(dataFolder, false);
  WorkFiles files = WorkFiles::of(dataFolder, recordsFolder);
  if (files.empty()) {
    releasePlace(dataFolder, recordsFolder);
    return out;
  }
  out.found = true;
  QString why;
  std::optional<WorkOwner> owner = WorkOwner::readFrom(dataFolder, &why);
  const bool valid = owner && ownerIsValid(storage, drives, *owner, &why);
  if (owner) out.owner = owner->studentNumber;
  const QString numberText = owner ? owner->studentNumber : storagemsg::kUnknownStudent;

  if (valid) {
    // Copies into his folder that the stopped run's exit save left unfinished:
    // their originals are still in the work folders.
    for (const QString& sub : {layout::kDataFolder, layout::kRecordsFolder})
      clearInterruptedWrites(fileops::join(owner->dataFolder, sub), false);
    reconcileCounters(recordsFolder, owner->dataFolder + u'/' + layout::kRecordsFolder + u'/' + kCountersName);
    files = WorkFiles::of(dataFolder, recordsFolder);
    CopyResult copied = copyWorkFiles(files, owner->dataFolder);
    out.savedTo = owner->dataFolder;
    out.rescueFolder = rescueWork(storage, layout::studentFolderName(owner->studentNumber), stamp, copied.failedData,
                                  copied.failedRecords, owner);
    out.message = storagemsg::recovered(numberText, out.savedTo);
    if (!out.rescueFolder.isEmpty()) out.message += storagemsg::recoveredPartly(out.rescueFolder);
  } else {
    // Never into anyone's folder: the files are kept aside, whole.
    if (owner && Storage::studentNumberProblem(owner->studentNumber).isEmpty() && !owner->studentNumber.isEmpty()) {
      reconcileCounters(recordsFolder, {});
      files = WorkFiles::of(dataFolder, recordsFolder);
    }
    const QString tag =
        owner && !owner->studentNumber.isEmpty() && Storage::studentNumberProblem(owner->studentNumber).isEmpty()
            ? layout::studentFolderName(owner->studentNumber)
            : layout::kUnknownOwnerTag;
    out.rescueFolder = rescueWork(storage, tag, stamp, files.data, files.records,
                                  tag == layout::kUnknownOwnerTag ? std::nullopt : owner);
    out.message = storagemsg::notRecovered(numberText, why, out.rescueFolder);
  }
  releasePlace(dataFolder, recordsFolder);
  return out;
}

void addOutcome(RecoveryOutcome* all, const RecoveryOutcome& one) {
  if (!one.found) return;
  if (!all->found) {
    *all = one;
    return;
  }
  if (!one.message.isEmpty())
    all->message += (all->message.isEmpty() ? QString() : QStringLiteral("\n\n")) + one.message;
  if (all->rescueFolder.isEmpty()) all->rescueFolder = one.rescueFolder;
}
}  // namespace

RecoveryOutcome recoverLeftWork(Storage& storage, DriveScanner* drives, const QString& stamp, const QString& student) {
  RecoveryOutcome out;
  if (!storage.canSave()) return out;
  const QString copies = storage.CopiesFolder();
  // The work folders that earlier versions shared: one copy at a time.
  {
    FileLock legacy;
    const bool locked = fileops::ensureFolder(copies) &&
                        legacy.lock(fileops::join(copies, layout::kSharedLockName), true, FileLock::Wait::Yes);
    const QString data = fileops::join(storage.userRoot(), layout::kLegacyWorkFolder);
    const QString records = fileops::join(storage.userRoot(), layout::kLegacyRecordsFolder);
    if (locked || !fileops::folderExists(copies)) addOutcome(&out, recoverPlace(storage, data, records, drives, stamp));
  }
  // Each running copy's own folder, once that copy is gone: its lock is free.
  const QStringList names = QDir(copies).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    const QString folder = fileops::join(copies, name);
    if (name.startsWith(u'.') || folder == storage.copyFolder()) continue;
    FileLock lock;
    if (!lock.lock(fileops::join(folder, layout::kCopyLockName), false)) {
      // In use, or being recovered by another copy.  The student's own
      // left work is waited for, so that it is in his folder before his
      // run reads it (no running copy of his can hold it: his number is
      // this copy's).
      QString why;
      const std::optional<WorkOwner> owner = WorkOwner::readFrom(folder, &why);
      if (student.isEmpty() || !owner || owner->studentNumber != student) continue;
      if (!lock.lock(fileops::join(folder, layout::kCopyLockName), false, FileLock::Wait::Yes)) continue;
    }
    if (!fileops::folderExists(folder)) continue;  // recovered meanwhile by another copy
    const QString records = fileops::join(folder, layout::kRecordsFolder);
    addOutcome(&out, recoverPlace(storage, folder, records, drives, stamp));
    // Emptied: the folder goes, lock file and all, while its lock is held.
    if (WorkFiles::of(folder, records).empty() && fileops::listFiles(folder, QStringLiteral(".dat")).isEmpty())
      QDir(folder).removeRecursively();
  }
  return out;
}

QString restoreRescuedWork(Storage& storage) {
  if (!storage.canSave() || storage.session().dataFolder.isEmpty()) return {};
  const QString base = fileops::join(storage.userRoot(), layout::kRescueFolder);
  if (!fileops::folderExists(base)) return {};
  const QString data = fileops::join(storage.session().dataFolder, layout::kDataFolder);
  const QString kaitou = fileops::join(storage.session().dataFolder, layout::kRecordsFolder);
  if (!storage.CanWriteFolder(data) || !storage.CanWriteFolder(kaitou)) return {};
  QStringList restored, incomplete;
  const QStringList folders = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : folders) {
    const QString folder = fileops::join(base, name);
    QString why;
    std::optional<WorkOwner> owner = WorkOwner::readFrom(folder, &why);
    // Folders of earlier versions carry no record: their name tells the owner.
    QString tag, stamp;
    const bool mine = owner ? owner->studentNumber == storage.session().number
                            : layout::parseRescueFolderName(name, &tag, &stamp) &&
                                  tag == layout::studentFolderName(storage.session().number);
    if (!mine) continue;
    bool all = true;
    for (const auto& [sub, target] :
         {std::pair{layout::kDataFolder, data}, std::pair{layout::kRecordsFolder, kaitou}}) {
      const QString from = fileops::join(folder, sub);
      for (const QString& file : fileops::listFiles(from, QStringLiteral(".dat"))) {
        const QString to = fileops::join(target, QFileInfo(file).fileName());
        // Newer files win; nothing newer is replaced by an older copy.
        if (fileops::fileExists(to) && !newer(modified(file), modified(to))) continue;
        if (!copyFileSafely(file, to)) all = false;
      }
    }
    if (all) {
      QDir(folder).removeRecursively();
      restored << folder;
    } else {
      incomplete << folder;
    }
  }
  QString message;
  if (!restored.isEmpty()) message = storagemsg::kRestored;
  if (!incomplete.isEmpty())
    message +=
        (message.isEmpty() ? QString() : QStringLiteral("\n")) + storagemsg::kNotAllRestored + incomplete.join(u'\n');
  return message;
}
