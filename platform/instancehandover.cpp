#include "platform/instancehandover.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstring>

// A plain Unix-domain socket with socket notifiers: the hand-over needs no
// more, and the program then starts without Qt's network library (a few
// milliseconds of loading and linking at every start).

namespace {
// One line from a later start.  Anything else on the socket is ignored.
constexpr char kActivate[] = "activate\n";
constexpr qsizetype kMaxLine = 64;

bool socketAddress(const QString& path, sockaddr_un* addr) {
  const QByteArray name = QFile::encodeName(path);
  *addr = sockaddr_un{};
  addr->sun_family = AF_UNIX;
  if (name.isEmpty() || size_t(name.size()) >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, name.constData(), size_t(name.size()));
  return true;
}

// The time left, at least a millisecond, as a socket time-out.
timeval timeLeft(const QDeadlineTimer& deadline) {
  const qint64 ms = std::max<qint64>(1, deadline.remainingTime());
  return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
}
}  // namespace

// One connection from a later start: read up to a line, then close.
class InstanceHandover::Connection : public QObject {
 public:
  Connection(int fd, InstanceHandover* owner) : QObject(owner), fd_(fd), notifier_(fd, QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this, owner] { readAvailable(owner); });
  }
  ~Connection() override { ::close(fd_); }

 private:
  void readAvailable(InstanceHandover* owner) {
    char buffer[256];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) return finish();  // closed, or broken, before a whole line
      line_.append(buffer, n);
      if (const qsizetype end = line_.indexOf('\n'); end >= 0 && end < kMaxLine) {
        const bool activate = line_.left(end + 1) == kActivate;
        finish();
        if (activate) emit owner->activationRequested();
        return;
      }
      if (line_.size() >= kMaxLine) return finish();  // no line this program sends
    }
  }
  void finish() {
    notifier_.setEnabled(false);
    deleteLater();
  }

  int fd_;
  QSocketNotifier notifier_;
  QByteArray line_;
};

InstanceHandover::InstanceHandover(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

InstanceHandover::~InstanceHandover() { stopListening(); }

void InstanceHandover::stopListening() {
  if (listenFd_ < 0) return;
  listener_.reset();
  ::close(listenFd_);
  listenFd_ = -1;
  ::unlink(QFile::encodeName(socketPath_).constData());
}

bool InstanceHandover::listen() {
  stopListening();
  sockaddr_un addr;
  if (!socketAddress(socketPath_, &addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Only this user may connect: on Linux the socket file takes the mode of
  // the socket itself (less the umask).
  ::fchmod(fd, 0600);
  int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  if (bound != 0 && errno == EADDRINUSE) {
    // The instance lock is ours, so whatever sits at the path was left by a
    // copy that is gone.
    ::unlink(addr.sun_path);
    bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  }
  if (bound != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  listener_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(listener_.get(), &QSocketNotifier::activated, this, &InstanceHandover::accept);
  return true;
}

void InstanceHandover::accept() {
  for (;;) {
    const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none left (or none to be had now: the notifier calls again)
    }
    new Connection(client, this);
  }
}

bool InstanceHandover::requestActivation(int timeoutMs) const {
  sockaddr_un addr;
  if (!socketAddress(socketPath_, &addr)) return false;
  // The running copy takes the lock a moment before it listens: try again
  // for a short while rather than give up on the first refusal.
  QDeadlineTimer deadline(timeoutMs);
  do {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A copy that is hung (its queue of connections full) must not hold
    // this start beyond the time.
    const timeval left = timeLeft(deadline);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &left, sizeof left);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      const ssize_t length = sizeof kActivate - 1;
      ssize_t sent;
      do sent = ::send(fd, kActivate, length, MSG_NOSIGNAL);
      while (sent < 0 && errno == EINTR);
      ::close(fd);
      return sent == length;
    }
    ::close(fd);
    QThread::msleep(50);
  } while (!deadline.hasExpired());
  return false;
}
