#pragma once
#include <QString>

// One running copy per user.  The lock is the kernel's lock on a file in
// the user's runtime folder: it ends with the process that holds it, however
// that process ends, so a copy that crashed or was killed never leaves it
// stuck, and taking it writes nothing to disk.
class InstanceLock {
 public:
  // folder: where the lock lives (the user's runtime folder by default).
  explicit InstanceLock(const QString& folder = {});
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // True when this process now holds the lock.
  bool tryLock();
  QString path() const { return path_; }
  // Where the copy holding the lock listens for later starts.
  QString handoverPath() const;

 private:
  QString path_;
  int fd_ = -1;
};
