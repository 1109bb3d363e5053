// A variant's figure as a list of what to draw, and that list as a metafile.
#include "problems/practicedrawing.h"

#include <QMap>
#include <QPoint>
#include <algorithm>
#include <cmath>

#include "editor/algebra.h"

namespace practice {

namespace {

// The figures' numbers are a few digits long: nothing here can overflow.
Rational operator+(const Rational& a, const Rational& b) { return *add(a, b); }
Rational operator-(const Rational& a, const Rational& b) { return *subtract(a, b); }
Rational operator*(const Rational& a, const Rational& b) { return *multiply(a, b); }
Rational operator/(const Rational& a, const Rational& b) { return *divide(a, b); }
bool less(const Rational& a, const Rational& b) { return (a - b).num() < 0; }
bool within(const Rational& v, int lo, int hi) { return !less(v, Rational(lo)) && !less(Rational(hi), v); }
double toDouble(const Rational& v) { return static_cast<double>(v.num()) / static_cast<double>(v.den()); }

// Full-width letters, digits and signs as ASCII: "Ａ" → "A", "（ａ）" → "(a)".
QString ascii(const QString& s) {
  QString out;
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
      out += QChar(static_cast<char16_t>(u - 0xFEE0));
    else if (u == 0x2212)
      out += u'-';
    else
      out += c;
  }
  return out;
}

QString number(const Rational& v) {
  return v.isInteger() ? QString::number(v.num()) : QStringLiteral("%1/%2").arg(v.num()).arg(v.den());
}

// The part of the line y = slope·x + intercept inside the grid; none when
// it misses the grid.
std::optional<DrawnLine> clipped(const Line& l, const Drawing& d) {
  QList<std::pair<Rational, Rational>> ends;
  for (int x : {d.xMin, d.xMax}) {
    const Rational y = l.slope * Rational(x) + l.intercept;
    if (within(y, d.yMin, d.yMax)) ends.append({Rational(x), y});
  }
  if (!l.slope.isZero())
    for (int y : {d.yMin, d.yMax}) {
      const Rational x = (Rational(y) - l.intercept) / l.slope;
      if (within(x, d.xMin, d.xMax)) ends.append({x, Rational(y)});
    }
  if (ends.size() < 2) return std::nullopt;
  const auto byX = [](const auto& a, const auto& b) { return less(a.first, b.first); };
  const auto [lo, hi] = std::minmax_element(ends.begin(), ends.end(), byX);
  DrawnLine out{lo->first, lo->second, hi->first, hi->second, Ink::Red, ascii(l.label)};
  // The label beside the line, a little short of its right end, above it.
  out.labelX = toDouble(lo->first) + 0.8 * toDouble(hi->first - lo->first) + 0.15;
  out.labelY = toDouble(lo->second) + 0.8 * toDouble(hi->second - lo->second) + 0.55;
  return out;
}

}  // namespace

namespace {
// A key's value, when it is a number.
std::optional<Rational> numberOf(const Field& f) {
  const ReadResult read = readAnswer(f.keys.keys.value(0));
  if (!read.ok()) return std::nullopt;
  const std::optional<LinearValue> value = linearValue(*read.expression, read.expression->root);
  if (!value || value->slope != 0) return std::nullopt;
  const mpq_class& c = value->constant;
  return Rational::of(c.get_num().get_si(), c.get_den().get_si());
}

// The lines through P of (3) whose intercepts are the ends of the range.
QList<Line> rangeEnds(const Variant& v) {
  QList<Line> out;
  const Point& p = v.figure.points.value(0);
  if (p.x.isZero()) return out;
  for (const Field& f : v.fields)
    if (const std::optional<Rational> b = numberOf(f)) {
      const Rational slope = (p.y - *b) / p.x;
      out.append({QStringLiteral("a=%1").arg(number(slope)), slope, *b});
    }
  return out;
}
}  // namespace

Drawing drawingOf(const Variant& v, bool solved) {
  const Figure& f = v.figure;
  Drawing d;
  d.xMin = f.xMin;
  d.xMax = f.xMax;
  d.yMin = f.yMin;
  d.yMax = f.yMax;
  // The segments of (1): the triangle in blue, the line CP asked for in red.
  for (const Segment& s : f.segments) {
    const Point &a = f.points[s.from], &b = f.points[s.to];
    const bool asked = a.name == QStringLiteral("Ｐ") || b.name == QStringLiteral("Ｐ");
    d.lines.append({a.x, a.y, b.x, b.y, asked ? Ink::Red : Ink::Blue, QString()});
  }
  for (const Point& p : f.points) {
    DrawnPoint out{p.x, p.y, Ink::Black, !p.name.isEmpty(), QString(), Place::NorthEast};
    if (p.name.isEmpty()) {
      d.points.append(out);
      continue;
    }
    // The point the question asks about is named alone; the others with
    // their coordinates, as the question gives them.
    const bool asked = p.name == QStringLiteral("Ｐ") && v.question != 3 && !solved;
    out.ink = p.name == QStringLiteral("Ｐ") && v.question != 3 ? Ink::Red : Ink::Black;
    out.label = asked ? ascii(p.name) : QStringLiteral("%1(%2,%3)").arg(ascii(p.name), number(p.x), number(p.y));
    // On the x-axis a label stands above it, left of a point left of O.
    if (p.y.isZero() && p.x.num() < 0) {
      out.place = Place::NorthWest;
      // The grid goes on far enough left for the label.
      const double reach = toDouble(p.x) - 0.15 - out.label.size() * 0.275;
      d.xMin = std::min(d.xMin, static_cast<int>(std::floor(reach + 0.5)));
    }
    d.points.append(out);
  }
  for (const Line& l : solved&& v.question == 3 ? rangeEnds(v) : f.lines)
    if (const std::optional<DrawnLine> c = clipped(l, d)) d.lines.append(*c);
  return d;
}

// ---------------------------------------------------------------- metafile

namespace {

constexpr int kUnit = 40;  // metafile units per graph unit
// Room around the grid, in tenths of a graph unit: the axes' arrows and names.
constexpr int kMarginTenths = 6;

struct Rgb {
  int r, g, b;
};
Rgb rgbOf(Ink ink) {
  switch (ink) {
    case Ink::Red: return {220, 0, 0};
    case Ink::Blue: return {0, 0, 230};
    default: return {0, 0, 0};
  }
}
constexpr Rgb kGrey{200, 200, 200};

// The records of a metafile; every pen, brush and font is made once, so its
// object number is its place among them.
class Writer {
 public:
  Writer(int width, int height) {
    record(0x0103, {8});              // SETMAPMODE anisotropic
    record(0x020B, {0, 0});           // SETWINDOWORG y, x
    record(0x020C, {height, width});  // SETWINDOWEXT y, x
    record(0x0102, {1});              // SETBKMODE transparent
  }
  void pen(Rgb c, int width) {
    select(QStringLiteral("pen %1 %2 %3 %4").arg(c.r).arg(c.g).arg(c.b).arg(width), 0x02FA,
           {0, width, 0, c.r | c.g << 8, c.b});
  }
  void brush(Rgb c) {
    select(QStringLiteral("brush %1 %2 %3").arg(c.r).arg(c.g).arg(c.b), 0x02FC, {0, c.r | c.g << 8, c.b, 0});
  }
  void font(int height) {
    QList<int> params{-height, 0, 0, 0, 400, 0, 0, 0, 0};
    QByteArray face("Times New Roman");
    face.resize(32, '\0');
    for (int i = 0; i < 32; i += 2) params << (static_cast<uchar>(face[i]) | static_cast<uchar>(face[i + 1]) << 8);
    select(QStringLiteral("font %1").arg(height), 0x02FB, params);
  }
  void line(QPoint a, QPoint b) {
    record(0x0214, {a.y(), a.x()});  // MOVETO y, x
    record(0x0213, {b.y(), b.x()});  // LINETO y, x
  }
  void ellipse(QPoint c, int r) { record(0x0418, {c.y() + r, c.x() + r, c.y() - r, c.x() - r}); }
  void text(QPoint at, const QString& s, Rgb c) {
    record(0x0209, {c.r | c.g << 8, c.b});  // SETTEXTCOLOR
    QByteArray data = s.toLatin1();
    const int length = static_cast<int>(data.size());
    if (data.size() % 2) data.append('\0');
    QList<int> params{length};
    for (int i = 0; i < data.size(); i += 2)
      params << (static_cast<uchar>(data[i]) | static_cast<uchar>(data[i + 1]) << 8);
    params << at.y() << at.x();
    record(0x0521, params);  // TEXTOUT
  }
  QByteArray bytes() {
    record(0, {});  // the end
    QByteArray body;
    int largest = 3;
    for (const auto& [function, params] : records_) {
      const int words = 3 + static_cast<int>(params.size());
      largest = std::max(largest, words);
      putU32(body, static_cast<quint32>(words));
      putU16(body, static_cast<quint16>(function));
      for (int p : params) putU16(body, static_cast<quint16>(p & 0xFFFF));
    }
    QByteArray head;
    putU16(head, 1);       // in memory
    putU16(head, 9);       // header words
    putU16(head, 0x0300);  // version
    putU32(head, static_cast<quint32>(9 + body.size() / 2));
    putU16(head, static_cast<quint16>(objects_.size()));
    putU32(head, static_cast<quint32>(largest));
    putU16(head, 0);
    return head + body;
  }

 private:
  static void putU16(QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
  }
  static void putU32(QByteArray& b, quint32 v) {
    putU16(b, static_cast<quint16>(v & 0xFFFF));
    putU16(b, static_cast<quint16>(v >> 16));
  }
  void record(int function, QList<int> params) { records_.append({function, std::move(params)}); }
  void select(const QString& key, int function, const QList<int>& params) {
    if (!objects_.contains(key)) {
      const int n = static_cast<int>(objects_.size());
      objects_.insert(key, n);
      record(function, params);
    }
    record(0x012D, {objects_.value(key)});  // SELECTOBJECT
  }
  QList<std::pair<int, QList<int>>> records_;
  QMap<QString, int> objects_;
};

}  // namespace

Metafile metafileOf(const Drawing& d, int unitTwips) {
  const double left = d.xMin - kMarginTenths / 10.0, top = d.yMax + kMarginTenths / 10.0;
  const int width = (d.xMax - d.xMin) * kUnit + 2 * kMarginTenths * kUnit / 10;
  const int height = (d.yMax - d.yMin) * kUnit + 2 * kMarginTenths * kUnit / 10;
  const auto at = [&](double x, double y) {
    return QPoint(static_cast<int>(std::lround((x - left) * kUnit)), static_cast<int>(std::lround((top - y) * kUnit)));
  };
  const auto atR = [&](const Rational& x, const Rational& y) { return at(toDouble(x), toDouble(y)); };
  Writer m(width, height);
  m.pen(kGrey, 1);
  for (int x = d.xMin; x <= d.xMax; ++x) m.line(at(x, d.yMin), at(x, d.yMax));
  for (int y = d.yMin; y <= d.yMax; ++y) m.line(at(d.xMin, y), at(d.xMax, y));
  m.pen(rgbOf(Ink::Black), 2);
  m.line(at(d.xMin, 0), at(d.xMax, 0));
  m.line(at(0, d.yMin), at(0, d.yMax));
  m.font(20);
  m.text(at(d.xMax + 0.15, 0.25), QStringLiteral("x"), rgbOf(Ink::Black));
  m.text(at(0.15, d.yMax + 0.55), QStringLiteral("y"), rgbOf(Ink::Black));
  m.text(at(-0.4, -0.1), QStringLiteral("O"), rgbOf(Ink::Black));
  m.font(16);
  for (int x = d.xMin; x <= d.xMax; ++x)
    if (x != 0) m.text(at(x - 0.125, -0.1), QString::number(x), rgbOf(Ink::Black));
  for (int y = d.yMin; y <= d.yMax; ++y)
    if (y != 0) m.text(at(-0.45, y + 0.2), QString::number(y), rgbOf(Ink::Black));
  for (const DrawnLine& l : d.lines) {
    m.pen(rgbOf(l.ink), 3);
    m.line(atR(l.x1, l.y1), atR(l.x2, l.y2));
  }
  for (const DrawnLine& l : d.lines)
    if (!l.label.isEmpty()) {
      m.font(18);
      m.text(at(l.labelX, l.labelY), l.label, rgbOf(l.ink));
    }
  for (const DrawnPoint& p : d.points) {
    m.pen(rgbOf(p.ink), 1);
    m.brush(rgbOf(p.ink));
    m.ellipse(atR(p.x, p.y), p.large ? 4 : 3);
    if (p.label.isEmpty()) continue;
    const double wide = p.label.size() * 11.0 / 40;  // the label's width at this size, about
    const bool east = p.place == Place::NorthEast || p.place == Place::SouthEast;
    const bool north = p.place == Place::NorthEast || p.place == Place::NorthWest;
    m.font(18);
    m.text(at(toDouble(p.x) + (east ? 0.15 : -0.15 - wide), toDouble(p.y) + (north ? 0.55 : -0.1)), p.label,
           rgbOf(p.ink));
  }
  return {m.bytes(), (d.xMax - d.xMin) * unitTwips + 2 * kMarginTenths * unitTwips / 10,
          (d.yMax - d.yMin) * unitTwips + 2 * kMarginTenths * unitTwips / 10};
}

}  // namespace practice
