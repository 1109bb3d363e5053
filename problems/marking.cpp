// Marking: the outcome of an answer against a field's rule and keys, and
// what the student is told.
#include "problems/marking.h"

#include <QMap>
#include <algorithm>
#include <numeric>

#include "editor/algebra.h"
#include "editor/messages.h"
#include "problems/messages.h"

namespace {

struct OutcomeText {
  Outcome outcome;
  const char* word;
};
// Each outcome's text word, searched both ways by outcomeWord and outcomeOfWord; the words must
// stay distinct for outcomeOfWord to return the right outcome.
constexpr OutcomeText kWords[] = {
    {Outcome::Right, "right"},         {Outcome::OtherForm, "otherform"},      {Outcome::SlopeUpsideDown, "reciprocal"},
    {Outcome::SlopeSign, "slopesign"}, {Outcome::InterceptWrong, "intercept"}, {Outcome::SlopeWrong, "slope"},
    {Outcome::Swapped, "swapped"},     {Outcome::NotANumber, "notnumber"},     {Outcome::Wrong, "wrong"},
    {Outcome::Empty, "empty"},         {Outcome::Unreadable, "unreadable"},    {Outcome::NotDecided, "undecided"},
};

// ---------------------------------------------------------------- form

struct Features {
  // Filled by gather over a whole tree; writtenInForm rejects an answer that shows any of these
  // that the key lacks.
  bool paren = false, times = false, divide = false, plusMinus = false, exponent = false;
  bool otherDenominator = false;  // a denominator that is not a whole number
  QMap<QString, int> letters;     // how often each letter is written
};

// Recurses through every node below i. Variables and symbols are counted together by their text; a
// product sets times or divide only when its text holds × or ÷, so a product written without
// either sets neither.
void gather(const Expression& e, int i, Features* f) {
  const ExpressionNode& n = e.node(i);
  switch (n.type) {
    case NodeType::Paren: f->paren = true; break;
    case NodeType::PlusMinus: f->plusMinus = true; break;
    case NodeType::Power: f->exponent = true; break;
    case NodeType::Variable:
    case NodeType::Symbol: f->letters[n.text] += 1; break;
    case NodeType::Product:
      f->times = f->times || n.text.contains(u'×');
      f->divide = f->divide || n.text.contains(u'÷');
      break;
    case NodeType::Fraction: {
      const ExpressionNode& den = e.node(n.kids[1]);
      // A fraction over 2 leaves the flag clear; one over x or over 1.5 sets it.
      if (den.type != NodeType::Number || den.text.contains(u'.')) f->otherDenominator = true;
      break;
    }
    default: break;
  }
  for (int k : n.kids) gather(e, k, f);
}

// No leading zero ("05"), no trailing zero after the point ("1.50", "2.0").
bool numberInLowestTerms(const QString& text) {
  // "05" fails here and "0.5" passes; "1.50" and "2.0" fail the second test, while "10" passes
  // both.
  if (text.size() > 1 && text[0] == u'0' && text[1] != u'.') return false;
  return !(text.contains(u'.') && text.endsWith(u'0'));
}

bool isWhole(const ExpressionNode& n) { return n.type == NodeType::Number && !n.text.contains(u'.'); }

// The whole number a fraction's numerator starts with: "3" of 3, −3, 3x, −3x.
const ExpressionNode* leadingNumber(const Expression& e, int i) {
  const ExpressionNode* n = &e.node(i);
  if (n->type == NodeType::Negate) n = &e.node(n->kids[0]);
  if (n->type == NodeType::Product) n = &e.node(n->kids[0]);
  return n->type == NodeType::Number ? n : nullptr;
}

bool numbersInLowestTerms(const Expression& e, int i, const Features& key) {
  const ExpressionNode& n = e.node(i);
  if (n.type == NodeType::Number && !numberInLowestTerms(n.text)) return false;
  // Example: 6/4 fails with gcd 2, 3/4 passes, 3x/4 compares 3 with 4, and 0/4 fails since gcd(0,
  // 4) is 4. A fraction over a non-number passes only when the key has one too.
  if (n.type == NodeType::Fraction) {
    const ExpressionNode& den = e.node(n.kids[1]);
    if (den.type == NodeType::Number) {
      if (!isWhole(den) || den.text == u"1" || den.text == u"0") return false;
      if (const ExpressionNode* top = leadingNumber(e, n.kids[0])) {
        if (!isWhole(*top)) return false;
        // Arbitrary-precision integers read from the decimal text, so numerals too long for a
        // machine word still compare exactly.
        const mpz_class a(top->text.toStdString(), 10), b(den.text.toStdString(), 10);
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        if (g != 1) return false;
      }
    } else if (!key.otherDenominator) {
      return false;
    }
  }
  return std::all_of(n.kids.begin(), n.kids.end(), [&](int k) { return numbersInLowestTerms(e, k, key); });
}

bool isLetter(const Expression& e, int i, bool exponents) {
  const ExpressionNode& n = e.node(i);
  // With exponents allowed, a letter raised to a number (x²) also counts; the base is checked with
  // exponents off, so a power of a power does not.
  if (n.type == NodeType::Variable || n.type == NodeType::Symbol) return true;
  return exponents && n.type == NodeType::Power && isLetter(e, n.kids[0], false) &&
         e.node(n.kids[1]).type == NodeType::Number;
}

// A fraction's numerator: the coefficient's digits, with or without its
// letter, the minus in front of them or absent.
bool simpleNumerator(const Expression& e, int i, bool exponents) {
  const ExpressionNode* n = &e.node(i);
  if (n->type == NodeType::Negate) {
    i = n->kids[0];
    n = &e.node(i);
  }
  if (n->type == NodeType::Number || isLetter(e, i, exponents)) return true;
  // Otherwise a two-kid product whose text is the two-space string tested here, with a number
  // other than 1 before a letter: 3x passes, 1x does not.
  return n->type == NodeType::Product && n->kids.size() == 2 && n->text == u"  " &&
         e.node(n->kids[0]).type == NodeType::Number && e.node(n->kids[0]).text != u"1" &&
         isLetter(e, n->kids[1], exponents);
}

bool numberFraction(const Expression& e, int i) {
  const ExpressionNode& n = e.node(i);
  if (n.type != NodeType::Fraction) return false;
  const ExpressionNode* num = &e.node(n.kids[0]);
  if (num->type == NodeType::Negate) num = &e.node(num->kids[0]);
  // −3/4 counts as a number fraction; 3/x and x/4 do not.
  return num->type == NodeType::Number && e.node(n.kids[1]).type == NodeType::Number;
}

enum class TermKind { Number, Letter, Other };

// One term of a sum, its sign taken off: a number, or a coefficient with its
// letter (3/2x, 1.5x, 3x/2, x/2, x).
TermKind termKind(const Expression& e, int i, bool exponents) {
  const ExpressionNode& n = e.node(i);
  if (n.type == NodeType::Number || numberFraction(e, i)) return TermKind::Number;
  if (isLetter(e, i, exponents)) return TermKind::Letter;
  if (n.type == NodeType::Fraction)
    return simpleNumerator(e, n.kids[0], exponents) && writesLetter(e, n.kids[0]) ? TermKind::Letter : TermKind::Other;
  if (n.type == NodeType::Product && n.kids.size() == 2 && n.text == u"  ") {
    const ExpressionNode& coefficient = e.node(n.kids[0]);
    // The coefficient may be a whole or decimal number other than 1, or a number fraction, as in
    // 3/2x.
    const bool number =
        (coefficient.type == NodeType::Number && coefficient.text != u"1") || numberFraction(e, n.kids[0]);
    if (number && isLetter(e, n.kids[1], exponents)) return TermKind::Letter;
  }
  return TermKind::Other;
}

// The terms of one value: the kids of a sum, or the value itself.
std::vector<int> termsOf(const Expression& e, int i) {
  const ExpressionNode& n = e.node(i);
  return n.type == NodeType::Sum ? n.kids : std::vector<int>{i};
}

// The shape of one value (not a relation or a coordinate list).
bool valueInShape(const Expression& e, int i, bool exponents) {
  // 2x + 3 passes, 2x + 1 + 2 fails on its second number, x + 0 and −0 fail on a zero term, and a
  // lone 0 passes.
  const std::vector<int> terms = termsOf(e, i);
  int numbers = 0;
  for (int t : terms) {
    const ExpressionNode& n = e.node(t);
    if (n.type == NodeType::Plus) return false;
    const bool signedTerm = n.type == NodeType::Negate || n.type == NodeType::PlusMinus;
    const int body = signedTerm ? n.kids[0] : t;
    // A minus directly on a minus is rejected.
    if (e.node(body).type == NodeType::Negate) return false;
    if ((terms.size() > 1 || signedTerm) && isZeroValue(e, body)) return false;
    const TermKind kind = termKind(e, body, exponents);
    if (kind == TermKind::Other) return false;
    if (kind == TermKind::Number && ++numbers > 1) return false;
  }
  return true;
}

// Walks the parts of a relation or a coordinate list down to their values.
template <typename F>
bool everyValue(const Expression& e, int i, F f) {
  const ExpressionNode& n = e.node(i);
  // Relations, coordinate tuples and a bracketed tuple are opened; every other node is one value
  // that f must accept.
  if (n.type == NodeType::Relation || n.type == NodeType::Tuple)
    return std::all_of(n.kids.begin(), n.kids.end(), [&](int k) { return everyValue(e, k, f); });
  if (n.type == NodeType::Paren && (e.node(n.kids[0]).type == NodeType::Tuple)) return everyValue(e, n.kids[0], f);
  return f(i);
}

bool noLeadingPlus(const Expression& e, int i) {
  const ExpressionNode& n = e.node(i);
  if (n.type == NodeType::Plus) return false;
  return std::all_of(n.kids.begin(), n.kids.end(), [&](int k) { return noLeadingPlus(e, k); });
}

// ---------------------------------------------------------------- outcomes

bool keyIsNumber(const Expression& key) { return !writesLetter(key, key.root); }

QString formName(const Expression& key) {
  // A key without letters is named a whole number when its value's denominator is 1 and a fraction
  // otherwise, including when no value can be taken; a key linear in one letter with nonzero slope
  // is a line.
  if (keyIsNumber(key)) {
    const std::optional<LinearValue> v = linearValue(key, key.root);
    return v && v->constant.get_den() == 1 ? markingmsg::kFormOfWholeNumber : markingmsg::kFormOfFraction;
  }
  const std::optional<LinearValue> line = linearValue(key, key.root);
  if (line && !line->letter.isEmpty() && line->slope != 0) return markingmsg::kFormOfLine;
  return markingmsg::kFormOfExpression;
}

Marking said(Outcome o, const QString& text) { return {o, text}; }

QString doubtText(Doubt d) {
  switch (d) {
    case Doubt::Undefined: return markingmsg::kUndefined;
    case Doubt::TooLarge: return markingmsg::kTooLarge;
    case Doubt::ExponentNotWhole: return markingmsg::kExponentNotWhole;
    case Doubt::None: break;
  }
  return markingmsg::kWrong;
}

// A wrong answer to a line y = ax + b, named from the mathematics.
std::optional<Marking> lineMistake(const Expression& key, const Expression& answer) {
  // Example with key 2x + 3: 3x + 2 is swapped, ½x + 3 has the slope upside down, −2x + 3 the
  // wrong sign, 5x + 3 a wrong slope and 2x + 1 a wrong intercept; 4x + 1 gets no named mistake.
  const std::optional<LinearValue> k = linearValue(key, key.root);
  if (!k || k->letter.isEmpty() || k->slope == 0) return std::nullopt;
  const std::optional<LinearValue> a = linearValue(answer, answer.root);
  // An answer in another letter gets no named mistake.
  if (!a || (!a->letter.isEmpty() && a->letter != k->letter)) return std::nullopt;
  const mpq_class &slope = k->slope, &intercept = k->constant;
  // The inequality keeps a key like 2x + 2, whose swap is itself, from being called swapped.
  if (a->slope == intercept && a->constant == slope && slope != intercept)
    return said(Outcome::Swapped, markingmsg::kSwapped);
  if (a->constant == intercept) {
    // The first test stops a slope of 1 or −1, its own reciprocal, from being named upside down; 1
    // / slope is defined because the key's slope is not zero.
    if (a->slope != slope && a->slope == 1 / slope) return said(Outcome::SlopeUpsideDown, markingmsg::kSlopeUpsideDown);
    if (a->slope == -slope) return said(Outcome::SlopeSign, markingmsg::kSlopeSign);
    return said(Outcome::SlopeWrong, markingmsg::kSlopeWrong);
  }
  if (a->slope == slope) return said(Outcome::InterceptWrong, markingmsg::kInterceptWrong);
  return std::nullopt;
}

}  // namespace

QString ruleWord(MarkRule rule) {
  switch (rule) {
    case MarkRule::Exact: return QStringLiteral("exact");
    case MarkRule::Value: return QStringLiteral("value");
    case MarkRule::Form: return QStringLiteral("form");
  }
  return {};
}

// Inverse of ruleWord; an unknown word gives no rule.
std::optional<MarkRule> ruleOfWord(const QString& word) {
  for (MarkRule r : {MarkRule::Exact, MarkRule::Value, MarkRule::Form})
    if (word == ruleWord(r)) return r;
  return std::nullopt;
}

QString outcomeWord(Outcome o) {
  for (const OutcomeText& t : kWords)
    if (t.outcome == o) return QString::fromLatin1(t.word);
  return {};
}

std::optional<Outcome> outcomeOfWord(const QString& word) {
  for (const OutcomeText& t : kWords)
    if (word == QLatin1String(t.word)) return t.outcome;
  return std::nullopt;
}

QString outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Right: return markingmsg::kNameRight;
    case Outcome::OtherForm: return markingmsg::kNameOtherForm;
    case Outcome::SlopeUpsideDown: return markingmsg::kNameSlopeUpsideDown;
    case Outcome::SlopeSign: return markingmsg::kNameSlopeSign;
    case Outcome::InterceptWrong: return markingmsg::kNameInterceptWrong;
    case Outcome::SlopeWrong: return markingmsg::kNameSlopeWrong;
    case Outcome::Swapped: return markingmsg::kNameSwapped;
    case Outcome::NotANumber: return markingmsg::kNameNotANumber;
    case Outcome::Wrong: return markingmsg::kNameWrong;
    case Outcome::Empty: return markingmsg::kNameEmpty;
    case Outcome::Unreadable: return markingmsg::kNameUnreadable;
    case Outcome::NotDecided: return markingmsg::kNameNotDecided;
  }
  return {};
}

bool matchesAKey(const FieldKeys& field, const Cells& answer) {
  // Compares cell for cell; an empty key never matches, so an empty answer is never right here.
  return std::any_of(field.keys.begin(), field.keys.end(),
                     [&](const Cells& key) { return !key.isEmpty() && key == answer; });
}

bool writtenInForm(const Expression& answer, const Expression& key) {
  if (answer.root < 0 || key.root < 0) return false;
  Features a, k;
  gather(answer, answer.root, &a);
  gather(key, key.root, &k);
  // Any of brackets, ×, ÷, ± or an exponent in the answer needs the same in the key.
  if ((a.paren && !k.paren) || (a.times && !k.times) || (a.divide && !k.divide) || (a.plusMinus && !k.plusMinus) ||
      (a.exponent && !k.exponent))
    return false;
  for (auto it = a.letters.cbegin(); it != a.letters.cend(); ++it)
    if (it.value() > std::max(1, k.letters.value(it.key()))) return false;
  if (!noLeadingPlus(answer, answer.root) || !numbersInLowestTerms(answer, answer.root, k)) return false;
  // The shape of each term holds where the key itself is written in it; a
  // key with brackets or products of its own is matched by the rules above.
  const bool keyShaped = everyValue(key, key.root, [&](int i) { return valueInShape(key, i, k.exponent); });
  if (!keyShaped) return true;
  return everyValue(answer, answer.root, [&](int i) { return valueInShape(answer, i, k.exponent); });
}

Marking markAnswer(const FieldKeys& field, const Cells& answer) {
  // Order matters: a cell-for-cell match wins before any reading, so even a key the reader cannot
  // read marks its own copy right.
  if (matchesAKey(field, answer)) return said(Outcome::Right, markingmsg::kRight);
  if (answer.isEmpty()) return said(Outcome::Empty, markingmsg::unreadable(editormsg::kNothingWritten));
  const ReadResult read = readAnswer(answer);
  if (!read.ok()) return said(Outcome::Unreadable, markingmsg::unreadable(read.error.message));
  const Expression& written = *read.expression;
  // The first key is the answer the others are equal to.
  const ReadResult first = field.keys.isEmpty() ? ReadResult{} : readAnswer(field.keys.first());
  // With no key, or a first key that cannot be read, every other answer is marked wrong.
  if (!first.ok()) return said(Outcome::Wrong, markingmsg::kWrong);
  const Expression& key = *first.expression;

  // True when the key is a pure number and the answer writes a letter, as 2x against 6.
  const bool lettersForANumber = keyIsNumber(key) && writesLetter(written, written.root);
  const Comparison c = compareAnswers(key, written);
  // An undecided comparison without doubt falls through to the not-equal checks below.
  if (c.verdict == Verdict::Undecided && c.doubt != Doubt::None) {
    // An answer with no normal form is never right; the key's own doubt is
    // the content's fault, not the student's.
    if (doubtOf(written) != Doubt::None) return said(Outcome::NotDecided, doubtText(doubtOf(written)));
    return said(Outcome::Wrong, markingmsg::kWrong);
  }
  if (c.verdict == Verdict::Equal) {
    // The value rule accepts any equal answer, 12/2 against 6 included, whatever its form.
    if (field.rule == MarkRule::Value) return said(Outcome::Right, markingmsg::kRight);
    if (lettersForANumber) return said(Outcome::NotANumber, markingmsg::kNotANumber);
    // Under the exact rule an equal answer is never right here: only the cell match above is.
    if (field.rule == MarkRule::Form && writtenInForm(written, key)) return said(Outcome::Right, markingmsg::kRight);
    return said(Outcome::OtherForm, markingmsg::otherForm(formName(key)));
  }
  if (lettersForANumber) return said(Outcome::NotANumber, markingmsg::kNotANumber);
  if (std::optional<Marking> m = lineMistake(key, written)) return *m;
  return said(Outcome::Wrong, markingmsg::kWrong);
}
