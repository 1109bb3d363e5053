#pragma once
#include <QByteArray>
#include <QString>
#include <utility>

// A lock on a file that the kernel holds for as long as this object keeps
// it (or until the process ends, however it ends): a POSIX record lock
// (fcntl), which the kernel's NFS client (through the server's lock manager)
// and its SMB client (as a byte-range lock on the server) honour between
// machines, not only between processes of one machine.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;

  enum class Wait { No, Yes };
  // Opens (create: creating it when missing) and locks the file.  True when
  // this object now holds the lock; false when another holds it (or, with
  // Wait::Yes, only once the other let go), or the file cannot be opened.
  bool lock(const QString& path, bool create, Wait wait = Wait::No);
  bool held() const { return fd_ >= 0; }
  const QString& path() const { return path_; }
  // Replaces the locked file's content (who holds it), through the lock's own
  // descriptor so that the lock stays.
  bool write(const QByteArray& bytes);
  void release();

 private:
  QString path_;
  int fd_ = -1;
};

// Reads a lock file's content without taking or disturbing any lock ("" when
// it cannot be read).
QByteArray readLockFile(const QString& path);
