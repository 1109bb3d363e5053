#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/freelist.h"

namespace {
// Why the system refused, in the words of the program's messages (the
// system's own text is English in most students' settings).
QString systemReason(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return QStringLiteral("読み書きが許されていません");
    case ENOENT: return QStringLiteral("ありません");
    case ENOSPC: return QStringLiteral("ディスクがいっぱいです");
    case EDQUOT: return QStringLiteral("使える容量を超えました");
    case EROFS: return QStringLiteral("書き込めないディスクです");
    case EISDIR: return QStringLiteral("ファイルではなくフォルダーです");
    case ENOTDIR: return QStringLiteral("途中にフォルダーでないものがあります");
    case ENAMETOOLONG: return QStringLiteral("名前が長すぎます");
    case ELOOP: return QStringLiteral("リンクがたどれません");
    case EIO: return QStringLiteral("ディスクの読み書きに失敗しました");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているファイルが多すぎます");
    default: return QStringLiteral("システムのエラー %1（%2）").arg(err).arg(systemReason(err));
  }
}

FileResult failure(const QString& path, const QString& why) {
  return FileResult{false, path + QLatin1String(": ") + why};
}

// Writes all of bytes to fd, again after an interrupted write; 0, or the
// error of the write that failed.
int writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    left -= n;
  }
  return 0;
}

// Flushes a folder's entries, so that a rename into it survives a power cut.
void syncFolder(const QByteArray& file) {
  QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
  int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes a temporary file beside the target, checks every write, flushes
// it to the disk and only then renames it over the target, then flushes the
// folder.  (QSaveFile was seen to report success on a full tmpfs while
// leaving an empty file.)  times: the modification time to give the file
// (a copy keeps its original's), or null for now.
FileResult writeBytesImpl(const QString& path, const QByteArray& bytes, const struct timespec* mtime,
                          bool flush = true) {
  if (path.isEmpty()) return failure(QStringLiteral("（名前のないファイル）"), QStringLiteral("保存先がありません"));
  const QByteArray target = QFile::encodeName(path);
  QByteArray temp = target + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return failure(path, systemReason(errno));
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.constData());
    return failure(path, systemReason(err));
  };
  if (const int err = writeAll(fd, bytes)) return fail(err);
  if (flush && ::fsync(fd) != 0) return fail(errno);
  ::fchmod(fd, 0644);
  if (mtime) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, *mtime};
    ::futimens(fd, times);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.constData());
    return failure(path, systemReason(err));
  }
  if (::rename(temp.constData(), target.constData()) != 0) {
    int err = errno;
    ::unlink(temp.constData());
    return failure(path, systemReason(err));
  }
  if (flush) syncFolder(target);
  return FileResult{true, {}};
}

FileResult createExclusivelyImpl(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty()) return failure(QStringLiteral("（名前のないファイル）"), QStringLiteral("保存先がありません"));
  const QByteArray target = QFile::encodeName(path);
  auto taken = [&] {
    FileResult r = failure(path, systemReason(EEXIST));
    r.existed = true;
    return r;
  };
  QByteArray temp = target + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return failure(path, systemReason(errno));
  auto fail = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.constData());
    return failure(path, systemReason(err));
  };
  if (const int err = writeAll(fd, bytes)) return fail(err);
  if (::fsync(fd) != 0) return fail(errno);
  ::fchmod(fd, 0644);
  if (::close(fd) != 0) {
    fd = -1;
    return fail(errno);
  }
  fd = -1;
  if (::link(temp.constData(), target.constData()) == 0) {
    ::unlink(temp.constData());
    syncFolder(target);
    return FileResult{true, {}};
  }
  const int err = errno;
  struct stat st {};
  // Over NFS a link whose answer was lost is retried and then reported as
  // taken: the temporary file's second name tells that it was made.
  if (::stat(temp.constData(), &st) == 0 && st.st_nlink == 2) {
    ::unlink(temp.constData());
    syncFolder(target);
    return FileResult{true, {}};
  }
  if (err == EEXIST) {
    ::unlink(temp.constData());
    return taken();
  }
  if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS && err != EMLINK) return fail(err);
  // No hard links here: the name is taken by an exclusive open.
  ::unlink(temp.constData());
  fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return errno == EEXIST ? taken() : failure(path, systemReason(errno));
  if (const int err = writeAll(fd, bytes)) {
    ::close(fd);
    ::unlink(target.constData());
    return failure(path, systemReason(err));
  }
  const bool synced = ::fsync(fd) == 0;
  const int e = errno;
  ::close(fd);
  if (!synced) {
    ::unlink(target.constData());
    return failure(path, systemReason(e));
  }
  syncFolder(target);
  return FileResult{true, {}};
}

// Opens a regular file for reading; a FIFO, a device or a folder is refused
// before anything could block on it.  -1 with the reason when it cannot.
int openRegular(const QString& path, qint64 maxBytes, QString* why, struct stat* st) {
  const QByteArray native = QFile::encodeName(path);
  int fd = path.isEmpty() ? -1 : ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *why = path.isEmpty() ? QStringLiteral("ファイル名がありません") : systemReason(errno);
    return -1;
  }
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    *why = S_ISDIR(st->st_mode) ? QStringLiteral("ファイルではなくフォルダーです")
                                : QStringLiteral("普通のファイルではありません");
    ::close(fd);
    return -1;
  }
  if (maxBytes >= 0 && st->st_size > maxBytes) {
    *why = QStringLiteral("大きすぎます（%1 バイト）").arg(st->st_size);
    ::close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

FileResult readFileBytes(const QString& path, QByteArray* bytes, qint64 maxBytes) {
  QString why;
  struct stat st {};
  int fd = openRegular(path, maxBytes, &why, &st);
  if (fd < 0) return failure(path, why);
  QByteArray out;
  out.reserve(static_cast<qsizetype>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      int err = errno;
      ::close(fd);
      return failure(path, systemReason(err));
    }
    if (n == 0) break;
    out.append(buffer, n);
    if (maxBytes >= 0 && out.size() > maxBytes) {
      ::close(fd);
      return failure(path, QStringLiteral("大きすぎます"));
    }
  }
  ::close(fd);
  *bytes = std::move(out);
  return FileResult{true, {}};
}

FileResult writeFileSafely(const QString& path, const QByteArray& bytes) {
  return writeBytesImpl(path, bytes, nullptr);
}

FileResult readTextFile(const QString& path, QString* text, qint64 maxBytes) {
  QByteArray bytes;
  FileResult r = readFileBytes(path, &bytes, maxBytes);
  if (!r) return r;
  *text = cp932::decode(bytes);
  return FileResult{true, {}};
}

FileResult writeTextFile(const QString& path, const QStringList& lines) {
  return writeBytesImpl(path, cp932::encode(joinCrLf(lines)), nullptr);
}

FileResult createTextFileExclusively(const QString& path, const QStringList& lines) {
  return createExclusivelyImpl(path, cp932::encode(joinCrLf(lines)));
}

bool isTemporaryOfWrite(const QString& fileName, QString* target) {
  // mkstemp's six characters: letters and digits.
  if (fileName.size() < 8 || fileName.at(fileName.size() - 7) != u'.') return false;
  for (qsizetype i = fileName.size() - 6; i < fileName.size(); ++i) {
    const QChar c = fileName.at(i);
    if (!(c.isDigit() || (c.unicode() < 128 && c.isLetter()))) return false;
  }
  const QString base = fileName.left(fileName.size() - 7);
  if (!base.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) && !base.endsWith(QLatin1String(".txt"))) return false;
  if (target) *target = base;
  return true;
}

FileResult copyFileSafely(const QString& from, const QString& to, Flush flush) {
  QByteArray bytes;
  FileResult r = readFileBytes(from, &bytes, -1);
  if (!r) return r;
  struct stat st {};
  const bool known = ::stat(QFile::encodeName(from).constData(), &st) == 0;
  return writeBytesImpl(to, bytes, known ? &st.st_mtim : nullptr, flush == Flush::Now);
}

FileResult flushFileSystemOf(const QString& folder) {
  int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failure(folder, systemReason(errno));
  const int rc = ::syncfs(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0) return failure(folder, systemReason(err));
  return FileResult{true, {}};
}
