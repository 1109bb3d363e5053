// The expression reader, the text and reading of an answer, exact evaluation.
#include "editor/expression.h"

#include <algorithm>

#include "editor/messages.h"

namespace {

const QChar kMinus = QChar(0x2212);  // "−", the minus sign of the plain text

// ---------------------------------------------------------------- reading

enum class Tok { Number, Letter, Symbol, Op, Open, Close, Relation, Comma, Fraction, Exponent };

// One lexed unit. A Fraction or Exponent token already holds its parsed subtree in node, so the
// parser treats it as a single piece.
struct Token {
  Tok type;
  QChar ch;       // Op, Relation: the sign
  int node = -1;  // Number, Letter, Symbol, Fraction, Exponent: the node built
  int cell = 0;   // first cell of the token
};

// Wraps the ReadError thrown by Reader::fail; readAnswer is where it is caught.
struct Failure {
  ReadError error;
};

bool isLetter(QChar c) { return c >= u'a' && c <= u'z'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isSumSign(QChar c) { return c == u'+' || c == u'-' || c == u'±'; }
bool isRelationSign(QChar c) { return c == u'=' || c == u'<' || c == u'>' || c == u'≦' || c == u'≧'; }

// "12.5" -> 25/2; none when it does not fit.
std::optional<Rational> decimalValue(const QString& text) {
  // Digits collect into num with the point ignored, and den gains a factor of 10 for each digit
  // after the point: "12.5" gives num 125 and den 10. Overflow in either yields none.
  std::int64_t num = 0, den = 1;
  bool afterPoint = false;
  for (QChar c : text) {
    if (c == u'.') {
      afterPoint = true;
      continue;
    }
    // Subtracting '0' relies on lex passing only digits and points here; points are skipped above.
    if (__builtin_mul_overflow(num, 10, &num) || __builtin_add_overflow(num, c.unicode() - u'0', &num))
      return std::nullopt;
    if (afterPoint && __builtin_mul_overflow(den, 10, &den)) return std::nullopt;
  }
  return Rational::of(num, den);
}

// Turns the cells into Expression nodes. The first error throws, which abandons the whole read.
class Reader {
 public:
  explicit Reader(const QList<CellContent>& cells) : cells_(cells) {}

  Expression read() {
    if (cells_.isEmpty()) fail(0, editormsg::kNothingWritten);
    e_.root = parseRun(0, static_cast<int>(cells_.size()), CellKind::Normal, false);
    return std::move(e_);
  }

 private:
  [[noreturn]] void fail(int cell, const QString& message) { throw Failure{{cell, message}}; }

  // Appends a node and returns its index. Kids are always built before their parent, so every kid
  // index is smaller than its parent's.
  int add(NodeType type, QString text = {}, std::vector<int> kids = {}) {
    ExpressionNode n;
    n.type = type;
    n.text = std::move(text);
    n.kids = std::move(kids);
    e_.nodes.push_back(std::move(n));
    return static_cast<int>(e_.nodes.size()) - 1;
  }

  bool onLine(int i, CellKind kind, bool exponent) const {
    return cells_[i].Kind == kind && cells_[i].IsExponent == exponent;
  }

  // Cells [begin, end) written on one line: the normal line, a numerator or
  // a denominator, or an exponent of one of them.
  int parseRun(int begin, int end, CellKind kind, bool exponent) {
    // Lexing runs first and parses fraction parts and exponents recursively, so the parser sees
    // them as finished tokens.
    std::vector<Token> tokens = lex(begin, end, kind, exponent);
    Parser p{*this, tokens, 0, end};
    int root = p.tuple();
    // Leftover tokens mean the grammar stopped early; a stray ")" gets its own message.
    if (p.pos < tokens.size()) {
      const Token& t = tokens[p.pos];
      if (t.type == Tok::Close) fail(t.cell, editormsg::kCloseWithoutOpen);
      fail(t.cell, editormsg::kUnreadableFromHere);
    }
    return root;
  }

  std::vector<Token> lex(int begin, int end, CellKind kind, bool exponent) {
    std::vector<Token> out;
    int i = begin;
    while (i < end) {
      const CellContent& c = cells_[i];
      // On the normal line, only a denominator may start another kind. It is written first and its
      // numerator follows: cells Denominator "2", Numerator "3" give the fraction 3/2, stored as
      // kids {num, den}.
      if (c.Kind != kind) {
        if (kind == CellKind::Normal && c.Kind == CellKind::Denominator) {
          int j = i;
          while (j < end && cells_[j].Kind == CellKind::Denominator) ++j;
          int k = j;
          while (k < end && cells_[k].Kind == CellKind::Numerator) ++k;
          // Reported at j, the first cell after the denominator, since that is where a numerator
          // was expected.
          if (k == j) fail(j, editormsg::kFractionWithoutNumerator);
          const int den = parseRun(i, j, CellKind::Denominator, false);
          const int num = parseRun(j, k, CellKind::Numerator, false);
          out.push_back({Tok::Fraction, {}, add(NodeType::Fraction, {}, {num, den}), i});
          i = k;
          continue;
        }
        // Inside a numerator or denominator, a cell of another kind cannot start a fraction.
        if (kind == CellKind::Normal && c.Kind == CellKind::Numerator) fail(i, editormsg::kNumeratorWithoutDenominator);
        fail(i, editormsg::kUnreadableFractionPosition);
      }
      // Consecutive exponent cells of the same kind form one exponent run. It must follow a
      // number, letter, π, fraction or ")", and is parsed with exponent set.
      if (c.IsExponent && !exponent) {
        int j = i;
        while (j < end && onLine(j, kind, true)) ++j;
        if (out.empty() ||
            !(out.back().type == Tok::Number || out.back().type == Tok::Letter || out.back().type == Tok::Symbol ||
              out.back().type == Tok::Fraction || out.back().type == Tok::Close))
          fail(i, editormsg::kExponentWithoutBase);
        out.push_back({Tok::Exponent, {}, parseRun(i, j, kind, true), i});
        i = j;
        continue;
      }
      if (c.IsExponent != exponent) fail(i, editormsg::kUnreadableExponentPosition);
      // A cell holding more than one character gets a null QChar, which no branch below accepts,
      // so it ends at notInExpressions.
      const QChar ch = c.Char.size() == 1 ? c.Char[0] : QChar();
      // Takes the longest run of digits and points on this line as one number. ".5" fails at its
      // first cell, "5." at the point, and "1.2.3" at i + 3, the second point.
      if (isDigit(ch) || ch == u'.') {
        int j = i;
        QString text;
        while (j < end && onLine(j, kind, exponent) && cells_[j].Char.size() == 1 &&
               (isDigit(cells_[j].Char[0]) || cells_[j].Char[0] == u'.'))
          text += cells_[j++].Char[0];
        const qsizetype point = text.indexOf(u'.');
        if (point == 0) fail(i, editormsg::kNoDigitBeforePoint);
        if (point == text.size() - 1) fail(j - 1, editormsg::kNoDigitAfterPoint);
        if (point > 0 && text.indexOf(u'.', point + 1) > 0)
          fail(i + static_cast<int>(text.indexOf(u'.', point + 1)), editormsg::kTwoPoints);
        const int n = add(NodeType::Number, text);
        // The text is kept for display; the value is none when it overflows, which evaluation
        // reports as Overflow.
        e_.nodes[n].value = decimalValue(text);
        out.push_back({Tok::Number, {}, n, i});
        i = j;
        continue;
      }
      Token t{Tok::Op, ch, -1, i};
      if (isLetter(ch)) {
        t.type = Tok::Letter;
        t.node = add(NodeType::Variable, c.Char);
      } else if (ch == u'π') {
        t.type = Tok::Symbol;
        t.node = add(NodeType::Symbol, c.Char);
      } else if (isSumSign(ch) || ch == u'×' || ch == u'÷') {
        t.type = Tok::Op;
      } else if (ch == u'(') {
        t.type = Tok::Open;
      } else if (ch == u')') {
        t.type = Tok::Close;
      } else if (isRelationSign(ch)) {
        t.type = Tok::Relation;
      } else if (ch == u'|') {
        // The "|" cell serves as the tuple separator; the text prints it as ", ".
        t.type = Tok::Comma;
      } else if (ch == u' ') {
        // A space cell is the blank DeleteChar leaves in place of a removed character; an answer
        // with it still unfilled does not read.
        fail(i, editormsg::kBlankLeft);
      } else {
        fail(i, editormsg::notInExpressions(c.Char));
      }
      out.push_back(t);
      ++i;
    }
    if (out.empty()) fail(begin, editormsg::kEmptyPart);
    return out;
  }

  // Recursive descent over one run's tokens:
  //   tuple    = relation { "," relation }
  //   relation = sum { relation-sign sum }
  //   sum      = [sign] term { sign term }           sign: + - ±
  //   term     = factor { ("×" | "÷") factor | factor written next to it }
  //   factor   = primary [exponent]
  //   primary  = number | letter | π | fraction | "(" tuple ")"
  struct Parser {
    Reader& r;
    const std::vector<Token>& t;
    // Index of the next token in t; every rule advances it past what it consumed.
    std::size_t pos;
    int end;  // the cell after the run, for an answer that stops early

    bool at(Tok type) const { return pos < t.size() && t[pos].type == type; }
    bool atOp(QChar c) const { return at(Tok::Op) && t[pos].ch == c; }
    int lastCell() const { return pos > 0 ? t[pos - 1].cell : end; }

    // Commas bind loosest. One relation alone is returned as is, without a Tuple node.
    int tuple() {
      std::vector<int> kids{relation()};
      while (at(Tok::Comma)) {
        ++pos;
        kids.push_back(relation());
      }
      return kids.size() == 1 ? kids[0] : r.add(NodeType::Tuple, {}, std::move(kids));
    }

    // A chain such as "a<b≦c" is one node: its text holds the signs in order, sign k−1 standing
    // between kid k−1 and kid k.
    int relation() {
      std::vector<int> kids{sum()};
      QString signs;
      while (at(Tok::Relation)) {
        signs += t[pos++].ch;
        kids.push_back(sum());
      }
      return kids.size() == 1 ? kids[0] : r.add(NodeType::Relation, signs, std::move(kids));
    }

    static NodeType signType(QChar c) {
      return c == u'-' ? NodeType::Negate : c == u'±' ? NodeType::PlusMinus : NodeType::Plus;
    }

    // A leading sign wraps only the first term. A later "+" adds its term as it is, while "-" and
    // "±" wrap theirs: "−x+2−y" becomes Sum{Negate(x), 2, Negate(y)}.
    int sum() {
      std::vector<int> kids;
      if (at(Tok::Op) && isSumSign(t[pos].ch)) {
        const QChar sign = t[pos++].ch;
        kids.push_back(r.add(signType(sign), {}, {term()}));
      } else {
        kids.push_back(term());
      }
      while (at(Tok::Op) && isSumSign(t[pos].ch)) {
        const QChar sign = t[pos++].ch;
        const int next = term();
        kids.push_back(sign == u'+' ? next : r.add(signType(sign), {}, {next}));
      }
      return kids.size() == 1 ? kids[0] : r.add(NodeType::Sum, {}, std::move(kids));
    }

    bool startsFactor() const {
      return at(Tok::Letter) || at(Tok::Symbol) || at(Tok::Fraction) || at(Tok::Open) || at(Tok::Number);
    }

    // ops holds one character per kid, with index 0 a placeholder, so op k stands before kid k:
    // "2x÷3" gives kids {2, x, 3} and ops " " + " " + "÷".
    int term() {
      std::vector<int> kids{factor()};
      QString ops(1, u' ');
      for (;;) {
        if (atOp(u'×') || atOp(u'÷')) {
          ops += t[pos++].ch;
          kids.push_back(factor());
        } else if (startsFactor()) {
          // Side by side: "3/2x", "2x", "2(x+1)"; a number after a letter
          // or a group ("x2") is not how a product is written.
          if (at(Tok::Number)) r.fail(t[pos].cell, editormsg::kNoTimesBeforeNumber);
          ops += u' ';
          kids.push_back(factor());
        } else {
          break;
        }
      }
      return kids.size() == 1 ? kids[0] : r.add(NodeType::Product, ops, std::move(kids));
    }

    // The exponent binds to the primary alone, so "2x" with x raised to 2 is 2·(x²), not (2x)².
    int factor() {
      const int base = primary();
      if (!at(Tok::Exponent)) return base;
      return r.add(NodeType::Power, {}, {base, t[pos++].node});
    }

    int primary() {
      // Running out of tokens where an operand is needed: an empty run, or the end after "(", an
      // operator or a relation sign.
      if (pos >= t.size()) {
        if (pos == 0) r.fail(end, editormsg::kEmptyPart);
        const Token& last = t[pos - 1];
        if (last.type == Tok::Open) r.fail(last.cell, editormsg::kEmptyParentheses);
        r.fail(last.cell, editormsg::nothingAfter(last.ch));
      }
      const Token& k = t[pos];
      switch (k.type) {
        case Tok::Number:
        case Tok::Letter:
        case Tok::Symbol:
        case Tok::Fraction: ++pos; return k.node;
        case Tok::Open: {
          ++pos;
          if (at(Tok::Close)) r.fail(k.cell, editormsg::kEmptyParentheses);
          const int inner = tuple();
          if (!at(Tok::Close)) r.fail(k.cell, editormsg::kOpenNotClosed);
          ++pos;
          return r.add(NodeType::Paren, {}, {inner});
        }
        // An operator here is ×, ÷ or a second sign, because sum takes one leading sign: "2×−3"
        // fails as two operators, and "×3" fails as nothing before "×".
        case Tok::Op:
          if (pos > 0 && (t[pos - 1].type == Tok::Op)) r.fail(k.cell, editormsg::kTwoOperators);
          r.fail(k.cell, editormsg::nothingBefore(k.ch));
        // A relation sign or comma where an operand belongs; after an operator, as in "x+=2", the
        // operator is named instead. A Comma token carries no sign, so "," is passed.
        case Tok::Relation:
        case Tok::Comma:
          if (pos > 0 && (t[pos - 1].type == Tok::Op)) r.fail(k.cell, editormsg::kNothingAfterOperator);
          r.fail(k.cell, editormsg::noExpressionBefore(k.type == Tok::Comma ? QChar(u',') : k.ch));
        case Tok::Close: r.fail(k.cell, editormsg::kNothingBeforeClose);
        case Tok::Exponent: break;
      }
      r.fail(k.cell, editormsg::kExponentWithoutBase);
    }
  };

  const QList<CellContent>& cells_;
  Expression e_;
};

// ---------------------------------------------------------------- text

bool atomic(const Expression& e, int i) {
  const ExpressionNode& n = e.node(i);
  switch (n.type) {
    case NodeType::Number:
    case NodeType::Variable:
    case NodeType::Symbol:
    case NodeType::Paren: return true;
    case NodeType::Power: return atomic(e, n.kids[0]);
    default: return false;
  }
}

QString plain(const Expression& e, int i) {
  const ExpressionNode& n = e.node(i);
  auto kid = [&](std::size_t k) { return plain(e, n.kids[k]); };
  // Non-atomic kids are parenthesised, so a fraction of x+1 over 2 prints as "(x+1)/2".
  auto grouped = [&](std::size_t k) {
    return atomic(e, n.kids[k]) ? kid(k) : QStringLiteral("(") + kid(k) + QStringLiteral(")");
  };
  switch (n.type) {
    case NodeType::Number:
    case NodeType::Variable:
    case NodeType::Symbol: return n.text;
    case NodeType::Paren: return QStringLiteral("(") + kid(0) + QStringLiteral(")");
    case NodeType::Negate: return kMinus + kid(0);
    case NodeType::Plus: return QStringLiteral("+") + kid(0);
    case NodeType::PlusMinus: return QStringLiteral("±") + kid(0);
    // "+" is written only before terms that carry no sign of their own: Sum{2, Negate(x)} prints
    // "2−x".
    case NodeType::Sum: {
      QString s = kid(0);
      for (std::size_t k = 1; k < n.kids.size(); ++k) {
        const NodeType t = e.node(n.kids[k]).type;
        s += (t == NodeType::Negate || t == NodeType::PlusMinus) ? kid(k) : QStringLiteral("+") + kid(k);
      }
      return s;
    }
    case NodeType::Product: {
      QString s = kid(0);
      for (std::size_t k = 1; k < n.kids.size(); ++k) {
        const QString next = kid(k);
        const QChar op = n.text[static_cast<qsizetype>(k)];
        // Side by side stays side by side unless a digit would run into the
        // factor before it ("2" and "3/4" as "2·3/4").
        if (op != u' ')
          s += op;
        else if (!next.isEmpty() && isDigit(next[0]))
          s += QChar(0x00B7);
        s += next;
      }
      return s;
    }
    // Numerator first, although it was written after the denominator.
    case NodeType::Fraction: return grouped(0) + QStringLiteral("/") + grouped(1);
    case NodeType::Power: {
      // A base that is a fraction, product or power is parenthesised: 3/2 squared prints
      // "(3/2)^2". An exponent that is not a single word is parenthesised as well.
      const NodeType base = e.node(n.kids[0]).type;
      const bool plainBase =
          base == NodeType::Number || base == NodeType::Variable || base == NodeType::Symbol || base == NodeType::Paren;
      const QString b = plainBase ? kid(0) : QStringLiteral("(") + kid(0) + QStringLiteral(")");
      const NodeType ex = e.node(n.kids[1]).type;
      const bool plainExp = ex == NodeType::Number || ex == NodeType::Variable || ex == NodeType::Symbol;
      return b + QStringLiteral("^") + (plainExp ? kid(1) : QStringLiteral("(") + kid(1) + QStringLiteral(")"));
    }
    case NodeType::Relation: {
      QString s = kid(0);
      for (std::size_t k = 1; k < n.kids.size(); ++k) s += n.text[static_cast<qsizetype>(k - 1)] + kid(k);
      return s;
    }
    case NodeType::Tuple: {
      QStringList parts;
      for (std::size_t k = 0; k < n.kids.size(); ++k) parts << kid(k);
      return parts.join(QStringLiteral(", "));
    }
  }
  return {};
}

bool simpleWord(const Expression& e, int i) {
  const NodeType t = e.node(i).type;
  return t == NodeType::Number || t == NodeType::Variable || t == NodeType::Symbol;
}

// Spoken Japanese, words separated by spaces, built from the same tree the text uses.
QString reading(const Expression& e, int i) {
  const ExpressionNode& n = e.node(i);
  auto kid = [&](std::size_t k) { return reading(e, n.kids[k]); };
  switch (n.type) {
    case NodeType::Number:
    case NodeType::Variable: return n.text;
    case NodeType::Symbol: return QStringLiteral("パイ");
    case NodeType::Paren: return QStringLiteral("かっこ ") + kid(0) + QStringLiteral(" かっことじ");
    case NodeType::Negate: return QStringLiteral("マイナス ") + kid(0);
    case NodeType::Plus: return QStringLiteral("プラス ") + kid(0);
    case NodeType::PlusMinus: return QStringLiteral("プラスマイナス ") + kid(0);
    case NodeType::Sum: {
      QString s = kid(0);
      for (std::size_t k = 1; k < n.kids.size(); ++k) {
        const ExpressionNode& term = e.node(n.kids[k]);
        // A later term of a sum can only be bare, Negate or PlusMinus, because sum adds "+" terms
        // directly; a Negate term is read with "ひく" before its inner part.
        if (term.type == NodeType::Negate)
          s += QStringLiteral(" ひく ") + reading(e, term.kids[0]);
        else if (term.type == NodeType::PlusMinus)
          s += QStringLiteral(" プラスマイナス ") + reading(e, term.kids[0]);
        else
          s += QStringLiteral(" たす ") + kid(k);
      }
      return s;
    }
    case NodeType::Product: {
      QString s = kid(0);
      for (std::size_t k = 1; k < n.kids.size(); ++k) {
        const QChar op = n.text[static_cast<qsizetype>(k)];
        // Terms written side by side are read with just a space between them.
        s += op == u'×' ? QStringLiteral(" かける ") : op == u'÷' ? QStringLiteral(" わる ") : QStringLiteral(" ");
        s += kid(k);
      }
      return s;
    }
    case NodeType::Fraction: {
      // Read denominator first: 3 over 2 is "2分の3".
      if (simpleWord(e, n.kids[0]) && simpleWord(e, n.kids[1])) return kid(1) + QStringLiteral("分の") + kid(0);
      // A numerator that is a sum, or a denominator that is a sum or a
      // product, would run into what stands around the fraction: (6−3x)/2
      // and 6/2−3x would both be "2分の6 ひく 3 x".  The fraction is then
      // said with its beginning and its end.
      auto joined = [&](int k, bool products) {
        const NodeType t = e.node(k).type;
        return t == NodeType::Sum || t == NodeType::Relation || t == NodeType::Tuple ||
               (products && t == NodeType::Product);
      };
      const QString spoken = kid(1) + QStringLiteral(" 分の ") + kid(0);
      // Only sums, relations and tuples in the numerator, or these and products in the
      // denominator, get the opening and closing words.
      if (joined(n.kids[0], false) || joined(n.kids[1], true))
        return QStringLiteral("分数 ") + spoken + QStringLiteral(" 分数おわり");
      return spoken;
    }
    case NodeType::Power: return kid(0) + QStringLiteral(" の ") + kid(1) + QStringLiteral("乗");
    case NodeType::Relation: {
      QString s = kid(0);
      for (std::size_t k = 1; k < n.kids.size(); ++k) {
        const QChar sign = n.text[static_cast<qsizetype>(k - 1)];
        // The relation signs come only from isRelationSign, so a sign that is none of the first
        // four is "≧".
        const QString word = sign == u'='   ? QStringLiteral("イコール")
                             : sign == u'<' ? QStringLiteral("小なり")
                             : sign == u'>' ? QStringLiteral("大なり")
                             : sign == u'≦' ? QStringLiteral("小なりイコール")
                                            : QStringLiteral("大なりイコール");
        s += u' ' + word + u' ' + kid(k);
      }
      return s;
    }
    case NodeType::Tuple: {
      QStringList parts;
      for (std::size_t k = 0; k < n.kids.size(); ++k) parts << kid(k);
      return parts.join(QStringLiteral(" カンマ "));
    }
  }
  return {};
}

// ---------------------------------------------------------------- evaluation

struct Evaluator {
  const Expression& e;
  const Bindings& bindings;

  static Evaluation fail(EvalStatus s) { return {s, {}}; }
  // A value of none, from an overflowing number or arithmetic step, becomes Overflow.
  static Evaluation okay(const std::optional<Rational>& v) {
    return v ? Evaluation{EvalStatus::Ok, *v} : fail(EvalStatus::Overflow);
  }

  // A "±" has no single value.
  Evaluation signed_(const ExpressionNode& n) {
    Evaluation v = at(n.kids[0]);
    if (!v.ok()) return v;
    if (n.type == NodeType::Plus) return v;
    if (n.type == NodeType::PlusMinus) return fail(EvalStatus::NotAValue);
    return okay(negate(v.value));
  }

  Evaluation at(int i) {
    const ExpressionNode& n = e.node(i);
    switch (n.type) {
      case NodeType::Number: return okay(n.value);
      case NodeType::Variable:
      case NodeType::Symbol: {
        // Letters and π alike are looked up by their text in bindings, so π has a value only when
        // bindings give it one.
        const auto it = bindings.constFind(n.text);
        return it == bindings.constEnd() ? fail(EvalStatus::Unbound) : Evaluation{EvalStatus::Ok, *it};
      }
      case NodeType::Paren: return at(n.kids[0]);
      case NodeType::Negate:
      case NodeType::Plus:
      case NodeType::PlusMinus: return signed_(n);
      case NodeType::Sum: {
        Rational total;
        for (int k : n.kids) {
          Evaluation v = at(k);
          if (!v.ok()) return v;
          auto s = add(total, v.value);
          if (!s) return fail(EvalStatus::Overflow);
          total = *s;
        }
        return {EvalStatus::Ok, total};
      }
      case NodeType::Product: {
        Evaluation first = at(n.kids[0]);
        if (!first.ok()) return first;
        Rational result = first.value;
        for (std::size_t k = 1; k < n.kids.size(); ++k) {
          Evaluation v = at(n.kids[k]);
          if (!v.ok()) return v;
          // The op at index k belongs to kid k, as term built it.
          const bool divides = n.text[static_cast<qsizetype>(k)] == u'÷';
          // Dividing by zero is Undefined and is checked before divide is called.
          if (divides && v.value.isZero()) return fail(EvalStatus::Undefined);
          auto r = divides ? divide(result, v.value) : multiply(result, v.value);
          if (!r) return fail(EvalStatus::Overflow);
          result = *r;
        }
        return {EvalStatus::Ok, result};
      }
      case NodeType::Fraction: {
        Evaluation num = at(n.kids[0]);
        if (!num.ok()) return num;
        Evaluation den = at(n.kids[1]);
        if (!den.ok()) return den;
        if (den.value.isZero()) return fail(EvalStatus::Undefined);
        return okay(divide(num.value, den.value));
      }
      case NodeType::Power: {
        Evaluation base = at(n.kids[0]);
        if (!base.ok()) return base;
        Evaluation ex = at(n.kids[1]);
        if (!ex.ok()) return ex;
        // Only whole exponents are evaluated: 2 to the power 1/2 is NotWhole, and 0 to a negative
        // power is Undefined.
        if (!ex.value.isInteger()) return fail(EvalStatus::NotWhole);
        if (base.value.isZero() && ex.value.num() < 0) return fail(EvalStatus::Undefined);
        return okay(power(base.value, ex.value.num()));
      }
      // Relations and tuples read, but they have no single value.
      case NodeType::Relation:
      case NodeType::Tuple: return fail(EvalStatus::NotAValue);
    }
    return fail(EvalStatus::NotAValue);
  }
};

}  // namespace

// A read error leaves expression unset and fills error; only Failure is caught here.
ReadResult readAnswer(const QList<CellContent>& cells) {
  ReadResult result;
  try {
    result.expression = Reader(cells).read();
  } catch (const Failure& f) {
    result.error = f.error;
  }
  return result;
}

QString plainText(const Expression& e) { return e.root < 0 ? QString() : plain(e, e.root); }

QString japaneseReading(const Expression& e) { return e.root < 0 ? QString() : reading(e, e.root); }

// The word for one character; anything not listed, such as letters and digits, gives an empty
// string, and callers speak the character itself.
QString spokenSymbol(const QString& ch) {
  static const QMap<QString, QString> kWords = {{QStringLiteral("+"), QStringLiteral("プラス")},
                                                {QStringLiteral("-"), QStringLiteral("マイナス")},
                                                {QStringLiteral("×"), QStringLiteral("かける")},
                                                {QStringLiteral("÷"), QStringLiteral("わる")},
                                                {QStringLiteral("±"), QStringLiteral("プラスマイナス")},
                                                {QStringLiteral("π"), QStringLiteral("パイ")},
                                                {QStringLiteral("|"), QStringLiteral("カンマ")},
                                                {QStringLiteral("="), QStringLiteral("イコール")},
                                                {QStringLiteral("<"), QStringLiteral("小なり")},
                                                {QStringLiteral(">"), QStringLiteral("大なり")},
                                                {QStringLiteral("≦"), QStringLiteral("小なりイコール")},
                                                {QStringLiteral("≧"), QStringLiteral("大なりイコール")},
                                                {QStringLiteral("("), QStringLiteral("かっこ")},
                                                {QStringLiteral(")"), QStringLiteral("かっことじ")},
                                                {QStringLiteral("{"), QStringLiteral("中かっこ")},
                                                {QStringLiteral("}"), QStringLiteral("中かっことじ")},
                                                {QStringLiteral(":"), QStringLiteral("コロン")},
                                                {QStringLiteral("∠"), QStringLiteral("角")},
                                                {QStringLiteral("."), QStringLiteral("てん")}};
  return kWords.value(ch);
}

namespace {
// Cells from `from` on, a word per character, digits of one number kept
// together, and the position named where it changes from the one before.
QStringList spokenCharacters(const QList<CellContent>& cells, qsizetype from) {
  QStringList words;
  // The state starts from the cell before from, so a position word is spoken only where the
  // position changes.
  CellKind kindBefore = from > 0 ? cells[from - 1].Kind : CellKind::Normal;
  bool exponentBefore = from > 0 && cells[from - 1].IsExponent, numberOpen = false;
  for (qsizetype i = from; i < cells.size(); ++i) {
    const CellContent& c = cells[i];
    // Cells with no character, as left by ClearField, are skipped.
    if (c.Char.isEmpty()) continue;
    if (c.Kind != kindBefore || c.IsExponent != exponentBefore) {
      // A new line is named; so is the line an exponent returns to.
      if (c.Kind != kindBefore || !c.IsExponent)
        words << (c.Kind == CellKind::Denominator ? QStringLiteral("分母")
                  : c.Kind == CellKind::Numerator ? QStringLiteral("分子")
                                                  : QStringLiteral("普通"));
      if (c.IsExponent) words << QStringLiteral("指数");
      numberOpen = false;
    }
    kindBefore = c.Kind;
    exponentBefore = c.IsExponent;
    const bool digit = c.Char.size() == 1 && c.Char[0].isDigit();
    // Consecutive digits join into one word: "1","2" give "12". A point breaks the run, so "1.5"
    // is spoken as "1", "てん", "5".
    if (digit && numberOpen) {
      words.last() += c.Char;
      continue;
    }
    const QString word = spokenSymbol(c.Char);
    words << (word.isEmpty() ? c.Char : word);
    numberOpen = digit;
  }
  return words;
}
}  // namespace

QString spokenAnswer(const QList<CellContent>& cells) {
  if (cells.isEmpty()) return {};
  // An answer still being written: the reading of its longest beginning
  // that reads, then the characters after it.
  for (qsizetype n = cells.size(); n > 0; --n) {
    const ReadResult r = readAnswer(cells.first(n));
    if (!r.ok()) continue;
    QStringList words{japaneseReading(*r.expression)};
    words << spokenCharacters(cells, n);
    return words.join(u' ');
  }
  // Reached when no beginning reads, such as a lone "+"; every character is then spoken.
  return spokenCharacters(cells, 0).join(u' ');
}

Evaluation evaluate(const Expression& e, const Bindings& bindings) {
  // An expression with no root, as when a read failed, has no value.
  if (e.root < 0) return {EvalStatus::NotAValue, {}};
  Evaluator ev{e, bindings};
  return ev.at(e.root);
}
