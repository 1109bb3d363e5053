#include "platform/rtf/rtfequation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultShift = 2;  // points, for \s\up and \s\do without a number
constexpr int kMaxDepth = 16;     // nested switches beyond this are not drawn

class Parser {
 public:
  explicit Parser(QStringView s) : s_(s) {}

  std::optional<EqList> run() {
    EqList out = sequence(false, 0);
    // The whole instruction must be consumed; an unmatched ")" at the top level already fails
    // inside sequence.
    if (!ok_ || i_ != s_.size()) return std::nullopt;
    return out;
  }

 private:
  // Text and switches up to the end, or in an argument up to its comma or
  // closing bracket.  Brackets that are no switch's stay text and pair up.
  EqList sequence(bool inArgument, int depth) {
    EqList out;
    QString text;
    // open counts plain brackets in text, so a comma or ")" ends an argument only at depth zero:
    // in \f(g(x),2) the first argument is g(x).
    int open = 0;
    auto flush = [&] {
      if (text.isEmpty()) return;
      EqNode n;
      n.text = text;
      out.push_back(std::move(n));
      text.clear();
    };
    while (ok_ && i_ < s_.size()) {
      const QChar c = s_[i_];
      // The delimiter is left in place for arguments() to consume.
      if (inArgument && open == 0 && (c == u',' || c == u')')) break;
      if (c == u'(') ++open;
      if (c == u')' && --open < 0) return fail();
      if (c != u'\\') {
        text += c;
        ++i_;
        continue;
      }
      if (i_ + 1 >= s_.size()) return fail();
      const QChar next = s_[i_ + 1];
      // An escaped comma, bracket or backslash becomes a literal character and does not change the
      // bracket count.
      if (next == u',' || next == u'(' || next == u')' || next == u'\\') {
        text += next;
        i_ += 2;
        continue;
      }
      // Pending text is emitted before the switch's node so the order of the source is kept.
      flush();
      ++i_;
      if (depth >= kMaxDepth) return fail();
      // Switch names are ASCII letters folded to lower case, so \F is read as \f.
      const QString name = letters();
      if (name == u"f") {
        std::vector<EqList> args = arguments(depth);
        if (!ok_ || args.size() != 2) return fail();
        EqNode n;
        n.kind = EqNode::Fraction;
        n.a = std::move(args[0]);
        n.b = std::move(args[1]);
        out.push_back(std::move(n));
      } else if (name == u"s") {
        EqNode n;
        bool moved = false;
        for (skipSpaces(); ok_ && i_ < s_.size() && s_[i_] == u'\\'; skipSpaces()) {
          ++i_;
          const QString option = letters();
          const int points = number();
          if (option == u"up") {
            n.kind = EqNode::Up;
          } else if (option == u"do") {
            n.kind = EqNode::Down;
          } else {
            return fail();
          }
          n.points = points >= 0 ? points : kDefaultShift;
          moved = true;
        }
        std::vector<EqList> args = arguments(depth);
        // An \s with no option fails.
        if (!ok_ || !moved || args.size() != 1) return fail();
        n.a = std::move(args[0]);
        out.push_back(std::move(n));
      } else {
        return fail();
      }
    }
    if (open != 0) return fail();
    flush();
    return out;
  }

  std::vector<EqList> arguments(int depth) {
    std::vector<EqList> args;
    skipSpaces();
    if (i_ >= s_.size() || s_[i_] != u'(') {
      fail();
      return args;
    }
    ++i_;
    while (ok_) {
      args.push_back(sequence(true, depth + 1));
      if (i_ >= s_.size()) {
        fail();
        break;
      }
      // The delimiter is consumed here; running out of text before ")" fails.
      if (s_[i_++] == u')') break;  // else a comma: the next argument
    }
    return args;
  }

  QString letters() {
    QString out;
    while (i_ < s_.size() && s_[i_].isLetter() && s_[i_].unicode() < 0x80) out += s_[i_++].toLower();
    return out;
  }

  int number() {
    skipSpaces();
    int n = -1;
    // Digits are read only while the value is below 1000: from 12345 it takes 1234 and leaves the
    // 5 in place.
    while (i_ < s_.size() && s_[i_].unicode() >= u'0' && s_[i_].unicode() <= u'9' && n < 1000)
      n = std::max(n, 0) * 10 + (s_[i_++].unicode() - u'0');
    return n;
  }

  void skipSpaces() {
    while (i_ < s_.size() && s_[i_] == u' ') ++i_;
  }

  EqList fail() {
    // Clearing ok_ stops every enclosing loop; the empty list is discarded because run returns
    // nullopt.
    ok_ = false;
    return {};
  }

  QStringView s_;
  qsizetype i_ = 0;
  bool ok_ = true;
};

// One number or one letter, perhaps with a minus: written without brackets
// when it stands in a fraction on one line.
bool simplePart(const EqList& part) {
  if (part.size() != 1 || part[0].kind != EqNode::Text) return false;
  // An optional ASCII, fullwidth or Unicode minus, then digits or one word character: "-3" and "x"
  // are simple, "x+1" is not.
  static const QRegularExpression simple(QStringLiteral("^[-－−]?(\\d+|\\w)$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  return simple.match(part[0].text.trimmed()).hasMatch();
}

QString shifted(QChar mark, const QString& text) {
  // One character follows the mark directly, longer text goes in braces: "^2", "^{10}".
  return text.size() == 1 ? QString(mark) + text : QString(mark) + u'{' + text + u'}';
}

// A part of a fraction as runs of text at a height: 0 on the line, 1
// raised, -1 lowered (a fraction inside one is written on one line).
struct Run {
  QString text;
  int raise = 0;
};

// Heights do not add up: text in an Up inside a Down is drawn at 1, the innermost shift's height.
void flatten(const EqList& list, int raise, std::vector<Run>* runs) {
  for (const EqNode& n : list) {
    switch (n.kind) {
      case EqNode::Text: runs->push_back({n.text, raise}); break;
      case EqNode::Up: flatten(n.a, 1, runs); break;
      case EqNode::Down: flatten(n.a, -1, runs); break;
      case EqNode::Fraction: runs->push_back({equationText({n}), raise}); break;
    }
  }
}

struct PartLayout {
  std::vector<Run> runs;
  double width = 0;
};

PartLayout layOut(const EqList& part, const QFont& font, const QFont& small) {
  PartLayout p;
  flatten(part, 0, &p.runs);
  const QFontMetricsF normal(font), reduced(small);
  // Each run is measured in the same font drawPart uses for it, so the width used for centring
  // matches what is drawn.
  for (const Run& r : p.runs) p.width += (r.raise == 0 ? normal : reduced).horizontalAdvance(r.text);
  return p;
}

void drawPart(QPainter& painter, const PartLayout& p, double left, double baseline, const QFont& font,
              const QFont& small, double shift) {
  const QFontMetricsF normal(font), reduced(small);
  for (const Run& r : p.runs) {
    painter.setFont(r.raise == 0 ? font : small);
    painter.drawText(QPointF(left, baseline - r.raise * shift), r.text);
    left += (r.raise == 0 ? normal : reduced).horizontalAdvance(r.text);
  }
}

}  // namespace

bool isEquationField(const QString& instruction) {
  // EQ in any letter case, followed by whitespace, a backslash or the end: "eq\f(1,2)" matches and
  // "EQUATION" does not.
  static const QRegularExpression eq(QStringLiteral("^\\s*EQ(\\s|\\\\|$)"), QRegularExpression::CaseInsensitiveOption);
  return eq.match(instruction).hasMatch();
}

std::optional<EqList> parseEquation(const QString& instruction) {
  if (!isEquationField(instruction)) return std::nullopt;
  // Drops the two letters EQ after trimming; the spaces that follow are skipped next.
  QStringView rest = QStringView(instruction).trimmed().mid(2);
  while (!rest.isEmpty() && rest.front() == u' ') rest = rest.mid(1);
  return Parser(rest).run();
}

QString equationText(const EqList& eq) {
  QString out;
  for (const EqNode& n : eq) {
    switch (n.kind) {
      case EqNode::Text: out += n.text; break;
      case EqNode::Up: out += shifted(u'^', equationText(n.a)); break;
      case EqNode::Down: out += shifted(u'_', equationText(n.a)); break;
      case EqNode::Fraction: {
        auto part = [](const EqList& p) {
          const QString t = equationText(p).trimmed();
          // A compound part is bracketed: \f(x+1,2) becomes (x+1)/2.
          return simplePart(p) ? t : u'(' + t + u')';
        };
        out += part(n.a) + u'/' + part(n.b);
        break;
      }
    }
  }
  return out;
}

DrawnFraction drawFraction(const EqNode& fraction, const QFont& font, const QColor& colour, double density) {
  density = std::clamp(density, 0.25, 8.0);
  QFont small = font;
  // The small font is 70% of the point size, or 8 points when the font has no point size.
  small.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.7 : 8);
  const QFontMetricsF fm(font);
  const double em = fm.height();
  const double shift = fm.ascent() * 0.35;  // raised and lowered runs inside a part
  const PartLayout top = layOut(fraction.a, font, small), bottom = layOut(fraction.b, font, small);
  const double pad = em * 0.12, gap = em * 0.08, thick = std::max(1.0, em * 0.05);
  const double partHeight = fm.ascent() + fm.descent();
  DrawnFraction d;
  // The widest part plus pad on each side, rounded up to whole units.
  const double width = std::ceil(std::max(top.width, bottom.width) + 2 * pad);
  const double natural = 2 * partHeight + 2 * gap + thick;
  // The text layout centres the picture xHeight / 4 above the baseline; the
  // bar belongs at the middle of "=", so the picture is padded below (or
  // above) to bring its middle there.
  const QRectF equals = fm.tightBoundingRect(QStringLiteral("="));
  const double axis = equals.isEmpty() ? fm.ascent() * 0.3 : -equals.center().y();
  const double lift = axis - fm.xHeight() / 4;
  const double barFromTop = partHeight + gap + thick / 2;
  // Example: partHeight 20, gap 1.6 and thick 1 give natural 44.2 and barFromTop 22.1; with axis 6
  // and xHeight 8, lift is 4 and extra is 8, so 8 is added below, height is 53 and the bar sits 4
  // above the middle of the picture.
  const double extra = 2 * lift + 2 * barFromTop - natural;  // below when positive, above when negative
  const double above = std::max(0.0, -extra);
  const double height = std::ceil(natural + std::abs(extra));
  // The bar's centre, measured from the top of the picture in logical units.
  d.bar = above + barFromTop;
  d.size = QSizeF(width, height);
  // The pixel size is the logical size times density, rounded up.
  d.image = QImage(QSize(static_cast<int>(std::ceil(width * density)), static_cast<int>(std::ceil(height * density))),
                   QImage::Format_ARGB32_Premultiplied);
  d.image.setDevicePixelRatio(density);
  d.image.fill(Qt::transparent);
  QPainter painter(&d.image);
  painter.setRenderHint(QPainter::Antialiasing, font.styleStrategy() != QFont::NoAntialias);
  painter.setRenderHint(QPainter::TextAntialiasing, font.styleStrategy() != QFont::NoAntialias);
  painter.setPen(colour);
  drawPart(painter, top, (width - top.width) / 2, above + fm.ascent(), font, small, shift);
  // The bar is inset by pad / 2 on each side, so it runs pad wider than the widest part.
  painter.fillRect(QRectF(pad / 2, above + partHeight + gap, width - pad, thick), colour);
  // The denominator's baseline lies one gap below the bar.
  drawPart(painter, bottom, (width - bottom.width) / 2, above + partHeight + 2 * gap + thick + fm.ascent(), font, small,
           shift);
  return d;
}
