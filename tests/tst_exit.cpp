// The exit sequence: the question, the medium check, the copy into the
// student's folder with its progress, and nothing lost on the way.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/textfile.h"
#include "startup/exitsequence.h"
#include "startup/messages.h"
#include "tests/fakes.h"
#include "tests/mounts.h"

namespace {
// Stands in for the progress window and only records what it is asked to do, so tests can check
// that it was opened and closed and which percentages were reported, in order.
class RecordingProgress : public SaveProgressView {
 public:
  bool opened = false, closed = false;
  QList<int> percents;
  void openProgress() override { opened = true; }
  void setPercent(int p) override { percents << p; }
  void closeProgress() override { closed = true; }
};

// Each test gets a fresh temporary tree: a program folder holding data/CDFD.dat with the given
// mode line, a user root, the work and work-records folders, and the student folder with empty
// data and kaitou subfolders.
struct Fixture : FakeServices {
  // Declared before storage on purpose: members are built in declaration order, so dir already
  // exists when storage asks it for a path.
  QTemporaryDir dir;
  // The fake services come from FakeServices; scripted answers go into messages, and drives counts
  // scans.
  Storage storage{{&messages, &end, &drives, &hooks, [] { return QString(); }},
                  dir.filePath(QStringLiteral("program"))};
  RecordingProgress progress;
  int countersWritten = 0;

  // The default mode "No,No" gives a plain exit; removableDiskMissing passes "No,Yes" and
  // "Yes,Yes", which bring up the floppy-disk question on exit.
  explicit Fixture(const QString& mode = QStringLiteral("No,No")) {
    storage.setUpUserRoot(dir.filePath(QStringLiteral("root")));
    storage.takeStudent(QStringLiteral("7"));
    QDir().mkpath(storage.programFolder() + QStringLiteral("/data"));
    writeTextFile(storage.programFolder() + QStringLiteral("/data/CDFD.dat"), {mode});
    QDir().mkpath(storage.WorkFolder());
    QDir().mkpath(storage.WorkRecordsFolder());
    QDir().mkpath(student() + QStringLiteral("/data"));
    QDir().mkpath(student() + QStringLiteral("/kaitou"));
  }
  // The tests assume the student taken in the constructor, "7", lives in d7 under the user root.
  QString student() const { return storage.userRoot() + QStringLiteral("/d7"); }
  void work(const QString& name, const QString& content = QStringLiteral("1,futuu,False")) {
    writeTextFile(storage.WorkFolder() + u'/' + name, {content});
  }
  void record(const QString& name, const QString& content = QStringLiteral("5 0 1")) {
    writeTextFile(storage.WorkRecordsFolder() + u'/' + name, {content});
  }
  // The timestamp is fixed so that a rescue folder has a known name, for example
  // KwoRescue/d7_20261213-090000, and countersWritten shows whether the counters were written.
  ExitOutcome run() {
    ExitSequence::Hooks h;
    h.writeCounters = [this] { ++countersWritten; };
    h.progress = &progress;
    h.timestamp = [] { return QStringLiteral("20261213-090000"); };
    return ExitSequence(storage, h).run();
  }
  // QDir::Name sorts case-sensitively, so "YKNo_242.dat" comes before "Yk242_5_0_1.dat" because
  // 'K' sorts before 'k'.
  static QStringList datFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden, QDir::Name);
  }
  // Every .dat file below the root, with its content: nothing truncated.
  QMap<QString, QByteArray> allFiles() const {
    QMap<QString, QByteArray> out;
    QDirIterator it(storage.userRoot(), {QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QString p = it.next();
      QFile f(p);
      f.open(QIODevice::ReadOnly);
      // Keys are relative to the user root, such as "KWOTemp/DK242_5.dat" or
      // "kaitou/Yk242_5_0_1.dat", so snapshots taken before and after a run can be matched by
      // path.
      out.insert(p.mid(storage.userRoot().size() + 1), f.readAll());
    }
    return out;
  }
};

}  // namespace

class TestExit : public QObject {
  Q_OBJECT
 private slots:
  void noKeepsEverything();
  void copiesWithProgress();
  void nothingToCopy();
  void readOnlyFileStays();
  void removableDiskMissing();
  void unwritableStudentFolder();
  void readOnlyRootNamesWhereAnswersAre();
  void linkOutOfTheRootAtExit();
  void diskFillsDuringCopy();
};

// Answering No to the first question must stop the exit before anything is written or moved.
void TestExit::noKeepsEverything() {
  Fixture fx;
  fx.work(QStringLiteral("DK242_5.dat"));
  fx.messages.answers = {MsgAnswer::No};
  ExitOutcome out = fx.run();
  QVERIFY(!out.proceed);
  QCOMPARE(fx.messages.shown[0].text, QStringLiteral("「問題」を終了してもよろしいですか？"));
  QCOMPARE(fx.messages.shown[0].icon, MsgIcon::Question);
  QCOMPARE(fx.messages.shown[0].buttons, MsgButtons::YesNo);
  QCOMPARE(fx.countersWritten, 0);
  QCOMPARE(Fixture::datFiles(fx.storage.WorkFolder()), QStringList{"DK242_5.dat"});
}

// Five files give five progress steps of 20 each, 1 of 5 being 20 and 5 of 5 being 100. A clean
// copy shows only the opening question, and the work folders are emptied but kept.
void TestExit::copiesWithProgress() {
  Fixture fx;
  for (const char* n : {"DK242_1.dat", "DK242_2.dat", "DK242_5.dat"}) fx.work(QString::fromLatin1(n));
  fx.record(QStringLiteral("Yk242_5_0_1.dat"));
  fx.record(QStringLiteral("YKNo_242.dat"));
  ExitOutcome out = fx.run();
  QVERIFY(out.proceed);
  QCOMPARE(fx.countersWritten, 1);
  QVERIFY(fx.progress.opened && fx.progress.closed);
  QCOMPARE(fx.progress.percents, (QList<int>{20, 40, 60, 80, 100}));
  QCOMPARE(Fixture::datFiles(fx.student() + QStringLiteral("/data")),
           (QStringList{"DK242_1.dat", "DK242_2.dat", "DK242_5.dat"}));
  QCOMPARE(Fixture::datFiles(fx.student() + QStringLiteral("/kaitou")),
           (QStringList{"YKNo_242.dat", "Yk242_5_0_1.dat"}));
  QVERIFY(Fixture::datFiles(fx.storage.WorkFolder()).isEmpty());
  QVERIFY(Fixture::datFiles(fx.storage.WorkRecordsFolder()).isEmpty());
  QVERIFY(QFileInfo(fx.storage.WorkFolder()).isDir());  // the folders themselves stay
  QVERIFY(out.rescueFolder.isEmpty());
  QCOMPARE(fx.messages.shown.size(), 1);
}

// With no work files and no records, the exit still proceeds but never opens the progress view.
void TestExit::nothingToCopy() {
  Fixture fx;
  ExitOutcome out = fx.run();
  QVERIFY(out.proceed);
  QVERIFY(!fx.progress.opened);
}

void TestExit::readOnlyFileStays() {
  Fixture fx;
  fx.work(QStringLiteral("DK242_5.dat"));
  fx.work(QStringLiteral("DK242_3.dat"));
  // With only owner read permission, this file must stay in the work folder and must not reach the
  // student's data folder.
  QFile::setPermissions(fx.storage.WorkFolder() + QStringLiteral("/DK242_3.dat"), QFile::ReadOwner);
  fx.run();
  QCOMPARE(fx.progress.percents, (QList<int>{100, 100}));  // one counted, both listed
  QCOMPARE(Fixture::datFiles(fx.student() + QStringLiteral("/data")), QStringList{"DK242_5.dat"});
  QCOMPARE(Fixture::datFiles(fx.storage.WorkFolder()), QStringList{"DK242_3.dat"});
}

// Two scenarios. The inner block destroys the first fixture and its temporary tree before the
// second one is built.
void TestExit::removableDiskMissing() {
  {
    Fixture fx(QStringLiteral("No,Yes"));
    fx.record(QStringLiteral("Yk242_5_0_1.dat"));
    // Yes, then Cancel at the disk question, abandons the exit and leaves the record in place.
    fx.messages.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
    ExitOutcome out = fx.run();
    QVERIFY(!out.proceed);
    QCOMPARE(fx.messages.last(), QStringLiteral("正しい　フロッピ-デイスク が入っていますか・？"));
    QCOMPARE(Fixture::datFiles(fx.storage.WorkRecordsFolder()), QStringList{"Yk242_5_0_1.dat"});
  }
  Fixture fx(QStringLiteral("Yes,Yes"));
  // No answers are scripted here. Both files get distinct contents so the rescued copies can be
  // compared byte for byte.
  fx.work(QStringLiteral("DK242_5.dat"), QStringLiteral("\"\",0,0,0,1,True,True,False"));
  fx.record(QStringLiteral("Yk242_5_0_1.dat"), QStringLiteral("x,futuu,False"));
  const auto before = fx.allFiles();
  ExitOutcome out = fx.run();  // Yes, then Retry three times
  QVERIFY(out.proceed);
  QCOMPARE(fx.drives.scans, 6);  // content and disk at each detection
  QCOMPARE(fx.messages.texts().count(QStringLiteral("正しい　フロッピ-デイスク が入っていますか・？")), 3);
  QVERIFY(fx.messages.last().startsWith(startupmsg::kNotSaved));
  // User root, then KwoRescue, then the student folder name and the fixed timestamp from run().
  const QString rescue = fx.storage.userRoot() + QStringLiteral("/KwoRescue/d7_20261213-090000");
  QCOMPARE(out.rescueFolder, rescue);
  QVERIFY(fx.messages.last().contains(rescue));
  const auto after = fx.allFiles();
  QCOMPARE(after.value(QStringLiteral("KwoRescue/d7_20261213-090000/data/DK242_5.dat")),
           before.value(QStringLiteral("KWOTemp/DK242_5.dat")));
  QCOMPARE(after.value(QStringLiteral("KwoRescue/d7_20261213-090000/kaitou/Yk242_5_0_1.dat")),
           before.value(QStringLiteral("kaitou/Yk242_5_0_1.dat")));
  QVERIFY(Fixture::datFiles(fx.storage.WorkFolder()).isEmpty());
}

// The user root is moved onto a 64 KB tmpfs and the folders are recreated there, so remounting it
// read-only blocks every write under the root, rescue folders included.
void TestExit::readOnlyRootNamesWhereAnswersAre() {
  Fixture fx;
  TmpfsMount disk(fx.dir.filePath(QStringLiteral("rodocs")), QStringLiteral("size=64k"));
  // Mounting needs privileges the test machine may not grant, so the test is skipped rather than
  // failed.
  if (!disk.mounted()) QSKIP("cannot mount a tmpfs here");
  fx.storage.setUpUserRoot(disk.path());
  for (const QString& folder : {fx.storage.WorkFolder(), fx.storage.WorkRecordsFolder(),
                                fx.student() + QStringLiteral("/data"), fx.student() + QStringLiteral("/kaitou")})
    QDir().mkpath(folder);
  fx.work(QStringLiteral("DK242_5.dat"));
  fx.record(QStringLiteral("Yk242_5_0_1.dat"));
  QVERIFY(disk.remountReadOnly());  // the documents folder went read-only during the run
  const ExitOutcome out = fx.run();
  // The files and the last message are read before unmounting, because after unmount the mount
  // point no longer shows the tmpfs contents.
  const QMap<QString, QByteArray> after = fx.allFiles();
  const QString said = fx.messages.last();
  disk.unmount();
  // Nothing moved, nothing lost: the answers are where the message says.
  QCOMPARE(after.keys(), (QStringList{"KWOTemp/DK242_5.dat", "kaitou/Yk242_5_0_1.dat"}));
  // When nothing can be written, the rescue folder names the two places the answers still are: the
  // work folder and the records folder, joined by a newline.
  QCOMPARE(out.rescueFolder, fx.storage.WorkFolder() + u'\n' + fx.storage.WorkRecordsFolder());
  QVERIFY2(said.contains(fx.storage.WorkFolder() + u'\n') && said.contains(fx.storage.WorkRecordsFolder()),
           qPrintable(said));
  QVERIFY2(!said.contains(QStringLiteral("KwoRescue")), qPrintable(said));
}

void TestExit::linkOutOfTheRootAtExit() {
  Fixture fx;
  fx.work(QStringLiteral("DK242_5.dat"));
  fx.record(QStringLiteral("Yk242_5_0_1.dat"));
  // During the run the student's records folder became a link out of the root.
  const QString outside = fx.dir.filePath(QStringLiteral("outside"));
  QDir().mkpath(outside);
  const QString link = fx.student() + QStringLiteral("/kaitou");
  // The real kaitou folder is removed and replaced by a symbolic link to a folder outside the
  // temporary root.
  QVERIFY(QDir(link).removeRecursively());
  QVERIFY(QFile::link(outside, link));
  const ExitOutcome out = fx.run();
  // Nothing may be written through the link. The message starts with the link path, and both files
  // go to a rescue folder under the user root instead.
  QVERIFY(QDir(outside).isEmpty());
  QVERIFY2(fx.messages.last().startsWith(link + u'\n'), qPrintable(fx.messages.last()));
  QVERIFY(fx.messages.last().contains(out.rescueFolder));
  QVERIFY(out.rescueFolder.startsWith(fx.storage.userRoot() + QStringLiteral("/KwoRescue/")));
  QVERIFY(QFile::exists(out.rescueFolder + QStringLiteral("/kaitou/Yk242_5_0_1.dat")));
  QVERIFY(QFile::exists(out.rescueFolder + QStringLiteral("/data/DK242_5.dat")));
}

void TestExit::unwritableStudentFolder() {
  Fixture fx;
  fx.work(QStringLiteral("DK242_5.dat"));
  fx.record(QStringLiteral("Yk242_5_0_1.dat"));
  const QString data = fx.student() + QStringLiteral("/data");
  // Only the student's data folder is unwritable, so the record still reaches kaitou while the
  // work file goes to the rescue folder, with a warning icon.
  TmpfsMount readOnly = TmpfsMount::readOnly(data);
  if (!readOnly.mounted()) QSKIP("cannot mount a read-only tmpfs here");
  ExitOutcome out = fx.run();
  readOnly.unmount();
  // The record reached the student's folder; the state file is kept safe.
  QCOMPARE(Fixture::datFiles(fx.student() + QStringLiteral("/kaitou")), QStringList{"Yk242_5_0_1.dat"});
  QVERIFY(QFile::exists(out.rescueFolder + QStringLiteral("/data/DK242_5.dat")));
  QVERIFY(Fixture::datFiles(fx.storage.WorkFolder()).isEmpty());
  QVERIFY(fx.messages.last().contains(out.rescueFolder));
  QCOMPARE(fx.messages.shown.last().icon, MsgIcon::Warning);
}

void TestExit::diskFillsDuringCopy() {
  Fixture fx;
  QMap<QString, QByteArray> written;
  // Ten records of 3 KB each onto a 16 KB disk: the disk fills part way.
  for (int i = 1; i <= 10; ++i) {
    QString name = QStringLiteral("Yk242_5_0_%1.dat").arg(i);
    QString content = QString(3000, QChar(u'0' + i % 10));
    fx.record(name, content);
  }
  const auto before = fx.allFiles();
  const QString kaitou = fx.student() + QStringLiteral("/kaitou");
  // The student's kaitou folder is covered by a 16 KB tmpfs, so some records fit there and the
  // rest must be rescued.
  TmpfsMount disk(kaitou, QStringLiteral("size=16k"));
  if (!disk.mounted()) QSKIP("cannot mount a tmpfs here");
  ExitOutcome out = fx.run();
  // Read what landed on the small disk before unmounting it, because unmounting discards it.
  const QStringList onDisk = Fixture::datFiles(kaitou);
  QMap<QString, QByteArray> saved;
  for (const QString& n : onDisk) {
    QFile f(kaitou + u'/' + n);
    f.open(QIODevice::ReadOnly);
    saved.insert(n, f.readAll());
  }
  disk.unmount();
  QVERIFY(!onDisk.isEmpty());
  QVERIFY(onDisk.size() < 10);
  // Every record is whole, either on the student's disk or in the rescue folder.
  for (auto it = before.begin(); it != before.end(); ++it) {
    // The snapshot keys look like "kaitou/Yk242_5_0_3.dat", and the last section is the bare file
    // name used on both disks.
    const QString name = it.key().section(u'/', -1);
    if (saved.contains(name)) {
      QCOMPARE(saved.value(name), it.value());
    } else {
      QFile kept(out.rescueFolder + QStringLiteral("/kaitou/") + name);
      QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(name));
      QCOMPARE(kept.readAll(), it.value());
    }
  }
  // Whether a record was saved or rescued, none may remain in the work-records folder.
  QVERIFY(Fixture::datFiles(fx.storage.WorkRecordsFolder()).isEmpty());
}

// Runs every private slot of TestExit as a test without a GUI application. The moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestExit)
#include "tst_exit.moc"
