#include "storage/storage.h"

#include <QDir>
#include <QFile>

#include "platform/fileops.h"
#include "platform/freelist.h"
#include "platform/textfile.h"
#include "storage/messages.h"

void Storage::LocateUserRoot() {
  QString documents = s_.documentsFolder ? s_.documentsFolder() : QString();
  if (!documents.isEmpty() && CanWriteFolder(documents)) {
    QString root = fileops::join(documents, QStringLiteral("KwoSoft2"));
    fileops::ensureFolder(root);
    UserRoot = root;
    return;
  }
  if (CanWriteFolder(ProgramFolder)) {
    UserRoot = ProgramFolder;
    return;
  }
  s_.messages->show(storagemsg::cannotWriteAnywhere(ProgramFolder));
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

QString Storage::normalStudentNumber(const QString& typed) {
  QString n = typed;
  for (QChar& c : n) {
    if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) c = QChar(static_cast<char16_t>(c.unicode() - 0xFF01 + 0x21));
  }
  return n.trimmed();  // the ideographic space is a space too
}

QString Storage::studentNumberProblem(const QString& number) {
  bool control =
      std::any_of(number.begin(), number.end(), [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
  if (control || number.contains(u'/') || number.contains(u'\\') || number == u"." || number == u"..")
    return storagemsg::kBadStudentNumber;
  return {};
}
