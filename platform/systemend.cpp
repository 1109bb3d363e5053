/*
 * Carries end signals from the handler to the event loop through a non-blocking socket pair. The
 * handler writes the signal's number as one byte, a notifier on the read end calls readPipe, and
 * readPipe emits endRequested. The pair sits in a file-level array shared by every instance and is
 * made once, on the first construction.
 */
#include "platform/systemend.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {
int pipeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onEndSignal(int signalNumber) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // Async-signal-safe: one write; a full pipe already holds a request.
  [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}
}  // namespace

SystemEndNotifier::SystemEndNotifier(QObject* parent) : QObject(parent) {
  // A later instance skips making a pair, reads the same pair and installs the handler again. When
  // socketpair fails, notifier_ stays null, so active() reports false.
  if (pipeFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeFds) != 0) return;
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SystemEndNotifier::readPipe);
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

SystemEndNotifier::~SystemEndNotifier() {
  if (!notifier_) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

void SystemEndNotifier::readPipe() {
  unsigned char byte = 0;
  int last = 0;
  while (::read(pipeFds[0], &byte, 1) == 1) last = byte;
  if (last) emit endRequested(last);
}
