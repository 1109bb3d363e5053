// Answer keys and states, marking, committing, and the answer records.
#include <sys/stat.h>

#include <QtTest>

#include "platform/fileops.h"
#include "tests/filekinds.h"
#include "tests/mounts.h"
#include "tests/problemsfixture.h"

Q_DECLARE_METATYPE(QList<QStringList>)

class TestProblems : public QObject {
  Q_OBJECT
 private slots:
  // QtTest runs each slot whose name ends in _data as the data source for the slot of the same
  // name. It runs the test slot once per row that the data slot adds, and QFETCH or QTEST reads
  // that row's columns by name.
  void marking_data();
  void marking();
  void bundledKeys_data();
  void bundledKeys();
  void keyFileNames();
  void keyCountsReadTheRightFiles();
  void answerStateLine();
  void searchOrder();
  void marksAcrossSessions();
  void missingFilesEnd();
  void commitWritesFiles();
  void commitEmptyAndMoveOn();
  void commitRefusedWhileBlank();
  void allCorrectAfterEveryCommit();
  void restore_data();
  void restore();
  void historySteps();
  void resetAndNumbering();
  void countersNeverOverwrite_data();
  void countersNeverOverwrite();
  void commitReportsWriteFailure();
  void onePageLeftSaysWhatWasSaved();
  void undoAcrossRecords();
  void damagedFiles_data();
  void damagedFiles();
  void solvedStateMarksNoEmptyField();
  void damagedRecords_data();
  void damagedRecords();
  void infoWithQuoteRoundTrips();
  void noPlaceToSave();
};

namespace {
// Builds the key cells from a compact spelling, one cell per character. Any "b", "n" or "^" that
// directly follows a character is consumed as a marker on that cell, not as a cell of its own. For
// example, "2b3n" gives "2" as a denominator and "3" as a numerator, which is the fraction 3/2.
QList<CellContent> parseKey(const QString& key) {
  // "2x+1" normal characters; "b"/"n"/"^" after a character mark its place.
  QList<CellContent> out;
  for (int i = 0; i < key.size(); ++i) {
    CellContent c{key.mid(i, 1), CellKind::Normal, false};
    // More than one marker may follow a character. "^" only sets the exponent flag, so it combines
    // with either kind. When "b" and "n" both appear, the later one wins, so "2bn" ends as a
    // numerator.
    while (i + 1 < key.size() && QStringLiteral("bn^").contains(key[i + 1])) {
      const QChar t = key[++i];
      if (t == u'b') c.Kind = CellKind::Denominator;
      if (t == u'n') c.Kind = CellKind::Numerator;
      if (t == u'^') c.IsExponent = true;
    }
    out << c;
  }
  return out;
}
}  // namespace

// Answers use the fixture's typing notation, where [D] and [N] put the next character in the
// denominator or the numerator. So "[D]2[N]3" is 3/2. That equals the second key "2b3n", so it is
// right even though the first key "1.5" does not match it.
void TestProblems::marking_data() {
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("correct");
  QTest::newRow("same answer") << QStringList{"2x+1"} << "2x+1" << true;
  QTest::newRow("1 as an exponent") << QStringList{"2x+1"} << "2x+[E]1" << false;
  QTest::newRow("one cell longer") << QStringList{"2x+1"} << "2x+12" << false;
  QTest::newRow("one cell shorter") << QStringList{"2x+1"} << "2x+" << false;
  QTest::newRow("second alternative") << QStringList{"1.5", "2b3n"} << "[D]2[N]3" << true;
  QTest::newRow("no key at all") << QStringList{} << "1" << false;
  QTest::newRow("empty answer") << QStringList{"1"} << "" << false;
  // Marking compares each cell's kind as well as its character, so the same digits typed as normal
  // cells do not match a stacked key.
  QTest::newRow("denominator is not normal") << QStringList{"2b3n"} << "23" << false;
}

// Writes the keys straight into the key tables after prepareFields, with no key files loaded, so
// the row's keys are the only ones. keyCell takes the cell index, the 1-based key number and the
// field. KeyCount limits how many keys are tried, so the row with no keys sets it to 0 and nothing
// can match.
void TestProblems::marking() {
  QFETCH(QStringList, keys);
  QFETCH(QString, answer);
  ProblemsFixture fx;
  fx.page.prepareFields();
  fx.problems.state(0).KeyCount = keys.size();
  for (int k = 1; k <= keys.size(); ++k) {
    const QList<CellContent> cells = parseKey(keys[k - 1]);
    for (int j = 0; j < cells.size(); ++j) fx.problems.keyCell(j, k, 0) = cells[j];
    fx.problems.keyLength(k, 0) = cells.size();
  }
  fx.typeInto(0, answer);
  QTEST(fx.problems.IsAnswerCorrect(0), "correct");
}

// These rows mark against the keys shipped in the content folder. Several spellings of one value
// must all be right. For (1), -[D]2[N]3[n]x+3 and -1.5x+3 both mean y = -3/2 x + 3, and so does
// 3-1.5x. Fields 2 and 3 are the low and high ends of question (3)'s range.
void TestProblems::bundledKeys_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("correct");
  // Every form a student rightly writes, and wrong values refused.
  QTest::newRow("(1) stacked") << 0 << "-[D]2[N]3[n]x+3" << true;
  QTest::newRow("(1) constant first") << 0 << "3-[D]2[N]3[n]x" << true;
  QTest::newRow("(1) decimal") << 0 << "-1.5x+3" << true;
  QTest::newRow("(1) decimal, constant first") << 0 << "3-1.5x" << true;
  QTest::newRow("(1) sign in the numerator") << 0 << "[D]2[N]-3[n]x+3" << true;
  QTest::newRow("(1) wrong sign") << 0 << "[D]2[N]3[n]x+3" << false;
  QTest::newRow("(1) wrong slope") << 0 << "3-1.6x" << false;
  QTest::newRow("(2)") << 1 << "0" << true;
  QTest::newRow("(2) wrong") << 1 << "1" << false;
  QTest::newRow("(3) low") << 2 << "1" << true;
  QTest::newRow("(3) high") << 3 << "7" << true;
  QTest::newRow("(3) high wrong") << 3 << "6" << false;
  QTest::newRow("(4a)") << 4 << "x+1" << true;
  QTest::newRow("(4a) constant first") << 4 << "1+x" << true;
  QTest::newRow("(4a) other line") << 4 << "x-1" << false;
  QTest::newRow("(4b)") << 5 << "-[D]3[N]5[n]x+5" << true;
  QTest::newRow("(4b) constant first") << 5 << "5-[D]3[N]5[n]x" << true;
  // 5/3 has no ending decimal, so no decimal spelling of the slope is a key; 1.66 is refused.
  QTest::newRow("(4b) no ending decimal") << 5 << "5-1.66x" << false;
  QTest::newRow("P x stacked") << 6 << "[D]2[N]3" << true;
  QTest::newRow("P x decimal") << 6 << "1.5" << true;
  QTest::newRow("P y stacked") << 7 << "[D]2[N]5" << true;
  QTest::newRow("P y decimal") << 7 << "2.5" << true;
  // [D]5[N]2 is 2/5 = 0.4, not the 2.5 that the key expects.
  QTest::newRow("P y upside down") << 7 << "[D]5[N]2" << false;
}

// Opens the real content, so an empty message list means every shipped file was read without a
// reported problem.
void TestProblems::bundledKeys() {
  QFETCH(int, field);
  QFETCH(QString, answer);
  ProblemsFixture fx;
  fx.useContentDisc(QStringLiteral(KWO_CONTENT_DIR "/CDROM"));
  fx.open();
  QVERIFY(fx.messages.shown.isEmpty());
  fx.typeInto(field, answer);
  QTEST(fx.problems.IsAnswerCorrect(field), "correct");
}

// As the rows show, key file names count fields from 1 (field 6 becomes "_7"). The key number is
// appended only when the field has more than one key; the last argument is the key count.
// Saved-answer names keep the 0-based field and add the answer's number.
void TestProblems::keyFileNames() {
  QCOMPARE(layout::keyFileName(5, 0, 1, 1), QStringLiteral("DA242_5_1.dat"));
  QCOMPARE(layout::keyFileName(5, 6, 1, 2), QStringLiteral("DA242_5_7_1.dat"));
  QCOMPARE(layout::keyFileName(5, 6, 3, 3), QStringLiteral("DA242_5_7_3.dat"));
  QCOMPARE(layout::savedAnswerName(5, 0, 1), QStringLiteral("Yk242_5_0_1.dat"));
}

// fx.states and fx.key count fields from 1, as the file names do; problems and typeInto count from
// 0. The state counts 3, 0, 1… give field 0 three suffixed key files and field 1 none.
void TestProblems::keyCountsReadTheRightFiles() {
  ProblemsFixture fx;
  fx.states({3, 0, 1, 1, 1, 1, 1, 1});
  for (int k = 1; k <= 3; ++k) fx.key(1, QStringLiteral("_%1").arg(k), {QStringLiteral("%1,futuu,False").arg(k)});
  for (int f = 3; f <= 8; ++f) fx.key(f, QString(), {QStringLiteral("x,futuu,False")});
  fx.open();  // no key file for field 2 (count 0) and none without suffix for field 1
  QVERIFY(fx.messages.shown.isEmpty());
  // The third key of field 0 is read from its "_3" file, whose only cell is "3".
  QCOMPARE(fx.problems.keyLength(3, 0), 1);
  QCOMPARE(fx.problems.keyCell(0, 3, 0).Char, QStringLiteral("3"));
  // Every other field has the key "x", but field 1 has a key count of 0 and no file, so "x" must
  // not be right there.
  fx.typeInto(1, QStringLiteral("x"));
  QVERIFY(!fx.problems.IsAnswerCorrect(1));
}

// Each state line holds Info, three numbers, KeyCount and three flags. Reading trims the spaces
// around values. A flag counts as set only when it is spelled exactly "True". stateLine writes
// Info back quoted, with no spaces.
void TestProblems::answerStateLine() {
  ProblemsFixture fx;
  fx.write("program/CDROM/data/DK242_5.dat", {QStringLiteral(" x , 0 , 0 , 0 , 2 , True , False , False"),
                                              QStringLiteral("\"\",1,2,3,0,true,True,False")});
  fx.problems.ReadAnswerStates();
  QCOMPARE(fx.problems.state(0).Info, QStringLiteral("x"));
  QCOMPARE(fx.problems.state(0).KeyCount, 2);
  QVERIFY(fx.problems.state(0).Solved);
  QVERIFY(!fx.problems.state(1).Solved);  // "true" is not "True"
  QVERIFY(fx.problems.state(1).Tried);
  QCOMPARE(fx.problems.state(1).Info3, 3);
  QCOMPARE(Problems::stateLine(fx.problems.state(0)), QStringLiteral("\"x\",0,0,0,2,True,False,False"));
}

void TestProblems::searchOrder() {
  ProblemsFixture fx;
  fx.simpleKeys();
  // The work folder's states beat the program folder's, which beat the medium's.
  fx.states({1, 1, 1, 1, 1, 1, 1, 1}, "program/data");
  QDir().mkpath(fx.storage.WorkFolder());
  QStringList work(8, QStringLiteral("\"\",0,0,0,1,False,False,False"));
  work[0] = QStringLiteral("\"\",0,0,0,1,True,True,False");
  writeTextFile(fx.storage.WorkFolder() + QStringLiteral("/DK242_5.dat"), work);
  // A key beside the program beats the medium's.
  fx.write("program/data/DA242_5_2.dat", {QStringLiteral("9,futuu,False")});
  fx.open();
  QVERIFY(fx.problems.state(0).Solved);  // from the work folder's copy
  QVERIFY(!fx.problems.state(1).Solved);
  // The work folder's copy says field 0 is solved, but the field holds no answer, so no mark is
  // drawn.
  QVERIFY(!fx.page.marks[0]);  // yet an empty field is never marked
  fx.typeInto(1, QStringLiteral("9"));
  QVERIFY(fx.problems.IsAnswerCorrect(1));
}

// On opening, the installed state file supplies Info and KeyCount. The student's own file supplies
// only Solved and Tried. That is why field 0 reads "new" yet stays solved, and why field 3 gets
// two keys.
void TestProblems::marksAcrossSessions() {
  ProblemsFixture fx;
  fx.simpleKeys();
  // The installed file is newer: a new detail for field 0, two keys for field 3.
  QStringList installed(8, QStringLiteral("\"\",0,0,0,1,False,False,False"));
  installed[0] = QStringLiteral("\"new\",0,0,0,1,False,False,False");
  installed[3] = QStringLiteral("\"\",0,0,0,2,False,False,False");
  writeTextFile(fx.path("program/CDROM/data/DK242_5.dat"), installed);
  fx.key(4, QStringLiteral("_1"), {QStringLiteral("4,futuu,False")});
  fx.key(4, QStringLiteral("_2"), {QStringLiteral("z,futuu,False")});
  // What his last run left in his folder: 0 solved, 3 and 6 tried.
  QStringList own(8, QStringLiteral("\"old\",0,0,0,1,False,False,False"));
  own[0] = QStringLiteral("\"old\",0,0,0,1,True,True,False");
  own[3] = QStringLiteral("\"old\",0,0,0,1,False,True,False");
  own[6] = QStringLiteral("\"old\",0,0,0,1,False,True,False");
  writeTextFile(fx.storage.session().dataFolder + QStringLiteral("/data/DK242_5.dat"), own);
  fx.open();
  QCOMPARE(fx.problems.state(0).Info, QStringLiteral("new"));
  QVERIFY(fx.problems.state(0).Solved && fx.problems.state(0).Tried);
  QCOMPARE(fx.problems.state(3).KeyCount, 2);
  QVERIFY(fx.problems.state(3).Tried && !fx.problems.state(3).Solved);
  fx.typeInto(3, QStringLiteral("z"));
  QVERIFY(fx.problems.IsAnswerCorrect(3));  // the newer file's second key
  // The first commit of the run keeps what his folder said of the others.
  fx.typeInto(5, QStringLiteral("9"));
  fx.editor.setCurrentField(5);
  fx.problems.CommitAnswer();
  const QByteArray work = fx.bytes(fx.storage.WorkFolder() + QStringLiteral("/DK242_5.dat"));
  // The file is split on '\n' alone, so each line keeps its '\r'. The checks therefore use
  // startsWith.
  const QList<QByteArray> lines = work.split('\n');
  // The first commit writes every field's line into the work copy. The details come from the
  // installed file, and the flags come from his folder, so the "old" Info does not survive on any
  // line.
  QVERIFY2(lines.value(0).startsWith("\"new\",0,0,0,1,True,True,False"), work.constData());
  QVERIFY2(lines.value(3).startsWith("\"\",0,0,0,2,False,True,False"), work.constData());
  QVERIFY2(lines.value(5).startsWith("\"\",0,0,0,1,False,True,False"), work.constData());
  QVERIFY2(lines.value(6).startsWith("\"\",0,0,0,1,False,True,False"), work.constData());
  // The run's own copy wins over his folder's from then on.
  fx.problems.ReadAnswerStates();
  QVERIFY(fx.problems.state(5).Tried);
}

// LoadAnswerKeys shows one message and then throws ProgramEnded. The first block has no state file
// at all. The second removes the key file for field index 2, and the message ends with that file's
// name.
void TestProblems::missingFilesEnd() {
  {
    ProblemsFixture fx;
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, fx.problems.LoadAnswerKeys());
    QCOMPARE(fx.messages.texts(), QStringList{QStringLiteral("DKファイルがありません。")});
  }
  ProblemsFixture fx;
  fx.simpleKeys();
  QFile::remove(fx.path("program/CDROM/data/DA242_5_3.dat"));
  QVERIFY_THROWS_EXCEPTION(ProgramEnded, fx.problems.LoadAnswerKeys());
  QCOMPARE(
      fx.messages.texts(),
      QStringList{QStringLiteral("ＤＡファイルがありません。ＣＤ－ＲＯＭは正しいものが入っていますか？DA242_5_3.dat")});
}

// The saved record holds one line per cell: the character in the file's code page, a kind word and
// the exponent flag. Here the denominator is written "bunbo" and the numerator "bunsi".
void TestProblems::commitWritesFiles() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  fx.typeInto(0, QStringLiteral("[D]ソ[N]3"));
  fx.problems.CommitAnswer();
  const QString records = fx.storage.WorkRecordsFolder();
  QCOMPARE(fx.bytes(records + QStringLiteral("/Yk242_5_0_1.dat")),
           QByteArray("\x83\x5C,bunbo,False\r\n3,bunsi,False\r\n"));
  // What the student was told is kept beside the answer.
  QString problem;
  // Problems::readSavedMark reads the Ym file kept beside the Yk record. It fills problem when the
  // file cannot be read, and the check prints that text.
  const std::optional<Marking> mark = Problems::readSavedMark(records + QStringLiteral("/Ym242_5_0_1.dat"), &problem);
  QVERIFY2(mark, qPrintable(problem));
  QCOMPARE(mark->outcome, Outcome::Unreadable);
  QCOMPARE(mark->feedback, QStringLiteral("式として読めません：「ソ」は式には使えません。"));
  QCOMPARE(fx.page.feedback.size(), 1);
  QCOMPARE(fx.page.feedback[0].second.feedback, mark->feedback);
  // The counters file has one "question field count" line per field. That makes 4 lines for
  // questions 1 to 4, 8 for question 5's fields and 1 for question 6, so 13 lines in all. The only
  // count above 0 is "5 0 1", for field 0 of question 5.
  const QByteArray counters = fx.bytes(records + QStringLiteral("/YKNo_242.dat"));
  QCOMPARE(counters.count("\r\n"), 13);
  QVERIFY(counters.startsWith("1 0 0\r\n2 0 0\r\n3 0 0\r\n4 0 0\r\n5 0 1\r\n5 1 0\r\n"));
  QVERIFY(counters.endsWith("5 7 0\r\n6 0 0\r\n"));
  const QString states = fx.storage.WorkFolder() + QStringLiteral("/DK242_5.dat");
  QVERIFY(fx.bytes(states).startsWith("\"\",0,0,0,1,False,True,False\r\n"));
  QVERIFY(fileops::attributes(states).archiveOnly());
  // The counters come back at the next start.
  fx.problems.beginSession({QStringLiteral("1"), fx.storage.userRoot(),
                            layout::kStudentDiskLabel});  // read them from where they were written
  fx.problems.clearCounters();
  fx.problems.ReadCounters();
  QCOMPARE(fx.problems.SavedAnswerCount[0][5], 1);
}

// Committing an empty field still writes an empty record, counts it, sets Tried and clears any
// mark. It then moves the cursor to the next field.
void TestProblems::commitEmptyAndMoveOn() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  fx.page.marks[0] = true;
  fx.problems.CommitAnswer();  // field 0 is empty
  QCOMPARE(fx.bytes(fx.storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_0_1.dat")), QByteArray());
  QCOMPARE(fx.problems.SavedAnswerCount[0][5], 1);
  QVERIFY(!fx.page.marks[0]);
  QVERIFY(fx.problems.state(0).Tried);
  QCOMPARE(fx.editor.currentField(), 1);

  fx.typeInto(3, QStringLiteral("4"));
  fx.typeInto(4, QStringLiteral("12"));
  fx.editor.setCurrentField(3);
  fx.problems.CommitAnswer();
  QCOMPARE(fx.editor.currentField(), 4);
  QCOMPARE(fx.editor.caretNow().x, 70);  // field 4's cursor, after "12"
  QVERIFY(fx.page.marks[3]);
  QVERIFY(fx.problems.state(3).Solved);
  // Field 7 is the last field, so committing it leaves the cursor where it is.
  fx.editor.setCurrentField(7);
  fx.problems.CommitAnswer();
  QCOMPARE(fx.editor.currentField(), 7);
  // A wrong answer hides the mark but Solved stays.
  fx.editor.setCurrentField(3);
  fx.typeInto(3, QStringLiteral("5"));
  fx.editor.setCurrentField(3);
  fx.problems.CommitAnswer();
  QVERIFY(!fx.page.marks[3]);
  QVERIFY(fx.problems.state(3).Solved);
}

// The typed keys leave a blank cell waiting for input. CommitAnswer refuses while that holds: it
// only shows the message, with no count, no record and no mark change.
void TestProblems::commitRefusedWhileBlank() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  fx.typeInto(0, QStringLiteral("x[E]2[L][B]"));
  QVERIFY(fx.editor.blankPending());
  fx.problems.CommitAnswer();
  QCOMPARE(fx.messages.last(), QStringLiteral("いま消した部分に、何か数・文字などを、先に入力してください。"));
  QCOMPARE(fx.problems.SavedAnswerCount[0][5], 0);
  QVERIFY(!QFile::exists(fx.storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_0_1.dat")));
}

// simpleKeys gives field f the key f+1. The all-correct notice appears only once the eighth field
// is right. Committing an already correct answer while all are right shows it again, so the count
// reaches 2.
void TestProblems::allCorrectAfterEveryCommit() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  for (int f = 0; f < 8; ++f) {
    fx.typeInto(f, QString::number(f + 1));
    fx.editor.setCurrentField(f);
    fx.problems.CommitAnswer();
    QCOMPARE(fx.page.allCorrectShown, f == 7 ? 1 : 0);
  }
  fx.editor.setCurrentField(2);
  fx.problems.CommitAnswer();  // re-committing a correct answer
  QCOMPARE(fx.page.allCorrectShown, 2);
}

// current is the first field not marked after the restore, or 0 when all are. With answers 1, 2,
// 9… the first field not right is field 2.
void TestProblems::restore_data() {
  QTest::addColumn<QStringList>("saved");  // newest answer per field; "-" none
  QTest::addColumn<int>("current");
  QTest::addColumn<QString>("marks");
  QTest::newRow("first start") << QStringList(8, "-") << 0 << "00000000";
  QTest::newRow("0 and 1 right, 2 wrong") << QStringList{"1", "2", "9", "-", "-", "-", "-", "-"} << 2 << "11000000";
  QTest::newRow("all right") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << 0 << "11111111";
  QTest::newRow("wrong after right") << QStringList{"1", "2", "3", "4", "5", "6", "7", "1"} << 7 << "11111110";
}

void TestProblems::restore() {
  QFETCH(QStringList, saved);
  ProblemsFixture fx;
  fx.simpleKeys();
  for (int f = 0; f < 8; ++f) {
    if (saved[f] == u"-") continue;
    // Older answers in the student's folder; the newest, number 2, too.
    writeTextFile(fx.storage.session().dataFolder + QStringLiteral("/kaitou/") + layout::savedAnswerName(5, f, 1),
                  {QStringLiteral("z,futuu,False")});
    writeTextFile(fx.storage.session().dataFolder + QStringLiteral("/kaitou/") + layout::savedAnswerName(5, f, 2),
                  {saved[f] + QStringLiteral(",futuu,False")});
    fx.problems.SavedAnswerCount[f][5] = 2;
  }
  fx.open();
  QTEST(fx.editor.currentField(), "current");
  QString marks;
  for (bool m : fx.page.marks) marks += m ? u'1' : u'0';
  QTEST(marks, "marks");
  QVERIFY(fx.editor.caretEnabled());
}

// Three commits give field 4 the saved answers 1 to 3, namely "9", "5" and "8". Field 4's key is
// "5", so only the second step is marked.
void TestProblems::historySteps() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  for (const char* answer : {"9", "5", "8"}) {
    fx.typeInto(4, QString::fromLatin1(answer));
    fx.editor.loadAnswer(4, {{QString::fromLatin1(answer), CellKind::Normal, false}});
    fx.editor.setCurrentField(4);
    fx.problems.CommitAnswer();
  }
  // A saved answer in both places is read from the work folder.
  writeTextFile(fx.storage.session().dataFolder + QStringLiteral("/kaitou/Yk242_5_4_1.dat"),
                {QStringLiteral("7,futuu,False")});
  fx.editor.setCurrentField(4);
  // Each ShowAnswerHistory shows the answer at HistoryStep, captions it "経過 n" and then advances
  // the step.
  fx.problems.HistoryStep[4][5] = 1;
  const char* expected[] = {"9", "5", "8"};
  for (int press = 1; press <= 3; ++press) {
    fx.problems.ShowAnswerHistory();
    QCOMPARE(fx.page.historyCaption, QStringLiteral("経過 %1").arg(press));
    QCOMPARE(fx.editor.answer(4).first().Char, QString::fromLatin1(expected[press - 1]));
    QCOMPARE(fx.page.marks[4], press == 2);
  }
  fx.problems.ShowAnswerHistory();  // past the newest: nothing changes
  QCOMPARE(fx.page.historyCaption, QStringLiteral("経過 3"));
  QCOMPARE(fx.editor.answer(4).first().Char, QStringLiteral("8"));
  QCOMPARE(fx.page.historyColours.last(), 0xC0C0C0u);
  // Setting the step back to 1 starts the history over from the oldest answer.
  fx.problems.HistoryStep[4][5] = 1;  // what a click on the field does
  fx.problems.ShowAnswerHistory();
  QCOMPARE(fx.editor.answer(4).first().Char, QStringLiteral("9"));
}

void TestProblems::resetAndNumbering() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  fx.typeInto(0, QStringLiteral("1"));
  fx.editor.setCurrentField(0);
  fx.problems.CommitAnswer();
  fx.typeInto(1, QStringLiteral("2"));
  fx.editor.setCurrentField(1);
  fx.problems.CommitAnswer();
  // The fake message box answers the reset question with the queued answer. After "No", no
  // counter, mark or field content may change.
  fx.messages.answers = {MsgAnswer::No};
  fx.problems.ResetAnswers();
  QCOMPARE(fx.messages.last(), QStringLiteral("今までの解答を全て削除して、\r\n最初の状態にしてもよろしいですか？"));
  QCOMPARE(fx.messages.shown.last().icon, MsgIcon::Warning);
  QCOMPARE(fx.problems.SavedAnswerCount[0][5], 1);
  QVERIFY(fx.page.marks[0]);
  QCOMPARE(fx.editor.answer(1).size(), 1);

  fx.messages.answers = {MsgAnswer::Yes};
  fx.problems.ResetAnswers();
  QCOMPARE(fx.problems.SavedAnswerCount[0][5], 0);
  QVERIFY(!fx.page.marks[0]);
  QVERIFY(!fx.problems.state(0).Solved);
  QVERIFY(fx.editor.answer(1).isEmpty());
  QCOMPARE(fx.editor.currentField(), 0);
  QCOMPARE(fx.page.cleared.size(), 8);
  // The old saved answers stay, untouched: numbering goes on after them.
  QVERIFY(QFile::exists(fx.storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_1_1.dat")));
  fx.typeInto(0, QStringLiteral("x"));
  fx.editor.setCurrentField(0);
  fx.problems.CommitAnswer();
  QCOMPARE(fx.bytes(fx.storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_0_1.dat")),
           QByteArray("1,futuu,False\r\n"));
  QCOMPARE(fx.bytes(fx.storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_0_2.dat")),
           QByteArray("x,futuu,False\r\n"));
  const QByteArray counters = fx.bytes(fx.storage.WorkRecordsFolder() + QStringLiteral("/YKNo_242.dat"));
  QVERIFY(counters.contains("5 0 2\r\n5 1 0\r\n"));
  // At the next start the reset holds: field 1 shows nothing, and nothing is
  // reported about its counter of 0 beside its older answer.
  fx.problems.beginSession({QStringLiteral("1"), fx.storage.userRoot(),
                            layout::kStudentDiskLabel});  // his folder is where the work was written
  fx.messages.shown.clear();
  fx.problems.clearCounters();
  fx.problems.ReadCounters();
  QCOMPARE(fx.problems.SavedAnswerCount[0][5], 2);
  QCOMPARE(fx.problems.SavedAnswerCount[1][5], 0);
  QVERIFY(fx.problems.fileProblems().isEmpty());
}

// Whether the counters file is trusted depends on its content and on its time against the saved
// answers. Answer n holds the digit n+1, so restoring answer 3 shows "4". Example: "low" says 1
// for field 0 while answers 1 to 3 exist, so it is reported, and field 0 still shows "4". "zero"
// is older than the answers and is reported as stale. The same zeros written after the answers are
// "after a reset" and are obeyed.
void TestProblems::countersNeverOverwrite_data() {
  // The counters file in the student's folder as found at the start; field 0
  // has saved answers 1 to 3 there, field 2 answers 1 and 2.
  QTest::addColumn<QByteArray>("counters");  // "-": no file
  QTest::addColumn<bool>("older");           // last written before the saved answers
  QTest::addColumn<bool>("reported");
  QTest::addColumn<QString>("shown");  // field 0 after the start
  const QByteArray zero = "5 0 0\r\n5 1 0\r\n5 2 0\r\n";
  QTest::newRow("lost") << QByteArray("-") << false << true << "4";
  QTest::newRow("empty") << QByteArray() << false << true << "4";
  QTest::newRow("blank lines") << QByteArray("\r\n\r\n") << true << true << "4";
  QTest::newRow("zero") << zero << true << true << "4";
  QTest::newRow("garbage") << QByteArray("\xff\xfe garbage\x81") << false << true << "4";
  QTest::newRow("low") << QByteArray("5 0 1\r\n5 2 1\r\n") << true << true << "4";
  QTest::newRow("right") << QByteArray("5 0 3\r\n5 2 2\r\n") << false << false << "4";
  // A reset (by this or an earlier version) sets the counters to 0 after the
  // answers: they are not shown again, nor numbered again.
  QTest::newRow("after a reset") << zero << false << false << "";
}

void TestProblems::countersNeverOverwrite() {
  QFETCH(QByteArray, counters);
  QFETCH(bool, older);
  QFETCH(bool, reported);
  QFETCH(QString, shown);
  ProblemsFixture fx;
  fx.simpleKeys();
  const QString kaitou = fx.storage.session().dataFolder + QStringLiteral("/kaitou/");
  QMap<QString, QByteArray> before;
  for (auto [f, n] : {std::pair{0, 1}, {0, 2}, {0, 3}, {2, 1}, {2, 2}}) {
    const QString name = layout::savedAnswerName(5, f, n);
    writeTextFile(kaitou + name, {QStringLiteral("%1,futuu,False").arg(n + 1)});
    QFile file(kaitou + name);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The answers are dated 100 s back, so the counters file can be dated 200 s back (older) or
    // now (newer).
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-100), QFileDevice::FileModificationTime));
    before[name] = fx.bytes(kaitou + name);
  }
  const QString countersPath = kaitou + QStringLiteral("YKNo_242.dat");
  if (counters != "-") {
    QFile file(countersPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(counters);
    file.flush();
    QVERIFY(
        file.setFileTime(QDateTime::currentDateTime().addSecs(older ? -200 : 0), QFileDevice::FileModificationTime));
  }
  fx.problems.clearCounters();
  fx.problems.ReadCounters();
  fx.open();
  // The newest answer is shown; the file is named once, or not at all.
  QString text;
  for (const CellContent& c : fx.editor.answer(0)) text += c.Char;
  QCOMPARE(text, shown);
  QCOMPARE(fx.messages.texts().join(u'\n').count(countersPath), reported ? 1 : 0);
  // A saved answer of field 0 left in the work folder by a run the counters
  // never knew of (number 4): the commits take the numbers after it.
  QDir().mkpath(fx.storage.WorkRecordsFolder());
  writeTextFile(fx.storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_0_4.dat"), {QStringLiteral("w,futuu,False")});
  for (int f : {0, 2, 0}) {
    // The field is emptied first, so each record saves just the single cell "x".
    fx.editor.loadAnswer(f, {});
    fx.typeInto(f, QStringLiteral("x"));
    fx.editor.setCurrentField(f);
    fx.problems.CommitAnswer();
  }
  const QString work = fx.storage.WorkRecordsFolder() + u'/';
  QCOMPARE(fx.bytes(work + QStringLiteral("Yk242_5_0_4.dat")), QByteArray("w,futuu,False\r\n"));
  for (const QString& name :
       {QStringLiteral("Yk242_5_0_5.dat"), QStringLiteral("Yk242_5_0_6.dat"), QStringLiteral("Yk242_5_2_3.dat")})
    QCOMPARE(fx.bytes(work + name), QByteArray("x,futuu,False\r\n"));
  QCOMPARE(fx.problems.SavedAnswerCount[0][5], 6);
  QCOMPARE(fx.problems.SavedAnswerCount[2][5], 3);
  // The student's folder keeps every answer unchanged. None of its numbers is written again into
  // the work folder.
  for (auto it = before.begin(); it != before.end(); ++it) {
    QCOMPARE(fx.bytes(kaitou + it.key()), it.value());
    QVERIFY(!QFile::exists(work + it.key()));  // nothing of the older numbers written again
  }
}

void TestProblems::commitReportsWriteFailure() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  // The user root is moved onto a read-only mount, so the commit's writes fail. The test is
  // skipped where no such mount can be made.
  TmpfsMount ro = TmpfsMount::readOnly(fx.path("ro"));
  if (!ro.mounted()) QSKIP("cannot mount a read-only tmpfs here");
  fx.storage.setUpUserRoot(ro.path());
  fx.typeInto(0, QStringLiteral("1"));
  fx.editor.setCurrentField(0);
  fx.problems.CommitAnswer();
  // The mount is taken down before the checks, so a failed check cannot leave it mounted.
  ro.unmount();
  QVERIFY(fx.messages.last().startsWith(QStringLiteral("解答をファイルに保存できませんでした。")));
  QCOMPARE(fx.messages.shown.last().icon, MsgIcon::Warning);
  // A failed write still marks the field and moves on to the next field. Only the warning tells
  // the student that nothing was saved.
  QVERIFY(fx.page.marks[0]);  // still marked on screen
  QCOMPARE(fx.editor.currentField(), 1);
}

// A commit keeps the field's undo steps; an answer loaded at opening or by
// "経過", and the reset, end them.
void TestProblems::onePageLeftSaysWhatWasSaved() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  // A 64 KiB tmpfs as the user root. The first commit creates the work folders and counters while
  // there is still room, so nothing is said.
  TmpfsMount disk(fx.path("small"), QStringLiteral("size=64k"));
  if (!disk.mounted()) QSKIP("cannot mount a tmpfs here");
  fx.storage.setUpUserRoot(disk.path());
  fx.typeInto(0, QStringLiteral("1"));
  fx.editor.setCurrentField(0);
  fx.problems.CommitAnswer();  // the work folders, their owner, the counters and marks
  QVERIFY(fx.messages.shown.isEmpty());
  // Fill the disk, then free exactly one page: room for the saved answer only.
  {
    QFile filler(disk.path() + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // Writes 4096-byte blocks until a write or flush fails, which leaves the disk full.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    // Truncates to a whole number of pages, one page below the last full page boundary. Example: a
    // 53000-byte filler has 3848 bytes past 12 pages, so it is cut to 53000 − 4096 − 3848 = 45056
    // bytes, 11 pages.
    QVERIFY(filler.resize(filler.size() - 4096 - filler.size() % 4096));
  }
  fx.typeInto(1, QStringLiteral("2"));
  fx.editor.setCurrentField(1);
  // The saved answer still fits, but the later files do not. The one message must name the saved
  // answer's file.
  fx.problems.CommitAnswer();
  const QString saved = fx.storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_1_1.dat");
  QCOMPARE(fx.bytes(saved), QByteArray("2,futuu,False\r\n"));
  QVERIFY2(fx.messages.last().startsWith(QStringLiteral("解答は次のファイルに保存しました。\n") + saved),
           qPrintable(fx.messages.last()));
  QCOMPARE(fx.messages.shown.size(), 1);
}

// Field 0 is typed in before opening. The restored answer "7" then replaces it, and undo cannot
// bring "12" back.
void TestProblems::undoAcrossRecords() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.page.prepareFields();
  fx.typeInto(0, QStringLiteral("12"));
  writeTextFile(fx.storage.session().dataFolder + QStringLiteral("/kaitou/Yk242_5_0_1.dat"),
                {QStringLiteral("7,futuu,False")});
  fx.problems.SavedAnswerCount[0][5] = 1;
  fx.open();
  fx.typeInto(0, QStringLiteral("[Z]"));  // the restored answer stays
  QCOMPARE(fx.editor.answer(0).size(), 1);
  QCOMPARE(fx.editor.answer(0).first().Char, QStringLiteral("7"));

  // A commit keeps the field's undo steps. Undo drops the "4", and redo brings it back.
  fx.typeInto(1, QStringLiteral("34"));
  fx.problems.CommitAnswer();
  fx.typeInto(1, QStringLiteral("[Z]"));
  QCOMPARE(fx.editor.answer(1).size(), 1);  // undone after writing
  fx.typeInto(1, QStringLiteral("[Y]"));
  QCOMPARE(fx.editor.answer(1).size(), 2);

  fx.problems.HistoryStep[1][5] = 1;
  fx.typeInto(1, QStringLiteral("5"));
  // Loading a saved answer through the history ends the field's undo steps. Undo then leaves the
  // loaded "34" as it is.
  fx.problems.ShowAnswerHistory();
  QCOMPARE(fx.editor.history().undoSteps(1), 0);
  fx.typeInto(1, QStringLiteral("[Z]"));
  QCOMPARE(fx.editor.answer(1).size(), 2);  // "34" as saved

  fx.typeInto(2, QStringLiteral("8"));
  // ResetAnswers ends the undo steps of all eight fields, not only those that were written.
  fx.problems.ResetAnswers();
  for (int f = 0; f <= 7; ++f) QCOMPARE(fx.editor.history().undoSteps(f), 0);
}

// Each row damages one file. The fields listed lose their keys, and every other field must still
// accept its own right answer.
void TestProblems::damagedFiles_data() {
  // Which file is damaged and how; the fields whose right answer ("1" to
  // "8") must then not be marked correct (they have no key left).
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QList<int>>("unmarked");
  const QByteArray good = "\"\",0,0,0,1,False,False,False\r\n";
  const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7};
  const QString states = QStringLiteral("program/CDROM/data/DK242_5.dat");
  QTest::newRow("state file empty") << states << QByteArray() << all;
  QTest::newRow("state file garbage") << states << QByteArray("\x81\x82zz\x00\xff") << all;
  // Three whole lines and a cut one. Fields 3 to 7 have no usable line, so they have no key;
  // fields 0 to 2 keep theirs.
  QTest::newRow("state file cut short") << states << good.repeated(3) + "\"\",0,0,0,1,Tr" << QList<int>{3, 4, 5, 6, 7};
  // A key count of -1 or 11 is refused for that field only, while the other seven lines still
  // load.
  QTest::newRow("key count -1") << states << "\"\",0,0,0,-1,False,False,False\r\n" + good.repeated(7) << QList<int>{0};
  QTest::newRow("key count 11") << states << good + "\"\",0,0,0,11,False,False,False\r\n" + good.repeated(6)
                                << QList<int>{1};
  QTest::newRow("key count not a number")
      << states << good.repeated(2) + "\"\",0,0,0,x,False,False,False\r\n" + good.repeated(5) << QList<int>{2};
  // 20 << 20 is 20 971 520 bytes of one line with no line end.
  QTest::newRow("20 MB line") << states << QByteArray(20 << 20, 'x') << all;
  QTest::newRow("key file empty") << "program/CDROM/data/DA242_5_4.dat" << QByteArray() << QList<int>{3};
  QTest::newRow("key of unknown kind") << "program/CDROM/data/DA242_5_5.dat" << QByteArray("5,weird,False\r\n")
                                       << QList<int>{4};
  QTest::newRow("key line cut short") << "program/CDROM/data/DA242_5_6.dat" << QByteArray("6,futuu\r\n")
                                      << QList<int>{5};
  QTest::newRow("key file a FIFO") << "program/CDROM/data/DA242_5_8.dat" << QByteArray("fifo") << QList<int>{7};
  // A damaged marking rule: the field marks cell for cell, as content
  // without rules does, and the line is named.
  QTest::newRow("rule word unknown") << "program/CDROM/data/DR242_5.dat" << QByteArray("form\r\nsloppy\r\n")
                                     << QList<int>{};
  QTest::newRow("rule line with two words")
      << "program/CDROM/data/DR242_5.dat" << QByteArray("form,value\r\n") << QList<int>{};
  QTest::newRow("rule file a FIFO") << "program/CDROM/data/DR242_5.dat" << QByteArray("fifo") << QList<int>{};
  // The length argument keeps the leading NUL. Without it the array would be built from a C string
  // and would end before the NUL.
  QTest::newRow("key holding a NUL") << "program/CDROM/data/DA242_5_7.dat" << QByteArray("\x00,futuu,False\r\n", 15)
                                     << QList<int>{6};
}

void TestProblems::damagedFiles() {
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QList<int>, unmarked);
  ProblemsFixture fx;
  fx.simpleKeys();
  const QString path = fx.dir.filePath(file);
  // The file is removed first, so putFileOfKind can create it anew as the kind the row asks for.
  QFile::remove(path);
  QVERIFY(putFileOfKind(path, content));
  fx.open();
  // Said, naming the file, in one message.
  QVERIFY2(!fx.messages.shown.isEmpty(), "nothing was said");
  QVERIFY2(fx.messages.last().contains(path), qPrintable(fx.messages.last()));
  for (int f = 0; f <= 7; ++f) {
    QVERIFY2(!fx.page.marks[f], "a mark on a field never answered");
    fx.typeInto(f, QString::number(f + 1));
    QCOMPARE(fx.problems.IsAnswerCorrect(f), !unmarked.contains(f));
  }
}

// The state file flags fields 0 and 2 as solved, counted from 0. Only field 2 has a saved right
// answer ("3", with the counter "5 2 1"). A Solved flag alone therefore draws no mark.
void TestProblems::solvedStateMarksNoEmptyField() {
  // An installed answer-state file that says fields 1 and 3 are solved, and
  // a saved right answer in field 3 only: the mark stands beside field 3
  // alone.
  ProblemsFixture fx;
  fx.simpleKeys();
  QStringList lines;
  for (int f = 0; f < 8; ++f)
    lines << QStringLiteral("\"\",0,0,0,1,%1,False,False")
                 .arg(f == 0 || f == 2 ? QStringLiteral("True") : QStringLiteral("False"));
  fx.write("program/CDROM/data/DK242_5.dat", lines);
  fx.write("root/d1/kaitou/Yk242_5_2_1.dat", {QStringLiteral("3,futuu,False")});
  fx.write("root/d1/kaitou/YKNo_242.dat", {QStringLiteral("5 2 1")});
  fx.problems.clearCounters();
  fx.problems.ReadCounters();
  fx.open();
  for (int f = 0; f < 8; ++f) QVERIFY2(fx.page.marks[f] == (f == 2), qPrintable(QString::number(f)));
}

// In each row either field 0's only saved answer or the counters file is damaged. In every row the
// next commit still numbers after the existing answer 1, so it gets 2.
void TestProblems::damagedRecords_data() {
  // Field 0's saved answer 1 or the counters, damaged; what field 0 shows
  // after the restore, and the number its next commit gets.
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("next");
  const QString answer = QStringLiteral("root/d1/kaitou/Yk242_5_0_1.dat");
  const QString counters = QStringLiteral("root/d1/kaitou/YKNo_242.dat");
  // A cell 5 << 20 bytes long makes the whole answer unreadable, so field 0 shows nothing.
  QTest::newRow("5 MB character") << answer << "1,futuu,False\r\n" + QByteArray(5 << 20, 'x') + ",futuu,False\r\n"
                                  << "" << 2;
  // Reading stops at the first bad line. The good third line after it is dropped, and only "1" is
  // shown.
  QTest::newRow("unknown kind") << answer << QByteArray("1,futuu,False\r\n2,upside,False\r\n3,futuu,False\r\n") << "1"
                                << 2;
  QTest::newRow("line cut short") << answer << QByteArray("1,futuu,False\r\n2,fu") << "1" << 2;
  QTest::newRow("quote typed by an older version")
      << answer << QByteArray("1,futuu,False\r\n\",futuu,False\r\n") << "1" << 2;
  // The length 30 keeps the NUL inside the byte array.
  QTest::newRow("NUL in a saved answer") << answer << QByteArray("1,futuu,False\r\n\x00,futuu,False\r\n", 30) << "1"
                                         << 2;
  QTest::newRow("folder for the answer") << answer << QByteArray("folder") << "" << 2;
  // 2147483647 is the largest int, so the next number after it would overflow. The counter is
  // refused, and the existing answer 1 is restored and numbered after.
  QTest::newRow("counter at the top of int") << counters << QByteArray("5 0 2147483647\r\n") << "1" << 2;
  QTest::newRow("counters garbage") << counters << QByteArray("\xff\xfe garbage") << "1" << 2;
}

void TestProblems::damagedRecords() {
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QString, shown);
  QFETCH(int, next);
  ProblemsFixture fx;
  fx.simpleKeys();
  // Both files start valid; the row then replaces one of them.
  fx.write("root/d1/kaitou/Yk242_5_0_1.dat", {QStringLiteral("1,futuu,False")});
  fx.write("root/d1/kaitou/YKNo_242.dat", {QStringLiteral("5 0 1")});
  const QString path = fx.dir.filePath(file);
  QFile::remove(path);
  if (content == "folder") {
    QDir().mkpath(path);
  } else {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  fx.problems.clearCounters();
  fx.problems.ReadCounters();
  fx.open();
  QString text;
  for (const CellContent& c : fx.editor.answer(0)) text += c.Char;
  QCOMPARE(text, shown);
  // Whatever the damage, some message must name the damaged file's path.
  QVERIFY2(fx.messages.texts().join(u' ').contains(path), qPrintable(fx.messages.texts().join(u'\n')));
  fx.editor.setCurrentField(0);
  fx.problems.CommitAnswer();
  QCOMPARE(fx.problems.SavedAnswerCount[0][5], next);
  QVERIFY(QFile::exists(fx.storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_0_%1.dat").arg(next)));
}

void TestProblems::infoWithQuoteRoundTrips() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  // Info with quotes and a comma has to survive being quoted on write and split on read.
  fx.problems.state(0).Info = QStringLiteral("ＣＰ \"直線\", y=x");
  QVERIFY(fx.problems.WriteAnswerStates());
  // Read back from the file as written (the details of a question come from
  // the installed file, which is this one for an installation made so).
  const QString work = fx.storage.WorkFolder() + QStringLiteral("/DK242_5.dat");
  // The file is moved into the program folder, which is where ReadAnswerStates takes Info from. No
  // work copy is left to read instead.
  QVERIFY(QFile::rename(work, fx.path("program/data/DK242_5.dat")));
  fx.problems.state(0).Info.clear();
  fx.problems.ReadAnswerStates();
  QCOMPARE(fx.problems.state(0).Info, QStringLiteral("ＣＰ \"直線\", y=x"));
  QCOMPARE(fx.problems.state(0).KeyCount, 1);
  QVERIFY(fx.problems.fileProblems().isEmpty());
}

// Saving is stopped, and the session is restarted so that Problems sees the empty folders.
void TestProblems::noPlaceToSave() {
  ProblemsFixture fx;
  fx.simpleKeys();
  fx.open();
  fx.storage.stopSaving();
  fx.problems.beginSession(fx.storage.session());
  fx.typeInto(0, QStringLiteral("1"));
  fx.editor.setCurrentField(0);
  fx.problems.CommitAnswer();
  // Marked all the same; nothing written anywhere, nothing said again.
  QVERIFY(fx.page.marks[0]);
  QVERIFY(fx.messages.shown.isEmpty());
  QVERIFY(fx.storage.WorkFolder().isEmpty());
  // A path built from an empty folder name would start at the filesystem root. These two checks
  // show that no such file or folder was made there.
  QVERIFY(!QFileInfo::exists(QStringLiteral("/kaitou/Yk242_5_0_1.dat")));
  QVERIFY(!QFileInfo::exists(QStringLiteral("/KWOTemp")));
}

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestProblems)
#include "tst_problems.moc"
