#pragma once
#include <QObject>

class QSocketNotifier;

// Turns the system's requests to end the program (SIGTERM at shutdown or
// logout, SIGHUP when the terminal goes, SIGINT) into a Qt signal on the
// event loop.  The signal handler only writes the signal's number into a
// pipe; everything else happens on the user-interface thread.  One per
// process: a second one takes the signals over from the first.
class SystemEndNotifier : public QObject {
  Q_OBJECT
 public:
  explicit SystemEndNotifier(QObject* parent = nullptr);
  ~SystemEndNotifier() override;
  bool active() const { return notifier_ != nullptr; }

 signals:
  void endRequested(int signalNumber);

 private:
  void readPipe();
  QSocketNotifier* notifier_ = nullptr;
};
