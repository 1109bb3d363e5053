#pragma once
#include <QString>
#include <QStringList>

// Reading and writing the program's data files: code page 932, CR LF lines.
// Errors are values: the caller decides which message the student sees.
struct FileResult {
  bool ok = false;
  QString error;  // what went wrong, with the file's name
  explicit operator bool() const { return ok; }
};

// Reads and decodes a whole file.
FileResult readTextFile(const QString& path, QString* text);

// Writes the lines (each ended with CR LF) so that the old file is replaced
// only once the new one is completely on disk: a crash or a full disk never
// leaves a truncated file in place of a good one.
FileResult writeTextFile(const QString& path, const QStringList& lines);

// Copies a file the same safe way (a temporary file in the target folder,
// then an atomic rename over the target).
FileResult copyFileSafely(const QString& from, const QString& to);
