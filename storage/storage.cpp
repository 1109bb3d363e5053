/*
 * Finds the places the program reads and writes: the per-user root under the documents folder, the
 * content (the CDROM folder beside the program or a labelled CD-ROM), and the student's place (his
 * folder under the root or a labelled removable disk). The two-letter medium mode read from the
 * program folder decides which of each is used. An empty userRoot_ turns off saving, local student
 * folders, the copy folder and student locks. openCopyFolder gives a running copy its own locked
 * work folder under the copies folder, and takeStudent then holds a lock file named for the
 * student number beside it.
 */
#include "storage/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include "platform/fileops.h"
#include "platform/freelist.h"
#include "platform/textfile.h"
#include "storage/layout.h"
#include "storage/messages.h"

void Storage::LocateUserRoot() {
  // Only the documents folder: without one that can be written, nothing is
  // saved at all (start-up says so once), never into the program folder.
  documents_ = s_.documentsFolder ? s_.documentsFolder() : QString();
  // Both the documents folder and the new root are tested by creating and removing a file, so a
  // root that exists but cannot be written leaves userRoot_ empty.
  if (documents_.isEmpty() || !CanWriteFolder(documents_)) return;
  QString root = fileops::join(documents_, layout::kUserRootName);
  fileops::ensureFolder(root);
  if (CanWriteFolder(root)) userRoot_ = root;
}

void Storage::stopSaving() {
  userRoot_.clear();
  session_.dataFolder.clear();
}

QString Storage::linkLeavingRoot(const QString& path) const {
  // Only paths strictly below the root are walked: the root itself, or "/d/RX/a" for the root
  // "/d/R", gives "".
  if (userRoot_.isEmpty() || !path.startsWith(userRoot_ + u'/')) return {};
  const QString rootReal = QFileInfo(userRoot_).canonicalFilePath();
  if (rootReal.isEmpty()) return {};
  QString walk = userRoot_;
  // Parts are added one at a time so the first link on the way is named: for root/A/B/f, with A a
  // link inside the root and B one leading out, root/A/B is returned.
  for (const QString& part : path.mid(userRoot_.size() + 1).split(u'/', Qt::SkipEmptyParts)) {
    walk += u'/' + part;
    const QFileInfo info(walk);
    if (!info.isSymLink()) {
      // Nothing below a missing part can exist, so the walk ends there.
      if (!info.exists()) break;
      continue;
    }
    // A link that leads nowhere would have a write create its target.
    const QString target = info.canonicalFilePath();
    // A dangling link has an empty canonical path and counts as leaving; a target equal to the
    // root or under rootReal plus "/" stays inside.
    if (target.isEmpty() || (target != rootReal && !target.startsWith(rootReal + u'/'))) return walk;
  }
  return {};
}

QString Storage::linkLeavingRoot(const QStringList& paths) const {
  for (const QString& p : paths) {
    const QString link = linkLeavingRoot(p);
    if (!link.isEmpty()) return link;
  }
  return {};
}

bool Storage::CanWriteFolder(const QString& folder) const {
  if (folder.isEmpty()) return false;
  // A probe of its own: many copies (on many computers) may look at one
  // shared folder at the same moment.
  const QString probe = fileops::join(
      folder, layout::kProbePrefix + QStringLiteral("%1_%2.dat")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
  // With O_EXCL and O_NOFOLLOW an existing file or link of that name makes open fail instead of
  // being written through, and the folder then counts as not writable.
  const int fd =
      ::open(QFile::encodeName(probe).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  ::close(fd);
  // The folder counts as writable only if the probe can also be deleted.
  return QFile::remove(probe);
}

QString Storage::ReadMediumMode() {
  QString path = layout::modeFile(programFolder_);
  if (!fileops::fileExists(path)) {
    s_.messages->show(storagemsg::kDataRemoved);
    s_.end->endNow();
  }
  QString text;
  if (!readTextFile(path, &text)) return {};
  return modeFromText(text);
}

QString Storage::readMediumModeQuietly() const {
  QString text;
  if (!readTextFile(layout::modeFile(programFolder_), &text)) return {};
  return modeFromText(text);
}

// The first item must be Yes or No and so must the second: Yes then No gives "YN"; any other word,
// or a missing item, gives "".
QString Storage::modeFromText(const QString& text) {
  FreeListReader reader(text);
  QString first = reader.next();
  QString second = reader.next();
  auto yesNo = [](const QString& v) -> QChar {
    if (v == u"Yes") return u'Y';
    if (v == u"No") return u'N';
    return QChar();
  };
  QChar a = yesNo(first), b = yesNo(second);
  if (a.isNull() || b.isNull()) return {};
  return QString(a) + b;
}

void Storage::useLocalContent() {
  contentRoot_ = StripTrailingBackslash(programFolder_) + u'/' + layout::kLocalContentFolder;
  contentLabel_ = layout::kLocalContentLabel;
}

void Storage::useLocalStudentFolder() {
  session_.dataFolder = localStudentFolder();
  session_.mediumLabel = layout::kStudentDiskLabel;
}

void Storage::scanContentDiscs() {
  const QList<Volume> volumes = s_.drives ? s_.drives->volumes() : QList<Volume>();
  for (const Volume& v : volumes) {
    if (v.kind != DriveKind::CdRom) continue;
    // Every CD-ROM's mount point is taken, even with an unreadable or wrong label, so when none
    // matches, contentRoot_ is the last CD-ROM seen.
    contentRoot_ = StripTrailingBackslash(v.mountPoint);
    if (!v.labelReadable) continue;
    contentLabel_ = v.label.toUpper();
    if (IsContentLabel(contentLabel_)) return;
  }
}

void Storage::scanUserDisks() {
  if (s_.hooks) s_.hooks->setBusy(true);
  const QList<Volume> volumes = s_.drives ? s_.drives->volumes() : QList<Volume>();
  for (const Volume& v : volumes) {
    if (v.kind != DriveKind::Removable) continue;
    // As with discs, dataFolder follows each removable disk; only the student-disk label ends the
    // search, so without one placeFound() stays false while dataFolder may name some disk.
    session_.dataFolder = StripTrailingBackslash(v.mountPoint);
    if (!v.labelReadable) continue;
    session_.mediumLabel = v.label.toUpper();
    if (session_.placeFound()) break;
  }
  if (s_.hooks) s_.hooks->setBusy(false);
}

void Storage::FindContentDisc() {
  if (contentIsLocal(ReadMediumMode())) {
    useLocalContent();
    return;
  }
  scanContentDiscs();
}

bool Storage::IsContentLabel(const QString& label) { return layout::isContentLabel(label); }

void Storage::FindUserDisk() { scanUserDisks(); }

void Storage::RedetectMedia() {
  // Clearing first keeps no stale place from a medium that has gone; the mode is then read afresh
  // for each decision.
  contentRoot_.clear();
  contentLabel_.clear();
  session_.dataFolder.clear();
  session_.mediumLabel.clear();
  if (contentIsLocal(ReadMediumMode())) {
    useLocalContent();
  } else {
    if (s_.hooks) s_.hooks->setBusy(true);
    scanContentDiscs();
    if (s_.hooks) s_.hooks->setBusy(false);
  }
  if (dataIsLocal(ReadMediumMode())) {
    useLocalStudentFolder();
  } else {
    scanUserDisks();
  }
}

QString Storage::localStudentFolder() const {
  if (userRoot_.isEmpty()) return {};
  return StripTrailingBackslash(userRoot_) + u'/' + layout::studentFolderName(session_.number);
}

QString Storage::StripTrailingBackslash(const QString& path) {
  // One trailing separator goes: "E:\\" gives "E:", "a//" gives "a/".
  if (path.endsWith(u'/') || path.endsWith(u'\\')) return path.left(path.size() - 1);
  return path;
}

bool Storage::EnsureFolder(const QString& path) const {
  if (path.isEmpty()) return false;
  return fileops::ensureFolder(path);
}

QString Storage::normalStudentNumber(const QString& typed) {
  QString n = typed;
  for (QChar& c : n) {
    // The full-width range U+FF01 to U+FF5E maps to 0x21 to 0x7E by one offset, so U+FF11 becomes
    // '1'.
    if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) c = QChar(static_cast<char16_t>(c.unicode() - 0xFF01 + 0x21));
  }
  return n.trimmed();  // the ideographic space is a space too
}

QString Storage::studentNumberProblem(const QString& number) {
  bool control =
      std::any_of(number.begin(), number.end(), [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
  // Control characters, either separator, "." and ".." are refused; an empty number is not refused
  // here.
  if (control || number.contains(u'/') || number.contains(u'\\') || number == u"." || number == u"..")
    return storagemsg::kBadStudentNumber;
  return {};
}

QString Storage::computerName() {
  const QString name = QSysInfo::machineHostName();
  return name.isEmpty() ? QStringLiteral("?") : name;
}

bool Storage::openCopyFolder() {
  if (userRoot_.isEmpty()) return false;
  // A repeated call does nothing while this copy's lock is still held.
  if (!copyFolder_.isEmpty() && copyLock_.held()) return true;
  const QString copies = CopiesFolder();
  if (!fileops::ensureFolder(copies)) return false;
  // Made under a hidden name and locked before it gets its own: a folder
  // under its own name always has its lock file, so another copy never
  // takes a folder being made for one that has gone.
  const QString id = layout::copyFolderName(
      computerName(), QCoreApplication::applicationPid(),
      QStringLiteral("%1").arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0')));
  // The id ends in 24 random bits as six hex digits, so a value of 0xab12 gives "00ab12"; the
  // hidden making name and the final name share it.
  const QString making = fileops::join(copies, layout::kMakingPrefix + id);
  const QString folder = fileops::join(copies, id);
  // mkdir fails on an existing name, so two copies never get one folder.
  if (!QDir().mkdir(making)) return false;
  FileLock lock;
  // If either the lock or the rename fails, the half-made folder is removed whole, lock file and
  // all.
  if (!lock.lock(fileops::join(making, layout::kCopyLockName), true) || !QDir().rename(making, folder)) {
    QDir(making).removeRecursively();
    return false;
  }
  copyLock_ = std::move(lock);
  copyFolder_ = folder;
  return true;
}

QString Storage::takeStudent(const QString& number) {
  // Without work folders there is nothing to hold: the number is simply his.
  if (userRoot_.isEmpty() || copyFolder_.isEmpty() || (takenStudent_ == number && studentLock_.held())) {
    // The place found so far is kept when the same number is taken again.
    if (session_.number != number) session_ = StudentSession{number, {}, {}};
    return {};
  }
  const QString path = fileops::join(CopiesFolder(), layout::studentLockName(number));
  FileLock lock;
  if (!lock.lock(path, true)) {
    // Who holds it wrote his computer's name into it.
    const QString holder = QString::fromUtf8(readLockFile(path)).section(u'\n', 0, 0).section(u'=', 1);
    return storagemsg::studentOpenElsewhere(number, holder, holder == computerName());
  }
  // The host line is written first because the reader above takes only the first line.
  lock.write(QStringLiteral("host=%1\npid=%2\nfolder=%3\n")
                 .arg(computerName())
                 .arg(QCoreApplication::applicationPid())
                 .arg(copyFolder_)
                 .toUtf8());
  studentLock_ = std::move(lock);
  takenStudent_ = number;
  // The new session has no place, so it must be looked for again after a number is taken.
  session_ = StudentSession{number, {}, {}};
  return {};
}
