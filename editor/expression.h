#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

#include "editor/answereditor.h"
#include "editor/rational.h"

// An answer read as mathematics.  The reader turns a field's cells (a
// character with its position: normal, denominator or numerator, each
// possibly an exponent; a fraction stored denominator first) into an
// expression tree.  The tree keeps the answer as it was written, so that
// its text reproduces it, and it evaluates exactly on rational numbers.

enum class NodeType {
  Number,     // text: digits as written, "1.5"; value when it fits
  Variable,   // text: the letter
  Symbol,     // text: "π", a constant read as a symbol
  Paren,      // kids: the group written in parentheses
  Negate,     // kids: the term; a leading "-", or "-" between terms of a sum
  Plus,       // kids: the term after a leading "+"
  PlusMinus,  // kids: the term after "±", leading or between terms
  Sum,        // kids: the terms; a kid after the first that is not Negate or PlusMinus is added
  Product,    // kids: the factors; text: the operator before each factor after the first
              // (' ' written side by side, '×', '÷')
  Fraction,   // kids: numerator, denominator (stacked)
  Power,      // kids: base, exponent
  Relation,   // kids: the sides; text: the sign before each side after the first (= < > ≦ ≧)
  Tuple,      // kids: the components separated by commas
};

struct ExpressionNode {
  NodeType type = NodeType::Number;
  QString text;
  std::optional<Rational> value;
  std::vector<int> kids;
};

// The nodes of one answer; the root is the last node built.
struct Expression {
  std::vector<ExpressionNode> nodes;
  int root = -1;
  const ExpressionNode& node(int i) const { return nodes[static_cast<std::size_t>(i)]; }
  const ExpressionNode& top() const { return node(root); }
};

// Why cells are not an expression, and the first cell that shows it (the
// number of cells when the answer ends too early).
struct ReadError {
  int cellIndex = 0;
  QString message;
};

struct ReadResult {
  std::optional<Expression> expression;
  ReadError error;  // when there is no expression
  bool ok() const { return expression.has_value(); }
};

ReadResult readAnswer(const QList<CellContent>& cells);

// The answer in ordinary notation on one line: "−3/2x+3", "x^2+1", "(3/2, 5/2)".
QString plainText(const Expression& e);
// The answer as a teacher reads it aloud, words separated by spaces:
// "マイナス 2分の3 x たす 3", "x の 2乗 たす 1".
QString japaneseReading(const Expression& e);

// The word a screen reader says for one stored character that is a sign
// rather than a letter or digit ("かける" for "×", "カンマ" for the stored
// comma "|"); empty for letters, digits and unknown characters.
QString spokenSymbol(const QString& ch);
// A field's answer as it is spoken: its reading when the cells are an
// expression; while it is still being written, the reading of its longest
// beginning that is one, then the characters after it one by one, with
// "分母", "分子", "指数" or "普通" where the position changes.
QString spokenAnswer(const QList<CellContent>& cells);

// Exact value at given values of the letters.
enum class EvalStatus {
  Ok,
  Undefined,  // division by zero, zero to a negative power
  Overflow,   // a number or a step beyond 64-bit rationals
  NotWhole,   // an exponent that is not a whole number
  Unbound,    // a letter without a value
  NotAValue,  // a relation, a list of coordinates or a "±": no single value
};

struct Evaluation {
  EvalStatus status = EvalStatus::Ok;
  Rational value;
  bool ok() const { return status == EvalStatus::Ok; }
};

// Letters (and "π") to their values.
using Bindings = QMap<QString, Rational>;

Evaluation evaluate(const Expression& e, const Bindings& bindings);

// True when the two answers are the same mathematics, decided exactly on
// their normal forms (editor/algebra.h): values equal as rational functions
// of their letters (every choice of each "±" taken), coordinate lists
// component by component, relations side by side with the same signs (or
// mirrored: a<b as b>a).  False when they differ or when an answer has no
// normal form (a division by zero, an exponent beyond the bounds).
bool equalAsFunctions(const Expression& a, const Expression& b);
