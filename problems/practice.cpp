// Practice variants of the page's four questions: numbers drawn from a seed,
// exact keys and figures, worked solutions, and their self-check.
#include "problems/practice.h"

#include <QRandomGenerator>
#include <QSet>

#include "editor/algebra.h"

namespace practice {

namespace {

// The numbers here are a few digits long: no operation can overflow.
Rational r(std::int64_t n) { return Rational(n); }
// Rational::of returns an optional, which is unwrapped here without a check; callers keep q
// nonzero (the loops reject a + b = 0 and x1 = x2, and x1, x2 ≥ 1).
Rational frac(std::int64_t p, std::int64_t q) { return *Rational::of(p, q); }
// These operators unwrap the checked arithmetic the same way, so a division is reached only with a
// divisor each loop has already made nonzero.
Rational operator+(const Rational& a, const Rational& b) { return *add(a, b); }
Rational operator-(const Rational& a, const Rational& b) { return *subtract(a, b); }
Rational operator*(const Rational& a, const Rational& b) { return *multiply(a, b); }
Rational operator/(const Rational& a, const Rational& b) { return *divide(a, b); }
Rational operator-(const Rational& a) { return *negate(a); }
// Each draw loop accepts a number only when its denominator is at most 10; proveVariant checks the
// keys against the same bound.
bool smallDenominator(const Rational& v) { return v.den() <= 10; }

// Ordinary notation in full-width characters, as the page writes numbers:
// "－３／２".
QString wide(const QString& ascii) {
  // Each ASCII digit is shifted onto the full-width digits by its offset from '０', and '-', '/',
  // '+' become their full-width forms; other characters pass through unchanged: "-3/2" gives
  // "－３／２".
  QString out;
  for (QChar c : ascii) {
    if (c >= u'0' && c <= u'9')
      out += QChar(u'０' + (c.unicode() - u'0'));
    else if (c == u'-')
      out += QChar(u'－');
    else if (c == u'/')
      out += QChar(u'／');
    else if (c == u'+')
      out += QChar(u'＋');
    else
      out += c;
  }
  return out;
}
QString plain(const Rational& v) {
  // The sign rides on the numerator, so -3/2 gives "-3/2" and 4 gives "4".
  return v.isInteger() ? QString::number(v.num()) : QStringLiteral("%1/%2").arg(v.num()).arg(v.den());
}
QString w(const Rational& v) { return wide(plain(v)); }
// A number as the worked solution writes it: a fraction stacked
// ("－{３|２}"), a whole number as it is ("－３").
QString stacked(const Rational& v) {
  // Only the magnitudes go inside the braces; the minus stays in front: -3/2 gives "－{３|２}".
  if (v.isInteger()) return w(v);
  return QStringLiteral("%1{%2|%3}")
      .arg(v.num() < 0 ? QStringLiteral("－") : QString(), wide(QString::number(std::abs(v.num()))),
           wide(QString::number(v.den())));
}
// The same after a sign, in brackets when negative.
QString stackedTerm(const Rational& v) { return v.num() < 0 ? QStringLiteral("（%1）").arg(stacked(v)) : stacked(v); }
// A coefficient before a letter, stacked: "", "－", "{３|２}".
QString stackedCoefficient(const Rational& v) {
  // A coefficient of 1 is dropped and -1 leaves only the minus, so the letter reads "ｘ" or "－ｘ".
  if (v == Rational(1)) return {};
  if (v == Rational(-1)) return QStringLiteral("－");
  return stacked(v);
}
// a·letter + b with the solution's numbers: "－{３|２}ｘ＋３".
QString linear(const Rational& a, const QString& letter, const Rational& b) {
  // A zero coefficient drops the letter term; if b is also zero the result is "０". b's sign
  // becomes the joining operator and its magnitude is stacked: a = -3/2, b = 3 gives "－{３|２}ｘ＋３",
  // and a = 0, b = -2 gives "－２".
  QString s = a.isZero() ? QString() : stackedCoefficient(a) + letter;
  if (b.isZero()) return s.isEmpty() ? QStringLiteral("０") : s;
  if (s.isEmpty()) return stacked(b);
  return s + (b.num() > 0 ? QStringLiteral("＋") : QStringLiteral("－")) + stacked(b.num() > 0 ? b : *negate(b));
}
// The value a·x + b worked out for a number x: "－{３|２}×２＋３".
QString substituted(const Rational& a, const Rational& x, const Rational& b) {
  // x goes through stackedTerm, so a negative x is bracketed after "×" or "－": a = 2, x = -1 gives
  // "２×（－１）", and a = -1, x = 3 gives "－３".
  QString s = a == Rational(1)    ? stackedTerm(x)
              : a == Rational(-1) ? QStringLiteral("－") + stackedTerm(x)
                                  : stacked(a) + QStringLiteral("×") + stackedTerm(x);
  // Unlike linear, a zero b just ends the text, with no "０" appended.
  if (b.isZero()) return s;
  return s + (b.num() > 0 ? QStringLiteral("＋") : QStringLiteral("－")) + stacked(b.num() > 0 ? b : *negate(b));
}
// The slope from one point to another: stacked when the coordinates are
// whole numbers, else as a division (a fraction is never stacked in another).
QString slopeFrom(const Rational& x1, const Rational& y1, const Rational& x2, const Rational& y2) {
  // y1 and x1 are bracketed when negative because they follow a minus. For (0, 3) to (1/2, 0) this
  // gives "（０－３）÷（{１|２}－０）"; with whole coordinates it gives a stacked "{…|…}".
  const QString dy = stacked(y2) + QStringLiteral("－") + stackedTerm(y1);
  if (x1.isInteger() && x2.isInteger() && y1.isInteger() && y2.isInteger())
    return QStringLiteral("{%1|%2－%3}").arg(dy, stacked(x2), stackedTerm(x1));
  return QStringLiteral("（%1）÷（%2－%3）").arg(dy, stacked(x2), stackedTerm(x1));
}

// Name, then full-width coordinates: "Ａ（－２，０）".
QString pointText(const Point& p) { return QStringLiteral("%1（%2，%3）").arg(p.name, w(p.x), w(p.y)); }

// The plain text a student's field shows for the cells ("−3/2x+3").
QString answerText(const Cells& cells) {
  // An answer that cannot be read yields an empty text.
  const ReadResult read = readAnswer(cells);
  return read.ok() ? plainText(*read.expression) : QString();
}

// Every practice field uses the Form rule with one key, so the answer must equal the key and be
// written in its form; the key's plain text is stored beside it.
Field field(const QString& label, const Cells& key) { return {label, {MarkRule::Form, {key}}, answerText(key)}; }

// A whole number in [lo, hi].  Each question draws until its numbers meet
// its conditions; the ranges are chosen so that most draws do.
int between(QRandomGenerator& g, int lo, int hi) { return static_cast<int>(g.bounded(lo, hi + 1)); }

// ---------------------------------------------------------------- (1)
// A and B on the x-axis, C on the y-axis, P the midpoint of AB: the line CP
// halves the triangle ABC.
Variant midpoint(QRandomGenerator& g) {
  Variant v;
  int a = 0, b = 0, c = 0;
  Rational slope;
  for (;;) {
    a = between(g, -6, -1);
    b = between(g, 1, 7);
    c = between(g, 1, 5);
    if (a + b == 0) continue;  // P at the origin: CP would be the y-axis
    // The slope runs from C(0, c) to P((a+b)/2, 0), so it is -2c/(a+b): a = -2, b = 6, c = 3 puts
    // P at x = 2 with slope -3/2.
    slope = frac(-2 * c, a + b);
    if (smallDenominator(slope)) break;
  }
  const Rational px = frac(a + b, 2);
  Figure& f = v.figure;
  // The bounds widen to keep A, B and C one unit inside the grid, never narrower than x from -2 to
  // 6 and y from -1 to 4.
  f.xMin = std::min(-2, a - 1);
  f.xMax = std::max(6, b + 1);
  f.yMin = -1;
  f.yMax = std::max(4, c + 1);
  f.points = {{QStringLiteral("Ａ"), r(a), r(0)},
              {QStringLiteral("Ｂ"), r(b), r(0)},
              {QStringLiteral("Ｃ"), r(0), r(c)},
              {QStringLiteral("Ｐ"), px, r(0)}};
  // Pairs of indices into `points`: AB, BC, CA and CP.
  f.segments = {{0, 1}, {1, 2}, {2, 0}, {2, 3}};
  v.text =
      QStringLiteral(
          "右の図のグラフで、点Ｐは三角形ＡＢＣの辺ＡＢ上にあって、三角形ＡＣＰと三角形ＢＣＰの面積が等しくなるとき、"
          "直線ＣＰの式を求めなさい。なお、各点の座標は、%1、%2、%3である。")
          .arg(pointText(f.points[0]), pointText(f.points[1]), pointText(f.points[2]));
  v.fields = {field(QStringLiteral("直線ＣＰの式 ｙ＝"), lineCells(slope, r(c)))};
  // Each half has base (b−a)/2 and height c, so area (b−a)c/4; with a = -2, b = 6, c = 3 that is
  // half 4 and area 6. The product is taken in 64 bits.
  const Rational area = frac(static_cast<std::int64_t>(b - a) * c, 4), half = frac(b - a, 2);
  v.solution = {
      QStringLiteral(
          "三角形ＡＣＰと三角形ＢＣＰは、底辺をそれぞれＡＰ、ＰＢとみると、高さはどちらも点Ｃのｙ座標の %1 "
          "で等しい。したがって、面積が等しくなるのは ＡＰ＝ＰＢ のとき、つまり点Ｐが辺ＡＢの中点のときである。")
          .arg(w(r(c))),
      QStringLiteral("[[中点]]Ｐのｘ座標は {%1＋%2|２}＝%3 なので、Ｐ（%3，０）である。")
          .arg(w(r(a)), w(r(b)), stacked(px)),
      QStringLiteral(
          "直線ＣＰの式を ｙ＝ａｘ＋ｂ とする。直線ＣＰは点Ｃ（０，%1）でｙ軸と交わるので、[[切片]]ｂは %1 である。")
          .arg(w(r(c))),
      QStringLiteral(
          "[[傾き]]ａは、点Ｃ（０，%1）から点Ｐ（%2，０）までの増加量から ａ＝{ｙの増加量|ｘの増加量}＝%3＝%4 である。")
          .arg(w(r(c)), stacked(px), slopeFrom(r(0), r(c), px, r(0)), stacked(slope)),
      QStringLiteral("したがって、直線ＣＰの式は ｙ＝%1 である。").arg(linear(slope, QStringLiteral("ｘ"), r(c))),
      QStringLiteral("確かめ　ｘ＝%1 を代入すると ｙ＝%2＝０ となり、直線は点Ｐを通る。ＡＰ＝ＰＢ＝%3 なので、"
                     "三角形ＡＣＰと三角形ＢＣＰの面積はどちらも %4×%5÷２＝%6 である。")
          .arg(stacked(px), substituted(slope, px, r(c)), stacked(half), stackedTerm(half), w(r(c)), stacked(area)),
      QStringLiteral("注意　Ｐのｘ座標を {%1－（%2）|２}＝%3 としないこと。これはＡＢの長さの半分で、点Ａから数えた"
                     "長さであり、原点から数えたものではない。")
          .arg(w(r(b)), w(r(a)), stacked(half)),
  };
  return v;
}

// ---------------------------------------------------------------- (2)
// A and B given, C(m, y3) on the line AB.
Variant collinear(QRandomGenerator& g) {
  Variant v;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, y3 = 0;
  Rational slope, intercept, m;
  for (;;) {
    x1 = between(g, -2, 5);
    x2 = between(g, -2, 5);
    y1 = between(g, -3, 6);
    y2 = between(g, -3, 6);
    y3 = between(g, -3, 6);
    // Redraws when AB is vertical (x1 = x2 would divide by zero), horizontal (a zero slope would
    // make m a division by zero), or when C would sit at A's or B's height, i.e. coincide with A
    // or B.
    if (x1 == x2 || y1 == y2 || y3 == y1 || y3 == y2) continue;
    slope = frac(y2 - y1, x2 - x1);
    // The intercept comes from A, b = y1 − slope·x1, and m solves y3 = slope·m + b. For A(1, 2),
    // B(3, 6) and y3 = 5: slope 2, b 0, m 5/2.
    intercept = r(y1) - slope * r(x1);
    m = (r(y3) - intercept) / slope;
    // The range test compares the numerator with multiples of the denominator instead of dividing,
    // keeping m between -4 and 7.
    if (smallDenominator(m) && smallDenominator(slope) && smallDenominator(intercept) && m.num() >= -4 * m.den() &&
        m.num() <= 7 * m.den())
      break;
  }
  Figure& f = v.figure;
  f.xMin = -5;
  f.xMax = 8;
  f.yMin = -4;
  f.yMax = 7;
  f.points = {{QStringLiteral("Ａ"), r(x1), r(y1)}, {QStringLiteral("Ｂ"), r(x2), r(y2)}};
  f.lines = {{QString(), slope, intercept}};
  v.text = QStringLiteral("３点、%1、%2、Ｃ（ｍ，%3）が一直線上にある時、点Ｃのｘ座標 ｍ を求めなさい。")
               .arg(pointText(f.points[0]), pointText(f.points[1]), w(r(y3)));
  v.fields = {field(QStringLiteral("ｍ＝"), numberCells(m))};
  v.solution = {
      QStringLiteral("３点が[[一直線上の点]]であるとき、点Ｃは直線ＡＢ上にある。まず、２点Ａ、Ｂを通る直線の式を求め、"
                     "その式に点Ｃの座標を代入する。"),
      QStringLiteral("直線ＡＢの傾きは、点Ａ（%1，%2）から点Ｂ（%3，%4）までの増加量から %5＝%6 である。")
          .arg(w(r(x1)), w(r(y1)), w(r(x2)), w(r(y2)), slopeFrom(r(x1), r(y1), r(x2), r(y2)), stacked(slope)),
      QStringLiteral(
          "直線ＡＢの式を ｙ＝%1ｘ＋ｂ とし、点Ａの座標 ｘ＝%2、ｙ＝%3 を代入すると %3＝%4＋ｂ、ｂ＝%5 となる。")
          .arg(stackedCoefficient(slope), w(r(x1)), w(r(y1)), substituted(slope, r(x1), r(0)), stacked(intercept)),
      QStringLiteral("したがって、直線ＡＢの式は ｙ＝%1 である。").arg(linear(slope, QStringLiteral("ｘ"), intercept)),
      QStringLiteral("点Ｃ（ｍ，%1）はこの直線上にあるので、ｘ＝ｍ、ｙ＝%1 を代入すると %1＝%2 となり、これを解いて "
                     "ｍ＝%3 である。")
          .arg(w(r(y3)), linear(slope, QStringLiteral("ｍ"), intercept), stacked(m)),
      QStringLiteral("確かめ　Ｃ（%1，%2）のとき、直線ＢＣの傾きは %3＝%4 で、直線ＡＢの傾きと等しい。"
                     "したがって、３点Ａ、Ｂ、Ｃは一直線上にある。")
          .arg(stacked(m), w(r(y3)), slopeFrom(r(x2), r(y2), m, r(y3)), stacked(slope)),
      QStringLiteral("注意　傾きを求めるときは、ｙの増加量もｘの増加量も同じ向き（ＡからＢ）でひく。向きをそろえずに"
                     "ひくと、傾きの符号が逆になる。"),
  };
  return v;
}

// ---------------------------------------------------------------- (3)
// y = ax + b through P(p, q) with a1 ≦ a ≦ a2: b = q − pa.
Variant interceptRange(QRandomGenerator& g) {
  Variant v;
  int p = 0, q = 0, a1 = 0, a2 = 0;
  // p = 0 is redrawn, since b would then equal q for every a. a2 is drawn from a1 + 1 upward, so
  // a1 < a2 always.
  for (;;) {
    p = between(g, -4, 4);
    q = between(g, -3, 5);
    a1 = between(g, -3, 2);
    a2 = between(g, a1 + 1, 3);
    if (p != 0) break;
  }
  // Since b = q − p·a, b falls as a rises when p > 0, so the ends swap. P(2, 1) with -1 ≦ a ≦ 3
  // gives b1 = 3 and b2 = -5, hence -5 ≦ b ≦ 3.
  const Rational b1 = r(q) - r(p) * r(a1), b2 = r(q) - r(p) * r(a2);
  const Rational low = p > 0 ? b2 : b1, high = p > 0 ? b1 : b2;
  Figure& f = v.figure;
  f.xMin = -5;
  f.xMax = 5;
  f.yMin = -4;
  f.yMax = 6;
  f.points = {{QStringLiteral("Ｐ"), r(p), r(q)}};
  // One of the lines, as the page's figure shows one: the slope halfway.
  const Rational example = frac(a1 + a2, 2);
  f.lines = {{QStringLiteral("ｙ＝ａｘ＋ｂ"), example, r(q) - r(p) * example}};
  // mid(1) drops the one-character name, because the text already writes 点 before the coordinates.
  v.text = QStringLiteral(
               "直線ｙ＝ａｘ＋ｂ は点%1を通る。この時、ａが %2≦ａ≦%3 の範囲にあると、ｂの値はどのような範囲にあるか。")
               .arg(pointText(f.points[0]).mid(1), w(r(a1)), w(r(a2)));
  // The left field holds the lower bound and the right field the upper one.
  v.fields = {field(QStringLiteral("≦ｂ≦ の左"), numberCells(low)),
              field(QStringLiteral("≦ｂ≦ の右"), numberCells(high))};
  v.solution = {
      QStringLiteral("直線 ｙ＝ａｘ＋ｂ は点Ｐ（%1，%2）を通るので、ｘ＝%1、ｙ＝%2 を代入すると %2＝%3＋ｂ となる。"
                     "ｂについて解くと ｂ＝%4 である。")
          .arg(w(r(p)), w(r(q)), linear(r(p), QStringLiteral("ａ"), r(0)), linear(r(-p), QStringLiteral("ａ"), r(q))),
      p < 0 ? QStringLiteral("ｂはａの１次関数で、ａの係数 %1 は正の数なので、ａの値が増加するとｂの値も増加する。")
                  .arg(w(r(-p)))
            : QStringLiteral("ｂはａの１次関数で、ａの係数 %1 は負の数なので、ａの値が増加するとｂの値は減少する。")
                  .arg(w(r(-p))),
      QStringLiteral("ａ＝%1 のとき ｂ＝%2＝%3、ａ＝%4 のとき ｂ＝%5＝%6 である。")
          .arg(w(r(a1)), substituted(r(-p), r(a1), r(q)), w(b1), w(r(a2)), substituted(r(-p), r(a2), r(q)), w(b2)),
      QStringLiteral("したがって、ｂの値の範囲は %1≦ｂ≦%2 である。").arg(w(low), w(high)),
      QStringLiteral("注意　ａが最も小さいとき、ｂは最も%1なる。%2≦ｂ≦%3 のように、大小を逆に書かないこと。")
          .arg(p > 0 ? QStringLiteral("大きく") : QStringLiteral("小さく"), w(high), w(low)),
  };
  return v;
}

// ---------------------------------------------------------------- (4)
// Line (a) through (0, b1) and (x1, y1), line (b) through (0, b2) and
// (x2, y2), and their crossing P.
Variant crossing(QRandomGenerator& g) {
  Variant v;
  int b1 = 0, b2 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Rational s1, s2, px, py;
  for (;;) {
    b1 = between(g, -1, 5);
    b2 = between(g, -1, 5);
    x1 = between(g, 1, 4);
    x2 = between(g, 1, 4);
    y1 = between(g, -1, 5);
    y2 = between(g, -1, 5);
    // Redraws equal intercepts (the lines would meet on the y-axis), and below that parallel or
    // horizontal lines, where the division for px would fail or the figure would have a flat line.
    if (b1 == b2) continue;
    // x1 and x2 are at least 1, so neither slope divides by zero.
    s1 = frac(y1 - b1, x1);
    s2 = frac(y2 - b2, x2);
    if (s1 == s2 || s1.isZero() || s2.isZero()) continue;
    // P solves s1·x + b1 = s2·x + b2. For b1 = 1 through (2, 5) and b2 = 5 through (4, 3): s1 = 2,
    // s2 = -1/2, px = 8/5, py = 21/5.
    px = (r(b2) - r(b1)) / (s1 - s2);
    py = s1 * px + r(b1);
    // Keeps P strictly between the y-axis and x = 4, and bounds its y coordinate.
    if (smallDenominator(px) && smallDenominator(py) && px.num() > 0 && px.num() < 4 * px.den() &&
        py.num() >= -px.den() && py.num() <= 5 * py.den())
      break;
  }
  Figure& f = v.figure;
  f.xMin = -1;
  f.xMax = 5;
  f.yMin = -2;
  f.yMax = 6;
  // The order matters: indices 0 and 1 are line (a)'s given points, 2 and 3 are line (b)'s, and 4
  // is P; proveVariant reads them in this order.
  f.points = {{QString(), r(0), r(b1)},
              {QString(), r(x1), r(y1)},
              {QString(), r(0), r(b2)},
              {QString(), r(x2), r(y2)},
              {QStringLiteral("Ｐ"), px, py}};
  f.lines = {{QStringLiteral("（ａ）"), s1, r(b1)}, {QStringLiteral("（ｂ）"), s2, r(b2)}};
  v.text = QStringLiteral(
               "右のグラフの２本の直線の式を書きなさい。直線（ａ）は点（０，%1）と点（%2，%3）を、直線（ｂ）は点（０，%"
               "4）と点"
               "（%5，%6）を通る。次に、この２本の直線の交点Ｐの座標を求めなさい。")
               .arg(w(r(b1)), w(r(x1)), w(r(y1)), w(r(b2)), w(r(x2)), w(r(y2)));
  v.fields = {field(QStringLiteral("直線（ａ） ｙ＝"), lineCells(s1, r(b1))),
              field(QStringLiteral("直線（ｂ） ｙ＝"), lineCells(s2, r(b2))),
              field(QStringLiteral("交点Ｐのｘ座標"), numberCells(px)),
              field(QStringLiteral("交点Ｐのｙ座標"), numberCells(py))};
  // Builds one solution paragraph per line, from its intercept point, its second point and its
  // slope.
  const auto lineStep = [&](const QString& name, int b, int x, int y, const Rational& s) {
    return QStringLiteral(
               "直線%1はｙ軸と点（０，%2）で交わるので、切片は %2 である。傾きは、点（０，%2）から点（%3，%4）"
               "までの増加量から %5＝%6 である。したがって、直線%1の式は ｙ＝%7 である。")
        .arg(name, w(r(b)), w(r(x)), w(r(y)), slopeFrom(r(0), r(b), r(x), r(y)), stacked(s),
             linear(s, QStringLiteral("ｘ"), r(b)));
  };
  v.solution = {
      lineStep(QStringLiteral("（ａ）"), b1, x1, y1, s1),
      lineStep(QStringLiteral("（ｂ）"), b2, x2, y2, s2),
      QStringLiteral("[[交点]]Ｐの座標は、２つの式を組にした[[連立方程式の解]]である。ｙを消去すると %1＝%2 となる。")
          .arg(linear(s1, QStringLiteral("ｘ"), r(b1)), linear(s2, QStringLiteral("ｘ"), r(b2))),
      QStringLiteral("ｘの項を左辺に、数の項を右辺に移項すると %1＝%2 となり、ｘ＝%3 である。ｘ＝%3 を直線（ａ）の式に"
                     "代入すると ｙ＝%4＝%5 である。")
          .arg(linear(s1 - s2, QStringLiteral("ｘ"), r(0)), w(r(b2 - b1)), stacked(px), substituted(s1, px, r(b1)),
               stacked(py)),
      QStringLiteral("したがって、交点Ｐの座標は（%1，%2）である。").arg(stacked(px), stacked(py)),
      QStringLiteral("確かめ　ｘ＝%1 を直線（ｂ）の式に代入しても ｙ＝%2＝%3 となる。")
          .arg(stacked(px), substituted(s2, px, r(b2)), stacked(py)),
      QStringLiteral("注意　傾きは {ｙの増加量|ｘの増加量} である。{ｘの増加量|ｙの増加量} として逆数にしないこと。"),
  };
  return v;
}

// A fraction is written denominator cells first, then numerator cells, each digit in its own cell;
// the minus is added only when withMinus is set. -3/2 gives "-", "2" (Denominator), "3"
// (Numerator).
void numberCellsInto(const Rational& v, bool withMinus, Cells* out) {
  const Rational a = v.num() < 0 ? -v : v;
  if (v.num() < 0 && withMinus) out->append({QStringLiteral("-"), CellKind::Normal, false});
  if (a.isInteger()) {
    for (QChar c : QString::number(a.num())) out->append({QString(c), CellKind::Normal, false});
    return;
  }
  for (QChar c : QString::number(a.den())) out->append({QString(c), CellKind::Denominator, false});
  for (QChar c : QString::number(a.num())) out->append({QString(c), CellKind::Numerator, false});
}

}  // namespace

bool Figure::fits() const {
  // Only points are tested, each against both ranges inclusively; comparing the numerator with
  // lo·den and hi·den avoids dividing.
  return std::all_of(points.begin(), points.end(), [&](const Point& p) {
    auto inside = [](const Rational& v, int lo, int hi) { return v.num() >= lo * v.den() && v.num() <= hi * v.den(); };
    return inside(p.x, xMin, xMax) && inside(p.y, yMin, yMax);
  });
}

Cells numberCells(const Rational& value) {
  Cells out;
  numberCellsInto(value, true, &out);
  return out;
}

// The slope's minus is a separate cell and its magnitude follows without one; a slope of ±1 writes
// no number before "x", and a zero intercept ends the cells after "x". Slope -3/2 with intercept 3
// gives "-", "2", "3", "x", "+", "3".
Cells lineCells(const Rational& slope, const Rational& intercept) {
  Cells out;
  if (slope.num() < 0) out.append({QStringLiteral("-"), CellKind::Normal, false});
  const Rational a = slope.num() < 0 ? -slope : slope;
  if (a != r(1)) numberCellsInto(a, false, &out);
  out.append({QStringLiteral("x"), CellKind::Normal, false});
  if (!intercept.isZero()) {
    out.append({intercept.num() > 0 ? QStringLiteral("+") : QStringLiteral("-"), CellKind::Normal, false});
    numberCellsInto(intercept.num() > 0 ? intercept : -intercept, false, &out);
  }
  return out;
}

// QRandomGenerator is seeded with `seed`, so the same question and seed always produce the same
// variant; any question other than 1, 2 or 3 is built as the crossing question.
Variant generate(int question, quint32 seed) {
  QRandomGenerator g(seed);
  Variant v;
  switch (question) {
    case 1: v = midpoint(g); break;
    case 2: v = collinear(g); break;
    case 3: v = interceptRange(g); break;
    default: v = crossing(g); break;
  }
  v.question = std::clamp(question, 1, kQuestions);
  v.seed = seed;
  return v;
}

namespace {
// The value of a key at x, when it is a line or a number.
std::optional<Rational> valueAt(const Cells& key, const Rational& x) {
  // The key is read as a linear expression and evaluated at x; a number key has slope 0, so
  // callers pass x = 0 to get the number itself.
  const ReadResult read = readAnswer(key);
  if (!read.ok()) return std::nullopt;
  const std::optional<LinearValue> line = linearValue(*read.expression, read.expression->root);
  if (!line) return std::nullopt;
  const mpq_class at = line->slope * mpq_class(x.num(), x.den()) + line->constant;
  return Rational::of(at.get_num().get_si(), at.get_den().get_si());
}

QString proveVariant(const Variant& v) {
  // Returns the first reason found, or an empty string when every check passes.
  if (!v.figure.fits()) return QStringLiteral("a point lies outside the grid");
  for (const Field& f : v.fields) {
    // Each field's own key must mark Right under the field's rule, which also catches a key that
    // the Form rule would reject.
    const Cells& key = f.keys.keys.first();
    if (!markAnswer(f.keys, key).right()) return QStringLiteral("the key of %1 is not right by marking").arg(f.label);
    const ReadResult read = readAnswer(key);
    const std::optional<LinearValue> value =
        read.ok() ? linearValue(*read.expression, read.expression->root) : std::nullopt;
    if (!value) return QStringLiteral("the key of %1 does not read as a line or a number").arg(f.label);
    for (const mpq_class& c : {value->slope, value->constant})
      if (c.get_den() > 10) return QStringLiteral("the key of %1 has a denominator above 10").arg(f.label);
  }
  const QList<Point>& pt = v.figure.points;
  // A point lies on a line key when the key's value at p.x equals p.y exactly.
  auto on = [](const Cells& line, const Point& p) { return valueAt(line, p.x) == std::optional<Rational>(p.y); };
  switch (v.question) {
    case 1: {
      // The points are indexed by the order each builder gives them: A, B, C, P for question 1.
      if (pt[3].x != (pt[0].x + pt[1].x) / r(2)) return QStringLiteral("P is not the midpoint of AB");
      const Cells& cp = v.fields[0].keys.keys.first();
      if (!on(cp, pt[2]) || !on(cp, pt[3])) return QStringLiteral("the line CP misses C or P");
      break;
    }
    case 2: {
      // The key m must read as a number, and the drawn line AB must pass exactly through A and B.
      const std::optional<Rational> m = valueAt(v.fields[0].keys.keys.first(), r(0));
      const Line& ab = v.figure.lines[0];
      if (!m || ab.slope * pt[0].x + ab.intercept != pt[0].y || ab.slope * pt[1].x + ab.intercept != pt[1].y)
        return QStringLiteral("the line AB misses A or B");
      break;
    }
    case 3: {
      const std::optional<Rational> low = valueAt(v.fields[0].keys.keys.first(), r(0)),
                                    high = valueAt(v.fields[1].keys.keys.first(), r(0));
      // The range must be strict, low < high.
      if (!low || !high || !(subtract(*high, *low)->num() > 0)) return QStringLiteral("the range of b is empty");
      break;
    }
    case 4: {
      const Cells &a = v.fields[0].keys.keys.first(), &b = v.fields[1].keys.keys.first();
      if (!on(a, pt[0]) || !on(a, pt[1]) || !on(b, pt[2]) || !on(b, pt[3]))
        return QStringLiteral("a line misses one of its marked points");
      const std::optional<Rational> px = valueAt(v.fields[2].keys.keys.first(), r(0)),
                                    py = valueAt(v.fields[3].keys.keys.first(), r(0));
      // value_or only lets p be built; the !px and !py tests come first in the condition below, so
      // a filled-in zero is never used.
      const Point p{QString(), px.value_or(r(0)), py.value_or(r(0))};
      if (!px || !py || !on(a, p) || !on(b, p) || p.x != pt[4].x || p.y != pt[4].y)
        return QStringLiteral("P is not on both lines");
      break;
    }
  }
  return {};
}
}  // namespace

// For each question, seeds 1 to count are generated and proved. Distinct problem texts are
// counted, and at least 1000 seeds with fewer than 100 distinct texts is also reported as a
// failure.
CheckReport check(int count) {
  CheckReport out;
  for (int q = 1; q <= kQuestions; ++q) {
    QSet<QString> texts;
    for (int seed = 1; seed <= count; ++seed) {
      const Variant v = generate(q, static_cast<quint32>(seed));
      ++out.variants;
      texts.insert(v.text);
      const QString why = proveVariant(v);
      if (!why.isEmpty()) out.failures << QStringLiteral("question %1, seed %2: %3").arg(q).arg(seed).arg(why);
    }
    // `distinct` gets one entry per question, in question order.
    out.distinct << static_cast<int>(texts.size());
    if (count >= 1000 && texts.size() < 100)
      out.failures << QStringLiteral("question %1: only %2 different variants").arg(q).arg(texts.size());
  }
  return out;
}

}  // namespace practice
