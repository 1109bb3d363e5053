// Practice variants: the same seed gives the same variant, keys come from the
// variant's own solution, and every variant of many proves itself.
#include <QTextDocument>
#include <QtTest>

#include "platform/rtf/rtfpictures.h"
#include "platform/rtf/rtfreader.h"
#include "problems/practice.h"
#include "problems/practicedrawing.h"
#include "problems/practicesolution.h"
#include "problems/ui/figures.h"
#include "problems/ui/practicefields.h"
#include "problems/ui/practicewindow.h"
#include "storage/storage.h"
#include "tests/fakes.h"

class TestPractice : public QObject {
  Q_OBJECT
 private slots:
  void seeds_data();
  void seeds();
  void sameSeedSameVariant();
  void selfCheck();
  void keysMarkLikeThePage();
  void drawingIsExact();
  void figureWidgetDrawsTheVariant();
  void solutionDocument_data();
  void solutionDocument();
  void windowMarksLikeThePage();
};

namespace {
bool lessOrEqual(const Rational& a, const Rational& b) { return subtract(b, a)->num() >= 0; }
bool inside(const practice::Drawing& d, const Rational& x, const Rational& y) {
  return lessOrEqual(Rational(d.xMin), x) && lessOrEqual(x, Rational(d.xMax)) && lessOrEqual(Rational(d.yMin), y) &&
         lessOrEqual(y, Rational(d.yMax));
}
bool onEdge(const practice::Drawing& d, const Rational& x, const Rational& y) {
  return x == Rational(d.xMin) || x == Rational(d.xMax) || y == Rational(d.yMin) || y == Rational(d.yMax);
}
}  // namespace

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

void TestPractice::drawingIsExact() {
  // Each of the figure's lines is drawn exactly across the whole grid (its
  // ends on the line and on the grid's edge), each segment between its two
  // points, and every point inside the grid, for many variants.
  for (int q = 1; q <= practice::kQuestions; ++q)
    for (quint32 seed = 1; seed <= 300; ++seed) {
      const practice::Variant v = practice::generate(q, seed);
      const practice::Drawing d = practice::drawingOf(v);
      const QString where = QStringLiteral("question %1, seed %2").arg(q).arg(seed);
      QCOMPARE(d.lines.size(), v.figure.segments.size() + v.figure.lines.size());
      for (int i = 0; i < d.lines.size(); ++i) {
        const practice::DrawnLine& l = d.lines[i];
        QVERIFY2(inside(d, l.x1, l.y1) && inside(d, l.x2, l.y2), qPrintable(where));
        if (i < v.figure.segments.size()) continue;
        const practice::Line& line = v.figure.lines[i - v.figure.segments.size()];
        for (const auto& [x, y] : {std::pair{l.x1, l.y1}, std::pair{l.x2, l.y2}}) {
          QCOMPARE(*add(*multiply(line.slope, x), line.intercept), y);
          QVERIFY2(onEdge(d, x, y), qPrintable(where));
        }
        QVERIFY2(l.x1 != l.x2, qPrintable(where));
      }
      for (const practice::DrawnPoint& p : d.points) QVERIFY2(inside(d, p.x, p.y), qPrintable(where));
    }
  // The point asked for is named without its coordinates; the given ones with them.
  const practice::Drawing d = practice::drawingOf(practice::generate(1, 1));
  QStringList labels;
  for (const practice::DrawnPoint& p : d.points) labels << p.label;
  QCOMPARE(labels, (QStringList{"A(-5,0)", "B(4,0)", "C(0,4)", "P"}));
}

void TestPractice::figureWidgetDrawsTheVariant() {
  // The window's figure: the line asked for in red through P, drawn where
  // the variant puts P, and nothing red where no line passes.
  const practice::Variant v = practice::generate(1, 1);  // C(0,4), P(-1/2,0): CP is y = 8x + 4
  std::unique_ptr<GraphFigure> g(GraphFigure::practice(practice::drawingOf(v), nullptr));
  g->resize(400, 300);
  const QImage shot = g->grab().toImage();
  const auto reddish = [&](QPointF at) {
    const QColor c = shot.pixelColor(at.toPoint());
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
  };
  const double scale = shot.width() / 400.0;
  QVERIFY(reddish(g->at(-0.25, 2) * scale));  // on CP, halfway between P and C
  QVERIFY(!reddish(g->at(2, 2) * scale));
  // Another variant in the same widget moves the line.
  g->setDrawing(practice::drawingOf(practice::generate(1, 42)));  // C(0,4), P(1/2,0): y = -8x + 4
  const QImage again = g->grab().toImage();
  QVERIFY(again.pixelColor((g->at(0.25, 2) * scale).toPoint()).red() > 150);
}

void TestPractice::solutionDocument_data() {
  QTest::addColumn<int>("question");
  QTest::addColumn<uint>("seed");
  QTest::addColumn<QStringList>("steps");  // lines the document holds, as the reader reads them
  QTest::newRow("(1) seed 1: P at a fraction, slope by division")
      << 1 << 1u
      << QStringList{"中点Ｐのｘ座標は (－５＋４)/２＝－１/２ なので、Ｐ（－１/２，０）である。",
                     "ａ＝(ｙの増加量)/(ｘの増加量)＝（０－４）÷（－１/２－０）＝８ である。",
                     "したがって、直線ＣＰの式は ｙ＝８ｘ＋４ である。"};
  QTest::newRow("(2) seed 2: stacked slope, fractional m")
      << 2 << 2u << QStringList{"(－２－５)/(３－２)＝－７ である。", "これを解いて ｍ＝１５/７ である。"};
  QTest::newRow("(3) seed 1: P left of the y-axis")
      << 3 << 1u << QStringList{"したがって、ｂの値の範囲は ５≦ｂ≦１１ である。"};
  QTest::newRow("(4) seed 42: crossing at a fraction")
      << 4 << 42u << QStringList{"ｙ＝－２ｘ＋４", "ｙ＝－１/２ｘ＋２", "交点Ｐの座標は（４/３，４/３）である。"};
}

void TestPractice::solutionDocument() {
  // The document the viewer opens: it reads without a fault, its figure is
  // a picture, its fractions are drawn stacked, and its steps carry the
  // variant's numbers.
  QFETCH(int, question);
  QFETCH(uint, seed);
  QFETCH(QStringList, steps);
  const practice::Variant v = practice::generate(question, seed);
  QTextDocument doc;
  const RtfResult r = readRtf(practice::solutionRtf(v), &doc);
  QVERIFY(r.ok);
  QVERIFY2(r.skipped.empty(), qPrintable(r.warning));
  const QString text = documentText(&doc);
  QVERIFY2(text.contains(QStringLiteral("[図")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("問題の番号 %1").arg(seed)));
  for (const QString& step : steps) QVERIFY2(text.contains(step), qPrintable(step + u'\n' + text));
  // (3) has whole numbers only; the others stack their fractions.
  QCOMPARE(doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfeq1"))).isValid(), question != 3);
  if (!metafilesSupported()) return;
  // The metafile draws the answer's red line.
  const QImage picture = doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfpict1"))).value<QImage>();
  QVERIFY(!picture.isNull());
  int red = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      red += c.red() > 180 && c.green() < 60 && c.blue() < 60;
    }
  QVERIFY2(red > 20, qPrintable(QString::number(red)));
}

void TestPractice::windowMarksLikeThePage() {
  // The window: the variant's numbers in its text, an answer typed on the
  // keyboard (Enter writes it) or with the keypad marked with the page's
  // words, the words gone once the answer changes, the solution asked for.
  FakeServices services;
  Storage storage{{&services.messages, &services.end, &services.drives, &services.hooks, [] { return QString(); }}, {}};
  practice::Records records(storage);  // no per-user root: nothing is written
  QByteArray solution;
  PracticeWindow w(PracticeServices{services.messages, records, [&](const QByteArray& rtf) { solution = rtf; }});
  w.showVariant(1, 1);  // C(0,4), P(-1/2,0): y = 8x + 4
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QVERIFY(w.questionText()->text().contains(QStringLiteral("Ｃ（０，４）")));
  QCOMPARE(w.seedBox()->text(), QStringLiteral("1"));
  FieldSurface* field = w.fields()->field(0);
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("8x+3"));
  QTest::keyClick(field, Qt::Key_Return);
  QCOMPARE(w.feedback(0)->text(), QStringLiteral("切片が違います。"));
  QVERIFY(w.mark(0)->isHidden());
  QTest::keyClick(field, Qt::Key_Backspace);  // acts on release, as on the page
  QVERIFY(w.feedback(0)->text().isEmpty());
  QTest::keyClicks(field, QStringLiteral("4"));
  QTest::keyClick(field, Qt::Key_Return);
  QCOMPARE(w.feedback(0)->text(), QStringLiteral("正解です。"));
  QVERIFY(!w.mark(0)->isHidden());
  QCOMPARE(field->accessibleDescription(), QStringLiteral("正解です。"));

  // (2) with a fraction, by the keypad: denominator first, as on the page.
  w.showVariant(2, 42);  // m = 4/3
  QCOMPARE(w.fields()->count(), 1);
  w.fields()->denominator();
  w.fields()->type(QStringLiteral("3"));
  w.fields()->numerator();
  w.fields()->type(QStringLiteral("4"));
  w.writeButton()->click();
  QCOMPARE(w.feedback(0)->text(), QStringLiteral("正解です。"));
  w.solutionButton()->click();
  QVERIFY(solution.startsWith("{\\rtf1"));
  // Another variant of the same question, with its own number.
  w.anotherButton()->click();
  QCOMPARE(w.variant().question, 2);
  QCOMPARE(w.seedBox()->text(), QString::number(w.variant().seed));
  QVERIFY(w.feedback(0)->text().isEmpty());
  QVERIFY(services.messages.shown.isEmpty());
}

QTEST_MAIN(TestPractice)
#include "tst_practice.moc"
