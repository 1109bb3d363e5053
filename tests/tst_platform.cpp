// Code page 932, the free-format list reader, safe writes and the volume scan.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/codepage.h"
#include "platform/drives.h"
#include "platform/filelock.h"
#include "platform/freelist.h"
#include "platform/instancelock.h"
#include "platform/sessionbus.h"
#include "platform/textfile.h"
#include "tests/mounts.h"

class TestPlatform : public QObject {
  Q_OBJECT
 private slots:
  void sessionBusNeverStarted();
  void codePageRoundTrip_data();
  void codePageRoundTrip();
  void freeList_data();
  void freeList();
  void freeListNumbers();
  void writesShiftJisWithCrLf();
  void failedWriteKeepsOldFile();
  void systemReasonsInJapanese_data();
  void systemReasonsInJapanese();
  void scansMountTable();
  void readsFatAndIsoLabels_data();
  void readsFatAndIsoLabels();
  void oneCopyPerUser();
  void fileLockHeldUntilReleased();
};

void TestPlatform::codePageRoundTrip_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  // Each row must decode to the text and encode back to exactly the same bytes. The first row
  // keeps a lone 0x5C byte a backslash, and the next two put that byte value second in a two-byte
  // character, where it must not split the character.
  QTest::newRow("backslash stays a backslash") << QByteArray("a\\b") << QStringLiteral("a\\b");
  QTest::newRow("second byte 0x5C (so)") << QByteArray("\x83\x5C") << QStringLiteral("ソ");
  QTest::newRow("second byte 0x5C (hyou)") << QByteArray("\x95\x5C\x8E\xA6") << QStringLiteral("表示");
  QTest::newRow("full-width minus") << QByteArray("\x81\x7C") << QStringLiteral("－");
  QTest::newRow("wave dash") << QByteArray("\x81\x60") << QStringLiteral("～");
  QTest::newRow("NEC circled one") << QByteArray("\x87\x40") << QStringLiteral("①");
  QTest::newRow("half-width katakana") << QByteArray("\xCA\xDE") << QStringLiteral("ﾊﾞ");
}

void TestPlatform::codePageRoundTrip() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  bool ok = false;
  // Decoding and encoding must each report success through ok, not just give the expected value.
  QCOMPARE(cp932::decode(bytes, &ok), text);
  QVERIFY(ok);
  QCOMPARE(cp932::encode(text, &ok), bytes);
  QVERIFY(ok);
}

void TestPlatform::freeList_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("values");
  // Blanks around an unquoted value are dropped, and the trailing CR LF ends the last value
  // without adding an empty one.
  QTest::newRow("unquoted with blanks") << QStringLiteral("  Yes , No \r\n") << QStringList{"Yes", "No"};
  QTest::newRow("quoted") << QStringLiteral("\"Yes\",\"Yes\"\r\n") << QStringList{"Yes", "Yes"};
  QTest::newRow("quoted comma kept") << QStringLiteral("\"a,b\",c") << QStringList{"a,b", "c"};
  // Anything after a closing quote up to the next comma is skipped.
  QTest::newRow("text after quote skipped") << QStringLiteral("\"a\" junk,b") << QStringList{"a", "b"};
  // A line end separates values as a comma does, so two lines give one flat list of six.
  QTest::newRow("line ends separate") << QStringLiteral("x,futuu,False\r\n+,futuu,True\r\n")
                                      << QStringList{"x", "futuu", "False", "+", "futuu", "True"};
  QTest::newRow("no final line end") << QStringLiteral("1,bunbo,False") << QStringList{"1", "bunbo", "False"};
  // Two commas in a row give an empty value rather than being merged.
  QTest::newRow("empty value between commas") << QStringLiteral("a,,b") << QStringList{"a", "", "b"};
  QTest::newRow("full-width space kept inside") << QStringLiteral("傾き　とは,x") << QStringList{"傾き　とは", "x"};
}

void TestPlatform::freeList() {
  QFETCH(QString, text);
  QFETCH(QStringList, values);
  FreeListReader r(text);
  QStringList got;
  while (!r.atEnd()) got << r.next();
  QCOMPARE(got, values);
  // isTrue accepts only the exact spelling "True"; other cases are false.
  QVERIFY(FreeListReader::isTrue(QStringLiteral("True")));
  QVERIFY(!FreeListReader::isTrue(QStringLiteral("true")));
  QVERIFY(!FreeListReader::isTrue(QStringLiteral("TRUE")));
}

void TestPlatform::freeListNumbers() {
  // Numbers may be separated by blanks, commas or line ends, with blanks around a comma ignored.
  FreeListReader r(QStringLiteral("5 3 12\r\n6, 0 ,4"));
  QList<long long> got;
  while (!r.atEnd()) got << r.nextNumber();
  QCOMPARE(got, (QList<long long>{5, 3, 12, 6, 0, 4}));
}

void TestPlatform::writesShiftJisWithCrLf() {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("t.dat"));
  // Each line is written in code page 932 and ended with CR LF, the last line included. Reading it
  // back keeps the CR LF in the text.
  QVERIFY(writeTextFile(path, {QStringLiteral("ソ,futuu,False"), QStringLiteral("x")}).ok);
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("\x83\x5C,futuu,False\r\nx\r\n"));
  QString back;
  QVERIFY(readTextFile(path, &back).ok);
  QCOMPARE(back, QStringLiteral("ソ,futuu,False\r\nx\r\n"));
}

void TestPlatform::failedWriteKeepsOldFile() {
  // A full disk: a tiny tmpfs.  Needs root to mount; skipped elsewhere.
  QTemporaryDir dir;
  // The 8k tmpfs fills well before the write ends: 4000 lines of ten digits plus CR LF come to
  // 48000 bytes.
  TmpfsMount disk(dir.filePath(QStringLiteral("tiny")), QStringLiteral("size=8k"));
  if (!disk.mounted()) QSKIP("cannot mount a tmpfs here");
  QString path = disk.path() + QStringLiteral("/answer.dat");
  QVERIFY(writeTextFile(path, {QStringLiteral("old")}).ok);
  QStringList huge;
  for (int i = 0; i < 4000; ++i) huge << QStringLiteral("0123456789");
  FileResult r = writeTextFile(path, huge);
  QString text;
  // The contents are read before unmounting, since an unmounted tmpfs no longer holds the file.
  readTextFile(path, &text);
  disk.unmount();
  QVERIFY(!r.ok);
  QVERIFY(!r.error.isEmpty());
  // The failed write must give a reason and leave the earlier file whole, still "old" with its
  // line end.
  QCOMPARE(text, QStringLiteral("old\r\n"));
}

void TestPlatform::scansMountTable() {
  QTemporaryDir dir;
  QDir root(dir.path());
  root.mkpath(QStringLiteral("sys/block/sdb"));
  root.mkpath(QStringLiteral("sys/block/sda"));
  root.mkpath(QStringLiteral("bylabel"));
  auto write = [&](const QString& rel, const QByteArray& data) {
    QFile f(dir.filePath(rel));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
  };
  write(QStringLiteral("sys/block/sdb/removable"), "1\n");
  write(QStringLiteral("sys/block/sda/removable"), "0\n");
  write(QStringLiteral("mounts"),
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sr0 /media/cd\\040drive iso9660 ro 0 0\n"
        "/dev/sdb1 /media/stick vfat rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/loop3 /media/image udf ro 0 0\n");
  LinuxDriveScanner::Paths paths;
  paths.mounts = dir.filePath(QStringLiteral("mounts"));
  paths.sysBlock = dir.filePath(QStringLiteral("sys/block"));
  paths.byLabel = dir.filePath(QStringLiteral("bylabel"));
  // blkid is turned off, so the scan uses only the files made in the temporary folder.
  paths.useBlkid = false;
  LinuxDriveScanner scanner(paths);
  const QList<Volume> v = scanner.volumes();
  // Three of five entries are kept: the root on non-removable sda and the proc entry are left out.
  // iso9660 and udf count as CD-ROMs, and vfat on removable sdb as removable. /media/stick comes
  // last, not in table order.
  QCOMPARE(v.size(), 3);
  QCOMPARE(v[0].mountPoint, QStringLiteral("/media/cd drive"));
  QCOMPARE(v[0].kind, DriveKind::CdRom);
  QCOMPARE(v[1].mountPoint, QStringLiteral("/media/image"));
  QCOMPARE(v[1].kind, DriveKind::CdRom);
  QCOMPARE(v[2].mountPoint, QStringLiteral("/media/stick"));
  QCOMPARE(v[2].kind, DriveKind::Removable);
}

void TestPlatform::readsFatAndIsoLabels_data() {
  // The volume label as the file system's own first blocks hold it.
  QTest::addColumn<QByteArray>("image");
  QTest::addColumn<QString>("label");
  // A 1024-byte FAT image holding only what the label reader looks at: a signature byte at 38, an
  // 11-byte blank-padded label at 43, and 0x55 0xAA ending the first 512 bytes. The padding is
  // trimmed in the result.
  QByteArray fat(1024, '\0');
  fat[38] = 0x29;
  fat.replace(43, 11, "KWO        ");
  fat[510] = 0x55;
  fat[511] = static_cast<char>(0xAA);
  QTest::newRow("FAT floppy") << fat << "KWO";
  // ISO 9660 starts its volume descriptors 16 sectors of 2048 bytes in, at byte 32768. The
  // descriptor has type 1, the identifier "CD001", and the 32-byte blank-padded volume identifier
  // 40 bytes into it.
  QByteArray iso(32768 + 2048, '\0');
  iso[32768] = 1;
  iso.replace(32769, 5, "CD001");
  iso.replace(32768 + 40, 32, QByteArray("MAB2TEL").leftJustified(32, ' '));
  QTest::newRow("ISO 9660 disc") << iso << "MAB2TEL";
}

void TestPlatform::readsFatAndIsoLabels() {
  QFETCH(QByteArray, image);
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("volume.img")));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(image);
  f.close();
  // The label is read from a plain image file, so no device is needed.
  QTEST(LinuxDriveScanner::labelFromSuperblock(f.fileName()), "label");
}

void TestPlatform::oneCopyPerUser() {
  QTemporaryDir dir;
  {
    // Within one process, a second lock on the same folder fails while the first object lives.
    // Leaving the block releases the first.
    InstanceLock first(dir.path());
    QVERIFY(first.tryLock());
    InstanceLock second(dir.path());
    QVERIFY(!second.tryLock());  // a second copy sees the first
  }
  {
    InstanceLock again(dir.path());
    QVERIFY(again.tryLock());  // released when the first ended
  }
  // A copy that is killed holding the lock lets go of it with its process,
  // and the file it leaves behind does not stop the next start.
  int ready[2], parentAlive[2];
  // ready tells the parent whether the child got the lock. parentAlive is never written, so the
  // child's read waits until the parent's write end closes, which also happens if the parent dies.
  QCOMPARE(::pipe(ready), 0);
  QCOMPARE(::pipe(parentAlive), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(parentAlive[1]);
    InstanceLock held(dir.path());
    const char c = held.tryLock() ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    char end;
    if (::read(parentAlive[0], &end, 1) < 0) ::_exit(1);  // returns when the test ends, should a check fail first
    ::_exit(0);
  }
  ::close(parentAlive[0]);
  char c = 0;
  // Blocks until the child has tried the lock; 'y' means the child holds it.
  QCOMPARE(::read(ready[0], &c, 1), 1);
  QCOMPARE(c, 'y');
  InstanceLock whileHeld(dir.path());
  QVERIFY(!whileHeld.tryLock());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ::close(parentAlive[1]);
  // After SIGKILL the lock file is still there, yet tryLock succeeds. The lock goes with the
  // process, not with the file.
  QVERIFY(QFileInfo::exists(whileHeld.path()));
  QVERIFY(whileHeld.tryLock());
}

// Without an address in the environment the program uses the user's bus
// when there is one and never lets the bus library start one of its own.
void TestPlatform::sessionBusNeverStarted() {
  QTemporaryDir runtime;
  // When an address is given, the result is empty.
  QCOMPARE(sessionbus::addressWithout(QStringLiteral("unix:path=/run/user/1/bus"), runtime.path()), QString());
  // Without an address, a runtime folder with no bus socket, or no runtime folder at all, gives
  // "disabled:".
  QCOMPARE(sessionbus::addressWithout({}, runtime.path()), QStringLiteral("disabled:"));
  QCOMPARE(sessionbus::addressWithout({}, {}), QStringLiteral("disabled:"));
  // A file named "bus" is no bus.
  QVERIFY(writeTextFile(runtime.filePath(QStringLiteral("bus")), {}));
  QCOMPARE(sessionbus::addressWithout({}, runtime.path()), QStringLiteral("disabled:"));
  QFile::remove(runtime.filePath(QStringLiteral("bus")));
  // A bound Unix socket named "bus" in the runtime folder counts as the user's bus, and its path
  // becomes the address.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(runtime.filePath(QStringLiteral("bus")));
  qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
  QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
  QCOMPARE(sessionbus::addressWithout({}, runtime.path()), QStringLiteral("unix:path=") + runtime.filePath("bus"));
  ::close(fd);
}

void TestPlatform::systemReasonsInJapanese_data() {
  // What stands in the file's place; the reason said.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("a link to nothing") << "dangling"
                                     << "ありません";
  QTest::newRow("a file where a folder should be") << "notdir"
                                                   << "途中にフォルダーでないものがあります";
  QTest::newRow("a link to itself") << "loop"
                                    << "リンクがたどれません";
}

void TestPlatform::systemReasonsInJapanese() {
  // The reasons go into Japanese messages: the system's English is not
  // used for the usual ones.
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("answer.dat"));
  // Three things stand where a path is expected: a link to a missing file, a path through a plain
  // file, and a link to itself.
  if (kind == QStringLiteral("dangling")) {
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.dat")), path));
  } else if (kind == QStringLiteral("notdir")) {
    QVERIFY(writeTextFile(dir.filePath(QStringLiteral("plain")), {QStringLiteral("x")}));
    path = dir.filePath(QStringLiteral("plain/answer.dat"));
  } else {
    QVERIFY(QFile::link(path, path));
  }
  QString text;
  const FileResult r = readTextFile(path, &text);
  QVERIFY(!r);
  // The error is the path, a colon and a space, then the Japanese reason from the table.
  QCOMPARE(r.error, path + QStringLiteral(": ") + reason);
}

void TestPlatform::fileLockHeldUntilReleased() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("lock"));
  FileLock first, second;
  QVERIFY(!first.lock(path, false));  // no such file, and not made
  // With true the missing file is made and locked, and write stores who holds it.
  QVERIFY(first.lock(path, true));
  QVERIFY(first.write("host=a\npid=1\n"));
  // Another holder (another open file, as another copy has) is refused while
  // it is held, and reading who holds it lets go of nothing.
  QVERIFY(!second.lock(path, false));
  QCOMPARE(readLockFile(path), QByteArray("host=a\npid=1\n"));
  QVERIFY(!second.lock(path, false));
  // Moving the lock hands it to moved. It stays held, and second is still refused until moved
  // releases it.
  FileLock moved = std::move(first);
  QVERIFY(!second.lock(path, false));
  moved.release();
  // Once released, the lock is taken at once, here with Wait::Yes.
  QVERIFY(second.lock(path, false, FileLock::Wait::Yes));
  // A file that is a link is never locked through.
  QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("link"))));
  FileLock third;
  QVERIFY(!third.lock(dir.filePath(QStringLiteral("link")), true));
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
