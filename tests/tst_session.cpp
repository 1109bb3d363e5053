// A student's work outlives any end of a run: killed at random points, two
// students one after the other, the system ending the program; left work is
// saved for its owner, never for whoever starts next.
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "platform/freelist.h"
#include "platform/textfile.h"
#include "startup/startup.h"
#include "storage/storage.h"
#include "storage/worksession.h"
#include "tests/fakes.h"

namespace {
struct Answer {
  int number = 0;
  QString text;
};

// The student's answers as the runs reported them: field -> number -> text.
using Model = QMap<int, QMap<int, QString>>;

// Builds the exact bytes a saved answer of plain cells should have on disk: one "c,futuu,False"
// line per character, each ending in CRLF. For example, "12" gives
// "1,futuu,False\r\n2,futuu,False\r\n". verifyFolder and the classroom check compare files against
// it byte for byte.
QByteArray savedBytes(const QString& text) {
  QByteArray out;
  for (QChar c : text) out += QString(c).toLatin1() + ",futuu,False\r\n";
  return out;
}

// A missing or unreadable file reads as empty bytes. A comparison with expected content then fails
// instead of stopping the test.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Names only, not paths, of the .dat files in one folder, hidden ones included, sorted by name.
// The sort is case-sensitive, so "YKNo_242.dat" comes before "Yk242_5_0_1.dat", which is the order
// the exact list comparisons expect.
QStringList datFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Drives the child program SESSION_CHILD against one temporary root. start and run launch it,
// lines collects what it printed, take checks that output against a Model of what earlier runs
// reported, and verifyFolder finally compares a student's folder with that Model.
class Runs {
 public:
  QTemporaryDir dir;
  QString root() const { return dir.path(); }
  // Student folders are d<number> directly under this per-user root. Its own kaitou and KWOWork
  // folders sit beside them.
  QString userRoot() const { return root() + QStringLiteral("/KwoSoft2"); }
  QString student(const QString& n) const { return userRoot() + QStringLiteral("/d") + n; }

  // A computer's own runtime folder (where its single-copy lock lives).
  QString runtime(int computer) const {
    // Two "computers" differ only in this folder. Giving the same number here makes two runs look
    // like copies on one machine; different numbers make them separate machines sharing the root.
    const QString folder = root() + QStringLiteral("/runtime%1").arg(computer);
    QDir().mkpath(folder);
    return folder;
  }
  void start(QProcess& p, const QString& number, const QString& mode, int count, int computer = 0) const {
    // The child takes its arguments in a fixed order: root, content folder, student number, mode,
    // answer count, runtime folder.
    p.setProgram(QStringLiteral(SESSION_CHILD));
    p.setArguments({root(), QStringLiteral(KWO_CONTENT_DIR), number, mode, QString::number(count), runtime(computer)});
    p.start();
  }
  // Reads whatever the child has written so far. It is called after the process ended, so the
  // whole output is there; empty lines are dropped.
  static QStringList lines(QProcess& p) {
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }

  // Starts a child run; killAfterMs >= 0 kills it with SIGKILL after that long.
  QStringList run(const QString& number, const QString& mode, int count, int killAfterMs = -1, int computer = 0) {
    QProcess p;
    start(p, number, mode, count, computer);
    // A start failure returns a line that neither pattern in take matches, so the Model stays
    // unchanged.
    if (!p.waitForStarted(10000)) return {QStringLiteral("failed to start")};
    // SIGKILL cannot be caught, so the child gets no chance to save or tidy up. Whatever it left
    // on disk must be enough for the next run.
    if (killAfterMs >= 0) {
      QThread::msleep(static_cast<unsigned long>(killAfterMs));
      ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    }
    // The result is not checked: the lines are read in any case and judged by take.
    p.waitForFinished(60000);
    return lines(p);
  }

  // Checks what a run restored against the model, then adds its commits.
  // A commit that did not return may still have reached the disk: it is
  // then the newest answer and is taken into the model.
  static void take(const QStringList& lines, Model* model) {
    // A restore line reads "restored <field> <number> [<text>] <mark>", for example "restored 1 3
    // [0] 1". The field and the mark are single digits.
    static const QRegularExpression restored(QStringLiteral("^restored (\\d) (\\d+) \\[(.*)\\] (\\d)$"));
    static const QRegularExpression committed(QStringLiteral("^committed (\\d) (\\d+) \\[(.*)\\]$"));
    for (const QString& line : lines) {
      auto m = restored.match(line);
      if (m.hasMatch()) {
        const int f = m.captured(1).toInt(), n = m.captured(2).toInt();
        const QString text = m.captured(3);
        // operator[] on the non-const map adds an empty entry for a field not seen yet. newest is
        // then 0.
        const auto& answers = (*model)[f];
        const int newest = answers.isEmpty() ? 0 : answers.lastKey();
        // A restored number may be above the newest one the Model knows, because a commit can
        // reach the disk before the run prints it. It may never be below, since that would mean a
        // reported commit was lost.
        QVERIFY2(n >= newest,
                 qPrintable(QStringLiteral("field %1 restored %2, but %3 was committed").arg(f).arg(n).arg(newest)));
        // The same number restored must carry the same text that was reported for it.
        if (n == newest && newest > 0) QCOMPARE(text, answers.value(newest));
        // The restored answer is adopted. For example, if the Model's newest for field 2 is 3 and
        // the run restores "restored 2 4 [x] 0", answer 4 with text "x" is added.
        if (n > newest) (*model)[f][n] = text;
        // The mark is the restored answer's own: only field 1's "0" is right.
        QCOMPARE(m.captured(4) == u"1", f == 1 && text == u"0");
        continue;
      }
      m = committed.match(line);
      // Committed answers are recorded as reported; a later report for the same field and number
      // replaces the text.
      if (m.hasMatch()) (*model)[m.captured(1).toInt()][m.captured(2).toInt()] = m.captured(3);
    }
  }

  // Every reported answer is in the student's folder, whole and unreplaced,
  // nothing else is, and the counters name the newest file of each field.
  void verifyFolder(const QString& number, const Model& model) const {
    const QString kaitou = student(number) + QStringLiteral("/kaitou");
    int answers = 0;
    for (auto f = model.begin(); f != model.end(); ++f)
      for (auto a = f.value().begin(); a != f.value().end(); ++a) {
        // Each Model entry maps to Yk242_5_<field>_<number>.dat, for example field 3, number 2 to
        // Yk242_5_3_2.dat.
        const QString name = QStringLiteral("Yk242_5_%1_%2.dat").arg(f.key()).arg(a.key());
        QVERIFY2(bytesOf(kaitou + u'/' + name) == savedBytes(a.value()),
                 qPrintable(QStringLiteral("%1: %2 expected").arg(kaitou + u'/' + name, a.value())));
        ++answers;
      }
    // The answer-file count equals the Model's entry count, so together with the byte checks above
    // no stray or extra answer file is allowed.
    QCOMPARE(datFiles(kaitou).filter(QStringLiteral("Yk242_")).size(), answers);
    QString counters;
    QVERIFY(readTextFile(kaitou + QStringLiteral("/YKNo_242.dat"), &counters));
    // All eight fields, 0 to 7, are checked. A field with nothing in the Model must show "5 f 0"
    // and have no saved answer on disk.
    for (int f = 0; f <= 7; ++f) {
      const int newest = model.value(f).isEmpty() ? 0 : model.value(f).lastKey();
      QVERIFY2(counters.contains(QStringLiteral("5 %1 %2\r\n").arg(f).arg(newest)), qPrintable(counters));
      QCOMPARE(newestSavedAnswer(kaitou, 5, f), newest);
    }
    // No .dat file in the folder may be empty, counters and marks included.
    for (const QString& name : datFiles(kaitou)) QVERIFY2(QFileInfo(kaitou + u'/' + name).size() > 0, qPrintable(name));
  }
};

// A per-user root with work left in it, as a killed run leaves it.
struct LeftWork : FakeServices {
  QTemporaryDir dir;
  // dir is declared before storage, so it is already built when storage's initializer calls
  // dir.filePath. Reordering these members would use the folder before it exists.
  Storage storage{{&messages, &end, &drives, &hooks, [] { return QString(); }},
                  dir.filePath(QStringLiteral("program"))};
  LeftWork() {
    // Sets up the per-user root and creates its work folders, which leave writes into.
    storage.setUpUserRoot(dir.filePath(QStringLiteral("root")));
    QDir().mkpath(storage.WorkFolder());
    QDir().mkpath(storage.WorkRecordsFolder());
    QDir().mkpath(storage.programFolder() + QStringLiteral("/data"));
    writeTextFile(storage.programFolder() + QStringLiteral("/data/CDFD.dat"), {QStringLiteral("No,No")});
  }
  QString student(const QString& n) const { return storage.userRoot() + QStringLiteral("/d") + n; }
  void makeStudent(const QString& n) const {
    for (const char* sub : {"/data", "/kaitou"}) QDir().mkpath(student(n) + QLatin1String(sub));
  }
  void owner(const WorkOwner& o) const { writeFileSafely(WorkOwner::recordPath(storage.WorkFolder()), o.serialize()); }
  // Writes the left work: a page file in the work folder, answer 1 of field 0 (text "7") in the
  // work records folder, and counters naming it. Recovery then has one answer to place.
  void leave() const {
    writeTextFile(storage.WorkFolder() + QStringLiteral("/DK242_5.dat"),
                  {QStringLiteral("\"\",0,0,0,1,True,True,False")});
    writeTextFile(storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_0_1.dat"), {QStringLiteral("7,futuu,False")});
    writeTextFile(storage.WorkRecordsFolder() + QStringLiteral("/YKNo_242.dat"), {QStringLiteral("5 0 1")});
  }
  // Lists each rescued .dat by its last three path parts, for example
  // "d12_20261213-090000/kaitou/Yk242_5_0_1.dat". The list is sorted so it can be compared as a
  // whole.
  QStringList rescued() const {
    QStringList out;
    QDirIterator it(storage.userRoot() + QStringLiteral("/KwoRescue"), {QStringLiteral("*.dat")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next().section(u'/', -3);
    out.sort();
    return out;
  }
};
}  // namespace

class TestSession : public QObject {
  Q_OBJECT
 private slots:
  void killedAtRandomPoints();
  void classroomOnOneSharedFolder();
  void sameNumberInASecondCopy();
  void twoStudents();
  void systemEndSaves_data();
  void systemEndSaves();
  void leftWorkGoesToItsOwner_data();
  void leftWorkGoesToItsOwner();
  void interruptedCommitIsCounted();
  void interruptedWritesLeaveNothing_data();
  void interruptedWritesLeaveNothing();
  void rescuedWorkComesBack();
  void ownerRecordRoundTrip();
};

void TestSession::killedAtRandomPoints() {
  Runs runs;
  Model model;
  // KWO_CRASH_CYCLES sets a longer run by hand.
  const int cycles =
      qEnvironmentVariableIsSet("KWO_CRASH_CYCLES") ? qEnvironmentVariableIntValue("KWO_CRASH_CYCLES") : 20;
  // A fixed seed repeats the same sequence of kill delays. The moment they hit in the child still
  // depends on the machine's speed.
  QRandomGenerator random(20261213);
  // The kill points spread over the time a whole run takes on this machine
  // (a sanitized build runs several times slower than a release build).
  QElapsedTimer whole;
  whole.start();
  // The first, unkilled run both measures how long 30 commits take and puts those 30 answers into
  // the Model.
  Runs::take(runs.run(QStringLiteral("12"), QStringLiteral("commit"), 30), &model);
  // The floor of 20 ms keeps the random range non-empty. With a 400 ms whole run, the kills fall
  // between 20 and 399 ms; at the floor, between 1 and 19 ms.
  const int wholeMs = std::max(20, int(whole.elapsed()));
  int killedMidRun = 0, restoredRuns = 0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    const QStringList lines =
        runs.run(QStringLiteral("12"), QStringLiteral("commit"), 30, random.bounded(wholeMs / 20, wholeMs));
    // A run killed before it restored anything prints nothing.
    if (!lines.filter(QStringLiteral("restored")).isEmpty()) ++restoredRuns;
    // A run counts as killed during its commits when it printed at least one commit but fewer than
    // the 30 it was asked for.
    if (!lines.filter(QStringLiteral("committed")).isEmpty() && lines.filter(QStringLiteral("committed")).size() < 30)
      ++killedMidRun;
    Runs::take(lines, &model);
    // A failed check inside take only returns from take, so the loop stops here.
    if (QTest::currentTestFailed()) return;
  }
  // A last run restores everything and ends through the exit sequence.
  Runs::take(runs.run(QStringLiteral("12"), QStringLiteral("exit"), 0), &model);
  runs.verifyFolder(QStringLiteral("12"), model);
  // The per-user root's own kaitou must hold no answers; work belongs only in the student's
  // folder.
  QVERIFY(datFiles(runs.userRoot() + QStringLiteral("/kaitou")).isEmpty());
  // No rescue folder means that no left work was ever treated as belonging to an unknown or absent
  // owner.
  QVERIFY(!QFileInfo::exists(runs.userRoot() + QStringLiteral("/KwoRescue")));
  QDirIterator files(runs.userRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    QVERIFY2(!isTemporaryOfWrite(QFileInfo(file).fileName()), qPrintable(file));
  }
  qInfo("%d cycles, %d restored, %d killed in the middle of their commits", cycles, restoredRuns, killedMidRun);
  // Both counts guard the test itself: without a kill that landed inside the commits, or with most
  // runs killed before restoring, the checks above would prove little.
  QVERIFY(killedMidRun > 0);
  QVERIFY(restoredRuns > cycles / 2);
}

void TestSession::classroomOnOneSharedFolder() {
  // Eight computers (each its own runtime folder) on one documents folder,
  // each round every one running a student (a different computer for a
  // student from round to round) and killed at a random point.
  Runs runs;
  constexpr int kComputers = 8;
  // KWO_CLASSROOM_CYCLES sets a longer run by hand.
  const int cycles =
      qEnvironmentVariableIsSet("KWO_CLASSROOM_CYCLES") ? qEnvironmentVariableIntValue("KWO_CLASSROOM_CYCLES") : 200;
  // Students 601 to 608, one per computer.
  auto number = [](int s) { return QString::number(601 + s); };
  QMap<int, Model> models;
  QRandomGenerator random(20261213);
  int killedMidRun = 0;
  QElapsedTimer clock;
  clock.start();
  for (int cycle = 0; cycle < cycles; ++cycle) {
    std::array<QProcess, kComputers> copies;
    std::array<int, kComputers> killAt{};
    for (int c = 0; c < kComputers; ++c) {
      // Computer c runs student (c + cycle) mod 8, so each student moves to the next computer
      // every round. In round 1, computer 0 runs 602 and computer 7 runs 601.
      runs.start(copies[c], number((c + cycle) % kComputers), QStringLiteral("commit"), 30, c);
      // Each copy gets its own kill time, from 10 to 159 ms after the round's start.
      killAt[c] = random.bounded(10, 160);
    }
    QElapsedTimer since;
    since.start();
    // Polls every 2 ms until all eight copies have either ended by themselves or been sent their
    // kill. A killAt of -1 marks a kill already sent.
    for (int done = 0; done < kComputers;) {
      done = 0;
      for (int c = 0; c < kComputers; ++c) {
        if (copies[c].state() == QProcess::NotRunning || killAt[c] < 0) {
          ++done;
          continue;
        }
        if (since.elapsed() >= killAt[c]) {
          ::kill(static_cast<pid_t>(copies[c].processId()), SIGKILL);
          killAt[c] = -1;
        }
      }
      QThread::msleep(2);
    }
    for (int c = 0; c < kComputers; ++c) {
      QVERIFY(copies[c].waitForFinished(60000));
      const QStringList lines = Runs::lines(copies[c]);
      // Nothing said but where left work went (never "cannot save", never "open elsewhere").
      for (const QString& line : lines.filter(QRegularExpression(QStringLiteral("^message "))))
        QVERIFY2(line.startsWith(QStringLiteral("message 前回、「終了」を押さずに止まったときの解答")),
                 qPrintable(line));
      const int commits = lines.filter(QStringLiteral("committed")).size();
      if (commits > 0 && commits < 30) ++killedMidRun;
      // The output is checked against the Model of the student this computer ran in this round,
      // not of the computer.
      Runs::take(lines, &models[(c + cycle) % kComputers]);
      if (QTest::currentTestFailed()) {
        qWarning("cycle %d, computer %d, student %s:\n%s", cycle, c, qPrintable(number((c + cycle) % kComputers)),
                 qPrintable(lines.join(u'\n')));
        // Waits for the remaining copies before leaving, so no child outlives the failed round.
        for (QProcess& p : copies) p.waitForFinished();
        return;
      }
    }
  }
  // Each student starts once more and ends through the exit sequence.
  for (int s = 0; s < kComputers; ++s) {
    // Student s ends on computer s, through the exit sequence, with no new answers.
    Runs::take(runs.run(number(s), QStringLiteral("exit"), 0, -1, s), &models[s]);
    if (QTest::currentTestFailed()) return;
  }
  for (int s = 0; s < kComputers; ++s) {
    runs.verifyFolder(number(s), models[s]);
    if (QTest::currentTestFailed()) return;
    // No answer of another student in his folder.
    const QString kaitou = runs.student(number(s)) + QStringLiteral("/kaitou");
    for (const QString& name : datFiles(kaitou).filter(QStringLiteral("Yk242_"))) {
      const QByteArray bytes = bytesOf(kaitou + u'/' + name);
      // Each answer is either "0" or text starting with this student's own number. An answer
      // beginning with another student's number would mean work crossed between students.
      QVERIFY2(bytes == savedBytes(QStringLiteral("0")) || bytes.startsWith(savedBytes(number(s))),
               qPrintable(name + QString::fromLatin1(bytes)));
    }
  }
  QDirIterator files(runs.userRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    QVERIFY2(!isTemporaryOfWrite(QFileInfo(file).fileName()), qPrintable(file));
    // The running copies' work folders under KWOWork must hold no answers once every student has
    // ended properly.
    QVERIFY2(!file.contains(QStringLiteral("/KWOWork/")) || !file.endsWith(QStringLiteral(".dat")), qPrintable(file));
  }
  QVERIFY(!QFileInfo::exists(runs.userRoot() + QStringLiteral("/KwoRescue")));
  qInfo("%d cycles of %d computers in %lld ms, %d runs killed in the middle of their commits", cycles, kComputers,
        clock.elapsed(), killedMidRun);
  QVERIFY(killedMidRun > 0);
}

void TestSession::sameNumberInASecondCopy() {
  Runs runs;
  QProcess first;
  // Four commits on computer 1, then the child prints "ready" and waits.
  runs.start(first, QStringLiteral("12"), QStringLiteral("serve"), 4, 1);
  QByteArray out;
  while (!out.contains("ready\n") && first.waitForReadyRead(10000)) out += first.readAllStandardOutput();
  QVERIFY(out.contains("ready\n"));
  // Another computer, the same number: refused, naming where it is open.
  QProcess second;
  runs.start(second, QStringLiteral("12"), QStringLiteral("exit"), 0, 2);
  QVERIFY(second.waitForFinished(30000));
  // Exit status 4 is the refusal of a number already open elsewhere.
  QCOMPARE(second.exitCode(), 4);
  const QStringList refused = Runs::lines(second);
  QCOMPARE(refused.filter(QStringLiteral("restored")).size(), 0);
  // Both copies run on this one machine, so the message must name Storage::computerName().
  QVERIFY2(refused.join(u'\n').contains(
               QStringLiteral("番号 12 は、いま このコンピューター（%1）の別の「問題」で使われています")
                   .arg(Storage::computerName())),
           qPrintable(refused.join(u'\n')));
  // Another number is free meanwhile.
  QCOMPARE(runs.run(QStringLiteral("13"), QStringLiteral("exit"), 1, -1, 3).filter(QStringLiteral("committed")).size(),
           1);
  // Once the first is gone, the number is free and its work comes first.
  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  QVERIFY(first.waitForFinished(10000));
  Model model;
  // Only the output up to "ready" is used, so the Model holds just the four commits reported
  // before the kill.
  Runs::take(QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts), &model);
  const Model committed = model;
  int answers = 0;
  for (const auto& f : committed) answers += f.size();
  QCOMPARE(answers, 4);
  // After the kill, the same computer 2 that was refused now runs 12 without a refusal; a killed
  // copy does not keep the number taken.
  const QStringList again = runs.run(QStringLiteral("12"), QStringLiteral("exit"), 0, -1, 2);
  QCOMPARE(again.filter(QStringLiteral("使われています")).size(), 0);
  Runs::take(again, &model);
  // Each field the first copy wrote must come back as its answer 1 with the same text. The mark is
  // 1 only for field 1's "0".
  for (auto f = committed.begin(); f != committed.end(); ++f)
    if (!f->isEmpty())
      QVERIFY2(again.contains(QStringLiteral("restored %1 1 [%2] %3")
                                  .arg(f.key())
                                  .arg(f->value(1))
                                  .arg(f.key() == 1 && f->value(1) == u"0" ? 1 : 0)),
               qPrintable(again.join(u'\n')));
  runs.verifyFolder(QStringLiteral("12"), model);
}

void TestSession::twoStudents() {
  Runs runs;
  Model a, b;
  // Commit mode ends without the exit sequence, so 12's work stays in the work folders as after a
  // crash.
  Runs::take(runs.run(QStringLiteral("12"), QStringLiteral("commit"), 6), &a);  // ends as a crash does
  const QStringList second = runs.run(QStringLiteral("34"), QStringLiteral("exit"), 3);
  // The first thing 34's run prints is where 12's left work went, naming number 12.
  QVERIFY(second.first().startsWith(QStringLiteral("message 前回、「終了」を押さずに止まったときの解答（番号 12）")));
  // Nothing of 12 on 34's page.
  QCOMPARE(second.filter(QRegularExpression(QStringLiteral("^restored \\d 0 \\[\\] 0$"))).size(), 8);
  Runs::take(second, &b);
  runs.verifyFolder(QStringLiteral("12"), a);
  runs.verifyFolder(QStringLiteral("34"), b);
  int files34 = 0;
  for (const auto& f : b) files34 += f.size();
  // His answers, what marking said of each, and his counters.
  const QStringList kept = datFiles(runs.student(QStringLiteral("34")) + QStringLiteral("/kaitou"));
  QCOMPARE(kept.filter(QRegularExpression(QStringLiteral("^Yk242_"))).size(), files34);
  QCOMPARE(kept.filter(QRegularExpression(QStringLiteral("^Ym242_"))).size(), files34);
  // His answer files, one mark file for each, and one counters file.
  QCOMPARE(kept.size(), 2 * files34 + 1);
}

void TestSession::systemEndSaves_data() {
  QTest::addColumn<QString>("mode");     // what the run is doing when the signal comes
  QTest::addColumn<QByteArray>("when");  // the line it prints once it is there
  QTest::addColumn<int>("signalNumber");
  // Each row's mode makes the child print the given line once it is waiting at that point, and the
  // signal is sent only after that line has arrived.
  QTest::newRow("waiting, SIGTERM") << "serve" << QByteArray("ready\n") << SIGTERM;
  QTest::newRow("exit question open, SIGTERM") << "question" << QByteArray("asking\n") << SIGTERM;
  QTest::newRow("exit question open, SIGHUP") << "question" << QByteArray("asking\n") << SIGHUP;
}

void TestSession::systemEndSaves() {
  QFETCH(QString, mode);
  QFETCH(QByteArray, when);
  QFETCH(int, signalNumber);
  Runs runs;
  QProcess p;
  p.setProgram(QStringLiteral(SESSION_CHILD));
  // No runtime folder argument here, unlike Runs::start.
  p.setArguments({runs.root(), QStringLiteral(KWO_CONTENT_DIR), QStringLiteral("12"), mode, QStringLiteral("4")});
  p.start();
  QVERIFY(p.waitForStarted());
  QByteArray out;
  while (!out.contains(when) && p.waitForReadyRead(10000)) out += p.readAllStandardOutput();
  QVERIFY(out.contains(when));
  QElapsedTimer clock;
  clock.start();
  ::kill(static_cast<pid_t>(p.processId()), signalNumber);
  // Ending must come well within 5 s of the signal, with status 0 and the "ended" line, so the
  // signal leads to the normal ending.
  QVERIFY(p.waitForFinished(5000));
  QVERIFY(clock.elapsed() < 5000);
  QCOMPARE(p.exitCode(), 0);
  out += p.readAllStandardOutput();
  QVERIFY(out.contains("ended\n"));
  Model model;
  Runs::take(QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts), &model);
  runs.verifyFolder(QStringLiteral("12"), model);
  // The per-user root's kaitou and KWOTemp hold no answers afterwards.
  QVERIFY(datFiles(runs.userRoot() + QStringLiteral("/kaitou")).isEmpty());
  QVERIFY(datFiles(runs.userRoot() + QStringLiteral("/KWOTemp")).isEmpty());
}

void TestSession::leftWorkGoesToItsOwner_data() {
  // "ROOT" in a record is replaced by the per-user root before it is written.
  QTest::addColumn<QString>("record");  // the owner record as left; "" none
  QTest::addColumn<bool>("studentFolder");
  QTest::addColumn<QString>("rescueTag");  // "" when saved in d12
  const QString good = QStringLiteral("student=12\nfolder=ROOT/d12\nmode=NN\ntime=t\npid=1\nend\n");
  QTest::newRow("owner known") << good << true << "";
  QTest::newRow("no owner record") << "" << true << "unknown";
  // The first 25 characters stop inside the folder line ("…folder=ROOT/d1"), so the record has no
  // "end" line. The work goes to an "unknown" rescue folder.
  QTest::newRow("record cut short") << good.left(25) << true << "unknown";
  // The named folder lies outside the per-user root. The owner's number is still used for the
  // rescue folder's name, but nothing is written there.
  QTest::newRow("folder outside the root")
      << QStringLiteral("student=12\nfolder=/tmp/d12\nmode=NN\nend\n") << true << "d12";
  QTest::newRow("owner's folder gone") << good << false << "d12";
  QTest::newRow("removable disk not there")
      << QStringLiteral("student=12\nfolder=/media/kwo\nmode=YY\nend\n") << true << "d12";
  // A number containing "../" cannot name the rescue folder and is treated like no owner at all.
  QTest::newRow("number leaving the root")
      << QStringLiteral("student=../x\nfolder=ROOT/d../x\nmode=NN\nend\n") << true << "unknown";
}

void TestSession::leftWorkGoesToItsOwner() {
  QFETCH(QString, record);
  QFETCH(bool, studentFolder);
  QFETCH(QString, rescueTag);
  LeftWork fx;
  fx.leave();
  if (studentFolder) fx.makeStudent(QStringLiteral("12"));
  fx.makeStudent(QStringLiteral("34"));
  if (!record.isEmpty()) {
    QString text = record;
    text.replace(QStringLiteral("ROOT"), fx.storage.userRoot());
    writeFileSafely(WorkOwner::recordPath(fx.storage.WorkFolder()), text.toUtf8());
  }
  // Student 34 is the one starting now. Recovery must run with him already taken, and still must
  // not give him 12's work.
  fx.storage.takeStudent(QStringLiteral("34"));  // whoever starts next
  // The given time becomes part of a rescue folder's name, as in "d12_20261213-090000".
  RecoveryOutcome out = recoverLeftWork(fx.storage, &fx.drives, QStringLiteral("20261213-090000"));
  QVERIFY(out.found);
  QVERIFY(!out.message.isEmpty());
  if (rescueTag.isEmpty()) {
    QCOMPARE(datFiles(fx.student(QStringLiteral("12")) + QStringLiteral("/kaitou")),
             (QStringList{"YKNo_242.dat", "Yk242_5_0_1.dat"}));
    QCOMPARE(datFiles(fx.student(QStringLiteral("12")) + QStringLiteral("/data")), QStringList{"DK242_5.dat"});
    QVERIFY(out.message.contains(fx.student(QStringLiteral("12"))));
    QVERIFY(fx.rescued().isEmpty());
  } else {
    const QString folder = rescueTag + QStringLiteral("_20261213-090000");
    QCOMPARE(fx.rescued(), (QStringList{folder + "/data/DK242_5.dat", folder + "/kaitou/YKNo_242.dat",
                                        folder + "/kaitou/Yk242_5_0_1.dat"}));
    QVERIFY(out.message.contains(out.rescueFolder));
  }
  // Never into the next student's folder; the work folders are empty after.
  QVERIFY(datFiles(fx.student(QStringLiteral("34")) + QStringLiteral("/kaitou")).isEmpty());
  QVERIFY(datFiles(fx.student(QStringLiteral("34")) + QStringLiteral("/data")).isEmpty());
  QVERIFY(datFiles(fx.storage.WorkFolder()).isEmpty());
  QVERIFY(datFiles(fx.storage.WorkRecordsFolder()).isEmpty());
  // The owner record is removed once the work has been placed.
  QVERIFY(!QFileInfo::exists(WorkOwner::recordPath(fx.storage.WorkFolder())));
}

void TestSession::interruptedCommitIsCounted() {
  LeftWork fx;
  const QString records = fx.storage.WorkRecordsFolder();
  // Answers 1 and 2 from before a reset, then the counters (the reset),
  // then answer 1 again and a commit cut off after its file: number 2.
  writeTextFile(records + QStringLiteral("/Yk242_5_3_2.dat"), {QStringLiteral("1,futuu,False")});
  writeTextFile(records + QStringLiteral("/Yk242_5_4_5.dat"), {QStringLiteral("1,futuu,False")});
  // Only the modification time is set (access time omitted): answer 5 of field 4 dates from 1000 s
  // and the counters from 2000 s. Answer 2 of field 3 keeps the present time.
  struct timespec old[2] = {{0, UTIME_OMIT}, {1000, 0}};
  ::utimensat(AT_FDCWD, QFile::encodeName(records + QStringLiteral("/Yk242_5_4_5.dat")).constData(), old, 0);
  writeTextFile(records + QStringLiteral("/YKNo_242.dat"), {QStringLiteral("5 3 1"), QStringLiteral("5 4 0")});
  struct timespec mid[2] = {{0, UTIME_OMIT}, {2000, 0}};
  ::utimensat(AT_FDCWD, QFile::encodeName(records + QStringLiteral("/YKNo_242.dat")).constData(), mid, 0);
  // Field 3's answer 2 is newer than counters saying 1, so the counter becomes 2. Field 4's answer
  // 5 is older than counters saying 0, so the reset stays.
  reconcileCounters(records, {});
  QString text;
  QVERIFY(readTextFile(records + QStringLiteral("/YKNo_242.dat"), &text));
  QVERIFY2(text.contains(QStringLiteral("5 3 2\r\n")), qPrintable(text));  // the cut-off commit counts
  QVERIFY2(text.contains(QStringLiteral("5 4 0\r\n")), qPrintable(text));  // the reset holds
}

void TestSession::interruptedWritesLeaveNothing_data() {
  // A temporary file a killed write left in the work records folder.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("rescued");  // it becomes the saved answer of that name
  // Each name is a target name plus a dot and six characters. The target is its first two
  // dot-separated parts, for example "Yk242_5_0_2.dat.a1B2c3" gives "Yk242_5_0_2.dat".
  QTest::newRow("whole answer, name free") << "Yk242_5_0_2.dat.a1B2c3" << QByteArray("8,futuu,False\r\n") << true;
  QTest::newRow("whole fraction, name free")
      << "Yk242_5_3_1.dat.Zz9y8X" << QByteArray("1,bunbo,False\r\n2,bunsi,False\r\n") << true;
  // leave already wrote Yk242_5_0_1.dat ("7"), so a temporary file for that name must not replace
  // it.
  QTest::newRow("whole answer, name taken") << "Yk242_5_0_1.dat.a1B2c3" << QByteArray("8,futuu,False\r\n") << false;
  QTest::newRow("answer cut short") << "Yk242_5_0_2.dat.a1B2c3" << QByteArray("8,futuu,Fa") << false;
  QTest::newRow("answer empty") << "Yk242_5_0_2.dat.a1B2c3" << QByteArray() << false;
  QTest::newRow("counters cut short") << "YKNo_242.dat.qwerty" << QByteArray("5 0 ") << false;
  QTest::newRow("owner record") << "owner.txt.QWERTY" << QByteArray("student=12\n") << false;
}

void TestSession::interruptedWritesLeaveNothing() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(bool, rescued);
  LeftWork fx;
  fx.leave();
  fx.makeStudent(QStringLiteral("12"));
  // Owner 12 in his own folder, mode NN, no time, pid 1.
  fx.owner({QStringLiteral("12"), fx.student(QStringLiteral("12")), QStringLiteral("NN"), {}, 1});
  // An owner record's temporary file lies beside the record in the work folder; the others lie in
  // the work records folder.
  const QString folder = name.startsWith(u"owner") ? fx.storage.WorkFolder() : fx.storage.WorkRecordsFolder();
  {
    QFile f(folder + u'/' + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // And one an exit save's copy left in the student's folder.
  writeTextFile(fx.student(QStringLiteral("12")) + QStringLiteral("/kaitou/Yk242_5_0_1.dat.kl0pQr"),
                {QStringLiteral("7,futuu,")});
  RecoveryOutcome out = recoverLeftWork(fx.storage, &fx.drives, QStringLiteral("20261213-090000"));
  QVERIFY(out.found);
  const QString kaitou = fx.student(QStringLiteral("12")) + QStringLiteral("/kaitou");
  const QString target = name.section(u'.', 0, 1);
  if (rescued) QCOMPARE(bytesOf(kaitou + u'/' + target), content);
  // The left answer "7" reaches the student whole, whether or not a temporary file for its name
  // was there.
  QCOMPARE(bytesOf(kaitou + QStringLiteral("/Yk242_5_0_1.dat")), QByteArray("7,futuu,False\r\n"));
  // An unfinished write for a free name must not turn into an answer file.
  if (target == u"Yk242_5_0_2.dat" && !rescued) QVERIFY(!QFile::exists(kaitou + u'/' + target));
  // No temporary file anywhere under the root.
  QDirIterator it(fx.storage.userRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    QVERIFY2(!isTemporaryOfWrite(QFileInfo(file).fileName()), qPrintable(file));
  }
}

void TestSession::rescuedWorkComesBack() {
  LeftWork fx;
  fx.storage.takeStudent(QStringLiteral("12"));
  // Uses the student folder under the per-user root, where the rescue is to be brought back.
  fx.storage.useLocalStudentFolder();
  fx.makeStudent(QStringLiteral("12"));
  const QString rescue = fx.storage.userRoot() + QStringLiteral("/KwoRescue/d12_20261212-080000");
  QDir().mkpath(rescue + QStringLiteral("/kaitou"));
  // The rescue folder carries its own owner record, naming 12 and his folder.
  writeFileSafely(WorkOwner::recordPath(rescue),
                  WorkOwner{QStringLiteral("12"), fx.student(QStringLiteral("12")), {}, {}, 1}.serialize());
  // Writes one line and sets only the file's modification time, in seconds since the epoch.
  auto put = [](const QString& path, const char* text, qint64 when) {
    writeTextFile(path, {QString::fromLatin1(text)});
    struct timespec t[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(when), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, 0);
  };
  const QString kaitou = fx.student(QStringLiteral("12")) + QStringLiteral("/kaitou");
  // Answer 1 exists only in the rescue, so it is copied in. Answer 2 is newer in the rescue (5000
  // s against 4000 s), so it replaces the one at home. The counters are newer at home (6000 s
  // against 5000 s), so the home ones stay.
  put(rescue + QStringLiteral("/kaitou/Yk242_5_0_1.dat"), "1,futuu,False", 5000);  // missing at home
  put(rescue + QStringLiteral("/kaitou/Yk242_5_0_2.dat"), "2,futuu,False", 5000);  // older at home
  put(kaitou + QStringLiteral("/Yk242_5_0_2.dat"), "9,futuu,False", 4000);
  put(rescue + QStringLiteral("/kaitou/YKNo_242.dat"), "5 0 1", 5000);  // newer at home
  put(kaitou + QStringLiteral("/YKNo_242.dat"), "5 0 2", 6000);
  // Another student's rescue stays where it is.
  QDir().mkpath(fx.storage.userRoot() + QStringLiteral("/KwoRescue/d34_20261212-080000/kaitou"));
  put(fx.storage.userRoot() + QStringLiteral("/KwoRescue/d34_20261212-080000/kaitou/Yk242_5_0_1.dat"), "3,futuu,False",
      5000);

  // The first call reports what it brought back; the second finds nothing left for 12.
  QVERIFY(!restoreRescuedWork(fx.storage).isEmpty());
  QCOMPARE(bytesOf(kaitou + QStringLiteral("/Yk242_5_0_1.dat")), QByteArray("1,futuu,False\r\n"));
  QCOMPARE(bytesOf(kaitou + QStringLiteral("/Yk242_5_0_2.dat")), QByteArray("2,futuu,False\r\n"));
  QCOMPARE(bytesOf(kaitou + QStringLiteral("/YKNo_242.dat")), QByteArray("5 0 2\r\n"));
  QVERIFY(!QFileInfo::exists(rescue));
  // 34's rescue is untouched because the student taken is 12.
  QCOMPARE(fx.rescued(), QStringList{"d34_20261212-080000/kaitou/Yk242_5_0_1.dat"});
  QVERIFY(restoreRescuedWork(fx.storage).isEmpty());  // nothing more to bring back
}

void TestSession::ownerRecordRoundTrip() {
  // The number and folder contain a space, a comma, quotes and non-ASCII text, which must survive
  // serialization unchanged.
  const WorkOwner o{QStringLiteral("生徒 12,\"x\""), QStringLiteral("/home/s/Documents/KwoSoft2/d生徒 12"),
                    QStringLiteral("NN"), QStringLiteral("2026-12-13T09:00:00"), 4242};
  QString why;
  auto back = WorkOwner::parse(o.serialize(), &why);
  QVERIFY(back);
  QCOMPARE(back->studentNumber, o.studentNumber);
  QCOMPARE(back->dataFolder, o.dataFolder);
  QCOMPARE(back->pid, o.pid);
  // Every shortened form, from empty to one lacking just its last two bytes, must be rejected
  // rather than read as a partial owner.
  for (int cut : {0, 10, 40, int(o.serialize().size()) - 2}) QVERIFY(!WorkOwner::parse(o.serialize().left(cut), &why));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
