// How the program meets the desktop: where an installed copy finds its
// installation data, and how a second start hands over to the running copy.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <future>

#include "platform/instancehandover.h"
#include "platform/instancelock.h"
#include "platform/programfolder.h"

// Tests the desktop side of the program: choosing the program folder, and handing a second start
// over to the running copy through the lock and a local socket.
class TestDesktop : public QObject {
  Q_OBJECT
 private slots:
  void programFolder_data();
  void programFolder();
  void secondStartActivatesTheRunningCopy();
  void nothingAnswersWithoutARunningCopy();
  void aSocketLeftByACrashedCopyIsReplaced_data();
  void aSocketLeftByACrashedCopyIsReplaced();
  void onlyTheActivationLineActivates_data();
  void onlyTheActivationLineActivates();
  void aStartDuringTheRunningCopysStartUpWaitsForIt();

 private:
  // Creates the parent folders and an empty file. A failed open fails the test but only returns
  // from this helper.
  static void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
};

// Each row lists files to create under a temporary prefix and the folder, relative to that prefix,
// that should be chosen when starting from "bin".
void TestDesktop::programFolder_data() {
  QTest::addColumn<QStringList>("files");  // relative to a prefix
  QTest::addColumn<QString>("expected");
  // A build keeps the data beside the program, and wins over an installed copy.
  QTest::newRow("beside") << QStringList{"bin/data/CDFD.dat", "share/ichiji/data/CDFD.dat"} << "bin";
  QTest::newRow("installed") << QStringList{"share/ichiji/data/CDFD.dat"} << "share/ichiji";
  // Neither: the program's own folder, which the missing-data message names.
  QTest::newRow("neither") << QStringList{"share/ichiji/Kwofile/F242_5_1.rtf"} << "bin";
}

void TestDesktop::programFolder() {
  QFETCH(QStringList, files);
  QFETCH(QString, expected);
  QTemporaryDir prefix;
  // "bin" is created even when no file is put under it, as in the "installed" row.
  QDir().mkpath(prefix.filePath("bin"));
  for (const QString& f : files) touch(prefix.filePath(f));
  // Expects prefix/share/ichiji to be found from prefix/bin when only the installed tree has
  // data/CDFD.dat.
  QCOMPARE(locateProgramFolder(prefix.filePath("bin")), prefix.filePath(expected));
}

// The first lock succeeds and its copy listens on the handover socket, which sits beside the lock
// file. A second lock on the same folder fails, and that start asks the running copy to activate
// instead.
void TestDesktop::secondStartActivatesTheRunningCopy() {
  QTemporaryDir dir;
  InstanceLock lock(dir.path());
  QVERIFY(lock.tryLock());
  QVERIFY(lock.handoverPath().endsWith(".socket"));
  QCOMPARE(QFileInfo(lock.handoverPath()).path(), QFileInfo(lock.path()).path());
  InstanceHandover running(lock.handoverPath());
  QVERIFY(running.listen());
  QSignalSpy activated(&running, &InstanceHandover::activationRequested);

  InstanceLock laterLock(dir.path());
  QVERIFY(!laterLock.tryLock());
  QVERIFY(InstanceHandover(laterLock.handoverPath()).requestActivation());
  // QSignalSpy::wait runs the event loop, and the listener needs it to accept the connection and
  // read the line.
  QVERIFY(activated.wait(2000));
  QVERIFY(InstanceHandover(laterLock.handoverPath()).requestActivation());
  // A second request gives a second signal, so the listener keeps serving after the first
  // handover. QTRY_COMPARE keeps processing events until the count reaches 2.
  QTRY_COMPARE(activated.count(), 2);
}

void TestDesktop::nothingAnswersWithoutARunningCopy() {
  QTemporaryDir dir;
  QElapsedTimer clock;
  clock.start();
  // There is no socket file at all. The request must fail within its 300 ms limit, and 2000 ms is
  // the allowed slack.
  QVERIFY(!InstanceHandover(dir.filePath("ichiji.socket")).requestActivation(300));
  QVERIFY(clock.elapsed() < 2000);  // a later start does not hang on a copy that is gone
}

void TestDesktop::aSocketLeftByACrashedCopyIsReplaced_data() {
  QTest::addColumn<bool>("boundSocket");
  QTest::newRow("socket without a listener") << true;
  QTest::newRow("plain file") << false;
}

// Both a bound socket nobody listens on and a plain file at the socket path must make a request
// fail quickly, and must not stop a new listener from taking the path.
void TestDesktop::aSocketLeftByACrashedCopyIsReplaced() {
  QFETCH(bool, boundSocket);
  QTemporaryDir dir;
  const QString path = dir.filePath("ichiji.socket");
  if (boundSocket) {
    // What a copy that was killed leaves: a bound socket file nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // qstrncpy copies the encoded path and always null-terminates it within sun_path.
    qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
    // bind creates the socket file. Closing the descriptor without unlinking it leaves the file in
    // place with no listener behind it.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  } else {
    touch(path);
  }
  QVERIFY(QFileInfo::exists(path));
  QVERIFY(!InstanceHandover(path).requestActivation(100));
  InstanceHandover running(path);
  // listen has to succeed even though a file already exists at the path.
  QVERIFY(running.listen());
  QSignalSpy activated(&running, &InstanceHandover::activationRequested);
  QVERIFY(InstanceHandover(path).requestActivation());
  QVERIFY(activated.wait(2000));
}

void TestDesktop::onlyTheActivationLineActivates_data() {
  QTest::addColumn<QByteArray>("sent");
  QTest::addColumn<int>("activations");
  QTest::newRow("activate") << QByteArray("activate\n") << 1;
  QTest::newRow("in two writes") << QByteArray("activ") + QByteArray("ate\n") << 1;
  QTest::newRow("other line") << QByteArray("quit\n") << 0;
  QTest::newRow("no line end") << QByteArray("activate") << 0;
  // 100000 bytes with no line end must never activate.
  QTest::newRow("endless line") << QByteArray(100000, 'a') << 0;
}

// Sends raw bytes over a plain QLocalSocket and counts activations. Only a whole "activate" line
// ending in "\n" may trigger one.
void TestDesktop::onlyTheActivationLineActivates() {
  QFETCH(QByteArray, sent);
  QFETCH(int, activations);
  QTemporaryDir dir;
  InstanceHandover running(dir.filePath("ichiji.socket"));
  QVERIFY(running.listen());
  QSignalSpy activated(&running, &InstanceHandover::activationRequested);
  QLocalSocket client;
  client.connectToServer(running.socketPath());
  QVERIFY(client.waitForConnected(1000));
  client.write(sent);
  client.flush();
  // The running copy reads and, for a whole line, answers by closing.
  QTest::qWait(200);
  client.disconnectFromServer();
  QTest::qWait(100);
  QCOMPARE(activated.count(), activations);
}

// The request starts on another thread before anything listens, and the listener comes up 300 ms
// later. The request, with its 3000 ms limit, must keep trying until then and not give up at once.
void TestDesktop::aStartDuringTheRunningCopysStartUpWaitsForIt() {
  // The running copy holds the lock a moment before it listens.
  QTemporaryDir dir;
  const QString path = dir.filePath("ichiji.socket");
  InstanceHandover running(path);
  QSignalSpy activated(&running, &InstanceHandover::activationRequested);
  // std::launch::async runs the request on its own thread, so the main thread's event loop stays
  // free to serve the listener. The lambda captures the path by value.
  auto later = std::async(std::launch::async, [path] { return InstanceHandover(path).requestActivation(3000); });
  // Delays listening by 300 ms. The single-shot timer only fires while the event loop runs inside
  // activated.wait.
  QTimer::singleShot(300, &running, [&running] { running.listen(); });
  QVERIFY(activated.wait(3000));
  // get() waits for the other thread and returns its request's result.
  QVERIFY(later.get());
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
