#include "platform/instancehandover.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

namespace {
// One line from a later start.  Anything else on the socket is ignored.
constexpr char kActivate[] = "activate\n";
constexpr qint64 kMaxLine = 64;
}  // namespace

InstanceHandover::InstanceHandover(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

InstanceHandover::~InstanceHandover() = default;

bool InstanceHandover::listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &InstanceHandover::accept);
  if (server_->listen(socketPath_)) return true;
  // The instance lock is ours, so whatever sits at the path was left by a
  // copy that is gone.
  QLocalServer::removeServer(socketPath_);
  return server_->listen(socketPath_);
}

void InstanceHandover::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLine) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kMaxLine);
      socket->disconnectFromServer();
      if (line == kActivate) emit activationRequested();
    });
  }
}

bool InstanceHandover::requestActivation(int timeoutMs) const {
  // The running copy takes the lock a moment before it listens: try again
  // for a short while rather than give up on the first refusal.
  QDeadlineTimer deadline(timeoutMs);
  do {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(int(deadline.remainingTime()))) {
      socket.write(kActivate);
      const bool sent = socket.waitForBytesWritten(int(deadline.remainingTime()));
      socket.disconnectFromServer();
      return sent;
    }
    QThread::msleep(50);
  } while (!deadline.hasExpired());
  return false;
}
