#include "platform/filelock.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace {
// An open file description's lock (it stays while this descriptor is open,
// whatever else of the process opens or closes the file); the process's
// record lock where the kernel has none of those.
int setLock(int fd, bool wait) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
#ifdef F_OFD_SETLK
  int rc;
  do rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  while (rc != 0 && errno == EINTR);
  if (rc == 0 || errno != EINVAL) return rc;
  fl.l_pid = 0;
#endif
  int r;
  do r = ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl);
  while (r != 0 && errno == EINTR);
  return r;
}
}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileLock::lock(const QString& path, bool create, Wait wait) {
  release();
  // Not inherited by anything the program starts; never through a link.
  const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  const int fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
  if (fd < 0) return false;
  if (setLock(fd, wait == Wait::Yes) != 0) {
    ::close(fd);
    return false;
  }
  path_ = path;
  fd_ = fd;
  return true;
}

bool FileLock::write(const QByteArray& bytes) {
  if (fd_ < 0) return false;
  if (::ftruncate(fd_, 0) != 0) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += n;
  }
  return ::fsync(fd_) == 0;
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

QByteArray readLockFile(const QString& path) {
  // A second descriptor of our own would let go of a process record lock
  // when closed; the open file description lock is not affected.  Read-only,
  // through the file's bytes, never waiting.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return {};
  QByteArray out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || out.size() > 65536) break;
    out.append(buffer, n);
  }
  ::close(fd);
  return out;
}
