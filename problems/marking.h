#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "editor/answereditor.h"
#include "editor/expression.h"

// Marking an answer: a pure function of the field's rule, its keys and the
// answer, giving the outcome and what the student is told.  The problem
// page, the class report and the content checker all mark with it.

// How a field is marked.
enum class MarkRule {
  Exact,  // cell for cell against one of the keys (content that declares no rule)
  Value,  // equal to the first key, written in any form
  Form,   // equal to the first key and written in its form
};
QString ruleWord(MarkRule rule);  // "exact", "value", "form"
std::optional<MarkRule> ruleOfWord(const QString& word);

enum class Outcome {
  Right,
  OtherForm,        // the right value, written in another form
  SlopeUpsideDown,  // a line: slope's numerator and denominator exchanged
  SlopeSign,        // a line: the slope's sign
  InterceptWrong,   // a line: slope right, intercept wrong
  SlopeWrong,       // a line: intercept right, slope wrong
  Swapped,          // a line: slope and intercept exchanged
  NotANumber,       // letters where a number is asked for
  Wrong,            // any other wrong answer
  Empty,            // nothing written
  Unreadable,       // cells that are no expression
  NotDecided,       // no normal form: a division by zero, numbers or powers too large
};
// The word an outcome is saved as, and back.
QString outcomeWord(Outcome o);
std::optional<Outcome> outcomeOfWord(const QString& word);
// The outcome as the class report names it ("傾きの符号が違う").
QString outcomeName(Outcome o);
constexpr int kOutcomes = static_cast<int>(Outcome::NotDecided) + 1;

struct Marking {
  Outcome outcome = Outcome::Wrong;
  QString feedback;  // what the student is told beside the field
  bool right() const { return outcome == Outcome::Right; }
};

using Cells = QList<CellContent>;

// A field's rule and keys, in alternative order; a key that could not be read
// is empty and matches nothing.
struct FieldKeys {
  MarkRule rule = MarkRule::Exact;
  QList<Cells> keys;
};

Marking markAnswer(const FieldKeys& field, const Cells& answer);

// True when the answer is cell for cell one of the keys.
bool matchesAKey(const FieldKeys& field, const Cells& answer);

// True when `answer`, already known to equal `key`, is written in the key's
// form: no brackets, "×", "÷", "±" or exponent unless the key has them, no
// leading "+", each letter at most once, no term that is zero, at most one
// number term, numbers in lowest terms (no reducible stacked fraction, no
// denominator 1, no trailing zeros after a decimal point), a fraction's
// numerator one term (a coefficient's digits, with or without its letter,
// the minus in front of the fraction, inside the numerator or absent).
// Terminating decimals stand for fractions; terms are in any order.
bool writtenInForm(const Expression& answer, const Expression& key);
