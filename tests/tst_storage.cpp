// Storage roles and media, and the start-up sequence that settles them.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/textfile.h"
#include "startup/messages.h"
#include "startup/startup.h"
#include "storage/layout.h"
#include "storage/storage.h"
#include "tests/fakes.h"
#include "tests/filekinds.h"
#include "tests/mounts.h"

namespace {
// A program folder, a documents folder and the services, fresh per case.
struct Fixture : FakeServices {
  QTemporaryDir dir;
  QString docs;
  Storage storage;
  // The constructor hands Storage a lambda that reads docs each time it is called, so a test may
  // change or clear docs after construction (as several cases do) and Storage sees the new value.
  // The initializer can use dir.filePath because dir is declared before storage, and members are
  // built in declaration order.
  Fixture(const QString& mode = QStringLiteral("No,No"))
      : storage({&messages, &end, &drives, &hooks, [this] { return docs; }}, dir.filePath(QStringLiteral("program"))) {
    docs = dir.filePath(QStringLiteral("docs"));
    QDir().mkpath(storage.programFolder() + QStringLiteral("/data"));
    QDir().mkpath(docs);
    // A null mode leaves no mode file at all, which is how missingModeFileEnds gets a program
    // folder without CDFD.dat; the default writes the line "No,No".
    if (!mode.isNull()) setMode(mode);
  }
  void setMode(const QString& line) {
    // This is called again by startupWithNowhereToSave after a fresh tmpfs is mounted over the
    // program folder, because the mount hides the file written here first.
    writeTextFile(storage.programFolder() + QStringLiteral("/data/CDFD.dat"), {line});
  }
};

// The readable flag defaults to true; the contentScan rows pass false with an empty label for a
// drive that holds no readable disc.
Volume cd(const QString& mount, const QString& label, bool readable = true) {
  return Volume{mount, DriveKind::CdRom, readable, label};
}
Volume stick(const QString& mount, const QString& label, bool readable = true) {
  return Volume{mount, DriveKind::Removable, readable, label};
}

// Builds start-up steps that never report another running copy and return the given number when
// asked. Every other step appends a fixed word to log, so a test can check which steps ran and in
// what order, or that none ran.
StartupSteps steps(Storage&, const QString& number, QStringList* log) {
  StartupSteps st;
  st.anotherCopyRunning = [] { return false; };
  st.askStudentNumber = [number] { return number; };
  st.clearCounters = [log] { *log << "counters cleared"; };
  st.loadExplanationIndex = [log] { *log << "index"; };
  st.showSplash = [log] { *log << "splash"; };
  st.readCounters = [log](const StudentSession&) { *log << "counters read"; };
  st.startSplashTimer = [log] { *log << "timer"; };
  return st;
}
}  // namespace

class TestStorage : public QObject {
  Q_OBJECT
 private slots:
  void mediumMode_data();
  void mediumMode();
  void missingModeFileEnds();
  void stripTrailingBackslash_data();
  void stripTrailingBackslash();
  void canWriteFolder();
  void userRootOnlyInDocuments();
  void readOnlyDocumentsSaveNothing();
  void linkOutOfTheRoot_data();
  void linkOutOfTheRoot();
  void contentScan_data();
  void contentScan();
  void userDiskLabelIsUpperCased();
  void redetectInHardDiskMode();
  void startupRetriesThreeTimes();
  void startupCancelEndsAtOnce();
  void startupModeNN();
  void startupWithNowhereToSave();
  void startupFindsRemovableMedia_data();
  void startupFindsRemovableMedia();
  void startupEmptyNumberEnds();
  void startupDamagedModeFile_data();
  void startupDamagedModeFile();
  void studentNumberFolderNames_data();
  void studentNumberFolderNames();
  void studentNumberNormalised_data();
  void studentNumberNormalised();
  void namesReadBack_data();
  void namesReadBack();
};

// Each row maps the mode file's text to the two-letter mode. Quotes and blanks around fields are
// dropped, and a line break separates fields as a comma does. The words are case-sensitive, and
// anything other than exactly two Yes/No fields gives an empty mode.
void TestStorage::mediumMode_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("mode");
  QTest::newRow("quoted Yes Yes") << "\"Yes\",\"Yes\""
                                  << "YY";
  QTest::newRow("unquoted Yes No") << "Yes,No"
                                   << "YN";
  QTest::newRow("No Yes with blanks") << "  No , Yes "
                                      << "NY";
  QTest::newRow("two lines No No") << "No\r\nNo"
                                   << "NN";
  QTest::newRow("lower-case yes") << "yes,No"
                                  << "";
  QTest::newRow("one field") << "Yes"
                             << "";
  QTest::newRow("other words") << "Oui,Non"
                               << "";
}

void TestStorage::mediumMode() {
  QFETCH(QString, line);
  QFETCH(QString, mode);
  Fixture fx(line);
  // For example, "Yes,No" gives Y for the first field and N for the second, so the result is "YN".
  QCOMPARE(fx.storage.ReadMediumMode(), mode);
}

void TestStorage::missingModeFileEnds() {
  // A null string makes Fixture skip setMode, so there is no mode file. Reading the mode must then
  // show exactly one message, with no icon, and end the program by throwing ProgramEnded.
  Fixture fx(QString{});
  QVERIFY_THROWS_EXCEPTION(ProgramEnded, fx.storage.ReadMediumMode());
  QCOMPARE(fx.messages.shown.size(), 1);
  QVERIFY(
      fx.messages.last().startsWith(QStringLiteral("どれかアンインストールされた際、データが削除されたようです。\n")));
  QCOMPARE(fx.messages.shown[0].icon, MsgIcon::None);
}

// At most one trailing separator is removed, whether it is a slash or a backslash. So "/a//" keeps
// one slash, and an empty path stays empty.
void TestStorage::stripTrailingBackslash_data() {
  QTest::addColumn<QString>("in");
  QTest::addColumn<QString>("out");
  QTest::newRow("drive root") << "/media/cd/"
                              << "/media/cd";
  QTest::newRow("no separator") << "/media/cd"
                                << "/media/cd";
  QTest::newRow("only one removed") << "/a//"
                                    << "/a/";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("backslash") << "E:\\"
                             << "E:";
}

void TestStorage::stripTrailingBackslash() {
  QFETCH(QString, in);
  QFETCH(QString, out);
  QCOMPARE(Storage::StripTrailingBackslash(in), out);
}

// A writable folder passes and must be left as it was found; a folder that does not exist fails,
// and so does a read-only mount.
void TestStorage::canWriteFolder() {
  Fixture fx;
  QVERIFY(fx.storage.CanWriteFolder(fx.docs));
  QVERIFY(QDir(fx.docs).isEmpty());  // the probe is gone
  QVERIFY(!fx.storage.CanWriteFolder(fx.dir.filePath(QStringLiteral("missing"))));
  // The read-only check comes last because QSKIP ends the test function, and by this point the
  // earlier checks have already run.
  TmpfsMount ro = TmpfsMount::readOnly(fx.dir.filePath(QStringLiteral("ro")));
  if (!ro.mounted()) QSKIP("cannot mount a read-only tmpfs here");
  QVERIFY(!fx.storage.CanWriteFolder(ro.path()));
}

// Three cases, each with its own fixture. A writable documents folder gets a KwoSoft2 root made
// inside it. No documents folder gives an empty root. A read-only documents folder also gives an
// empty root.
void TestStorage::userRootOnlyInDocuments() {
  {
    Fixture fx;
    fx.storage.LocateUserRoot();
    QCOMPARE(fx.storage.userRoot(), fx.docs + QStringLiteral("/KwoSoft2"));
    QVERIFY(QFileInfo(fx.storage.userRoot()).isDir());
  }
  {
    Fixture fx;
    fx.docs.clear();  // the desktop cannot say
    fx.storage.LocateUserRoot();
    QVERIFY(fx.storage.userRoot().isEmpty());
  }
  Fixture fx;
  TmpfsMount ro = TmpfsMount::readOnly(fx.dir.filePath(QStringLiteral("rodocs")));
  if (!ro.mounted()) QSKIP("cannot mount a read-only tmpfs here");
  fx.docs = ro.path();
  fx.storage.LocateUserRoot();
  // Never the program folder, though it can be written; start-up says it.
  QVERIFY(fx.storage.userRoot().isEmpty());
  // Locating the root shows nothing itself; the message about a read-only folder comes from
  // start-up, as readOnlyDocumentsSaveNothing checks.
  QVERIFY(fx.messages.shown.isEmpty());
}

// Start-up still succeeds with read-only documents. It shows exactly one message, naming that
// folder, and then saving is off with no data folder.
void TestStorage::readOnlyDocumentsSaveNothing() {
  Fixture fx;
  TmpfsMount ro = TmpfsMount::readOnly(fx.dir.filePath(QStringLiteral("rodocs")));
  if (!ro.mounted()) QSKIP("cannot mount a read-only tmpfs here");
  fx.docs = ro.path();
  // This listing is taken before start-up so the check after it proves nothing was written to the
  // program folder as a fallback.
  const QStringList before = QDir(fx.storage.programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QStringList log;
  QVERIFY(runStartup(fx.storage, steps(fx.storage, QStringLiteral("12"), &log)));
  QCOMPARE(fx.messages.texts(), QStringList{startupmsg::cannotSaveAnswers(ro.path())});
  QVERIFY(!fx.storage.canSave());
  QVERIFY(fx.storage.session().dataFolder.isEmpty());
  QCOMPARE(QDir(fx.storage.programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestStorage::linkOutOfTheRoot_data() {
  // A symbolic link inside the per-user root that leads out of it, made
  // before the start; the start says so, naming it, and writes nothing there.
  QTest::addColumn<QString>("link");
  // Paths are relative to the KwoSoft2 root, and the student number is 12, so d12 is that
  // student's folder.
  QTest::newRow("student folder") << "d12";
  QTest::newRow("student's records") << "d12/kaitou";
  QTest::newRow("student's data") << "d12/data";
  QTest::newRow("work folder") << "KWOTemp";
  QTest::newRow("work records") << "kaitou";
  QTest::newRow("rescue folder") << "KwoRescue";
  // The trailing "!" is cut off by the test and makes the link point at outside/gone, which does
  // not exist.
  QTest::newRow("leading nowhere") << "d12/kaitou!";
}

// For each row a link leading out of the root is put where start-up expects a folder. Start-up
// must then show one message that begins with the link's path, turn saving off, and create nothing
// in the outside folder, including the dangling target.
void TestStorage::linkOutOfTheRoot() {
  QFETCH(QString, link);
  Fixture fx;
  const QString outside = fx.dir.filePath(QStringLiteral("outside"));
  QDir().mkpath(outside);
  const QString root = fx.docs + QStringLiteral("/KwoSoft2");
  QDir().mkpath(root + QStringLiteral("/d12"));
  const bool nowhere = link.endsWith(u'!');
  if (nowhere) link.chop(1);
  // For the "d12" row this removes the folder just made so the link can take its place; for the
  // other rows nothing is there yet.
  QDir(root + u'/' + link).removeRecursively();
  QVERIFY(QFile::link(nowhere ? outside + QStringLiteral("/gone") : outside, root + u'/' + link));
  QStringList log;
  // The result of start-up is not checked here; only the message and what was or was not written.
  runStartup(fx.storage, steps(fx.storage, QStringLiteral("12"), &log));
  QCOMPARE(fx.messages.shown.size(), 1);
  QVERIFY2(fx.messages.last().startsWith(root + u'/' + link + u'\n'), qPrintable(fx.messages.last()));
  QVERIFY(!fx.storage.canSave());
  QVERIFY(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  QVERIFY(!QFileInfo::exists(outside + QStringLiteral("/gone")));
}

// Label matching ignores case, and "MabTel" counts as a content label too, but one extra character
// does not. A trailing slash on the mount is dropped from the root. An unreadable drive is passed
// over, the first matching drive wins, and removable disks are never taken as the CD.
void TestStorage::contentScan_data() {
  QTest::addColumn<QList<Volume>>("volumes");
  QTest::addColumn<QString>("root");
  QTest::addColumn<bool>("found");
  QTest::newRow("label in lower case") << QList<Volume>{cd("/media/cd", "mab2tel")} << "/media/cd" << true;
  QTest::newRow("short label") << QList<Volume>{cd("/media/cd/", "MabTel")} << "/media/cd" << true;
  // The root is still set to this readable CD even though its label is refused, so only the label
  // check tells it apart from the content disc.
  QTest::newRow("one more character") << QList<Volume>{cd("/media/cd", "MAB2TEL2")} << "/media/cd" << false;
  QTest::newRow("disc in the later drive")
      << QList<Volume>{cd("/media/a", {}, false), cd("/media/b", "MAB2TEL")} << "/media/b" << true;
  QTest::newRow("disc in both: first wins")
      << QList<Volume>{cd("/media/a", "MAB2TEL"), cd("/media/b", "MAB2TEL")} << "/media/a" << true;
  QTest::newRow("removable disks are no CD") << QList<Volume>{stick("/media/s", "MAB2TEL")} << "" << false;
}

void TestStorage::contentScan() {
  QFETCH(QList<Volume>, volumes);
  QFETCH(QString, root);
  QFETCH(bool, found);
  Fixture fx(QStringLiteral("Yes,Yes"));
  fx.drives.list = volumes;
  fx.storage.FindContentDisc();
  QCOMPARE(fx.storage.contentRoot(), root);
  // found is checked on the stored label, not on whether a root was set; see the "one more
  // character" row.
  QCOMPARE(Storage::IsContentLabel(fx.storage.contentLabel()), found);
}

// The disk labelled DATA is passed over and the one labelled kwo is taken, with its label stored
// in capitals. The busy hook is turned on once during the search.
void TestStorage::userDiskLabelIsUpperCased() {
  Fixture fx(QStringLiteral("Yes,Yes"));
  fx.drives.list = {stick("/media/other", "DATA"), stick("/media/floppy", "kwo")};
  fx.storage.FindUserDisk();
  QCOMPARE(fx.storage.session().dataFolder, QStringLiteral("/media/floppy"));
  QCOMPARE(fx.storage.session().mediumLabel, QStringLiteral("KWO"));
  QCOMPARE(fx.hooks.busyOn, 1);
}

// In the No,No mode, redetection scans no drive. Content comes from the program folder's CDROM
// copy under the MAB2TEL label. The data folder is the student's folder under the user root, with
// no doubled slash from the trailing one passed in, and its medium label is KWO.
void TestStorage::redetectInHardDiskMode() {
  Fixture fx(QStringLiteral("No,No"));
  fx.storage.setUpUserRoot(fx.docs + QStringLiteral("/KwoSoft2/"));
  fx.storage.takeStudent(QStringLiteral("12"));
  fx.storage.RedetectMedia();
  QCOMPARE(fx.drives.scans, 0);
  QCOMPARE(fx.storage.contentRoot(), fx.storage.programFolder() + QStringLiteral("/CDROM"));
  QCOMPARE(fx.storage.contentLabel(), QStringLiteral("MAB2TEL"));
  QCOMPARE(fx.storage.session().dataFolder, fx.docs + QStringLiteral("/KwoSoft2/d12"));
  QCOMPARE(fx.storage.session().mediumLabel, QStringLiteral("KWO"));
}

// With Yes,Yes and no drives at all, start-up scans three times and shows the same Retry/Cancel
// question each time. It then gives up without running a single step.
void TestStorage::startupRetriesThreeTimes() {
  Fixture fx(QStringLiteral("Yes,Yes"));
  QStringList log;
  QVERIFY(!runStartup(fx.storage, steps(fx.storage, QStringLiteral("7"), &log)));
  QCOMPARE(fx.drives.scans, 3);
  QCOMPARE(fx.messages.texts(), QStringList(3, QStringLiteral("正しい　CD-ROM が入っていますか・？")));
  QCOMPARE(fx.messages.shown[0].buttons, MsgButtons::RetryCancel);
  QVERIFY(log.isEmpty());
}

// The first fixture checks the full order of steps on a good start. The second has the CD but no
// floppy, so the first question is about the floppy, and answering Cancel ends start-up after that
// single message.
void TestStorage::startupCancelEndsAtOnce() {
  Fixture fx(QStringLiteral("Yes,No"));
  fx.drives.list = {cd("/media/cd", "MAB2TEL")};
  fx.storage.LocateUserRoot();
  QStringList log;
  // Content found at once; the hard-disk data needs no question: it starts.
  QVERIFY(runStartup(fx.storage, steps(fx.storage, QStringLiteral("7"), &log)));
  QCOMPARE(log, (QStringList{"counters cleared", "index", "splash", "counters read", "timer"}));

  // log is shared with the first fixture and is not checked again after this start.
  Fixture yy(QStringLiteral("Yes,Yes"));
  yy.drives.list = {cd("/media/cd", "MAB2TEL")};
  yy.messages.answers = {MsgAnswer::Cancel};
  QVERIFY(!runStartup(yy.storage, steps(yy.storage, QStringLiteral("7"), &log)));
  QCOMPARE(yy.messages.texts(), QStringList{QStringLiteral("正しい　フロッピ-デイスク が入っていますか・？")});
}

// No,No keeps everything on the hard disk: no scan and no message. The student folder with data,
// kaitou and Version is made under the documents root. Start-up locates the user root itself, as
// no LocateUserRoot call comes first.
void TestStorage::startupModeNN() {
  Fixture fx(QStringLiteral("No,No"));
  QStringList log;
  StartupSteps st = steps(fx.storage, QStringLiteral("12"), &log);
  StudentSession handed;
  // This replaces the logging step to capture the session passed to readCounters.
  st.readCounters = [&handed](const StudentSession& s) { handed = s; };
  QVERIFY(runStartup(fx.storage, st));
  QCOMPARE(fx.drives.scans, 0);
  QVERIFY(fx.messages.shown.isEmpty());
  const QString student = fx.docs + QStringLiteral("/KwoSoft2/d12");
  QCOMPARE(fx.storage.session().dataFolder, student);
  // The session handed down to the counters is the student's, his place found.
  QCOMPARE(handed.number, QStringLiteral("12"));
  QCOMPARE(handed.dataFolder, student);
  QVERIFY(handed.placeFound());
  for (const char* sub : {"/data", "/kaitou", "/Version"}) QVERIFY(QFileInfo(student + QLatin1String(sub)).isDir());
  QCOMPARE(fx.storage.contentRoot(), fx.storage.programFolder() + QStringLiteral("/CDROM"));
  // A later start leaves what is there.
  writeTextFile(student + QStringLiteral("/kaitou/keep.dat"), {QStringLiteral("x")});
  // The second start reuses the same Storage, so it also shows that a repeated start-up on one
  // object works.
  QVERIFY(runStartup(fx.storage, steps(fx.storage, QStringLiteral("12"), &log)));
  QVERIFY(QFile::exists(student + QStringLiteral("/kaitou/keep.dat")));
}

void TestStorage::startupWithNowhereToSave() {
  Fixture fx(QStringLiteral("No,No"));
  fx.docs.clear();  // the desktop names no documents folder
  // A program folder that cannot be written: a tmpfs made read-only once
  // the mode file is in it.
  const QString program = fx.storage.programFolder();
  TmpfsMount disk(program, QStringLiteral("size=64k"));
  if (!disk.mounted()) QSKIP("cannot mount a tmpfs here");
  QDir().mkpath(program + QStringLiteral("/data"));
  fx.setMode(QStringLiteral("No,No"));
  const bool ro = disk.remountReadOnly();
  // The number includes the process id, so the later checks for a folder at the file-system root
  // cannot be misled by leftovers from another run.
  const QString number = QStringLiteral("kwo-nowhere-%1").arg(QCoreApplication::applicationPid());
  QStringList log;
  // Start-up runs only if the remount succeeded. Unmounting happens before any QVERIFY, because a
  // failed QVERIFY returns at once and would otherwise skip it.
  const bool started = ro && runStartup(fx.storage, steps(fx.storage, number, &log));
  disk.unmount();
  QVERIFY(ro);
  QVERIFY(started);
  QVERIFY(fx.storage.userRoot().isEmpty());
  QVERIFY(!fx.storage.canSave());
  QVERIFY(fx.storage.WorkFolder().isEmpty());
  // Said once; nothing made at the root of the file system.
  QCOMPARE(fx.messages.texts(), QStringList{startupmsg::cannotSaveAnswers({})});
  // These are where a student folder ("d" plus the number) and the work folder would land if
  // joined to an empty root.
  QVERIFY(!QFileInfo::exists(QStringLiteral("/d") + number));
  QVERIFY(!QFileInfo::exists(QStringLiteral("/KWOTemp")));
  QVERIFY(fx.storage.session().dataFolder.isEmpty());
}

void TestStorage::startupFindsRemovableMedia_data() {
  // Modes that keep content or data on removable media: each such medium is
  // scanned for once, and no folder is made for the student on the hard disk.
  // An empty content root is the program folder's own copy.
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QList<Volume>>("volumes");
  QTest::addColumn<int>("scans");
  QTest::addColumn<QString>("contentRoot");
  // "No,Yes" keeps only the data on the disk, so one scan, and content comes from the program
  // copy. An unrecognised mode is treated as needing both media, so two scans.
  QTest::newRow("data on the disk") << "No,Yes" << QList<Volume>{stick("/media/floppy", "KWO")} << 1 << "";
  QTest::newRow("unknown mode scans for both")
      << "Si,Si" << QList<Volume>{cd("/media/cd", "MAB2TEL"), stick("/media/floppy", "KWO")} << 2 << "/media/cd";
}

void TestStorage::startupFindsRemovableMedia() {
  QFETCH(QString, mode);
  QFETCH(QList<Volume>, volumes);
  QFETCH(QString, contentRoot);
  Fixture fx(mode);
  fx.drives.list = volumes;
  QStringList log;
  QVERIFY(runStartup(fx.storage, steps(fx.storage, QStringLiteral("12"), &log)));
  // QTEST compares against the "scans" column of the current row.
  QTEST(fx.drives.scans, "scans");
  QCOMPARE(fx.storage.contentRoot(),
           contentRoot.isEmpty() ? fx.storage.programFolder() + QStringLiteral("/CDROM") : contentRoot);
  QCOMPARE(fx.storage.session().dataFolder, QStringLiteral("/media/floppy"));
  // With data on removable media, no folder for the student is made under the documents root.
  QVERIFY(!QFileInfo::exists(fx.docs + QStringLiteral("/KwoSoft2/d12")));
}

void TestStorage::startupDamagedModeFile_data() {
  // How the mode file is damaged, and the line named (0: no line).
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("how");
  // Rows "a FIFO" and "a folder" pass putFileOfKind the words fifo and folder; for them line is 0,
  // so no line number is looked for in the message.
  QTest::newRow("empty") << QByteArray() << 1 << "空です";
  QTest::newRow("only blanks") << QByteArray(" \r\n\r\n") << 1 << "空です";
  QTest::newRow("NUL bytes") << QByteArray(16, '\0') << 1 << "NUL";
  // The length 14 is given so the embedded NUL is kept: seven bytes for each line, where the byte
  // array would otherwise stop at the NUL.
  QTest::newRow("NUL on the second line") << QByteArray("\"No\",\r\n\"No\"\0\r\n", 14) << 2 << "NUL";
  QTest::newRow("not code page 932") << QByteArray("\"No\",\"\xff\xfe\"\r\n") << 1 << "コードページ 932";
  QTest::newRow("a FIFO") << QByteArray("fifo") << 0 << "CDFD.dat";
  QTest::newRow("a folder") << QByteArray("folder") << 0 << "CDFD.dat";
}

// The fixture's valid file is removed and replaced by the damaged one. The question step is
// replaced so the test can see whether start-up ever asked for a number.
void TestStorage::startupDamagedModeFile() {
  QFETCH(QByteArray, content);
  QFETCH(int, line);
  QFETCH(QString, how);
  Fixture fx(QStringLiteral("No,No"));
  const QString path = fx.storage.programFolder() + QStringLiteral("/data/CDFD.dat");
  QFile::remove(path);
  QVERIFY(putFileOfKind(path, content));
  QStringList log;
  bool asked = false;
  StartupSteps st = steps(fx.storage, QStringLiteral("7"), &log);
  st.askStudentNumber = [&] {
    asked = true;
    return QString();
  };
  QVERIFY(!runStartup(fx.storage, st));
  // One message naming the file (and the line) and how; no disc is looked
  // for, no number asked.
  QCOMPARE(fx.messages.shown.size(), 1);
  const QString said = fx.messages.last();
  QVERIFY2(said.contains(path), qPrintable(said));
  if (line > 0) QVERIFY2(said.contains(QStringLiteral("%1 行目").arg(line)), qPrintable(said));
  QVERIFY2(said.contains(how), qPrintable(said));
  QCOMPARE(fx.drives.scans, 0);
  QVERIFY(!asked);
  QVERIFY(log.isEmpty());
}

// An empty student number fails start-up before any step that logs runs.
void TestStorage::startupEmptyNumberEnds() {
  Fixture fx;
  QStringList log;
  QVERIFY(!runStartup(fx.storage, steps(fx.storage, QString(), &log)));
  QVERIFY(log.isEmpty());
}

// A number must make one plain folder name. Any slash or backslash, "." or "..", and control
// characters are refused, while Japanese text with a full-width space inside is allowed.
void TestStorage::studentNumberFolderNames_data() {
  QTest::addColumn<QString>("number");
  QTest::addColumn<bool>("ok");
  QTest::newRow("digits") << "2024-05" << true;
  QTest::newRow("japanese name") << "山田　太郎" << true;
  QTest::newRow("slash leaves the folder") << "../x" << false;
  QTest::newRow("backslash") << "a\\b" << false;
  QTest::newRow("dot") << "." << false;
  QTest::newRow("dot dot") << ".." << false;
  QTest::newRow("control character") << QStringLiteral("a\tb") << false;
}

void TestStorage::studentNumberFolderNames() {
  QFETCH(QString, number);
  QFETCH(bool, ok);
  // An empty problem string means the number is accepted; anything else means it is refused.
  QCOMPARE(Storage::studentNumberProblem(number).isEmpty(), ok);
}

// Full-width digits, letters and signs become their ASCII forms, and ASCII and full-width spaces
// are trimmed from both ends only. Leading zeros are kept, and a number of nothing but spaces
// becomes empty.
void TestStorage::studentNumberNormalised_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("number");
  QTest::newRow("as it is") << "101"
                            << "101";
  QTest::newRow("full-width digits") << "１０１"
                                     << "101";
  QTest::newRow("spaces around") << " 101\t"
                                 << "101";
  QTest::newRow("full-width spaces around") << "　１０１　"
                                            << "101";
  QTest::newRow("full-width letters and signs") << "Ａ－１２"
                                                << "A-12";
  QTest::newRow("leading zero stays") << "０１０１"
                                      << "0101";
  QTest::newRow("a space inside stays") << " 山田　太郎　"
                                        << "山田　太郎";
  QTest::newRow("only spaces") << "　 "
                               << "";
  // Normalising can produce "../x", which studentNumberFolderNames refuses, so a number is checked
  // after it is normalised, not before.
  QTest::newRow("full-width slash still refused") << "．．／ｘ"
                                                  << "../x";
}

void TestStorage::studentNumberNormalised() {
  QFETCH(QString, typed);
  QFETCH(QString, number);
  QCOMPARE(Storage::normalStudentNumber(typed), number);
}

// Every numbered name the program writes reads back as what it was written
// for, through the one reader the program, the class report and the content
// checker share; names the program never writes are nobody's.  Read as:
// kind, name, read, and what it carries ("page field number" for answers
// and marks, "page field alternative" for keys, "tag stamp" for rescue
// folders, "number numbered" for student folders).
void TestStorage::namesReadBack_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("read");
  QTest::addColumn<QString>("carries");
  // Rows that must not read leave carries empty, since nothing is compared for them.
  auto row = [](const char* what, const char* kind, const QString& name, bool read, const char* carries = "") {
    QTest::newRow(what) << QString::fromUtf8(kind) << name << read << QString::fromUtf8(carries);
  };
  // As written.
  row("answer", "answer", layout::savedAnswerName(5, 0, 1), true, "5 0 1");
  row("answer, highest number", "answer", layout::savedAnswerName(5, 7, layout::kMaxSavedAnswer), true, "5 7 999999");
  row("answer, another page", "answer", layout::savedAnswerName(1, 0, 12), true, "1 0 12");
  // Capital letters in the fixed parts of the name still read, so the reader ignores case there.
  row("answer, letters in capitals", "answer", QStringLiteral("YK242_5_3_4.DAT"), true, "5 3 4");
  row("mark", "mark", layout::savedMarkName(5, 3, 42), true, "5 3 42");
  row("key, one alternative", "key", layout::keyFileName(5, 0, 1, 1), true, "5 1 0");
  // The values read back need not equal the arguments: keyFileName(5, 6, 3, 3) reads back as 5 7
  // 3, and (5, 0, 1, 1) as 5 1 0.
  row("key, third of three", "key", layout::keyFileName(5, 6, 3, 3), true, "5 7 3");
  row("rescue", "rescue", layout::rescueFolderName(QStringLiteral("d601"), QStringLiteral("20261213-090000")), true,
      "d601 20261213-090000");
  // The repeat count 2 is not part of what is carried, so both rescue rows read the same tag and
  // stamp.
  row("rescue, second of the moment", "rescue",
      layout::rescueFolderName(QStringLiteral("d601"), QStringLiteral("20261213-090000"), 2), true,
      "d601 20261213-090000");
  row("rescue, number with an underscore", "rescue",
      layout::rescueFolderName(layout::studentFolderName(QStringLiteral("6_1")), QStringLiteral("20261213-090000")),
      true, "d6_1 20261213-090000");
  row("rescue, owner unknown", "rescue",
      layout::rescueFolderName(layout::kUnknownOwnerTag, QStringLiteral("20261213-090000")), true,
      "unknown 20261213-090000");
  row("student, digits", "student", layout::studentFolderName(QStringLiteral("601")), true, "601 numbered");
  row("student, leading zero", "student", layout::studentFolderName(QStringLiteral("0601")), true, "0601 numbered");
  row("student, letters", "student", layout::studentFolderName(QStringLiteral("A-12")), true, "A-12 other");
  // Never written by the program.
  row("answer numbered 0", "answer", QStringLiteral("Yk242_5_0_0.dat"), false);
  row("answer with a leading zero", "answer", QStringLiteral("Yk242_5_0_01.dat"), false);
  row("answer beyond the highest number", "answer", QStringLiteral("Yk242_5_0_1000000.dat"), false);
  row("answer being written", "answer", layout::savedAnswerName(5, 0, 1) + QStringLiteral(".AbC123"), false);
  row("answer without a number", "answer", QStringLiteral("Yk242_5_0.dat"), false);
  row("answer with a letter", "answer", QStringLiteral("Yk242_5_x_1.dat"), false);
  row("a mark is no answer", "answer", layout::savedMarkName(5, 0, 1), false);
  row("an answer is no mark", "mark", layout::savedAnswerName(5, 0, 1), false);
  row("counters are no answer", "answer", layout::kCountersName, false);
  row("counters are no mark", "mark", layout::kCountersName, false);
  row("answer states are no key", "key", layout::answerStateFileName(5), false);
  row("marking rules are no key", "key", layout::ruleFileName(5), false);
  row("key of another kind", "key", QStringLiteral("DA242_5_1.txt"), false);
  row("key without a field", "key", QStringLiteral("DA242_5.dat"), false);
  row("rescue without a moment", "rescue", QStringLiteral("d601"), false);
  row("rescue with a short moment", "rescue", QStringLiteral("d601_2026121-090000"), false);
  // A repeat count of 0 is refused, though count 2 reads; see the "second of the moment" row.
  row("rescue repeated 0 times", "rescue", QStringLiteral("d601_20261213-090000_0"), false);
  row("the owner record", "rescue", layout::kOwnerFileName, false);
  row("student, only d", "student", QStringLiteral("d"), false);
  row("student, capital D", "student", QStringLiteral("D601"), false);
  // What follows a leading lower-case d is read as a number, even for class folders. So such names
  // read, but only the ones with digits alone after the d count as numbered.
  row("student, class folder data", "student", layout::kDataFolder, true, "ata other");
  row("student, class folder d3kumi", "student", QStringLiteral("d3kumi"), true, "3kumi other");
}

// Answer, mark and key names are parsed into three integers and rescue names into a tag and a
// stamp. Student folder names give an optional number plus whether the name is numbered. The parts
// are joined with spaces for comparison with carries.
void TestStorage::namesReadBack() {
  QFETCH(QString, kind);
  QFETCH(QString, name);
  QFETCH(bool, read);
  QFETCH(QString, carries);
  bool ok = false;
  QStringList got;
  int a = 0, b = 0, c = 0;
  QString tag, stamp;
  if (kind == u"answer") {
    ok = layout::parseSavedAnswerName(name, &a, &b, &c);
    got = {QString::number(a), QString::number(b), QString::number(c)};
  } else if (kind == u"mark") {
    ok = layout::parseSavedMarkName(name, &a, &b, &c);
    got = {QString::number(a), QString::number(b), QString::number(c)};
  } else if (kind == u"key") {
    ok = layout::parseKeyFileName(name, &a, &b, &c);
    got = {QString::number(a), QString::number(b), QString::number(c)};
  } else if (kind == u"rescue") {
    ok = layout::parseRescueFolderName(name, &tag, &stamp);
    got = {tag, stamp};
  } else {
    const std::optional<QString> number = layout::studentNumberOfFolder(name);
    ok = number.has_value();
    // Only "d" and digits is a student's folder of a class root.
    got = {number.value_or(QString()),
           layout::isNumberedStudentFolder(name) ? QStringLiteral("numbered") : QStringLiteral("other")};
    // A name that counts as numbered must also give a number.
    QVERIFY(ok || !layout::isNumberedStudentFolder(name));
  }
  QCOMPARE(ok, read);
  // For names that must not read, the parsed parts are not compared.
  if (read) QCOMPARE(got.join(u' '), carries);
}

// This runs the tests under a core application, with no GUI needed.
QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
