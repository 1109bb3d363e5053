#pragma once
#include <gmpxx.h>

#include <optional>

#include "editor/expression.h"

// Answers compared as mathematics.  An answer's value is brought into an
// exact normal form: a quotient of two polynomials in its letters (and π)
// with rational coefficients of any size.  Two values are equal exactly when
// their quotients are equal as rational functions, which the cross products
// of the normal forms decide; no value is ever sampled at points.

enum class Verdict { Equal, Unequal, Undecided };

// Why an answer has no normal form.
enum class Doubt {
  None,
  Undefined,         // a division by zero (as a rational function), 0 to the power 0 or below
  TooLarge,          // an exponent above 64, a degree above 64, too many terms or digits, too many "±"
  ExponentNotWhole,  // an exponent that is not a whole number, or holds a letter
};

struct Comparison {
  Verdict verdict = Verdict::Undecided;
  Doubt doubt = Doubt::None;  // the first reason an answer could not be brought into normal form
};

// Values, coordinate lists and relations: values as rational functions, every
// choice of each "±" taken (the sets of values must agree); coordinates
// component by component; relations side by side with the same signs, or
// mirrored (a<b as b>a).  Undecided when either side has no normal form.
Comparison compareAnswers(const Expression& a, const Expression& b);

// What can stand in the way of a normal form of the whole answer
// (Doubt::None when it has one).
Doubt doubtOf(const Expression& e);

// The value of node i when it is a whole polynomial of degree at most one in
// at most one letter: slope * letter + constant.  None for anything else
// (other letters, "±", relations, coordinates, a letter in a denominator
// that does not cancel, no normal form).
struct LinearValue {
  mpq_class slope;     // 0 when no letter remains
  mpq_class constant;  //
  QString letter;      // "" when no letter remains
};
std::optional<LinearValue> linearValue(const Expression& e, int node);

// True when node i has a normal form and it is 0.
bool isZeroValue(const Expression& e, int node);

// True when the subtree of node i writes a letter or π.
bool writesLetter(const Expression& e, int node);
