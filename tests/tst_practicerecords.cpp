// The practice file: what is written reads back, a damaged file says what
// is wrong and where, the running copy's writes never touch the student's
// folder or the page's files, and a run cut off leaves its practice to the
// next start, which saves it into the student's folder.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "platform/codepage.h"
#include "platform/textfile.h"
#include "problems/practicerecords.h"
#include "storage/storage.h"
#include "storage/worksession.h"
#include "tests/fakes.h"

using practice::Attempt;

namespace {
Attempt attempt(int question, quint32 seed, int field, const QString& answer, Outcome outcome, int minute = 0) {
  return {QDateTime(QDate(2026, 12, 13), QTime(10, minute, 5)), seed, question, field, answer, outcome};
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A student's place under the per-user root and a running copy's work folders.
struct Run : FakeServices {
  QTemporaryDir dir;
  std::unique_ptr<Storage> made = newStorage();
  Storage& storage = *made;
  std::unique_ptr<Storage> newStorage() {
    return std::make_unique<Storage>(Storage::Services{&messages, &end, &drives, &hooks, [] { return QString(); }},
                                     dir.filePath(QStringLiteral("program")));
  }
  Run() {
    storage.setUpUserRoot(dir.filePath(QStringLiteral("KwoSoft2")));
    QDir().mkpath(storage.userRoot());
    storage.openCopyFolder();
    storage.takeStudent(QStringLiteral("12"));
    storage.useLocalStudentFolder();
    for (const char* sub : {"/data", "/kaitou"}) QDir().mkpath(storage.session().dataFolder + QLatin1String(sub));
    QDir().mkpath(storage.programFolder() + QStringLiteral("/data"));
    writeTextFile(storage.programFolder() + QStringLiteral("/data/CDFD.dat"), {QStringLiteral("No,No")});
  }
  QString studentFile() const {
    return storage.session().dataFolder + QStringLiteral("/kaitou/") + practice::kRecordsFileName;
  }
};
}  // namespace

class TestPracticeRecords : public QObject {
  Q_OBJECT
 private slots:
  void writtenReadsBack();
  void damagedFile_data();
  void damagedFile();
  void summary();
  void runKeepsItsWorkAndACrashLosesNothing();
  void unreadableFileIsNeverReplaced();
};

void TestPracticeRecords::writtenReadsBack() {
  // Quotes, commas and full-width text in an answer, every outcome word,
  // the largest seed: all come back as written, through code page 932.
  QList<Attempt> written;
  for (int o = 0; o < kOutcomes; ++o)
    written << attempt(1 + o % 4, 4294967295u - o, o % 4, QStringLiteral("−3/2x+3,\"ｘ\""), Outcome(o), o);
  written << attempt(2, 7, 0, QString(), Outcome::Empty);
  QTemporaryDir dir;
  const QString path = dir.filePath(practice::kRecordsFileName);
  QVERIFY(writeTextFile(path, practice::attemptLines(written)));
  QVERIFY(bytesOf(path).endsWith("\r\n"));
  const practice::ReadAttempts read = practice::readAttempts(path);
  QCOMPARE(read.problems, QStringList());
  QCOMPARE(read.attempts, written);
  // No file is no practice, and no problem.
  QVERIFY(practice::readAttempts(dir.filePath(QStringLiteral("none.dat"))).problems.isEmpty());
}

void TestPracticeRecords::damagedFile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");  // what the report names, after the file's name
  QTest::addColumn<int>("attemptsRead");
  const QByteArray head = "\"practice\",1\r\n";
  const QByteArray good = "\"2026-12-13 10:00:05\",7,2,0,\"4/3\",\"right\"\r\n";
  QTest::newRow("empty") << QByteArray() << "空です" << 0;
  QTest::newRow("another file") << QByteArray("7,futuu,False\r\n") << "1 行目: 練習の記録のファイルではありません" << 0;
  QTest::newRow("a value missing, the lines around it read")
      << head + good + "\"2026-12-13 10:00:05\",7,2,0,\"right\"\r\n" + good
      << "3 行目: 値が 5 個あります（6 個のはずです）" << 2;
  QTest::newRow("time") << head + "\"13/12/2026\",7,2,0,\"4/3\",\"right\"\r\n"
                        << "2 行目: 日時が読めません" << 0;
  QTest::newRow("question out of range") << head + "\"2026-12-13 10:00:05\",7,5,0,\"4/3\",\"right\"\r\n"
                                         << "2 行目: 数が読めません" << 0;
  QTest::newRow("seed beyond 32 bits") << head + "\"2026-12-13 10:00:05\",4294967296,2,0,\"4/3\",\"right\"\r\n"
                                       << "2 行目: 数が読めません" << 0;
  QTest::newRow("outcome") << head + good + "\"2026-12-13 10:00:05\",7,2,0,\"4/3\",\"maru\"\r\n"
                           << "3 行目: 採点の結果「maru」がわかりません" << 1;
  QTest::newRow("NUL") << head + QByteArray("\"2026-12-13 10:00:05\",7,2,0,\"4\0/3\",\"right\"\r\n", 44)
                       << "2 行目: NUL などの制御文字があります" << 0;
}

void TestPracticeRecords::damagedFile() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  QFETCH(int, attemptsRead);
  QTemporaryDir dir;
  const QString path = dir.filePath(practice::kRecordsFileName);
  QVERIFY(writeFileSafely(path, bytes));
  const practice::ReadAttempts read = practice::readAttempts(path);
  QCOMPARE(read.problems.size(), 1);
  QVERIFY2(read.problems.first().startsWith(path), qPrintable(read.problems.first()));
  QVERIFY2(read.problems.first().endsWith(reason), qPrintable(read.problems.first()));
  QCOMPARE(read.attempts.size(), attemptsRead);
}

void TestPracticeRecords::summary() {
  // Variants are told apart by question and seed together; a field right
  // once is right; empty answers are no answers.
  const practice::Summary s = practice::summarize({
      attempt(2, 7, 0, QStringLiteral("3"), Outcome::Wrong),
      attempt(2, 7, 0, QStringLiteral("4/3"), Outcome::Right),
      attempt(2, 7, 0, QStringLiteral("5"), Outcome::Wrong),
      attempt(3, 7, 0, QStringLiteral("1"), Outcome::Right),
      attempt(3, 7, 1, QString(), Outcome::Empty),
      attempt(4, 9, 2, QStringLiteral("x"), Outcome::NotANumber),
  });
  QCOMPARE(s.answers, 5);
  QCOMPARE(s.variants, 3);
  QCOMPARE(s.fieldsTried, 3);
  QCOMPARE(s.fieldsRight, 2);
}

void TestPracticeRecords::runKeepsItsWorkAndACrashLosesNothing() {
  Run run;
  // His file from earlier runs, and a page answer that must stay as it is.
  const QList<Attempt> earlier{attempt(1, 3, 0, QStringLiteral("8x+4"), Outcome::Right)};
  QVERIFY(writeTextFile(run.studentFile(), practice::attemptLines(earlier)));
  const QString pageAnswer = run.storage.session().dataFolder + QStringLiteral("/kaitou/Yk242_5_0_1.dat");
  QVERIFY(writeTextFile(pageAnswer, {QStringLiteral("7,futuu,False")}));
  const QByteArray studentBefore = bytesOf(run.studentFile()), pageBefore = bytesOf(pageAnswer);

  practice::Records records(run.storage);
  const QList<Attempt> now{attempt(2, 42, 0, QStringLiteral("3"), Outcome::Wrong, 1),
                           attempt(2, 42, 0, QStringLiteral("4/3"), Outcome::Right, 2)};
  for (const Attempt& a : now) {
    const FileResult added = records.add(a);
    QVERIFY2(added, qPrintable(added.error));
  }
  // While the run goes on, the work copy holds everything; his folder is untouched.
  QVERIFY(records.workPath().startsWith(run.storage.WorkRecordsFolder()));
  QCOMPARE(practice::readAttempts(records.workPath()).attempts, earlier + now);
  QCOMPARE(bytesOf(run.studentFile()), studentBefore);
  QCOMPARE(bytesOf(pageAnswer), pageBefore);

  // The run is cut off (its copy's lock goes with it): the next start saves
  // its work for its owner.
  const QString workFile = records.workPath(), studentFile = run.studentFile();
  run.made.reset();
  std::unique_ptr<Storage> next = run.newStorage();
  next->setUpUserRoot(run.dir.filePath(QStringLiteral("KwoSoft2")));
  const RecoveryOutcome out = recoverLeftWork(*next, &run.drives, QStringLiteral("20261213-110000"));
  QVERIFY(out.found);
  const practice::ReadAttempts saved = practice::readAttempts(studentFile);
  QCOMPARE(saved.problems, QStringList());
  QCOMPARE(saved.attempts, earlier + now);
  QCOMPARE(bytesOf(pageAnswer), pageBefore);
  QVERIFY(!QFileInfo::exists(workFile));
}

void TestPracticeRecords::unreadableFileIsNeverReplaced() {
  // His file is there but cannot be read (a folder in its place): nothing
  // is written, so that no save can put a shorter file over it.
  Run run;
  QVERIFY(QDir().mkpath(run.studentFile()));
  practice::Records records(run.storage);
  const FileResult r = records.add(attempt(1, 1, 0, QStringLiteral("8x+4"), Outcome::Right));
  QVERIFY(!r);
  QVERIFY(!r.error.isEmpty());
  QVERIFY(!QFileInfo::exists(records.workPath()));
}

QTEST_GUILESS_MAIN(TestPracticeRecords)
#include "tst_practicerecords.moc"
