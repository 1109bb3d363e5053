// Exact normal forms of answers: quotients of polynomials with rational
// coefficients (GMP), and the equality of answers they decide.
#include "editor/algebra.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace {

// Bounds past which an answer is not brought into normal form: far beyond
// anything a student writes in fifty cells, close enough to keep a
// malicious or mistyped answer from taking seconds or gigabytes.
constexpr int kLetters = 27;  // a to z, then π
// Multiplying monomials throws TooLarge when their summed degree passes this, and a power throws
// when its exponent's size passes it, so every stored exponent stays at 64 or below.
constexpr int kMaxDegree = 64;
constexpr std::size_t kMaxTerms = 2000;
constexpr std::size_t kMaxBits = 4096;
// Each "±" doubles the work: valuesOf normalises the node once per sign choice, so six allow at
// most 2^6 = 64 passes.
constexpr std::size_t kMaxPlusMinus = 6;

// Thrown from deep in the recursion and caught by compareNodes, doubtAt, linearValue and
// isZeroValue, which turn the carried doubt into their result.
struct NoNormalForm {
  Doubt doubt;
};
// A relation or a coordinate list where a single value is needed.
struct NotAValue {};

using Monomial = std::array<std::uint8_t, kLetters>;  // the exponent of each letter
using Poly = std::map<Monomial, mpq_class>;           // no zero coefficients

// Only a one-character name counts as a letter: "c" gives 2 and "π" gives 26; anything else gives
// -1, which Normaliser::at turns into NotAValue.
int letterIndex(const QString& text) {
  if (text.size() != 1) return -1;
  const QChar c = text[0];
  if (c >= u'a' && c <= u'z') return c.unicode() - u'a';
  if (c == u'π') return kLetters - 1;
  return -1;
}

void checkSize(const mpq_class& q) {
  if (mpz_sizeinbase(q.get_num_mpz_t(), 2) > kMaxBits || mpz_sizeinbase(q.get_den_mpz_t(), 2) > kMaxBits)
    throw NoNormalForm{Doubt::TooLarge};
}

void checkTerms(const Poly& p) {
  if (p.size() > kMaxTerms) throw NoNormalForm{Doubt::TooLarge};
}

// Zero becomes the empty map, keeping the rule that no coefficient is zero; equal and isConstant
// compare maps directly and rely on it.
Poly constant(const mpq_class& c) {
  Poly p;
  if (c != 0) p.emplace(Monomial{}, c);
  return p;
}

// The all-zero monomial sorts first in the map, so a lone constant term is begin(). constantOf is
// only called where isConstant has already held.
bool isConstant(const Poly& p) { return p.empty() || (p.size() == 1 && p.begin()->first == Monomial{}); }
mpq_class constantOf(const Poly& p) { return p.empty() ? mpq_class(0) : p.begin()->second; }

// Merges a term and erases it when it cancels: adding -2x to a map holding 2x leaves no x entry.
void addTerm(Poly& out, const Monomial& m, const mpq_class& c) {
  auto [it, inserted] = out.try_emplace(m, c);
  if (inserted) return;
  it->second += c;
  if (it->second == 0)
    out.erase(it);
  else
    checkSize(it->second);
}

Poly add(const Poly& a, const Poly& b) {
  Poly out = a;
  for (const auto& [m, c] : b) addTerm(out, m, c);
  checkTerms(out);
  return out;
}

Poly negated(Poly p) {
  for (auto& term : p) term.second = -term.second;
  return p;
}

Poly scaled(Poly p, const mpq_class& k) {
  for (auto& term : p) {
    term.second *= k;
    checkSize(term.second);
  }
  return p;
}

// A constant factor only scales the other side, so the letter-by-letter loop is skipped; the zero
// polynomial yields zero. Otherwise exponents add per letter: x²y times xy³ gives x³y⁴, degree 7.
Poly multiply(const Poly& a, const Poly& b) {
  if (isConstant(a)) return a.empty() ? Poly{} : scaled(b, constantOf(a));
  if (isConstant(b)) return b.empty() ? Poly{} : scaled(a, constantOf(b));
  Poly out;
  for (const auto& [ma, ca] : a)
    for (const auto& [mb, cb] : b) {
      Monomial m{};
      int degree = 0;
      for (int k = 0; k < kLetters; ++k) {
        const int e = ma[k] + mb[k];
        degree += e;
        m[k] = static_cast<std::uint8_t>(std::min(e, 255));
      }
      if (degree > kMaxDegree) throw NoNormalForm{Doubt::TooLarge};
      mpq_class c = ca * cb;
      checkSize(c);
      addTerm(out, m, c);
      checkTerms(out);  // before the work grows with the square of the terms
    }
  checkTerms(out);
  return out;
}

// A quotient num / den.  den is never the zero polynomial; it is empty for
// 1 (most values have no letter below a fraction bar, and an empty map
// costs nothing to make), and never another constant.
struct Value {
  Poly num;
  Poly den;
};

// p times a denominator (empty: 1).
Poly timesDen(const Poly& p, const Poly& den) { return den.empty() ? p : multiply(p, den); }
// An empty denominator stands for 1, so the other one is returned unchanged and no multiplication
// is done.
Poly denTimesDen(const Poly& a, const Poly& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return multiply(a, b);
}

// Keeps the Value rules: a zero numerator becomes 0 over 1, and a constant denominator is folded
// in, so 3x over {2} becomes (3/2)x over 1. Common polynomial factors are not cancelled; equal
// copes through cross products.
Value normalised(Poly num, Poly den) {
  if (num.empty()) return {};
  if (!den.empty() && isConstant(den)) {
    const mpq_class d = constantOf(den);
    if (d != 1) num = scaled(std::move(num), mpq_class(1) / d);
    return {std::move(num), {}};
  }
  return {std::move(num), std::move(den)};
}

// With the same denominator the numerators just add, x/y + 1/y giving (x+1)/y; otherwise a/b + c/d
// becomes (ad + cb)/(bd).
Value add(const Value& a, const Value& b) {
  if (a.den == b.den) return normalised(add(a.num, b.num), a.den);
  return normalised(add(timesDen(a.num, b.den), timesDen(b.num, a.den)), denTimesDen(a.den, b.den));
}

Value negated(const Value& a) { return {negated(a.num), a.den}; }

Value multiply(const Value& a, const Value& b) { return normalised(multiply(a.num, b.num), denTimesDen(a.den, b.den)); }

// Only a zero numerator makes a divisor zero, because denominators are never zero; (p/q)/(r/s)
// becomes (p·s)/(r·q).
Value divide(const Value& a, const Value& b) {
  if (b.num.empty()) throw NoNormalForm{Doubt::Undefined};
  return normalised(timesDen(a.num, b.den), timesDen(b.num, a.den));
}

// 0 to a power of zero or below is Undefined. A negative exponent first flips the quotient, so
// (x/y)^-2 is taken as (y/x)^2.
Value power(Value base, long n) {
  if (base.num.empty() && n <= 0) throw NoNormalForm{Doubt::Undefined};
  if (n < 0) {
    base = normalised(base.den.empty() ? constant(1) : base.den, base.num);
    n = -n;
  }
  Value result{constant(1), {}};
  // Square-and-multiply: for n = 5 (binary 101) the result is base·base⁴. The squaring is skipped
  // after the last bit, so no needless product can throw TooLarge.
  while (n > 0) {
    if (n & 1) result = multiply(result, base);
    n >>= 1;
    if (n > 0) base = multiply(base, base);
  }
  return result;
}

// Cross products decide equality without cancelling: x/x against 1 compares x·1 with 1·x and is
// equal.
bool equal(const Value& a, const Value& b) {
  if (a.den == b.den) return a.num == b.num;
  return timesDen(a.num, b.den) == timesDen(b.num, a.den);
}

// "12.50" -> 25/2, of any length.
mpq_class numberValue(const QString& text) {
  // Most numbers fit a machine word: no string conversion for them.
  if (text.size() <= 18) {
    // At most 18 digits fit a long long. "12.50" builds 1250 over 100, and canonicalize reduces it
    // to 25/2.
    long long num = 0, den = 1;
    bool afterPoint = false;
    for (QChar c : text) {
      if (c == u'.') {
        afterPoint = true;
        continue;
      }
      num = num * 10 + (c.unicode() - u'0');
      if (afterPoint) den *= 10;
    }
    mpq_class q(static_cast<long>(num), static_cast<unsigned long>(den));
    q.canonicalize();
    return q;
  }
  // With four bits allowed per decimal digit, more than 1024 digits is TooLarge before GMP parses
  // it. afterPoint stays -1 without a point, leaving the denominator 1.
  QString digits;
  int afterPoint = -1;
  for (QChar c : text) {
    if (c == u'.') {
      afterPoint = 0;
      continue;
    }
    digits += c;
    if (afterPoint >= 0) ++afterPoint;
  }
  if (digits.size() * 4 > static_cast<qsizetype>(kMaxBits)) throw NoNormalForm{Doubt::TooLarge};
  mpz_class num(digits.toStdString(), 10);
  mpz_class den = 1;
  for (int k = 0; k < afterPoint; ++k) den *= 10;
  mpq_class q(num, den);
  q.canonicalize();
  return q;
}

// Preorder collection; the position of a "±" node in this list is the bit of signs that chooses
// its sign.
void collectPlusMinus(const Expression& e, int i, std::vector<int>* out) {
  const ExpressionNode& n = e.node(i);
  if (n.type == NodeType::PlusMinus) out->push_back(i);
  for (int k : n.kids) collectPlusMinus(e, k, out);
}

// The normal form of one node for one choice of the "±" signs.
struct Normaliser {
  const Expression& e;
  const std::vector<int>& plusMinus;
  unsigned signs;  // bit k set: the k-th "±" is a minus

  // The node's index among the collected "±" nodes selects the bit, so bit 0 decides the first "±"
  // met in preorder.
  bool minusAt(int i) const {
    const auto it = std::find(plusMinus.begin(), plusMinus.end(), i);
    return (signs >> (it - plusMinus.begin())) & 1u;
  }

  // Relations, coordinate lists and names of more than one letter end in NotAValue; arithmetic
  // failures end in NoNormalForm.
  Value at(int i) const {
    const ExpressionNode& n = e.node(i);
    switch (n.type) {
      case NodeType::Number: return {constant(numberValue(n.text)), {}};
      case NodeType::Variable:
      case NodeType::Symbol: {
        const int k = letterIndex(n.text);
        if (k < 0) throw NotAValue{};
        Monomial m{};
        m[k] = 1;
        Poly p;
        p.emplace(m, 1);
        return {std::move(p), {}};
      }
      case NodeType::Paren:
      case NodeType::Plus: return at(n.kids[0]);
      case NodeType::Negate: return negated(at(n.kids[0]));
      case NodeType::PlusMinus: return minusAt(i) ? negated(at(n.kids[0])) : at(n.kids[0]);
      case NodeType::Sum: {
        Value total = at(n.kids[0]);
        for (std::size_t k = 1; k < n.kids.size(); ++k) {
          const Value v = at(n.kids[k]);
          if (!total.den.empty() || !v.den.empty()) {
            total = add(total, v);
            continue;
          }
          // Polynomials add in place.
          for (const auto& [m, c] : v.num) addTerm(total.num, m, c);
          checkTerms(total.num);
        }
        return total;
      }
      // Each kid after the first is divided when the node's text holds "÷" at that kid's index,
      // and multiplied otherwise.
      case NodeType::Product: {
        Value result = at(n.kids[0]);
        for (std::size_t k = 1; k < n.kids.size(); ++k) {
          const Value v = at(n.kids[k]);
          result = n.text[static_cast<qsizetype>(k)] == u'÷' ? divide(result, v) : multiply(result, v);
        }
        return result;
      }
      case NodeType::Fraction: return divide(at(n.kids[0]), at(n.kids[1]));
      // The exponent must reduce to a whole rational constant: x^(6/3) is x², while x^(1/2) or x^y
      // is ExponentNotWhole. The size bound is checked before get_si narrows the number.
      case NodeType::Power: {
        const Value base = at(n.kids[0]);
        const Value exponent = at(n.kids[1]);
        if (!isConstant(exponent.num) || !exponent.den.empty()) throw NoNormalForm{Doubt::ExponentNotWhole};
        const mpq_class x = constantOf(exponent.num);
        if (x.get_den() != 1) throw NoNormalForm{Doubt::ExponentNotWhole};
        if (abs(x) > kMaxDegree) throw NoNormalForm{Doubt::TooLarge};
        return power(base, x.get_num().get_si());
      }
      case NodeType::Relation:
      case NodeType::Tuple: break;
    }
    throw NotAValue{};
  }
};

// The values of node i, one per choice of the "±" signs, without repeats.
std::vector<Value> valuesOf(const Expression& e, int i) {
  std::vector<int> plusMinus;
  collectPlusMinus(e, i, &plusMinus);
  if (plusMinus.size() > kMaxPlusMinus) throw NoNormalForm{Doubt::TooLarge};
  std::vector<Value> out;
  // For "1±1" the passes give 2 and 0; for "x±0" both passes give x, and the repeat is dropped.
  for (unsigned signs = 0; signs < (1u << plusMinus.size()); ++signs) {
    Value v = Normaliser{e, plusMinus, signs}.at(i);
    if (std::none_of(out.begin(), out.end(), [&](const Value& w) { return equal(v, w); })) out.push_back(std::move(v));
  }
  return out;
}

// Mutual inclusion ignores order and repeats, so {1, -1} matches {-1, 1}.
bool sameSets(const std::vector<Value>& a, const std::vector<Value>& b) {
  auto within = [](const std::vector<Value>& x, const std::vector<Value>& y) {
    return std::all_of(x.begin(), x.end(), [&](const Value& v) {
      return std::any_of(y.begin(), y.end(), [&](const Value& w) { return equal(v, w); });
    });
  };
  return within(a, b) && within(b, a);
}

int unwrap(const Expression& e, int i) {
  while (e.node(i).type == NodeType::Paren) i = e.node(i).kids[0];
  return i;
}

QChar mirrored(QChar sign) {
  if (sign == u'<') return u'>';
  if (sign == u'>') return u'<';
  if (sign == u'≦') return u'≧';
  if (sign == u'≧') return u'≦';
  return sign;
}

bool isList(const ExpressionNode& n) { return n.type == NodeType::Tuple || n.type == NodeType::Relation; }

// Two values compare through their sets of normal forms. A value against a list, lists of
// different kinds or lengths, and anything that is not a value are Unequal.
Comparison compareNodes(const Expression& a, int ia, const Expression& b, int ib) {
  ia = unwrap(a, ia);
  ib = unwrap(b, ib);
  const ExpressionNode& na = a.node(ia);
  const ExpressionNode& nb = b.node(ib);
  if (!isList(na) && !isList(nb)) {
    try {
      return {sameSets(valuesOf(a, ia), valuesOf(b, ib)) ? Verdict::Equal : Verdict::Unequal, Doubt::None};
    } catch (const NoNormalForm& no) {
      return {Verdict::Undecided, no.doubt};
    } catch (const NotAValue&) {
      return {Verdict::Unequal, Doubt::None};
    }
  }
  if (na.type != nb.type || na.kids.size() != nb.kids.size()) return {Verdict::Unequal, Doubt::None};
  // The first Unequal pair decides at once; the first Undecided pair is kept but a later Unequal
  // still wins.
  auto sideBySide = [&](bool reversed) {
    const std::size_t n = na.kids.size();
    Comparison out{Verdict::Equal, Doubt::None};
    for (std::size_t k = 0; k < n; ++k) {
      const Comparison c = compareNodes(a, na.kids[k], b, nb.kids[reversed ? n - 1 - k : k]);
      if (c.verdict == Verdict::Unequal) return c;
      if (c.verdict == Verdict::Undecided && out.verdict == Verdict::Equal) out = c;
    }
    return out;
  };
  if (na.type == NodeType::Tuple) return sideBySide(false);
  // Signs are matched as written first. Then b's signs are read backwards and mirrored: "c≧b>a"
  // gives "<≦" and matches "a<b≦c" with the sides reversed. "=" mirrors to itself, so a=b also
  // matches b=a.
  Comparison straight{Verdict::Unequal, Doubt::None};
  if (na.text == nb.text) {
    straight = sideBySide(false);
    if (straight.verdict == Verdict::Equal) return straight;
  }
  QString mirror;
  for (qsizetype k = nb.text.size() - 1; k >= 0; --k) mirror += mirrored(nb.text[k]);
  if (na.text != mirror) return straight;
  const Comparison reversed = sideBySide(true);
  return reversed.verdict == Verdict::Unequal ? straight : reversed;
}

// Lists report their first part's doubt in kid order; a part that is not a value reports none.
Doubt doubtAt(const Expression& e, int i) {
  i = unwrap(e, i);
  const ExpressionNode& n = e.node(i);
  if (isList(n)) {
    for (int k : n.kids)
      if (const Doubt d = doubtAt(e, k); d != Doubt::None) return d;
    return Doubt::None;
  }
  try {
    valuesOf(e, i);
  } catch (const NoNormalForm& no) {
    return no.doubt;
  } catch (const NotAValue&) {
  }
  return Doubt::None;
}

}  // namespace

// An expression without a root is taken as an empty answer, unequal to everything.
Comparison compareAnswers(const Expression& a, const Expression& b) {
  if (a.root < 0 || b.root < 0) return {Verdict::Unequal, Doubt::None};
  return compareNodes(a, a.root, b, b.root);
}

bool equalAsFunctions(const Expression& a, const Expression& b) {
  return compareAnswers(a, b).verdict == Verdict::Equal;
}

Doubt doubtOf(const Expression& e) { return e.root < 0 ? Doubt::None : doubtAt(e, e.root); }

// 3x-2 gives slope 3, constant -2 and letter "x". x², xy, x+y, a "±" with two distinct values, or
// any value whose denominator is not 1 give none.
std::optional<LinearValue> linearValue(const Expression& e, int node) {
  if (isList(e.node(unwrap(e, node)))) return std::nullopt;
  std::vector<Value> values;
  try {
    values = valuesOf(e, node);
  } catch (const NoNormalForm&) {
    return std::nullopt;
  } catch (const NotAValue&) {
    return std::nullopt;
  }
  if (values.size() != 1 || !values[0].den.empty()) return std::nullopt;
  LinearValue out;
  int letter = -1;
  for (const auto& [m, c] : values[0].num) {
    int degree = 0, which = -1;
    for (int k = 0; k < kLetters; ++k)
      if (m[k] > 0) {
        degree += m[k];
        which = k;
      }
    if (degree == 0) {
      out.constant = c;
      continue;
    }
    if (degree > 1 || (letter >= 0 && which != letter)) return std::nullopt;
    letter = which;
    out.slope = c;
  }
  // Index 26 maps back to π; the others map to a to z.
  if (letter >= 0) out.letter = letter == kLetters - 1 ? QStringLiteral("π") : QString(QChar(u'a' + letter));
  return out;
}

// Zero is the empty numerator: "x-x" is zero, while "1±1" has two values and is not.
bool isZeroValue(const Expression& e, int node) {
  if (isList(e.node(unwrap(e, node)))) return false;
  try {
    const std::vector<Value> values = valuesOf(e, node);
    return values.size() == 1 && values[0].num.empty();
  } catch (const NoNormalForm&) {
  } catch (const NotAValue&) {
  }
  return false;
}

// Looks only at node types, so a name that letterIndex rejects still counts here.
bool writesLetter(const Expression& e, int node) {
  const ExpressionNode& n = e.node(node);
  if (n.type == NodeType::Variable || n.type == NodeType::Symbol) return true;
  return std::any_of(n.kids.begin(), n.kids.end(), [&](int k) { return writesLetter(e, k); });
}
