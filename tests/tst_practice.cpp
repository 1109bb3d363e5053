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
  QTest::addColumn<QString>("numbers");  // a part of the question's text
  QTest::addColumn<QStringList>("keys");  // each field's first key as plain text
  SEEDS_TABLE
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
