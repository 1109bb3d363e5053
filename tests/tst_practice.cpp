// Practice variants: the same seed gives the same variant, keys come from the
// variant's own solution, and every variant of many proves itself.
#include <QtTest>

#include "problems/practice.h"

class TestPractice : public QObject {
  Q_OBJECT
 private slots:
  void seeds_data();
  void seeds();
  void sameSeedSameVariant();
  void selfCheck();
  void keysMarkLikeThePage();
};

void TestPractice::seeds_data() {
  QTest::addColumn<int>("question");
  QTest::addColumn<uint>("seed");
  QTest::addColumn<QString>("numbers");   // a part of the question's text
  QTest::addColumn<QStringList>("keys");  // each field's first key as plain text
  // Frozen: a teacher who writes down a seed gets the same numbers again.
  QTest::newRow("(1) seed 1") << 1 << 1u << "Ａ（－５，０）、Ｂ（４，０）、Ｃ（０，４）" << QStringList{"8x+4"};
  QTest::newRow("(1) seed 42") << 1 << 42u << "Ａ（－３，０）、Ｂ（４，０）、Ｃ（０，４）" << QStringList{"−8x+4"};
  QTest::newRow("(2) seed 2") << 2 << 2u << "Ａ（２，５）、Ｂ（３，－２）、Ｃ（ｍ，４）" << QStringList{"15/7"};
  QTest::newRow("(2) seed 42") << 2 << 42u << "Ａ（３，４）、Ｂ（－２，－２）、Ｃ（ｍ，２）" << QStringList{"4/3"};
  QTest::newRow("(3) seed 1, P left of the y-axis")
      << 3 << 1u << "点（－３，２）を通る。この時、ａが １≦ａ≦３" << QStringList{"5", "11"};
  QTest::newRow("(3) seed 42") << 3 << 42u << "点（１，２）を通る。この時、ａが １≦ａ≦３" << QStringList{"−1", "1"};
  QTest::newRow("(4) seed 1") << 4 << 1u << "点（０，０）と点（３，３）を、直線（ｂ）は点（０，２）と点（３，－１）"
                              << QStringList{"x", "−x+2", "1", "1"};
  QTest::newRow("(4) seed 42") << 4 << 42u << "点（０，４）と点（２，０）を、直線（ｂ）は点（０，２）と点（２，１）"
                               << QStringList{"−2x+4", "−1/2x+2", "4/3", "4/3"};
}

void TestPractice::seeds() {
  QFETCH(int, question);
  QFETCH(uint, seed);
  QFETCH(QString, numbers);
  QFETCH(QStringList, keys);
  const practice::Variant v = practice::generate(question, seed);
  QVERIFY2(v.text.contains(numbers), qPrintable(v.text));
  QStringList answers;
  for (const practice::Field& f : v.fields) answers << f.answer;
  QCOMPARE(answers, keys);
  QVERIFY(v.figure.fits());
  QVERIFY(!v.solution.isEmpty());
}

void TestPractice::sameSeedSameVariant() {
  for (int q = 1; q <= practice::kQuestions; ++q) {
    const practice::Variant a = practice::generate(q, 12345), b = practice::generate(q, 12345);
    QCOMPARE(a.text, b.text);
    QCOMPARE(a.solution, b.solution);
    QVERIFY(a.text != practice::generate(q, 12346).text || q == 3);
  }
}

void TestPractice::selfCheck() {
  const practice::CheckReport report = practice::check(1000);
  QVERIFY2(report.failures.isEmpty(), qPrintable(report.failures.mid(0, 10).join(u'\n')));
  QCOMPARE(report.variants, 4000);
  for (int n : report.distinct) QVERIFY2(n >= 100, qPrintable(QString::number(n)));
}

void TestPractice::keysMarkLikeThePage() {
  // A variant's field marks as the page's field: its rightful forms right,
  // its mistakes named.
  const practice::Variant v = practice::generate(1, 7);
  const FieldKeys& keys = v.fields[0].keys;
  QCOMPARE(keys.rule, MarkRule::Form);
  const Cells key = keys.keys.first();
  QCOMPARE(markAnswer(keys, key).feedback, QStringLiteral("正解です。"));
  QVERIFY(!markAnswer(keys, practice::lineCells(Rational(1), Rational(-1))).right());
}

QTEST_GUILESS_MAIN(TestPractice)
#include "tst_practice.moc"
