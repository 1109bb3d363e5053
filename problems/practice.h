#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "editor/rational.h"
#include "problems/marking.h"

// "One more like this": variants of the page's four questions with fresh
// numbers.  A variant is made from its question and a seed alone (the same
// seed always gives the same variant); its keys come from its exact solution,
// its figure from its coordinates, and its worked solution from its numbers.
namespace practice {

constexpr int kQuestions = 4;

struct Point {
  QString name;  // "Ａ", "Ｐ", or "" for a marked grid point
  Rational x, y;
};

// A line y = slope·x + intercept drawn across the grid, or a segment between
// two of the figure's points.
struct Line {
  QString label;  // "（ａ）", "ｙ＝ａｘ＋ｂ", or ""
  Rational slope, intercept;
};
struct Segment {
  int from = 0, to = 0;  // indexes into the points
};

struct Figure {
  int xMin = -2, xMax = 6, yMin = -2, yMax = 6;  // the grid, whole units
  QList<Point> points;
  QList<Line> lines;
  QList<Segment> segments;
  bool fits() const;  // every point inside the grid
};

struct Field {
  QString label;  // as the page labels the field ("直線ＣＰの式 ｙ＝")
  FieldKeys keys;
  QString answer;  // the first key as plain text ("−3/2x+3")
};

struct Variant {
  int question = 1;  // 1 to 4, as on the page
  quint32 seed = 0;
  QString text;  // the question with its numbers
  Figure figure;
  QList<Field> fields;
  // The worked solution, a paragraph a line: {numerator|denominator} is a
  // stacked fraction, [[word]] a link to the explanation of that word.
  QStringList solution;
};

// The variant of question 1 to 4 for a seed.
Variant generate(int question, quint32 seed);

// The answer cells of a line y = slope·x + intercept as a student writes it
// ("−3/2x+3": the minus, the denominator, the numerator, x, the constant), and
// of a number.
Cells lineCells(const Rational& slope, const Rational& intercept);
Cells numberCells(const Rational& value);

// Generates `count` variants of each question and proves each: keys against
// the variant's own equations and points, every key a whole number or a
// reduced fraction with denominator at most 10 and right by the marking
// function, every figure inside its grid; and at least 100 different
// variants per question when count allows.  Each failure in words.
struct CheckReport {
  int variants = 0;
  QList<int> distinct;  // per question
  QStringList failures;
};
CheckReport check(int count);

}  // namespace practice
