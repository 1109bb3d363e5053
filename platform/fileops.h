#pragma once
#include <QString>
#include <QStringList>

// File and folder operations in the terms the program thinks in.
namespace fileops {

struct Attributes {
  bool exists = false;
  bool isFolder = false;
  bool readOnly = false;  // the owner may not write it
  bool hidden = false;    // its name begins with "."
  bool system = false;    // never set on this platform
  bool archive = false;   // every regular file carries it
  // Only the archive flag: what the exit copy takes.
  bool archiveOnly() const { return exists && !isFolder && archive && !readOnly && !hidden && !system; }
};

Attributes attributes(const QString& path);
bool fileExists(const QString& path);  // any file, hidden ones included
bool folderExists(const QString& path);

// Joins a folder and a name with the platform's separator; "" when the
// folder is "" (a role that could not be set names no place at all).
QString join(const QString& folder, const QString& name);

// The entry of that name in the folder, matched without regard to letter
// case ("Kwofile" finds "KWOFILE"); an exact match wins; "" when none.
QString findNoCase(const QString& folder, const QString& name);

// Files in the folder whose names end with the suffix (".dat"), in the
// order the folder lists them.  Hidden files are included.
QStringList listFiles(const QString& folder, const QString& suffix);

// Creates one folder level when it is missing; true when it exists afterwards.
bool ensureFolder(const QString& path);

// Clears the read-only bit (the archive-only state of a regular file).
bool makeArchiveOnly(const QString& path);

}  // namespace fileops
