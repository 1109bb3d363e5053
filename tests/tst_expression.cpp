// The expression reader: answers' cells read as mathematics, their text and
// reading, exact evaluation and equality as functions.
#include <QtTest>

#include "editor/expression.h"

// Qt Test runs each private slot as a test function, and a slot named X_data supplies the rows for
// the slot X; rationalOverflow and anyCellsReadOrSayWhere have no data slot and run once.
class TestExpression : public QObject {
  Q_OBJECT
 private slots:
  void reads_data();
  void reads();
  void notAnExpression_data();
  void notAnExpression();
  void spokenWhileWritten_data();
  void spokenWhileWritten();
  void equality_data();
  void equality();
  void evaluation_data();
  void evaluation();
  void rationalOverflow();
  void anyCellsReadOrSayWhere();
};

namespace {
// Cells written as the editing scripts of the tests write them, but placed
// directly, without the editor's rules: characters go on the current line;
// [D] denominator, [N] numerator, [n] normal, [E] exponent on or off.
QList<CellContent> cellsOf(const QString& script) {
  // An empty script yields an empty list, and markers themselves never become cells, so cell
  // indices count characters only.
  QList<CellContent> out;
  // Placement starts on the normal line with the exponent off, whatever precedes the first marker.
  CellKind kind = CellKind::Normal;
  bool exponent = false;
  for (int i = 0; i < script.size(); ++i) {
    // A marker is exactly three characters, '[', a letter, ']'; a '[' without ']' two places
    // later, or too near the end, falls through and becomes an ordinary cell.
    if (script[i] == u'[' && i + 2 < script.size() && script[i + 2] == u']') {
      const QChar c = script[i + 1];
      // [E] toggles rather than sets, so in "x[E]2[E]+1" only the cell '2' is an exponent and '+'
      // and '1' are back on the line.
      if (c == u'E') {
        exponent = !exponent;
      } else {
        // Any marker letter other than D or N, including n, selects Normal; switching kind also
        // turns the exponent off, so an exponent never carries across the fraction bar.
        kind = c == u'D' ? CellKind::Denominator : c == u'N' ? CellKind::Numerator : CellKind::Normal;
        exponent = false;
      }
      // Together with the loop's ++i this moves i just past the closing ']'.
      i += 2;
      continue;
    }
    // Each remaining character becomes its own cell, one character wide, with the kind and
    // exponent flag current at that point.
    out.append({script.mid(i, 1), kind, exponent});
  }
  return out;
}

// qFatal aborts the whole test run rather than failing one row, so this helper is only used on
// scripts that every row expects to read.
Expression read(const QString& script) {
  ReadResult r = readAnswer(cellsOf(script));
  if (!r.ok()) qFatal("%s does not read: %s", qPrintable(script), qPrintable(r.error.message));
  return *r.expression;
}
}  // namespace

void TestExpression::reads_data() {
  // Each row gives the cell script, the expected plainText and the expected japaneseReading.
  QTest::addColumn<QString>("cells");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("reading");
  // Traced: "-[D]2[N]3[n]x+3" gives cells '-' normal, '2' denominator, '3' numerator, then 'x',
  // '+', '3' normal; the denominator is typed before the numerator, and the expected text uses the
  // minus sign U+2212, not the ASCII hyphen typed in the cell.
  QTest::newRow("leading minus, fraction times a letter") << "-[D]2[N]3[n]x+3"
                                                          << "−3/2x+3"
                                                          << "マイナス 2分の3 x たす 3";
  QTest::newRow("fraction after a minus between terms") << "3-[D]2[N]3[n]x"
                                                        << "3−3/2x"
                                                        << "3 ひく 2分の3 x";
  // A minus typed inside the numerator cells stays with the numerator, so the text parenthesises
  // it.
  QTest::newRow("numerator holds the sign") << "[D]2[N]-3[n]x+3"
                                            << "(−3)/2x+3"
                                            << "2 分の マイナス 3 x たす 3";
  QTest::newRow("decimal point") << "-1.5x+3"
                                 << "−1.5x+3"
                                 << "マイナス 1.5 x たす 3";
  QTest::newRow("exponent") << "x[E]2[E]+1"
                            << "x^2+1"
                            << "x の 2乗 たす 1";
  QTest::newRow("exponent binds the letter, not the number") << "2x[E]2"
                                                             << "2x^2"
                                                             << "2 x の 2乗";
  QTest::newRow("exponent of a group") << "(x+1)[E]2"
                                       << "(x+1)^2"
                                       << "かっこ x たす 1 かっことじ の 2乗";
  // Here [n] returns to the normal line and [E] then turns the exponent on, so the final '2' is an
  // exponent cell placed after the whole fraction.
  QTest::newRow("exponent of a fraction") << "[D]2[N]3[n][E]2"
                                          << "(3/2)^2"
                                          << "2分の3 の 2乗";
  QTest::newRow("exponent in a numerator") << "[D]3[N]x[E]2"
                                           << "x^2/3"
                                           << "3 分の x の 2乗";
  // Denominator cells are 'x', '2' (exponent), '+', '1', and the numerator is '1'; a sum under the
  // bar is parenthesised in the text.
  QTest::newRow("exponent in a denominator") << "[D]x[E]2[E]+1[N]1"
                                             << "1/(x^2+1)"
                                             << "分数 x の 2乗 たす 1 分の 1 分数おわり";
  QTest::newRow("fractions inside a sum") << "[D]2[N]1[n]+[D]3[N]1"
                                          << "1/2+1/3"
                                          << "2分の1 たす 3分の1";
  QTest::newRow("sum over a number") << "[D]2[N]x+1"
                                     << "(x+1)/2"
                                     << "分数 2 分の x たす 1 分数おわり";
  // A fraction over a sum is told from a fraction followed by the rest of a
  // sum, on either side of the bar.
  QTest::newRow("difference over a number") << "[D]2[N]6-3x"
                                            << "(6−3x)/2"
                                            << "分数 2 分の 6 ひく 3 x 分数おわり";
  QTest::newRow("a number over a number, then a difference") << "[D]2[N]6[n]-3x"
                                                             << "6/2−3x"
                                                             << "2分の6 ひく 3 x";
  QTest::newRow("a number over a difference") << "[D]2-3x[N]6"
                                              << "6/(2−3x)"
                                              << "分数 2 ひく 3 x 分の 6 分数おわり";
  QTest::newRow("a number over a product") << "[D]2x[N]1"
                                           << "1/(2x)"
                                           << "分数 2 x 分の 1 分数おわり";
  QTest::newRow("a product over a number") << "[D]2[N]3x"
                                           << "(3x)/2"
                                           << "2 分の 3 x";
  // A '|' cell separates coordinates; the text writes it as ", ".
  QTest::newRow("coordinates") << "([D]2[N]3[n]|[D]2[N]5[n])"
                               << "(3/2, 5/2)"
                               << "かっこ 2分の3 カンマ 2分の5 かっことじ";
  QTest::newRow("comparison chain") << "1≦b≦7"
                                    << "1≦b≦7"
                                    << "1 小なりイコール b 小なりイコール 7";
  QTest::newRow("every relation sign") << "a<b>c=d≧e"
                                       << "a<b>c=d≧e"
                                       << "a 小なり b 大なり c イコール d 大なりイコール e";
  QTest::newRow("plus-minus") << "y=±3"
                              << "y=±3"
                              << "y イコール プラスマイナス 3";
  QTest::newRow("signs written out, π") << "2(x+1)÷3×π"
                                        << "2(x+1)÷3×π"
                                        << "2 かっこ x たす 1 かっことじ わる 3 かける パイ";
  // A number before a fraction is multiplication, shown in the text with an explicit middle dot.
  QTest::newRow("a number before a fraction") << "2[D]4[N]3"
                                              << "2·3/4"
                                              << "2 4分の3";
  QTest::newRow("letters side by side") << "-ab+c"
                                        << "−ab+c"
                                        << "マイナス a b たす c";
}

// QTEST compares each result with the named column of the current row.
void TestExpression::reads() {
  QFETCH(QString, cells);
  const Expression e = read(cells);
  QTEST(plainText(e), "text");
  QTEST(japaneseReading(e), "reading");
}

// What a screen reader says for a field: the reading of a finished answer,
// the characters of one still being written, each position named once.
void TestExpression::spokenWhileWritten_data() {
  QTest::addColumn<QString>("cells");
  QTest::addColumn<QString>("spoken");
  // An empty field speaks as an empty string, although readAnswer rejects the same empty input.
  QTest::newRow("empty field") << ""
                               << "";
  QTest::newRow("finished: the reading") << "-[D]2[N]3[n]x+3"
                                         << "マイナス 2分の3 x たす 3";
  QTest::newRow("a sign at the end") << "2x+"
                                     << "2 x プラス";
  // A denominator with no numerator does not read, so the expected speech names the cells one by
  // one instead of giving a reading.
  QTest::newRow("nothing reads yet") << "-[D]12"
                                     << "マイナス 分母 12";
  QTest::newRow("fraction read, then a sign") << "-[D]2[N]34[n]x×"
                                              << "マイナス 2分の34 x かける";
  QTest::newRow("back from an exponent") << "x[E]2[E]+"
                                         << "x の 2乗 普通 プラス";
  QTest::newRow("unclosed, decimal point, comma") << "(1.|"
                                                  << "かっこ 1 てん カンマ";
}

// spokenAnswer takes the cells directly, so unreadable scripts are exercised without going through
// read().
void TestExpression::spokenWhileWritten() {
  QFETCH(QString, cells);
  QTEST(spokenAnswer(cellsOf(cells)), "spoken");
}

void TestExpression::notAnExpression_data() {
  QTest::addColumn<QString>("cells");
  // cellIndex indexes the list that cellsOf returns, markers not counted.
  QTest::addColumn<int>("cellIndex");
  QTest::addColumn<QString>("message");
  QTest::newRow("empty") << "" << 0 << "答えが書かれていません。";
  QTest::newRow("two operators") << "2+×3" << 2 << "演算の記号が二つ続いています。";
  QTest::newRow("minus after times") << "2×-3" << 2 << "演算の記号が二つ続いています。";
  QTest::newRow("ends on an operator") << "2x+" << 2 << "「+」の後に、数・文字がありません。";
  QTest::newRow("starts with times") << "×3" << 0 << "「×」の前に、数・文字がありません。";
  // Cells are '1', '+', '3' (denominator), so index 3 equals the cell count: a fault found after
  // the last cell.
  QTest::newRow("empty numerator") << "1+[D]3" << 3 << "分数に分子がありません。";
  // Cells are '1', '+', '3' (numerator); index 2 is the numerator cell that has no denominator
  // before it.
  QTest::newRow("numerator without denominator") << "1+[N]3" << 2 << "分子の前に分母がありません。";
  QTest::newRow("unclosed parenthesis") << "2(x+1" << 1 << "開きかっこ「(」が閉じていません。";
  QTest::newRow("unopened parenthesis") << "x+1)" << 3 << "閉じかっこ「)」に合う開きかっこがありません。";
  QTest::newRow("empty parentheses") << "2()" << 1 << "かっこの中に何も書かれていません。";
  QTest::newRow("exponent first") << "[E]2" << 0 << "指数の前に、数・文字・かっこがありません。";
  QTest::newRow("exponent after an operator") << "x+[E]2" << 2 << "指数の前に、数・文字・かっこがありません。";
  QTest::newRow("two decimal points") << "1.5.2" << 3 << "小数点が二つあります。";
  QTest::newRow("point first") << ".5" << 0 << "小数点の前に数字がありません。";
  QTest::newRow("point last") << "3." << 1 << "小数点の後に数字がありません。";
  QTest::newRow("number after a letter") << "x2" << 1 << "数の前に「×」がありません。";
  // The space character becomes a blank cell at index 1.
  QTest::newRow("blank of a repair") << "2 +1" << 1 << "消した後の空いた所が残っています。";
  QTest::newRow("key with no meaning") << "2^3" << 1 << "「^」は式には使えません。";
  QTest::newRow("relation with nothing before") << "=3" << 0 << "「=」の前に、式がありません。";
  QTest::newRow("relation after an operator") << "x+=3" << 2 << "演算の記号の後に、数・文字がありません。";
  QTest::newRow("comma with nothing before") << "(|2)" << 1 << "「,」の前に、式がありません。";
  // Cells are '2' and '+' in the denominator and '1' in the numerator; the fault is reported at
  // the '+' inside the denominator, index 1.
  QTest::newRow("fault inside a denominator") << "[D]2+[N]1" << 1 << "「+」の後に、数・文字がありません。";
}

// readAnswer is called directly because read() would abort on these inputs.
void TestExpression::notAnExpression() {
  QFETCH(QString, cells);
  const ReadResult r = readAnswer(cellsOf(cells));
  QVERIFY(!r.ok());
  QTEST(r.error.cellIndex, "cellIndex");
  QTEST(r.error.message, "message");
}

void TestExpression::equality_data() {
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<bool>("equal");
  QTest::newRow("fraction and decimal, terms swapped") << "-[D]2[N]3[n]x+3"
                                                       << "3-1.5x" << true;
  QTest::newRow("sign in the numerator") << "-[D]2[N]3[n]x+3"
                                         << "[D]2[N]-3[n]x+3" << true;
  QTest::newRow("x+1 and 1+x") << "x+1"
                               << "1+x" << true;
  QTest::newRow("x+1 and x-1") << "x+1"
                               << "x-1" << false;
  QTest::newRow("5/3 and 1.66") << "[D]3[N]5"
                                << "1.66" << false;
  QTest::newRow("factored") << "x[E]2[E]-1"
                            << "(x+1)(x-1)" << true;
  // x^2 and 2x agree at x = 0 and x = 2, yet the pair must still come out unequal.
  QTest::newRow("square and double agree at 0 and 2 only") << "x[E]2"
                                                           << "2x" << false;
  QTest::newRow("two letters") << "2(a+b)"
                               << "2b+2a" << true;
  QTest::newRow("two letters unlike") << "ab"
                                      << "a+b" << false;
  QTest::newRow("π as a symbol") << "2π"
                                 << "π+π" << true;
  // π must stay a symbol, so no approximation such as 22/7 may compare equal to it.
  QTest::newRow("π is not 22/7") << "π"
                                 << "[D]7[N]22" << false;
  QTest::newRow("division and fraction") << "3÷2"
                                         << "[D]2[N]3" << true;
  QTest::newRow("negative exponent") << "x[E]-1"
                                     << "[D]x[N]1" << true;
  QTest::newRow("coordinates component by component") << "([D]2[N]3[n]|[D]2[N]5[n])"
                                                      << "(1.5|2.5)" << true;
  QTest::newRow("coordinates swapped") << "(1|2)"
                                       << "(2|1)" << false;
  QTest::newRow("coordinates of other length") << "(1|2)"
                                               << "(1|2|3)" << false;
  QTest::newRow("range mirrored") << "1≦b≦7"
                                  << "7≧b≧1" << true;
  QTest::newRow("range with another sign") << "1≦b≦7"
                                           << "1<b≦7" << false;
  QTest::newRow("equation sides") << "y=x+1"
                                  << "y=1+x" << true;
  // ±3 and ±(−3) stand for the same two values, so they must compare equal.
  QTest::newRow("plus-minus") << "±3"
                              << "±(-3)" << true;
  QTest::newRow("plus-minus is not plus") << "±3"
                                          << "3" << false;
  // A bare value never equals a relation, even one whose right side matches.
  QTest::newRow("value and relation") << "1"
                                      << "b=1" << false;
}

// Each row is checked in both orders, so equalAsFunctions must give the same answer either way.
void TestExpression::equality() {
  QFETCH(QString, a);
  QFETCH(QString, b);
  QTEST(equalAsFunctions(read(a), read(b)), "equal");
  QTEST(equalAsFunctions(read(b), read(a)), "equal");
}

void TestExpression::evaluation_data() {
  QTest::addColumn<QString>("cells");
  QTest::addColumn<int>("status");
  // num and den are compared only when the status is Ok; the other rows fill them with zeros.
  QTest::addColumn<qint64>("num");
  QTest::addColumn<qint64>("den");
  // The status column holds ints, so EvalStatus values are cast on the way in and out.
  const int ok = int(EvalStatus::Ok);
  // 1/3 + 1/6 = 2/6 + 1/6 = 3/6, expected in lowest terms as 1/2.
  QTest::newRow("exact sum of fractions") << "[D]3[N]1[n]+[D]6[N]1" << ok << 1ll << 2ll;
  QTest::newRow("decimal") << "0.125" << ok << 1ll << 8ll;
  // With x = 2/3: −3/2 · 2/3 + 3 = −1 + 3 = 2, so 2/1.
  QTest::newRow("at x = 2/3") << "-[D]2[N]3[n]x+3" << ok << 2ll << 1ll;
  QTest::newRow("square of a fraction") << "[D]2[N]3[n][E]2" << ok << 9ll << 4ll;
  // 99999999999² is about 10^22, far above INT64_MAX, about 9.22·10^18.
  QTest::newRow("product overflows") << "99999999999×99999999999" << int(EvalStatus::Overflow) << 0ll << 0ll;
  QTest::newRow("number too long") << "12345678901234567890" << int(EvalStatus::Overflow) << 0ll << 0ll;
  // 2^63 is one more than INT64_MAX = 2^63 − 1, while 2^62 on the next row fits.
  QTest::newRow("power overflows") << "2[E]63" << int(EvalStatus::Overflow) << 0ll << 0ll;
  QTest::newRow("largest power") << "2[E]62" << ok << (1ll << 62) << 1ll;
  // x − x is zero for any value of x, so the fraction's denominator is zero.
  QTest::newRow("zero denominator") << "[D]x-x[N]1" << int(EvalStatus::Undefined) << 0ll << 0ll;
  QTest::newRow("division by zero") << "1÷0" << int(EvalStatus::Undefined) << 0ll << 0ll;
  // With x = 2/3 the exponent is not a whole number.
  QTest::newRow("exponent not whole") << "4[E]x" << int(EvalStatus::NotWhole) << 0ll << 0ll;
  QTest::newRow("letter without value") << "y" << int(EvalStatus::Unbound) << 0ll << 0ll;
  QTest::newRow("relation") << "x=1" << int(EvalStatus::NotAValue) << 0ll << 0ll;
  QTest::newRow("plus-minus") << "±1" << int(EvalStatus::NotAValue) << 0ll << 0ll;
}

void TestExpression::evaluation() {
  QFETCH(QString, cells);
  // Only x is bound, to 2/3, so y in a row evaluates as Unbound.
  const Evaluation v = evaluate(read(cells), {{QStringLiteral("x"), *Rational::of(2, 3)}});
  QTEST(int(v.status), "status");
  // Value fields are compared only for Ok results.
  if (v.ok()) {
    QTEST(qint64(v.value.num()), "num");
    QTEST(qint64(v.value.den()), "den");
  }
}

void TestExpression::rationalOverflow() {
  // add, subtract, multiply, divide and Rational::of return a result that tests false when the
  // value cannot be represented.
  const Rational big(INT64_MAX);
  QVERIFY(!add(big, Rational(1)));
  QVERIFY(!multiply(big, Rational(2)));
  // −INT64_MAX − 2 lies below INT64_MIN, which is −INT64_MAX − 1.
  QVERIFY(!subtract(Rational(-INT64_MAX), Rational(2)));
  QVERIFY(!Rational::of(1, 0));
  // INT64_MIN is rejected although it fits in an int64, since its negation does not.
  QVERIFY(!Rational::of(INT64_MIN, 1));
  QVERIFY(!divide(Rational(1), Rational(0)));
  // Cross-cancelling keeps a representable result representable.
  QCOMPARE(*multiply(*Rational::of(INT64_MAX, 3), *Rational::of(3, INT64_MAX)), Rational(1));
  // 1/6 + 1/3 = 1/6 + 2/6 = 3/6, which must compare equal to 1/2.
  QCOMPARE(*add(*Rational::of(1, 6), *Rational::of(1, 3)), *Rational::of(1, 2));
}

// Random cells from the keypad's characters in random positions: every
// sequence either reads, and then has a text, a reading and an evaluation,
// or says which cell is wrong.
void TestExpression::anyCellsReadOrSayWhere() {
  // The list also includes a blank " ", a character with no meaning "{", and an empty string, so
  // cells with empty content are tried as well.
  const QStringList chars = {"0", "1", "2", ".", "x", "y", "+", "-", "×", "÷",
                             "(", ")", "=", "≦", "|", "±", "π", " ", "{", ""};
  // Normal appears twice, so half of the generated cells are on the normal line.
  const CellKind kinds[] = {CellKind::Normal, CellKind::Normal, CellKind::Denominator, CellKind::Numerator};
  // A fixed seed makes every run generate the same 20000 sequences, so a failure can be
  // reproduced.
  QRandomGenerator random(12);
  // This counter hides the helper read() inside this function, which therefore calls readAnswer
  // directly.
  int read = 0;
  for (int round = 0; round < 20000; ++round) {
    QList<CellContent> cells;
    // n ranges from 0 to 11; n = 0 gives the empty answer, which must fail at index 0.
    const int n = random.bounded(12);
    for (int i = 0; i < n; ++i)
      cells.append({chars[random.bounded(chars.size())], kinds[random.bounded(4)], random.bounded(5) == 0});
    const ReadResult r = readAnswer(cells);
    if (r.ok()) {
      ++read;
      QVERIFY(!plainText(*r.expression).isEmpty());
      QVERIFY(!japaneseReading(*r.expression).isEmpty());
      // The results are discarded; these calls only have to finish for every expression that
      // reads.
      evaluate(*r.expression, {{QStringLiteral("x"), Rational(0)}, {QStringLiteral("y"), Rational(-1)}});
      equalAsFunctions(*r.expression, *r.expression);
    } else {
      // The index may equal n, for faults found after the last cell.
      QVERIFY2(r.error.cellIndex >= 0 && r.error.cellIndex <= n, qPrintable(r.error.message));
      QVERIFY(!r.error.message.isEmpty());
    }
  }
  QVERIFY(read > 100);  // the generator makes answers, not only faults
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestExpression)
#include "tst_expression.moc"
