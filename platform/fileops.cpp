/*
 * Turns stat results and file names into the program's attribute flags, and builds and looks up
 * paths. A folder given as "" yields "" or false instead of a path from the root.
 */
#include "platform/fileops.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fileops {

Attributes attributes(const QString& path) {
  Attributes a;
  struct stat st {};
  QByteArray native = QFile::encodeName(path);
  // stat follows links; an empty path or any stat failure returns every flag false.
  if (path.isEmpty() || ::stat(native.constData(), &st) != 0) return a;
  a.exists = true;
  a.isFolder = S_ISDIR(st.st_mode);
  // Only the owner's write bit is checked.
  a.readOnly = (st.st_mode & S_IWUSR) == 0;
  a.hidden = QFileInfo(path).fileName().startsWith(u'.');
  // Every regular file carries the archive flag, so archiveOnly turns on read-only and hidden
  // alone.
  a.archive = S_ISREG(st.st_mode);
  return a;
}

bool fileExists(const QString& path) {
  Attributes a = attributes(path);
  return a.exists && !a.isFolder;
}

bool folderExists(const QString& path) {
  Attributes a = attributes(path);
  return a.exists && a.isFolder;
}

QString join(const QString& folder, const QString& name) {
  // No folder, no path: never a path from the root of the file system.
  if (folder.isEmpty()) return {};
  if (folder.endsWith(u'/')) return folder + name;
  return folder + u'/' + name;
}

QString findNoCase(const QString& folder, const QString& name) {
  QString exact = join(folder, name);
  // An exact name is tried first, so a case-sensitive match wins over any case-insensitive one.
  if (QFileInfo::exists(exact)) return exact;
  QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) return {};
  // Hidden entries are included; the first entry in listing order that matches without regard to
  // case is returned.
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return join(folder, entry);
  return {};
}

QStringList listFiles(const QString& folder, const QString& suffix) {
  QStringList out;
  if (folder.isEmpty()) return out;
  QDir dir(folder);
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
  for (const QString& entry : entries)
    if (entry.endsWith(suffix, Qt::CaseInsensitive)) out << join(folder, entry);
  return out;
}

bool ensureFolder(const QString& path) {
  if (path.isEmpty()) return false;
  if (folderExists(path)) return true;
  // Another process (another computer on a shared folder) may make it at
  // the same moment: it is there all the same.
  return QDir().mkdir(path) || folderExists(path);
}

bool makeArchiveOnly(const QString& path) {
  QFile file(path);
  // Adds owner read and write and leaves every other permission bit as it was.
  return file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

}  // namespace fileops
