#include "textfile.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "codepage.h"
#include "freelist.h"

namespace {
FileResult failure(const QString& path, const QString& why) {
  return FileResult{false, path + QLatin1String(": ") + why};
}

// Writes a temporary file beside the target, checks every write, flushes
// it to the disk and only then renames it over the target.  (QSaveFile was
// seen to report success on a full tmpfs while leaving an empty file.)
FileResult writeBytes(const QString& path, const QByteArray& bytes) {
  const QByteArray target = QFile::encodeName(path);
  QByteArray temp = target + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return failure(path, QString::fromLocal8Bit(std::strerror(errno)));
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.constData());
    return failure(path, QString::fromLocal8Bit(std::strerror(err)));
  };
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    data += n;
    left -= n;
  }
  if (::fsync(fd) != 0) return fail(errno);
  ::fchmod(fd, 0644);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.constData());
    return failure(path, QString::fromLocal8Bit(std::strerror(err)));
  }
  if (::rename(temp.constData(), target.constData()) != 0) {
    int err = errno;
    ::unlink(temp.constData());
    return failure(path, QString::fromLocal8Bit(std::strerror(err)));
  }
  return FileResult{true, {}};
}
}  // namespace

FileResult readTextFile(const QString& path, QString* text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return failure(path, file.errorString());
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return failure(path, file.errorString());
  *text = cp932::decode(bytes);
  return FileResult{true, {}};
}

FileResult writeTextFile(const QString& path, const QStringList& lines) {
  return writeBytes(path, cp932::encode(joinCrLf(lines)));
}

FileResult copyFileSafely(const QString& from, const QString& to) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return failure(from, source.errorString());
  QByteArray bytes = source.readAll();
  if (source.error() != QFileDevice::NoError) return failure(from, source.errorString());
  return writeBytes(to, bytes);
}
