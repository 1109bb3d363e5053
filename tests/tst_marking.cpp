// Marking by mathematics: students' answers against a field's keys and rule,
// the outcome and the words the student gets; exact equality of answers.
#include <QRandomGenerator>
#include <QtTest>
#include <numeric>

#include "editor/algebra.h"
#include "problems/marking.h"

class TestMarking : public QObject {
  Q_OBJECT
 private slots:
  void marks_data();
  void marks();
  void keyMatchIsAlwaysRight();
  void exactEquality_data();
  void exactEquality();
  void randomRightfulForms();
  void outcomeWordsRoundTrip();
  void anyCellsMarkedCalmly();
};

namespace {
// An answer as on paper: "{3x/2}" a stacked fraction (numerator 3x over 2),
// "^" before a character an exponent, any other character a normal cell.
Cells paper(const QString& s) {
  Cells out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == u'{') {
      const int slash = static_cast<int>(s.indexOf(u'/', i)), close = static_cast<int>(s.indexOf(u'}', i));
      // Denominator cells are appended before numerator cells. Setting i to the closing brace lets
      // the loop's increment step past it, so the next character read is the one after "}".
      for (QChar c : s.mid(slash + 1, close - slash - 1)) out.append({QString(c), CellKind::Denominator, false});
      for (QChar c : s.mid(i + 1, slash - i - 1)) out.append({QString(c), CellKind::Numerator, false});
      i = close;
    } else if (s[i] == u'^') {
      // A caret marks only the one character after it, so a two-digit exponent needs a caret
      // before each digit. For example, "x^1^9" is a normal x followed by exponent cells 1 and 9,
      // and "2^9^9" is 2 to the 99th.
      out.append({QString(s[++i]), CellKind::Normal, true});
    } else {
      out.append({QString(s[i]), CellKind::Normal, false});
    }
  }
  return out;
}

// A field with exactly one key alternative, written in the paper notation, marked under the given
// rule.
FieldKeys field(const QString& key, MarkRule rule) { return {rule, {paper(key)}}; }

Expression expr(const QString& s) {
  const ReadResult r = readAnswer(paper(s));
  // qFatal ends the whole test run rather than failing one check, so every string given to expr
  // must read as an expression.
  if (!r.ok()) qFatal("%s does not read: %s", qPrintable(s), qPrintable(r.error.message));
  return *r.expression;
}

// These are the words for an answer of the right value in a form not accepted. Which one is given
// depends on the key: kLineForm for a line, kFractionForm for a fraction or decimal, and
// kWholeForm for a whole number (the keys "7" and "0" below).
const QString kLineForm = QStringLiteral("値は正しいですが、ｙ＝ａｘ＋ｂの形で答えましょう。");
const QString kFractionForm = QStringLiteral("値は正しいですが、分数（または小数）の形で答えましょう。");
const QString kWholeForm = QStringLiteral("値は正しいですが、整数の形で答えましょう。");
}  // namespace

void TestMarking::marks_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("rule");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("outcome");
  QTest::addColumn<QString>("feedback");  // the words, or their beginning followed by "…"
  // The rule is carried as an int column and cast back to MarkRule in marks(). Outcomes are
  // carried the same way.
  const int form = int(MarkRule::Form), value = int(MarkRule::Value), exact = int(MarkRule::Exact);
  const QString right = QStringLiteral("正解です。");
  const QString line = QStringLiteral("-{3/2}x+3");  // y = −3/2x + 3, the line CP
  struct Row {
    const char* name;
    QString key;
    int rule;
    const char* answer;
    Outcome outcome;
    QString feedback;
  };
  // Each row names how the answer differs from the key. Its outcome and feedback are exactly what
  // markAnswer must return for that answer, key and rule.
  const Row rows[] = {
      // Rightful forms of the line.
      {"x in the numerator", line, form, "-{3x/2}+3", Outcome::Right, right},
      {"constant first", line, form, "3-{3/2}x", Outcome::Right, right},
      {"decimal, constant first", line, form, "3-1.5x", Outcome::Right, right},
      {"x in the numerator, constant first", line, form, "3-{3x/2}", Outcome::Right, right},
      {"minus in the numerator", line, form, "{-3/2}x+3", Outcome::Right, right},
      {"minus and x in the numerator", line, form, "{-3x/2}+3", Outcome::Right, right},
      {"20-digit numbers, reducible", line, form, "-{30000000000000000000/20000000000000000000}x+3", Outcome::OtherForm,
       kLineForm},
      // The right value in another form.
      {"numerator a sum", line, form, "{6-3x/2}", Outcome::OtherForm, kLineForm},
      {"brackets", line, form, "-({3/2})x+3", Outcome::OtherForm, kLineForm},
      {"leading plus", line, form, "+3-1.5x", Outcome::OtherForm, kLineForm},
      {"reducible fraction", line, form, "-{6/4}x+3", Outcome::OtherForm, kLineForm},
      {"trailing zero", line, form, "3-1.50x", Outcome::OtherForm, kLineForm},
      {"a zero term", line, form, "-{3/2}x+3+0", Outcome::OtherForm, kLineForm},
      {"two number terms", line, form, "-{3/2}x+1+2", Outcome::OtherForm, kLineForm},
      {"x twice", line, form, "-x-{1/2}x+3", Outcome::OtherForm, kLineForm},
      {"divided", line, form, "3-3÷2x", Outcome::OtherForm, kLineForm},
      {"any form under the value rule", line, value, "{6-3x/2}", Outcome::Right, right},
      {"an unlisted form under the exact rule", line, exact, "3-1.5x", Outcome::OtherForm, kLineForm},
      // Mistakes named from the mathematics.
      {"slope upside down", line, form, "-{2/3}x+3", Outcome::SlopeUpsideDown,
       QStringLiteral("傾きの分母と分子が逆です。")},
      {"slope upside down, constant first", line, form, "3-{2/3}x", Outcome::SlopeUpsideDown,
       QStringLiteral("傾きの分母と分子が逆です。")},
      {"slope sign", line, form, "{3/2}x+3", Outcome::SlopeSign, QStringLiteral("傾きの符号が違います。")},
      {"intercept", line, form, "-{3/2}x+2", Outcome::InterceptWrong, QStringLiteral("切片が違います。")},
      {"intercept left out", line, form, "-{3/2}x", Outcome::InterceptWrong, QStringLiteral("切片が違います。")},
      {"slope", line, form, "-{1/2}x+3", Outcome::SlopeWrong, QStringLiteral("傾きが違います。")},
      {"20-digit slope", line, form, "12345678901234567890x+3", Outcome::SlopeWrong,
       QStringLiteral("傾きが違います。")},
      {"slope and intercept exchanged", line, form, "3x-{3/2}", Outcome::Swapped,
       QStringLiteral("傾きと切片が入れかわっています。")},
      {"not a line", line, form, "x^2+3", Outcome::Wrong, QStringLiteral("まだ正しくありません。")},
      // Equal to x+1 wherever it was sampled before: at 2/3, −3/7, 5/9, and
      // too large to evaluate on 64 bits elsewhere.
      {"equal at many points only", QStringLiteral("x+1"), form, "x+1+(x-{2/3})(x+{3/7})(x-{5/9})x^1^9", Outcome::Wrong,
       QStringLiteral("まだ正しくありません。")},
      {"the other line", QStringLiteral("-{5/3}x+5"), form, "5-{5x/3}", Outcome::Right, right},
      {"the other line upside down", QStringLiteral("-{5/3}x+5"), form, "-{3/5}x+5", Outcome::SlopeUpsideDown,
       QStringLiteral("傾きの分母と分子が逆です。")},
      // Cells that are no expression, and nothing.
      {"unreadable", line, form, "(3-", Outcome::Unreadable, QStringLiteral("式として読めません：…")},
      {"empty", line, form, "", Outcome::Empty, QStringLiteral("式として読めません：答えが書かれていません。")},
      // Numbers.
      {"decimal for a fraction", QStringLiteral("{3/2}"), form, "1.5", Outcome::Right, right},
      {"reducible number", QStringLiteral("{3/2}"), form, "{6/4}", Outcome::OtherForm, kFractionForm},
      {"number divided", QStringLiteral("{3/2}"), form, "3÷2", Outcome::OtherForm, kFractionForm},
      {"decimal with a trailing zero", QStringLiteral("{3/2}"), form, "1.50", Outcome::OtherForm, kFractionForm},
      {"denominator 1", QStringLiteral("7"), form, "{7/1}", Outcome::OtherForm, kWholeForm},
      {"letters for a number", QStringLiteral("{3/2}"), form, "{3/2}x", Outcome::NotANumber,
       QStringLiteral("数で答えましょう。")},
      {"x−x for 0", QStringLiteral("0"), form, "x-x", Outcome::NotANumber, QStringLiteral("数で答えましょう。")},
      {"x−x for 0, any form", QStringLiteral("0"), value, "x-x", Outcome::Right, right},
      {"±0 for 0", QStringLiteral("0"), form, "±0", Outcome::OtherForm, kWholeForm},
      {"−0 for 0", QStringLiteral("0"), form, "-0", Outcome::OtherForm, kWholeForm},
      {"a wrong number", QStringLiteral("{5/2}"), form, "{2/5}", Outcome::Wrong,
       QStringLiteral("まだ正しくありません。")},
      {"0/0", QStringLiteral("0"), form, "{0/0}", Outcome::NotDecided,
       QStringLiteral("0 でわる計算があるので、値が決まりません。")},
      {"1/0", QStringLiteral("{3/2}"), form, "{1/0}", Outcome::NotDecided,
       QStringLiteral("0 でわる計算があるので、値が決まりません。")},
      {"division by x−x", QStringLiteral("{3/2}"), value, "3÷(x-x)", Outcome::NotDecided,
       QStringLiteral("0 でわる計算があるので、値が決まりません。")},
      {"a power too large", QStringLiteral("{3/2}"), form, "2^9^9", Outcome::NotDecided,
       QStringLiteral("数や指数が大きすぎて、確かめられません。")},
      {"an exponent not whole", QStringLiteral("{3/2}"), form, "4^x", Outcome::NotDecided,
       QStringLiteral("指数が整数でないので、確かめられません。")},
  };
  // Answers are kept as char literals holding UTF-8 (÷, ±, ≦ and the like), so they are turned
  // into QString with fromUtf8.
  for (const Row& r : rows)
    QTest::newRow(r.name) << r.key << r.rule << QString::fromUtf8(r.answer) << int(r.outcome) << r.feedback;
}

void TestMarking::marks() {
  QFETCH(QString, key);
  QFETCH(int, rule);
  QFETCH(QString, answer);
  QFETCH(QString, feedback);
  // Marks the answer against a one-key field. The outcome column is compared as an int through
  // QTEST, and the feedback is checked below.
  const Marking m = markAnswer(field(key, MarkRule(rule)), paper(answer));
  QTEST(int(m.outcome), "outcome");
  // A feedback ending in "…" fixes only its beginning. The actual words must start with the part
  // before the ellipsis and be longer than the whole expected string, so a reason must follow. For
  // "(3-", any text after "式として読めません：" passes.
  if (feedback.endsWith(u'…'))
    QVERIFY2(m.feedback.startsWith(feedback.chopped(1)) && m.feedback.size() > feedback.size(), qPrintable(m.feedback));
  else
    QCOMPARE(m.feedback, feedback);
}

void TestMarking::keyMatchIsAlwaysRight() {
  // A listed key is right under every rule, even one the form rule refuses
  // (brackets) or the mathematics cannot decide.
  for (MarkRule rule : {MarkRule::Exact, MarkRule::Value, MarkRule::Form}) {
    // The second key "(6-3x)÷2" uses brackets and division. The "brackets" and "divided" rows mark
    // those forms OtherForm under the form rule when they are not listed, so a listed key
    // overrides the form check.
    const FieldKeys keys{rule, {paper(QStringLiteral("-{3/2}x+3")), paper(QStringLiteral("(6-3x)÷2"))}};
    QVERIFY(markAnswer(keys, paper(QStringLiteral("(6-3x)÷2"))).right());
    QVERIFY(markAnswer(keys, paper(QStringLiteral("-{3/2}x+3"))).right());
  }
  // A key that could not be read is empty and matches nothing, not even nothing.
  QCOMPARE(markAnswer(FieldKeys{MarkRule::Form, {Cells{}}}, Cells{}).outcome, Outcome::Empty);
  // With no key alternatives at all, even a readable answer like "1" is Wrong, not Unreadable.
  QCOMPARE(markAnswer(FieldKeys{MarkRule::Form, {}}, paper(QStringLiteral("1"))).outcome, Outcome::Wrong);
}

void TestMarking::exactEquality_data() {
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<int>("verdict");
  // Undecided rows are where the comparison gives up instead of answering. In these rows the left
  // and right cells are identical, so giving up does not depend on the sides differing.
  const int eq = int(Verdict::Equal), ne = int(Verdict::Unequal), open = int(Verdict::Undecided);
  QTest::newRow("quotient that cancels") << "{xx-1/x-1}"
                                         << "x+1" << eq;
  // x/x counts as 1 when compared as rational functions, even though x = 0 would divide by zero
  // there.
  QTest::newRow("x/x is 1") << "{x/x}"
                            << "1" << eq;
  QTest::newRow("rational functions") << "{1/x}+{1/y}"
                                      << "{x+y/xy}" << eq;
  QTest::newRow("rational functions unlike") << "{1/x}+{1/y}"
                                             << "{2/x+y}" << ne;
  // 99999999999 squared is (10^11 − 1)^2 = 10^22 − 2·10^11 + 1 = 9999999999800000000001. That is
  // past 64-bit integers, so only exact big-number arithmetic tells it from the value one above.
  QTest::newRow("big numbers exactly") << "99999999999×99999999999"
                                       << "9999999999800000000001" << eq;
  QTest::newRow("big numbers off by one") << "99999999999×99999999999"
                                          << "9999999999800000000002" << ne;
  // x^6^4 is x to the 64th and equals x^32·x^32, so degree 64 is still decided. An exponent of 65,
  // or a product of degree 80 (x^40·x^40), is Undecided.
  QTest::newRow("x^64 is decided") << "x^6^4"
                                   << "x^3^2x^3^2" << eq;
  QTest::newRow("exponent above 64") << "x^6^5"
                                     << "x^6^5" << open;
  QTest::newRow("degree above 64") << "x^4^0x^4^0"
                                   << "x^8^0" << open;
  // Raising a four-term sum to the 64th is Undecided, and the row's name puts that down to the
  // number of terms.
  QTest::newRow("too many terms") << "(x+y+π+1)^6^4"
                                  << "(x+y+π+1)^6^4" << open;
  // ±3 and ±(−3) are compared as the same two values, so they are Equal. ±3 against plain 3 is
  // Unequal.
  QTest::newRow("plus-minus as a set") << "±3"
                                       << "±(-3)" << eq;
  QTest::newRow("plus-minus is not plus") << "±3"
                                          << "3" << ne;
  QTest::newRow("coordinates") << "({3/2}|{5/2})"
                               << "(1.5|2.5)" << eq;
  // A chain of ≦ read from the other end with ≧ is the same range.
  QTest::newRow("range mirrored") << "1≦b≦7"
                                  << "7≧b≧1" << eq;
  QTest::newRow("division by zero") << "{1/0}"
                                    << "{1/0}" << open;
}

void TestMarking::exactEquality() {
  QFETCH(QString, a);
  QFETCH(QString, b);
  // Each pair is compared in both orders, so the verdict must not depend on which answer comes
  // first.
  QTEST(int(compareAnswers(expr(a), expr(b)).verdict), "verdict");
  QTEST(int(compareAnswers(expr(b), expr(a)).verdict), "verdict");
}

namespace {
// A rational p/q in lowest terms, q > 0.
struct Q {
  long p, q;
};
// std::gcd is never negative, and q is positive here, so the reduced q stays positive. For
// example, reduced(-6, 4) gives -3/2, and with p = 0 the gcd is q, giving 0/1.
Q reduced(long p, long q) {
  const long g = std::gcd(p, q);
  return {p / g, q / g};
}

// Decimal digits of p/q when q divides a power of ten ("1.5"), else "".
QString decimal(Q v) {
  long q = v.q, tens = 1;
  int places = 0;
  // Strips twos and fives from q, counting one decimal place per factor removed. tens ends as
  // 10^places, which the original q divides when nothing but 1 is left. For example, q = 8 gives
  // places 3 and tens 1000.
  while (q % 2 == 0 || q % 5 == 0) {
    q /= (q % 2 == 0 ? 2 : 5);
    ++places;
    tens *= 10;
  }
  // Whole numbers (no places) and denominators with any other prime factor, such as 3 or 7, give
  // "", and callers then write a fraction.
  if (q != 1 || places == 0) return {};
  // Only the magnitude is written here; callers put the sign in front. For 3/2 the scale is 10/2 =
  // 5, so scaled is 15.
  const long scaled = std::labs(v.p) * (tens / v.q);
  // Padding to places+1 digits keeps a 0 before the point. For example, 1/4 scales to 25, pads to
  // "025" and becomes "0.25", while 15 becomes "1.5".
  QString digits = QString::number(scaled).rightJustified(places + 1, u'0');
  digits.insert(digits.size() - places, u'.');
  while (digits.endsWith(u'0')) digits.chop(1);
  return digits;
}

// The term a·x in one rightful form, without its sign.
QString slopeTerm(Q a, QRandomGenerator& g) {
  const long p = std::labs(a.p);
  if (a.q == 1) return p == 1 ? QStringLiteral("x") : QString::number(p) + u'x';
  const QString d = decimal(a);
  // A whole slope has a single form: "x" for 1, otherwise digits and x. A fraction picks "{3/2}x",
  // "{3x/2}" or, when a decimal exists, "1.5x". bounded(2) leaves out the decimal case when there
  // is none.
  switch (g.bounded(d.isEmpty() ? 2 : 3)) {
    case 0: return QStringLiteral("{%1/%2}x").arg(p).arg(a.q);
    case 1: return QStringLiteral("{%1/%2}").arg(p == 1 ? QStringLiteral("x") : QString::number(p) + u'x').arg(a.q);
    default: return d + u'x';
  }
}

QString constantTerm(Q b, QRandomGenerator& g) {
  const long p = std::labs(b.p);
  // A whole constant is its digits. A fraction is written as its decimal or as "{p/q}" with even
  // odds when a decimal exists, and otherwise always as the fraction.
  if (b.q == 1) return QString::number(p);
  const QString d = decimal(b);
  return !d.isEmpty() && g.bounded(2) ? d : QStringLiteral("{%1/%2}").arg(p).arg(b.q);
}

// a·x + b written in a random rightful form: terms in either order, each
// sign in front (or, for a leading fraction, in its numerator).
QString written(Q a, Q b, QRandomGenerator& g) {
  QString ax = slopeTerm(a, g), c = constantTerm(b, g);
  // A zero constant is not written, since "+0" would be OtherForm (the "a zero term" row). Only
  // the slope term, with its minus if negative, remains.
  if (b.p == 0) return (a.p < 0 ? QStringLiteral("-") : QString()) + ax;
  const bool slopeFirst = g.bounded(2);
  // Only the leading term may carry its minus inside a fraction's numerator, as in "{-3/2}x+3".
  // The second term's sign is always a separate + or −.
  auto signedFirst = [&](QString term, bool negative) {
    if (!negative) return term;
    if (term.startsWith(u'{') && g.bounded(2)) return term.insert(1, u'-');  // the minus in the numerator
    return u'-' + term;
  };
  if (slopeFirst) return signedFirst(ax, a.p < 0) + (b.p < 0 ? u'-' : u'+') + c;
  return signedFirst(c, b.p < 0) + (a.p < 0 ? u'-' : u'+') + ax;
}
}  // namespace

void TestMarking::randomRightfulForms() {
  // Random lines with small rational coefficients: every rightful form is
  // right under the form rule; with one coefficient changed, never right
  // and never equal.
  QRandomGenerator g(24);
  // The fixed seed makes every run draw the same 2000 lines, so a failure repeats with the same
  // key and answer in its message.
  for (int round = 0; round < 2000; ++round) {
    // The slope numerator is redrawn until nonzero, from −9 to 9, and denominators run from 1 to
    // 8, since bounded excludes its upper end. The constant may be 0.
    long ap = 0;
    while (ap == 0) ap = g.bounded(-9, 10);
    const Q a = reduced(ap, g.bounded(1, 9)), b = reduced(g.bounded(-9, 10), g.bounded(1, 9));
    // Key and answer are two separate random writings of the same line. They may differ in term
    // order, where the minus sits, and fraction or decimal form.
    const QString key = written(a, b, g), form = written(a, b, g);
    const FieldKeys keys = field(key, MarkRule::Form);
    const Marking m = markAnswer(keys, paper(form));
    QVERIFY2(m.right(), qPrintable(key + u' ' + form + u' ' + m.feedback));
    const bool changeSlope = g.bounded(2);
    // Changing the slope adds 1 to it, and changing the constant subtracts 1, so the changed line
    // always differs. For example, a = -3/2 becomes (-3+2)/2 = -1/2.
    const Q a2 = changeSlope ? reduced(a.p + a.q, a.q) : a, b2 = changeSlope ? b : reduced(b.p - b.q, b.q);
    // Rounds where the changed slope becomes 0 (a = -1, for instance) end here without the
    // wrong-answer checks.
    if (a2.p == 0) continue;
    const QString wrong = written(a2, b2, g);
    // The wrong line must compare Unequal, not merely Undecided, and must not be marked right.
    QCOMPARE(compareAnswers(expr(key), expr(wrong)).verdict, Verdict::Unequal);
    QVERIFY2(!markAnswer(keys, paper(wrong)).right(), qPrintable(key + u' ' + wrong));
  }
}

void TestMarking::outcomeWordsRoundTrip() {
  // Each outcome's word must read back to the same outcome, and each outcome must have a non-empty
  // name. Rule words match case-sensitively, so "Form" gives no rule.
  for (int o = 0; o < kOutcomes; ++o) {
    QCOMPARE(outcomeOfWord(outcomeWord(Outcome(o))), std::optional<Outcome>(Outcome(o)));
    QVERIFY(!outcomeName(Outcome(o)).isEmpty());
  }
  QCOMPARE(ruleOfWord(QStringLiteral("form")), std::optional<MarkRule>(MarkRule::Form));
  QVERIFY(!ruleOfWord(QStringLiteral("Form")));
}

// Random cells from the keypad's characters in random positions, long
// powers and sums among them: marking always ends with an outcome
// and words, and says right only of an answer equal to the key.
void TestMarking::anyCellsMarkedCalmly() {
  const QStringList chars = {"0", "1", "2", "9", ".", "x", "y", "+", "-", "×", "÷", "(", ")", "=", "|", "±", "π"};
  // Normal appears three times among five kinds, so three draws in five give normal cells. One
  // cell in six is an exponent.
  const CellKind kinds[] = {CellKind::Normal, CellKind::Normal, CellKind::Normal, CellKind::Denominator,
                            CellKind::Numerator};
  const FieldKeys keys = field(QStringLiteral("-{3/2}x+3"), MarkRule::Form);
  const Expression key = expr(QStringLiteral("-{3/2}x+3"));
  QRandomGenerator random(25);
  // 20000 rounds of 1 to 50 cells from seed 25. Most are no expression at all, so this mainly
  // checks that markAnswer always finishes.
  for (int round = 0; round < 20000; ++round) {
    Cells cells;
    const int n = random.bounded(1, 51);
    for (int i = 0; i < n; ++i)
      cells.append({chars[random.bounded(chars.size())], kinds[random.bounded(5)], random.bounded(6) == 0});
    const Marking m = markAnswer(keys, cells);
    // Every outcome must carry words. A right answer must read (its expression is dereferenced)
    // and compare Equal to the key, so luck in the form check alone cannot mark garbage right.
    QVERIFY(!m.feedback.isEmpty());
    if (m.right()) QCOMPARE(compareAnswers(key, *readAnswer(cells).expression).verdict, Verdict::Equal);
  }
}

QTEST_GUILESS_MAIN(TestMarking)
#include "tst_marking.moc"
