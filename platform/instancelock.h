#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// One running copy per user.  The lock file records the owner's process id,
// so a copy that crashed does not leave it stuck.
class InstanceLock {
 public:
  // folder: where the lock lives (the user's runtime folder by default).
  explicit InstanceLock(const QString& folder = {});
  // True when this process now holds the lock.
  bool tryLock();
  QString path() const { return path_; }
  // Where the copy holding the lock listens for later starts.
  QString handoverPath() const;

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};
