// The class report: three students' folders read, marked with the bundled
// keys, written as CSV, as text and as a PDF, by the library and by the
// real program; the folders are never changed.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/textfile.h"
#include "problems/problems.h"
#include "report/classreport.h"
#include "report/reportcommand.h"
#include "report/reportpdf.h"
#include "storage/layout.h"
#include "storage/worksession.h"

namespace {
// A saved answer in a short notation: "{3/2}" a stacked fraction (numerator
// 3 over 2), "^2" an exponent, any other character a normal cell.
QStringList answer(const QString& s) {
  QStringList lines;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == u'{') {
      const int slash = s.indexOf(u'/', i), close = s.indexOf(u'}', i);
      for (QChar c : s.mid(slash + 1, close - slash - 1)) lines << QStringLiteral("%1,bunbo,False").arg(c);
      for (QChar c : s.mid(i + 1, slash - i - 1)) lines << QStringLiteral("%1,bunsi,False").arg(c);
      i = close;
    } else if (s[i] == u'^') {
      lines << QStringLiteral("%1,futuu,True").arg(s[++i]);
    } else {
      lines << QStringLiteral("%1,futuu,False").arg(s[i]);
    }
  }
  return lines;
}

const QDateTime kBase(QDate(2026, 6, 1), QTime(10, 0, 0));

// Every file and folder below root with its content, size and time.
QByteArray fingerprint(const QString& root) {
  QStringList entries;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    QString line = path + u' ' + QString::number(info.size()) + u' ' +
                   QString::number(info.lastModified().toMSecsSinceEpoch()) + u' ' +
                   QString::number(int(info.permissions()));
    if (info.isFile()) {
      QFile f(path);
      if (f.open(QIODevice::ReadOnly))
        line += u' ' + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    entries << line;
  }
  entries.sort();
  return QCryptographicHash::hash(entries.join(u'\n').toUtf8(), QCryptographicHash::Sha256);
}

// A class folder: d101 answered everything correctly (field 0 at the third
// try), d7 has wrong, empty and unanswered fields and an answer left from
// before a reset, d12 has a damaged counters file and a saved answer that
// cannot be read.
struct ClassFixture {
  QTemporaryDir dir;
  QString root() const { return dir.filePath(QStringLiteral("class")); }
  QString student(const QString& number) const { return root() + QStringLiteral("/d") + number; }

  void save(const QString& number, int field, int n, const QStringList& lines) const {
    const QString path = student(number) + QStringLiteral("/kaitou/Yk242_5_%1_%2.dat").arg(field).arg(n);
    QVERIFY(writeTextFile(path, lines));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(kBase.addSecs(field * 60 + n), QFileDevice::FileModificationTime));
  }
  void counters(const QString& number, const QMap<int, QString>& page5) const {
    QStringList lines;
    for (int p = 1; p <= 6; ++p)
      for (int f = 0; f <= (p == 5 ? 7 : 0); ++f)
        if (p != 5)
          lines << QStringLiteral("%1 %2 0").arg(p).arg(f);
        else if (page5.contains(f))
          lines << page5[f];
        else
          lines << QStringLiteral("5 %1 0").arg(f);
    QVERIFY(writeTextFile(student(number) + QStringLiteral("/kaitou/YKNo_242.dat"), lines));
  }

  ClassFixture() {
    for (const char* n : {"101", "7", "12"})
      for (const char* sub : {"data", "kaitou", "Version"})
        QDir().mkpath(student(QString::fromLatin1(n)) + u'/' + QString::fromLatin1(sub));
    const QString right[8] = {QStringLiteral("-{3/2}x+3"), QStringLiteral("0"),    QStringLiteral("1"),
                              QStringLiteral("7"),         QStringLiteral("x+1"),  QStringLiteral("-{5/3}x+5"),
                              QStringLiteral("{3/2}"),     QStringLiteral("{5/2}")};
    save("101", 0, 1, answer("x"));
    save("101", 0, 2, answer("-{3/2}x+4"));
    save("101", 0, 3, answer(right[0]));
    for (int f = 1; f < 8; ++f) save("101", f, 1, answer(right[f]));
    counters("101", {{0, "5 0 3"},
                     {1, "5 1 1"},
                     {2, "5 2 1"},
                     {3, "5 3 1"},
                     {4, "5 4 1"},
                     {5, "5 5 1"},
                     {6, "5 6 1"},
                     {7, "5 7 1"}});

    save("7", 0, 1, answer("4-{3/2}x"));  // the same mistake as 101's second answer, in another form
    save("7", 1, 1, answer("0"));
    save("7", 1, 2, answer("2"));
    save("7", 2, 1, {});           // an empty answer written
    save("7", 3, 1, answer("7"));  // left from before a reset: not counted
    save("7", 4, 1, answer("x+1"));
    save("7", 6, 1, answer("x^2|"));  // not an expression (a typed comma is stored as "|")
    counters("7", {{0, "5 0 1"}, {1, "5 1 2"}, {2, "5 2 1"}, {4, "5 4 1"}, {6, "5 6 1"}});

    save("12", 0, 1, answer("x+1"));
    save("12", 0, 2, answer(right[0]));
    save("12", 5, 1, {QStringLiteral("x,zzz,False")});  // cannot be read
    save("12", 6, 1, answer(right[6]));
    QStringList damaged = {QStringLiteral("1 0 0"), QStringLiteral("5 0 2"), QStringLiteral("5 5 zz")};
    QVERIFY(writeTextFile(student("12") + QStringLiteral("/kaitou/YKNo_242.dat"), damaged));
  }
};

QStringList csvLines(const QByteArray& bytes) { return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n")); }

// Runs the program without a display; `report` puts "--report" first.
int runProgram(const QStringList& args, QByteArray* out, QByteArray* err, bool report = true) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ICHIJI), (report ? QStringList{QStringLiteral("--report")} : QStringList()) + args);
  if (!p.waitForFinished(60000)) return -1;
  *out = p.readAllStandardOutput();
  *err = p.readAllStandardError();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
}  // namespace

class TestReport : public QObject {
  Q_OBJECT
  report::Environment env_{QStringLiteral(KWO_CONTENT_DIR), {}, nullptr};

 private slots:
  void csvRowByRow();
  void summaries();
  void damagedFilesReportedAndSkipped();
  void outcomesAndFrequentWrongAnswers();
  void csvValuesQuoted_data();
  void csvValuesQuoted();
  void commandLine_data();
  void commandLine();
  void folderForms();
  void liveSharedFolder();
  void namesAsTheProgramReadsThem_data();
  void namesAsTheProgramReadsThem();
  void realProgramWithoutDisplay();
  void programUsageAndVersion_data();
  void programUsageAndVersion();
};

void TestReport::csvRowByRow() {
  ClassFixture fx;
  report::AnswerKeys keys(env_.programFolder, nullptr);
  QVERIFY2(keys.loaded(), qPrintable(keys.problem()));
  const QByteArray bytes = report::csv(report::readClass(fx.root(), keys), false);
  QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
  QVERIFY(!bytes.mid(3).replace("\r\n", "").contains('\n'));
  const QString t = QStringLiteral("2026/06/01 10:%1:%2");
  auto at = [&](int field, int n) { return t.arg(field, 2, 10, QChar(u'0')).arg(n, 2, 10, QChar(u'0')); };
  // After the date: how the newest answer was marked, then the field's
  // answers by outcome (right, other form, upside down, sign, intercept,
  // slope, exchanged, not a number, other, empty, unreadable, undecided).
  auto marks = [](const char* last, std::initializer_list<int> counts) {
    QString out = u',' + QString::fromUtf8(last);
    for (int n : counts) out += u',' + QString::number(n);
    return out + QStringLiteral(",0");  // nothing in progress
  };
  const QString none = marks("", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const QString right1 = marks("正解", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const QStringList expected = {
      QStringLiteral(
          "生徒番号,問題・解答欄,取り組み,正解,解答の数,最後の解答,最後の解答の日時（ファイルの日時）,最後の解答の結果,"
          "正解,値は正しいが形が違う,傾きの分母と分子が逆,傾きの符号が違う,切片が違う,傾きが違う,"
          "傾きと切片が入れかわり,数で答えていない,その他の誤り,空欄,式として読めない,確かめられない,"
          "書き込み中（まだ生徒のフォルダーにない解答）"),
      QStringLiteral("7,（１）直線ＣＰの式,1,0,1,4−3/2x,") + at(0, 1) +
          marks("切片が違う", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
      QStringLiteral("7,（２）ｍ,1,0,2,2,") + at(1, 2) + marks("その他の誤り", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}),
      // An empty answer: not tried, not an answer, counted apart.
      QStringLiteral("7,（３）ｂの範囲（左）,0,0,0,,") + at(2, 1) + marks("空欄", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}),
      QStringLiteral("7,（３）ｂの範囲（右）,0,0,0,,") + none,
      QStringLiteral("7,（４）直線（ａ）,1,1,1,x+1,") + at(4, 1) + right1,
      QStringLiteral("7,（４）直線（ｂ）,0,0,0,,") + none,
      QStringLiteral("7,（４）交点Ｐのｘ座標,1,0,1,\"x^2,\",") + at(6, 1) +
          marks("式として読めない", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}),
      QStringLiteral("7,（４）交点Ｐのｙ座標,0,0,0,,") + none,
      QStringLiteral("12,（１）直線ＣＰの式,1,1,2,−3/2x+3,") + at(0, 2) +
          marks("正解", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}),
      QStringLiteral("12,（２）ｍ,0,0,0,,") + none,
      QStringLiteral("12,（３）ｂの範囲（左）,0,0,0,,") + none,
      QStringLiteral("12,（３）ｂの範囲（右）,0,0,0,,") + none,
      QStringLiteral("12,（４）直線（ａ）,0,0,0,,") + none,
      QStringLiteral("12,（４）直線（ｂ）,1,0,1,,") + at(5, 1) + none,
      QStringLiteral("12,（４）交点Ｐのｘ座標,1,1,1,3/2,") + at(6, 1) + right1,
      QStringLiteral("12,（４）交点Ｐのｙ座標,0,0,0,,") + none,
      QStringLiteral("101,（１）直線ＣＰの式,1,1,3,−3/2x+3,") + at(0, 3) +
          marks("正解", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}),
      QStringLiteral("101,（２）ｍ,1,1,1,0,") + at(1, 1) + right1,
      QStringLiteral("101,（３）ｂの範囲（左）,1,1,1,1,") + at(2, 1) + right1,
      QStringLiteral("101,（３）ｂの範囲（右）,1,1,1,7,") + at(3, 1) + right1,
      QStringLiteral("101,（４）直線（ａ）,1,1,1,x+1,") + at(4, 1) + right1,
      QStringLiteral("101,（４）直線（ｂ）,1,1,1,−5/3x+5,") + at(5, 1) + right1,
      QStringLiteral("101,（４）交点Ｐのｘ座標,1,1,1,3/2,") + at(6, 1) + right1,
      QStringLiteral("101,（４）交点Ｐのｙ座標,1,1,1,5/2,") + at(7, 1) + right1,
      QString(),
  };
  const QStringList lines = csvLines(bytes).mid(0, expected.size());
  for (int i = 0; i < std::min(lines.size(), expected.size()); ++i) QCOMPARE(lines[i], expected[i]);
  QCOMPARE(lines.size(), expected.size());
}

void TestReport::outcomesAndFrequentWrongAnswers() {
  ClassFixture fx;
  report::AnswerKeys keys(env_.programFolder, nullptr);
  const report::ClassReport r = report::readClass(fx.root(), keys);
  // 4−3/2x and −3/2x+4 are one wrong answer written twice; x+1 (d12) and x
  // (d101) are two others.
  const QList<report::ClassReport::WrongAnswer> wrong = r.frequentWrong(0, report::kFrequentWrong);
  QCOMPARE(wrong.size(), 3);
  QCOMPARE(wrong[0].text, QStringLiteral("4−3/2x"));
  QCOMPARE(wrong[0].count, 2);
  QCOMPARE(wrong[0].outcome, Outcome::InterceptWrong);
  QCOMPARE(r.outcomes(0)[int(Outcome::Right)], 2);
  QCOMPARE(r.outcomes(0)[int(Outcome::Wrong)], 2);
  // The CSV's last sections: the outcomes per field, then the wrong answers.
  const QStringList lines = csvLines(report::csv(r, false));
  const qsizetype wrongHead = lines.indexOf(QStringLiteral("問題・解答欄,よくある誤答,書いた回数,誤りの種類"));
  QVERIFY(wrongHead > 0);
  QCOMPARE(lines[wrongHead + 1], QStringLiteral("（１）直線ＣＰの式,4−3/2x,2,切片が違う"));
  QVERIFY(lines.contains(QStringLiteral("（１）直線ＣＰの式,2,0,0,0,2,0,0,0,2,0,0,0")));

  // What the student was told when he wrote the answer counts, not what the
  // keys say today: a kept mark wins over marking again.
  QVERIFY(writeTextFile(fx.student(QStringLiteral("7")) + QStringLiteral("/kaitou/Ym242_5_0_1.dat"),
                        {Problems::markLine({Outcome::SlopeSign, QStringLiteral("傾きの符号が違います。")})}));
  const report::ClassReport again = report::readClass(fx.root(), keys);
  QCOMPARE(again.students[0].fields[0].lastOutcome, std::optional<Outcome>(Outcome::SlopeSign));
}

void TestReport::summaries() {
  ClassFixture fx;
  // Student 7 practised two variants: one field right after a wrong answer,
  // one field wrong.  His page's counts are not changed by it.
  const QDateTime t(QDate(2026, 12, 13), QTime(10, 0));
  QVERIFY(writeTextFile(fx.student(QStringLiteral("7")) + QStringLiteral("/kaitou/") + practice::kRecordsFileName,
                        practice::attemptLines({{t, 42, 2, 0, QStringLiteral("3"), Outcome::Wrong},
                                                {t, 42, 2, 0, QStringLiteral("4/3"), Outcome::Right},
                                                {t, 9, 4, 2, QStringLiteral("1"), Outcome::Wrong}})));
  report::AnswerKeys keys(env_.programFolder, nullptr);
  const report::ClassReport r = report::readClass(fx.root(), keys);
  QStringList lines = csvLines(report::csv(r, true));
  QStringList tail = lines.mid(lines.indexOf(QString()) + 1);
  tail = tail.mid(0, tail.indexOf(QString()) + 1);
  // Student 7's empty answer is counted apart: not tried, not an answer.
  QCOMPARE(tail, QStringList({QStringLiteral("生徒番号,正解した欄（8 欄中）,取り組んだ欄,書き込んだ解答の数,空欄,"
                                             "練習した問題,練習で取り組んだ欄,練習で正解した欄,練習の解答の数"),
                              QStringLiteral("7,1,4,5,1,2,2,1,3"), QStringLiteral("12,2,3,4,0,0,0,0,0"),
                              QStringLiteral("101,8,8,10,0,0,0,0,0"), QString()}));

  const int solved[8] = {2, 1, 1, 1, 2, 1, 2, 1}, tried[8] = {3, 2, 1, 1, 2, 2, 3, 1};
  for (int f = 0; f < 8; ++f) {
    QCOMPARE(r.solvedBy(f), solved[f]);
    QCOMPARE(r.triedBy(f), tried[f]);
  }
  const QString text = report::textSummary(r);
  QVERIFY2(text.contains(QStringLiteral("\n7\t1/8\t4/8\t5\t1\t1 2 空 － ○1 － 1 －\n")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("\n101\t8/8\t8/8\t10\t0\t○3 ○1 ○1 ○1 ○1 ○1 ○1 ○1\n")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("（１）直線ＣＰの式\t正解 2 人\t取り組み 3 人\n")));
  QVERIFY2(
      text.contains(QStringLiteral("練習（もう一問）\n生徒番号\t練習した問題\t正解した欄\t解答の数\n7\t2\t1/2\t3\n\n")),
      qPrintable(text));
}

void TestReport::damagedFilesReportedAndSkipped() {
  ClassFixture fx;
  report::AnswerKeys keys(env_.programFolder, nullptr);
  const report::ClassReport r = report::readClass(fx.root(), keys);
  QVERIFY(!r.clean());
  QCOMPARE(r.students.size(), 3);
  const report::StudentRecord& d12 = r.students[1];
  QCOMPARE(d12.number, QStringLiteral("12"));
  QCOMPARE(d12.problems.size(), 2);
  QVERIFY2(d12.problems[0].contains(QStringLiteral("YKNo_242.dat: 3 行目")), qPrintable(d12.problems[0]));
  QVERIFY2(d12.problems[1].contains(QStringLiteral("Yk242_5_5_1.dat: 1 行目")), qPrintable(d12.problems[1]));
  // The lost counter lines fall back to the newest answer on disk, as the
  // program does: field 6 is still reported solved; the damaged answer is
  // neither shown nor counted solved.
  QVERIFY(d12.fields[6].solved);
  QVERIFY(d12.fields[5].tried && !d12.fields[5].solved && d12.fields[5].lastAnswer.isEmpty());
  QVERIFY(r.students[0].problems.isEmpty() && r.students[2].problems.isEmpty());
  // A damaged practice file is named with its line; its sound lines count.
  const QString practiceFile =
      fx.student(QStringLiteral("101")) + QStringLiteral("/kaitou/") + practice::kRecordsFileName;
  QVERIFY(writeTextFile(practiceFile, {QStringLiteral("\"practice\",1"),
                                       QStringLiteral("\"2026-12-13 10:00:00\",5,1,0,\"8x+4\",\"right\""),
                                       QStringLiteral("\"2026-12-13 10:00:00\",5,1,0")}));
  const report::StudentRecord d101 = report::readClass(fx.root(), keys).students[2];
  QCOMPARE(d101.problems, QStringList{practiceFile + QStringLiteral(": 3 行目: 値が 4 個あります（6 個のはずです）")});
  QCOMPARE(d101.practice.fieldsRight, 1);
}

void TestReport::csvValuesQuoted_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("written");
  QTest::newRow("plain") << "x+1"
                         << "x+1";
  QTest::newRow("comma") << "(3, 5)"
                         << "\"(3, 5)\"";
  QTest::newRow("quote") << "a\"b"
                         << "\"a\"\"b\"";
  QTest::newRow("line end") << "a\r\nb"
                            << "\"a\r\nb\"";
  QTest::newRow("formula") << "=1+1"
                           << "'=1+1";
  QTest::newRow("leading hyphen") << "-x"
                                  << "'-x";
  QTest::newRow("minus sign") << "−x"
                              << "−x";
}

void TestReport::csvValuesQuoted() {
  QFETCH(QString, value);
  QFETCH(QString, written);
  QCOMPARE(report::csvField(value), written);
}

void TestReport::commandLine_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("said");  // on standard error ("" for nothing)
  QTest::newRow("unknown option") << QStringList{"@class", "--xls", "a"} << 2 << "--xls";
  QTest::newRow("csv without file") << QStringList{"@class", "--csv"} << 2 << "--csv";
  QTest::newRow("two folders") << QStringList{"@class", "@class"} << 2 << "一つだけ";
  QTest::newRow("summary alone") << QStringList{"@class", "--summary"} << 2 << "--summary";
  QTest::newRow("output inside the folder") << QStringList{"@class", "--csv", "@class/r.csv"} << 2 << "外に";
  QTest::newRow("no such folder") << QStringList{"@class/none"} << 1 << "none";
  QTest::newRow("damaged files") << QStringList{"@class"} << 1 << "Yk242_5_5_1.dat";
  QTest::newRow("one sound student") << QStringList{"@class/d101"} << 0 << "";
  QTest::newRow("kaitou not a folder") << QStringList{"@broken"} << 1 << "d99/kaitou";
  // A program folder without its data: nothing is counted solved, and it is said.
  QTest::newRow("no answer keys") << QStringList{"@class/d101", "@nokeys"} << 1 << "答えのファイル";
}

void TestReport::commandLine() {
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QString, said);
  ClassFixture fx;
  // A fourth student whose records folder is a file: named, the rest reported.
  const QString broken = fx.dir.filePath(QStringLiteral("broken"));
  QDir().mkpath(broken + QStringLiteral("/d99/data"));
  QVERIFY(writeTextFile(broken + QStringLiteral("/d99/kaitou"), {}));
  QDir().mkpath(broken + QStringLiteral("/d5/kaitou"));
  report::Environment env = env_;
  if (args.removeAll(QStringLiteral("@nokeys"))) env.programFolder = fx.dir.filePath(QStringLiteral("empty"));
  for (QString& a : args) a.replace(QStringLiteral("@class"), fx.root()).replace(QStringLiteral("@broken"), broken);
  const QByteArray before = fingerprint(fx.dir.path());
  QString out, err;
  QTextStream o(&out), e(&err);
  QCOMPARE(report::run(args, env, o, e), status);
  if (said.isEmpty())
    QVERIFY2(err.isEmpty(), qPrintable(err));
  else
    QVERIFY2(err.contains(said), qPrintable(err));
  if (status == 2) QVERIFY(out.isEmpty());
  if (said == u"d99/kaitou") QVERIFY(out.contains(QStringLiteral("\n5\t0/8")));
  if (env.programFolder != env_.programFolder) QVERIFY(out.contains(QStringLiteral("\n101\t0/8\t8/8\t10")));
  QCOMPARE(fingerprint(fx.dir.path()), before);
}

void TestReport::folderForms() {
  ClassFixture fx;
  report::AnswerKeys keys(env_.programFolder, nullptr);
  QString problem;
  // A student's folder given directly; a disk holding kaitou at its root;
  // a per-user root with its work folders beside the students.
  QCOMPARE(report::studentFolders(fx.student("7"), &problem), QStringList{fx.student("7")});
  const QString disk = fx.dir.filePath(QStringLiteral("disk"));
  QDir().mkpath(disk + QStringLiteral("/kaitou"));
  QCOMPARE(report::studentFolders(disk, &problem), QStringList{disk});
  QDir().mkpath(fx.root() + QStringLiteral("/KWOTemp"));
  QDir().mkpath(fx.root() + QStringLiteral("/kaitou"));
  QDir().mkpath(fx.root() + QStringLiteral("/docs"));  // a "d" folder that is no student's
  QCOMPARE(report::studentFolders(fx.root(), &problem).size(), 3);
  QVERIFY(problem.isEmpty());
  // The default folder is the one the program uses, when it exists.
  const QString docs = fx.dir.filePath(QStringLiteral("Documents"));
  QCOMPARE(report::defaultFolder({env_.programFolder, docs, nullptr}), env_.programFolder);
  QDir().mkpath(docs + QStringLiteral("/KwoSoft2"));
  QCOMPARE(report::defaultFolder({env_.programFolder, docs, nullptr}), docs + QStringLiteral("/KwoSoft2"));
}

void TestReport::liveSharedFolder() {
  // A class folder named with a "d" (d3kumi, data) is a class, never a
  // student: a class root is known by its d<number> folders.
  QTemporaryDir dir;
  for (const char* classFolder : {"d3kumi", "data"}) {
    const QString root = dir.filePath(QString::fromLatin1(classFolder));
    QDir().mkpath(root + QStringLiteral("/d12/kaitou"));
    QDir().mkpath(root + QStringLiteral("/kaitou"));  // its own records folder, as a per-user root has
    QString problem;
    QCOMPARE(report::studentFolders(root, &problem), QStringList{root + QStringLiteral("/d12")});
  }
  // A folder without students is said, and the report is not clean (status 1).
  report::AnswerKeys keys(env_.programFolder, nullptr);
  const QString empty = dir.filePath(QStringLiteral("empty"));
  QDir().mkpath(empty + QStringLiteral("/notes"));
  const report::ClassReport none = report::readClass(empty, keys);
  QVERIFY(!none.clean());
  QVERIFY2(none.unreadable.join(u'\n').contains(QStringLiteral("生徒のフォルダー")),
           qPrintable(none.unreadable.join(u'\n')));

  // Answers still in running copies' work folders are shown as in progress,
  // for students with a folder and for one who has none yet; nothing is
  // changed.
  ClassFixture fx;
  auto running = [&](const QString& copy, const QString& number, int field, int n) {
    const QString work = fx.root() + QStringLiteral("/KWOWork/") + copy;
    QDir().mkpath(work + QStringLiteral("/kaitou"));
    WorkOwner owner;
    owner.studentNumber = number;
    owner.dataFolder = fx.student(number);
    owner.mode = QStringLiteral("NN");
    owner.time = QStringLiteral("2026-06-01T10:00:00");
    owner.pid = 4242;
    QVERIFY(writeFileSafely(WorkOwner::recordPath(work), owner.serialize()));
    QVERIFY(writeTextFile(work + QStringLiteral("/kaitou/Yk242_5_%1_%2.dat").arg(field).arg(n), answer("x+1")));
  };
  running(QStringLiteral("pc1-100-1"), QStringLiteral("7"), 5, 1);
  running(QStringLiteral("pc2-200-1"), QStringLiteral("55"), 0, 1);
  const QByteArray before = fingerprint(fx.dir.path());
  const report::ClassReport r = report::readClass(fx.root(), keys);
  QCOMPARE(fingerprint(fx.dir.path()), before);
  QCOMPARE(r.students[0].number, QStringLiteral("7"));
  QCOMPARE(r.students[0].inProgress[5], 1);
  QCOMPARE(r.students[0].fields[5].saved, 0);  // not counted until it reaches his folder
  const auto late = std::find_if(r.students.begin(), r.students.end(),
                                 [](const report::StudentRecord& s) { return s.number == QStringLiteral("55"); });
  QVERIFY(late != r.students.end());
  QCOMPARE(late->inProgress[0], 1);
  QVERIFY(report::textSummary(r).contains(QStringLiteral("55\t書き込み中 1 個")));
}

// A file in a student's records folder counts as a saved answer for the
// report exactly when the program numbers after it: both read names with
// the one reader.  His folder has no counters file, so every saved answer
// found is counted.
void TestReport::namesAsTheProgramReadsThem_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("newest");  // of field 0, as both see it
  QTest::newRow("as written") << layout::savedAnswerName(kProblemPage, 0, 3) << 3;
  QTest::newRow("in capitals") << QStringLiteral("YK242_5_0_3.DAT") << 3;
  QTest::newRow("leading zero") << QStringLiteral("Yk242_5_0_03.dat") << 2;
  QTest::newRow("numbered 0") << QStringLiteral("Yk242_5_0_0.dat") << 2;
  QTest::newRow("being written") << layout::savedAnswerName(kProblemPage, 0, 3) + QStringLiteral(".Ab12Cd") << 2;
  QTest::newRow("a mark") << layout::savedMarkName(kProblemPage, 0, 3) << 2;
  QTest::newRow("another page") << layout::savedAnswerName(4, 0, 3) << 2;
}

void TestReport::namesAsTheProgramReadsThem() {
  QFETCH(QString, name);
  QFETCH(int, newest);
  QTemporaryDir dir;
  const QString records = dir.filePath(QStringLiteral("d5/") + layout::kRecordsFolder);
  QDir().mkpath(records);
  for (int n : {1, 2}) writeTextFile(records + u'/' + layout::savedAnswerName(kProblemPage, 0, n), answer("x+1"));
  writeTextFile(records + u'/' + name, answer("x+2"));
  report::AnswerKeys keys(env_.programFolder, nullptr);
  const report::StudentRecord s = report::readStudent(dir.filePath(QStringLiteral("d5")), keys);
  QCOMPARE(newestSavedAnswer(records, kProblemPage, 0), newest);
  QCOMPARE(s.fields[0].newest, newest);
  QCOMPARE(s.fields[0].saved, newest);
  QCOMPARE(s.fields[0].lastAnswer, newest == 3 ? QStringLiteral("x+2") : QStringLiteral("x+1"));
}

void TestReport::realProgramWithoutDisplay() {
  ClassFixture fx;
  QTemporaryDir outDir;
  const QString csvPath = outDir.filePath(QStringLiteral("class.csv")),
                pdfPath = outDir.filePath(QStringLiteral("class.pdf"));
  // Student 7 practised: the printed report has a table of it.
  const QDateTime t(QDate(2026, 12, 13), QTime(10, 0));
  QVERIFY(writeTextFile(fx.student(QStringLiteral("7")) + QStringLiteral("/kaitou/") + practice::kRecordsFileName,
                        practice::attemptLines({{t, 42, 2, 0, QStringLiteral("3"), Outcome::Wrong},
                                                {t, 42, 2, 0, QStringLiteral("4/3"), Outcome::Right},
                                                {t, 9, 4, 2, QStringLiteral("1"), Outcome::Wrong}})));
  const QByteArray before = fingerprint(fx.dir.path());
  QByteArray out, err;
  QCOMPARE(runProgram({fx.root(), QStringLiteral("--csv"), csvPath, QStringLiteral("--pdf"), pdfPath,
                       QStringLiteral("--summary")},
                      &out, &err),
           1);
  const QString said = QString::fromUtf8(err);
  QVERIFY2(said.contains(QStringLiteral("YKNo_242.dat")) && said.contains(QStringLiteral("Yk242_5_5_1.dat")),
           qPrintable(said));
  QVERIFY(out.isEmpty());

  report::AnswerKeys keys(env_.programFolder, nullptr);
  QFile csvFile(csvPath);
  QVERIFY(csvFile.open(QIODevice::ReadOnly));
  QCOMPARE(csvFile.readAll(), report::csv(report::readClass(fx.root(), keys), true));

  QCOMPARE(runProgram({fx.root()}, &out, &err), 1);
  QVERIFY(QString::fromUtf8(out).contains(QStringLiteral("\n101\t8/8\t8/8\t10\t")));
  QCOMPARE(fingerprint(fx.dir.path()), before);

  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
  QProcess p;
  p.start(pdftotext, {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
  QVERIFY(p.waitForFinished(30000));
  QCOMPARE(p.exitCode(), 0);
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  QVERIFY2(text.contains(QStringLiteral("学習の記録")) && text.contains(QStringLiteral("1 / 2")) &&
               text.contains(QStringLiteral("よくある誤答")) && text.contains(QStringLiteral("切片が違う")),
           qPrintable(text));
  QVERIFY2(QRegularExpression(QStringLiteral("練習（もう一問）[\\s\\S]*\\n\\s*7\\s+2\\s+1/2\\s+3\\s"))
               .match(text)
               .hasMatch(),
           qPrintable(text));
  for (const char* number : {"7", "12", "101"})
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\\n)\\s*%1\\s").arg(QLatin1String(number))).match(text).hasMatch(),
             qPrintable(text));
  // The totals, field by field, in students: solved 2 1 1 1 2 1 2 1, tried
  // 3 2 1 1 2 2 3 1; what the counts add up to is named as fields and
  // answers, never as a number of students.
  QVERIFY2(
      QRegularExpression(
          QStringLiteral("正解した人数\\s+2\\s*人\\s+1\\s*人\\s+1\\s*人\\s+1\\s*人\\s+2\\s*人\\s+1\\s*人\\s+2\\s*人\\s+"
                         "1\\s*人\\s+計\\s*11\\s*欄\\s+計\\s*19\\s*個\\s+計\\s*1\\s*個"))
          .match(text)
          .hasMatch(),
      qPrintable(text));
  QVERIFY2(QRegularExpression(
               QStringLiteral(
                   "取り組んだ人数\\s+3\\s*人\\s+2\\s*人\\s+1\\s*人\\s+1\\s*人\\s+2\\s*人\\s+2\\s*人\\s+3\\s*人\\s+"
                   "1\\s*人\\s+計\\s*15\\s*欄"))
               .match(text)
               .hasMatch(),
           qPrintable(text));
  // A long student number is shown whole.
  const QString number = QStringLiteral("2026031512345678901234");
  const QString longClass = outDir.filePath(QStringLiteral("long"));
  QVERIFY(QDir().mkpath(longClass + QStringLiteral("/d") + number + QStringLiteral("/kaitou")));
  QVERIFY(writeTextFile(longClass + QStringLiteral("/d") + number + QStringLiteral("/kaitou/Yk242_5_1_1.dat"),
                        {QStringLiteral("0,futuu,False")}));
  QVERIFY(writeTextFile(longClass + QStringLiteral("/d") + number + QStringLiteral("/kaitou/YKNo_242.dat"),
                        {QStringLiteral("5 1 1")}));
  const QString longPdf = outDir.filePath(QStringLiteral("long.pdf"));
  QCOMPARE(runProgram({longClass, QStringLiteral("--pdf"), longPdf}, &out, &err), 0);
  // Its word ends inside the number column: the page margin and the column
  // are 12 mm and 30 mm, 119 points.
  p.start(pdftotext, {QStringLiteral("-bbox"), longPdf, QStringLiteral("-")});
  QVERIFY(p.waitForFinished(30000));
  const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
  const QRegularExpressionMatch word =
      QRegularExpression(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>%1</word>").arg(number)).match(boxes);
  QVERIFY2(word.hasMatch(), qPrintable(boxes));
  QVERIFY2(word.captured(1).toDouble() <= 42 / 25.4 * 72, qPrintable(word.captured(0)));
}

void TestReport::programUsageAndVersion_data() {
  QTest::addColumn<QString>("arg");
  QTest::addColumn<QStringList>("said");  // on the standard output
  const QStringList modes = {QStringLiteral("--report"), QStringLiteral("--check-content"),
                             QStringLiteral("--print-text"), QStringLiteral("--check-practice"),
                             QStringLiteral("--version")};
  QTest::newRow("--help") << "--help" << modes;
  QTest::newRow("-h") << "-h" << modes;
  QTest::newRow("--version") << "--version" << QStringList{QStringLiteral("ichiji 1.")};
}

void TestReport::programUsageAndVersion() {
  QFETCH(QString, arg);
  QFETCH(QStringList, said);
  // Without a display: no window is opened, the program prints and ends.
  QByteArray out, err;
  QCOMPARE(runProgram({arg}, &out, &err, false), 0);
  for (const QString& s : said) QVERIFY2(QString::fromUtf8(out).contains(s), out.constData());
  QVERIFY2(err.isEmpty(), err.constData());
}

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
