#pragma once
// A small tmpfs mounted for one test: a disk that fills (a small size), or a
// folder nobody can write, root included (root writes through permission
// bits, not through a read-only mount).  Mounting needs root; where it is
// not allowed, mounted() is false and the test skips.
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

class TmpfsMount {
 public:
  // Makes `path` and mounts a tmpfs there with mount's `options`
  // ("size=16k", "ro,size=16k").
  TmpfsMount(const QString& path, const QString& options) : path_(path) {
    QDir().mkpath(path_);
    mounted_ = QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", options, "tmpfs", path_}) == 0;
  }
  // A folder nobody can write.
  static TmpfsMount readOnly(const QString& path) { return TmpfsMount(path, QStringLiteral("ro,size=16k")); }
  ~TmpfsMount() { unmount(); }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  const QString& path() const { return path_; }
  // Makes the mounted tmpfs read-only, with what was written into it kept.
  bool remountReadOnly() {
    return mounted_ && QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", path_}) == 0;
  }
  // Unmounts now (a test that looks at the folder afterwards); the
  // destructor does it otherwise, also when a check fails first.
  void unmount() {
    if (mounted_) QProcess::execute(QStringLiteral("umount"), {path_});
    mounted_ = false;
  }

 private:
  QString path_;
  bool mounted_ = false;
};
