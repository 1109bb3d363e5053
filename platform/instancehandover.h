#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// A second start of the program hands over to the running copy: the copy
// that holds the instance lock listens on a local socket beside the lock,
// and a later start connects, asks it to come to the front, and ends.
class InstanceHandover : public QObject {
  Q_OBJECT
 public:
  // socketPath: a full path (beside the instance lock), so that only this
  // user's copies meet.
  explicit InstanceHandover(QString socketPath, QObject* parent = nullptr);
  ~InstanceHandover() override;

  // The running copy: listen for later starts.  Call only while holding the
  // instance lock; a socket left by a copy that crashed is replaced.
  bool listen();
  // A later start: asks the running copy to come to the front.  False when
  // no copy answers within the time (it may be starting up or hung).
  bool requestActivation(int timeoutMs = 2000) const;

  QString socketPath() const { return socketPath_; }

 signals:
  // A later start asked this copy to bring its window to the front.
  void activationRequested();

 private:
  class Connection;
  void accept();
  void stopListening();

  QString socketPath_;
  int listenFd_ = -1;
  std::unique_ptr<QSocketNotifier> listener_;
};
