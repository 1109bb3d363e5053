#pragma once
#include <QString>
#include <QStringList>

// Reading and writing the program's data files: code page 932, CR LF lines.
// Errors are values: the caller decides which message the student sees.
struct FileResult {
  bool ok = false;
  QString error;         // what went wrong, with the file's name
  bool existed = false;  // an exclusive create found the name taken
  explicit operator bool() const { return ok; }
};

// The largest data file the program reads: every one of its own is far
// smaller, so anything larger is damaged.
constexpr qint64 kMaxDataFileBytes = 1 << 20;

// Reads a whole regular file (a FIFO, device or folder is refused at once,
// never waited on) of at most maxBytes (-1: any size).
FileResult readFileBytes(const QString& path, QByteArray* bytes, qint64 maxBytes = kMaxDataFileBytes);

// Reads and decodes a whole data file.
FileResult readTextFile(const QString& path, QString* text, qint64 maxBytes = kMaxDataFileBytes);

// Writes bytes so that the old file is replaced only once the new one is
// completely on disk, the folder flushed after the rename.
FileResult writeFileSafely(const QString& path, const QByteArray& bytes);

// Writes the lines (each ended with CR LF) so that the old file is replaced
// only once the new one is completely on disk: a crash or a full disk never
// leaves a truncated file in place of a good one.
FileResult writeTextFile(const QString& path, const QStringList& lines);

// Creates the file with the lines only when no file of that name exists:
// the whole content is on disk under a temporary name first, then given the
// name by a hard link, which the kernel (and NFS, SMB) refuses for a name
// that is taken.  A name already there fails with existed set, and nothing
// is replaced.  On a file system without hard links the name is taken with
// an exclusive open instead.
FileResult createTextFileExclusively(const QString& path, const QStringList& lines);

// The temporary name a safe write uses beside its target ("NAME.XXXXXX"):
// true, with the target's name, for a name of that form.
bool isTemporaryOfWrite(const QString& fileName, QString* target = nullptr);

// Copies a file the same safe way (a temporary file in the target folder,
// then an atomic rename over the target); the copy keeps the original's
// modification time, so that newer and older copies can be told apart.
// Flush::Later leaves the flush to one flushFileSystemOf() after a batch
// of copies (the original must be kept until then).
enum class Flush { Now, Later };
FileResult copyFileSafely(const QString& from, const QString& to, Flush flush = Flush::Now);

// Flushes everything written to the file system that holds the folder.
FileResult flushFileSystemOf(const QString& folder);
