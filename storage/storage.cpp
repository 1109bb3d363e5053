#include "storage/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/fileops.h"
#include "platform/freelist.h"
#include "platform/textfile.h"
#include "storage/messages.h"

void Storage::LocateUserRoot() {
  // Only the documents folder: without one that can be written, nothing is
  // saved at all (start-up says so once), never into the program folder.
  documents_ = s_.documentsFolder ? s_.documentsFolder() : QString();
  if (documents_.isEmpty() || !CanWriteFolder(documents_)) return;
  QString root = fileops::join(documents_, QStringLiteral("KwoSoft2"));
  fileops::ensureFolder(root);
  if (CanWriteFolder(root)) UserRoot = root;
}

QString Storage::linkLeavingRoot(const QString& path) const {
  if (UserRoot.isEmpty() || !path.startsWith(UserRoot + u'/')) return {};
  const QString rootReal = QFileInfo(UserRoot).canonicalFilePath();
  if (rootReal.isEmpty()) return {};
  QString walk = UserRoot;
  for (const QString& part : path.mid(UserRoot.size() + 1).split(u'/', Qt::SkipEmptyParts)) {
    walk += u'/' + part;
    const QFileInfo info(walk);
    if (!info.isSymLink()) {
      if (!info.exists()) break;
      continue;
    }
    // A link that leads nowhere would have a write create its target.
    const QString target = info.canonicalFilePath();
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
  QFile probe(fileops::join(folder, QStringLiteral("KwoTest.dat")));
  if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  probe.close();
  return probe.remove();
}

QString Storage::ReadMediumMode() {
  QString path = ProgramFolder + QStringLiteral("/data/CDFD.dat");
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
  if (!readTextFile(ProgramFolder + QStringLiteral("/data/CDFD.dat"), &text)) return {};
  return modeFromText(text);
}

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

void Storage::setLocalContent() {
  ContentRoot = StripTrailingBackslash(ProgramFolder) + QStringLiteral("/CDROM");
  ContentLabel = QStringLiteral("MAB2TEL");
}

void Storage::scanContentDiscs() {
  const QList<Volume> volumes = s_.drives ? s_.drives->volumes() : QList<Volume>();
  for (const Volume& v : volumes) {
    if (v.kind != DriveKind::CdRom) continue;
    ContentRoot = StripTrailingBackslash(v.mountPoint);
    if (!v.labelReadable) continue;
    ContentLabel = v.label.toUpper();
    if (IsContentLabel(ContentLabel)) return;
  }
}

void Storage::scanUserDisks() {
  if (s_.hooks) s_.hooks->setBusy(true);
  const QList<Volume> volumes = s_.drives ? s_.drives->volumes() : QList<Volume>();
  for (const Volume& v : volumes) {
    if (v.kind != DriveKind::Removable) continue;
    UserDataFolder = StripTrailingBackslash(v.mountPoint);
    if (!v.labelReadable) continue;
    UserMediumLabel = v.label.toUpper();
    if (UserMediumLabel == u"KWO") break;
  }
  if (s_.hooks) s_.hooks->setBusy(false);
}

void Storage::FindContentDisc() {
  if (contentIsLocal(ReadMediumMode())) {
    setLocalContent();
    return;
  }
  scanContentDiscs();
}

bool Storage::IsContentLabel(const QString& label) {
  return label == u"Mab2Tel" || label == u"MAB2TEL" || label == u"MABTEL";
}

void Storage::FindUserDisk() { scanUserDisks(); }

void Storage::RedetectMedia() {
  ContentRoot.clear();
  ContentLabel.clear();
  UserDataFolder.clear();
  UserMediumLabel.clear();
  if (contentIsLocal(ReadMediumMode())) {
    setLocalContent();
  } else {
    if (s_.hooks) s_.hooks->setBusy(true);
    scanContentDiscs();
    if (s_.hooks) s_.hooks->setBusy(false);
  }
  if (dataIsLocal(ReadMediumMode())) {
    UserDataFolder = localStudentFolder();
    UserMediumLabel = QStringLiteral("KWO");
  } else {
    scanUserDisks();
  }
}

QString Storage::localStudentFolder() const {
  if (UserRoot.isEmpty()) return {};
  return StripTrailingBackslash(UserRoot) + QStringLiteral("/d") + StudentNumber;
}

QString Storage::StripTrailingBackslash(const QString& path) {
  if (path.endsWith(u'/') || path.endsWith(u'\\')) return path.left(path.size() - 1);
  return path;
}

bool Storage::EnsureFolder(const QString& path) const {
  if (path.isEmpty()) return false;
  return fileops::ensureFolder(path);
}

QString Storage::studentNumberProblem(const QString& number) {
  bool control =
      std::any_of(number.begin(), number.end(), [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
  if (control || number.contains(u'/') || number.contains(u'\\') || number == u"." || number == u"..")
    return storagemsg::kBadStudentNumber;
  return {};
}
