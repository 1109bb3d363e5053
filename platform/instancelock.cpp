#include "platform/instancelock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

InstanceLock::InstanceLock(const QString& folder) {
  QString dir = folder;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  path_ = dir + QStringLiteral("/ichiji-kansuu-%1.lock").arg(::getuid());
}

InstanceLock::~InstanceLock() {
  // Closing lets go of the lock.  The file stays: removing it could let a
  // later start lock a new file while another copy still holds the old one.
  if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::tryLock() {
  if (fd_ >= 0) return true;
  // Not inherited by anything the program starts, which would otherwise
  // hold the lock after the program ended.
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  int locked;
  do locked = ::flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

QString InstanceLock::handoverPath() const {
  QString socket = path_;
  socket.replace(socket.size() - 5, 5, QStringLiteral(".socket"));
  return socket;
}
