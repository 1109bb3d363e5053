#include "platform/instancelock.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>

InstanceLock::InstanceLock(const QString& folder) {
  QString dir = folder;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  path_ = dir + QStringLiteral("/ichiji-kansuu-%1.lock").arg(::getuid());
}

bool InstanceLock::tryLock() {
  lock_ = std::make_unique<QLockFile>(path_);
  lock_->setStaleLockTime(0);  // only the process check decides staleness
  if (lock_->tryLock(0)) return true;
  if (lock_->error() == QLockFile::LockFailedError) {
    // removeStaleLockFile succeeds only when the recorded process is gone.
    if (lock_->removeStaleLockFile() && lock_->tryLock(0)) return true;
  }
  return false;
}

QString InstanceLock::handoverPath() const {
  QString socket = path_;
  socket.replace(socket.size() - 5, 5, QStringLiteral(".socket"));
  return socket;
}
