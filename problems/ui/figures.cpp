/*
 * Draws coordinate-plane figures as a widget. GraphFigure maps graph units to pixels with one
 * square unit size. Each paint draws the grid, the axes with arrow heads and numbers, and then
 * calls the extra Painter for the question's own lines, points and labels. The three fixed figures
 * come from the question factories. Practice figures come from a practice::Drawing, captured by
 * value in a painter, so setDrawing can swap the range and the painter and then repaint. Mouse
 * events pass through the widget to whatever lies beneath it.
 */
#include "problems/ui/figures.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/fonts.h"

namespace {
const QColor kGrid(120, 150, 255);
const QColor kRedLine(220, 0, 0);

// The text is anchored at its top-left in a 200 by 40 box, and TextDontClip lets longer text run
// past the box.
void label(QPainter& p, QPointF at, const QString& text, const QColor& colour, double pt = 9, bool bold = true) {
  p.setPen(colour);
  p.setFont(ui::font(ui::kMincho, pt, bold));
  p.drawText(QRectF(at.x(), at.y(), 200, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void dot(QPainter& p, QPointF at, const QColor& colour, double r = 2.5) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(at, r, r);
  // The brush is reset so that shapes drawn after a dot, such as a polygon, are outlined and not
  // filled.
  p.setBrush(Qt::NoBrush);
}

void line(QPainter& p, const GraphFigure& g, double x1, double y1, double x2, double y2, const QColor& c,
          double w = 1.6) {
  p.setPen(QPen(c, w));
  p.drawLine(g.at(x1, y1), g.at(x2, y2));
}

// The line through (x0, y0) with the given slope, drawn from x1 to x2.
void lineThrough(QPainter& p, const GraphFigure& g, double x0, double y0, double slope, double x1, double x2,
                 const QColor& c) {
  // The end heights come from the point-slope form: y = y0 + slope · (x − x0) at x1 and at x2.
  line(p, g, x1, y0 + slope * (x1 - x0), x2, y0 + slope * (x2 - x0), c);
}
}  // namespace

GraphFigure::GraphFigure(Range range, Painter extra, QWidget* parent)
    : QWidget(parent), range_(range), extra_(std::move(extra)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

double GraphFigure::unit() const {
  // One unit is the same across and down; half a unit of margin all round.
  const double ux = width() / (range_.xMax - range_.xMin + 1.0);
  // The +1.0 leaves room for half a unit of margin on each side. For a 420×360 widget with range
  // {-2,5,-1,4}: ux = 420/8 = 52.5 and uy = 360/6 = 60, so the unit is 52.5.
  const double uy = height() / (range_.yMax - range_.yMin + 1.0);
  return std::min(ux, uy);
}

QPointF GraphFigure::at(double x, double y) const {
  const double u = unit();
  // The spare space is split evenly, which centres the grid. With the numbers above, left = (420 −
  // 367.5)/2 = 26.25 and top = (360 − 262.5)/2 = 48.75, so at(0,0) = (131.25, 258.75). The y axis
  // is flipped, so yMax is at the top.
  const double left = (width() - u * (range_.xMax - range_.xMin)) / 2;
  const double top = (height() - u * (range_.yMax - range_.yMin)) / 2;
  return QPointF(left + (x - range_.xMin) * u, top + (range_.yMax - y) * u);
}

void GraphFigure::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  p.setPen(QPen(kGrid, 0.8));
  // There is one grid line at every whole number from min to max inclusive, both across and down.
  for (int x = range_.xMin; x <= range_.xMax; ++x) p.drawLine(at(x, range_.yMin), at(x, range_.yMax));
  for (int y = range_.yMin; y <= range_.yMax; ++y) p.drawLine(at(range_.xMin, y), at(range_.xMax, y));
  // Axes with arrow heads, their names and numbers.
  p.setPen(QPen(Qt::black, 1.4));
  // The axes run 0.4 units past the maximum to leave room for the arrow heads drawn at xEnd and
  // yEnd.
  p.drawLine(at(range_.xMin, 0), at(range_.xMax + 0.4, 0));
  p.drawLine(at(0, range_.yMin), at(0, range_.yMax + 0.4));
  const double u = unit();
  QPointF xEnd = at(range_.xMax + 0.4, 0), yEnd = at(0, range_.yMax + 0.4);
  // Each arrow head is two short strokes from the tip, 0.2 units back along the axis and 0.12
  // units to either side.
  p.drawLine(xEnd, xEnd + QPointF(-u * 0.2, -u * 0.12));
  p.drawLine(xEnd, xEnd + QPointF(-u * 0.2, u * 0.12));
  p.drawLine(yEnd, yEnd + QPointF(-u * 0.12, u * 0.2));
  p.drawLine(yEnd, yEnd + QPointF(u * 0.12, u * 0.2));
  label(p, xEnd + QPointF(-u * 0.3, u * 0.05), QStringLiteral("x"), Qt::black, 9, false);
  label(p, yEnd + QPointF(u * 0.12, -u * 0.1), QStringLiteral("y"), Qt::black, 9, false);
  // The number size follows the unit within 5 to 9 points. A unit of 52.5 px gives 16.4, which is
  // clamped to 9. A unit of 20 px gives 6.25.
  const double pt = std::clamp(u / 3.2, 5.0, 9.0);
  // Zero is skipped on both axes, and the origin gets a single "O" instead.
  for (int x = range_.xMin; x <= range_.xMax; ++x)
    if (x != 0) label(p, at(x, 0) + QPointF(-u * 0.25, u * 0.03), QString::number(x), Qt::black, pt, false);
  for (int y = range_.yMin; y <= range_.yMax; ++y)
    if (y != 0) label(p, at(0, y) + QPointF(-u * 0.45, -u * 0.3), QString::number(y), Qt::black, pt, false);
  label(p, at(0, 0) + QPointF(-u * 0.4, u * 0.03), QStringLiteral("O"), Qt::black, pt, false);
  // The question's own drawing is painted last, so it lies over the grid and the axes.
  if (extra_) extra_(p, *this);
}

GraphFigure* GraphFigure::question1(QWidget* parent) {
  // Triangle A(-1,0) B(5,0) C(0,3); P on AB halves its area: P is the
  // midpoint (2,0) of AB, and the line CP runs on a little below the axis.
  return new GraphFigure(
      {-2, 5, -1, 4},
      [](QPainter& p, const GraphFigure& g) {
        p.setPen(QPen(QColor(0, 0, 230), 1.6));
        QPolygonF tri{g.at(-1, 0), g.at(5, 0), g.at(0, 3)};
        p.drawPolygon(tri);
        const double u = g.unit();
        const double px = (-1 + 5) / 2.0;
        // The slope is (0 − 3)/(2 − 0) = −1.5. Drawn from x = 0 to x = 2.4, the line ends at y = 3
        // − 1.5·2.4 = −0.6.
        lineThrough(p, g, 0, 3, (0 - 3) / (px - 0), 0, px + 0.4, kRedLine);  // through C and P
        dot(p, g.at(px, 0), kRedLine);
        label(p, g.at(-1, 0) + QPointF(-u * 0.45, -u * 0.6), QStringLiteral("A"), kRedLine);
        label(p, g.at(5, 0) + QPointF(-u * 0.1, -u * 0.6), QStringLiteral("B"), kRedLine);
        label(p, g.at(0, 3) + QPointF(u * 0.15, -u * 0.45), QStringLiteral("C"), kRedLine);
        label(p, g.at(px, 0) + QPointF(u * 0.05, -u * 0.6), QStringLiteral("P"), kRedLine);
      },
      parent);
}

GraphFigure* GraphFigure::question3(QWidget* parent) {
  return new GraphFigure(
      {-1, 6, -1, 7},
      [](QPainter& p, const GraphFigure& g) {
        const double u = g.unit();
        // A falling line through P(2, 3).
        lineThrough(p, g, 2, 3, -1.3, 0.2, 5.2, kRedLine);
        dot(p, g.at(2, 3), QColor(0, 0, 230), 3);
        label(p, g.at(2, 3) + QPointF(u * 0.2, -u * 0.1), QStringLiteral("P(2,3)"), QColor(0, 0, 230));
        label(p, g.at(4.0, 1.9) + QPointF(u * 0.1, -u * 0.2), QStringLiteral("y=ax+b"), kRedLine);
      },
      parent);
}

GraphFigure* GraphFigure::question4(QWidget* parent) {
  return new GraphFigure(
      {-1, 4, -1, 5},
      [](QPainter& p, const GraphFigure& g) {
        const double u = g.unit();
        line(p, g, -1, 0, 4, 5, kRedLine);                 // (a): y = x + 1
        // Check: at x = −0.2, y = 1/3 + 5, and at x = 3.6, y = −6 + 5 = −1.
        line(p, g, -0.2, 5 + 1 / 3.0, 3.6, -1, kRedLine);  // (b): y = -5/3 x + 5
        dot(p, g.at(0, 1), Qt::black, 2);
        dot(p, g.at(3, 4), Qt::black, 2);
        dot(p, g.at(0, 5), Qt::black, 2);
        dot(p, g.at(3, 0), Qt::black, 2);
        // This is where (a) and (b) cross: x + 1 = −5/3·x + 5 gives x = 1.5 and y = 2.5.
        dot(p, g.at(1.5, 2.5), kRedLine, 3.5);
        label(p, g.at(3.3, 4.3) + QPointF(0, -u * 0.4), QStringLiteral("(a)"), kRedLine);
        label(p, g.at(0.3, 5.0) + QPointF(0, -u * 0.2), QStringLiteral("(b)"), kRedLine);
        label(p, g.at(1.5, 2.5) + QPointF(u * 0.2, -u * 0.2), QStringLiteral("P"), kRedLine);
      },
      parent);
}

namespace {
QColor colourOf(practice::Ink ink) {
  switch (ink) {
    case practice::Ink::Red: return kRedLine;
    case practice::Ink::Blue: return QColor(0, 0, 230);
    // Any ink other than red or blue is drawn in black.
    default: return Qt::black;
  }
}
double toDouble(const Rational& v) { return static_cast<double>(v.num()) / static_cast<double>(v.den()); }

GraphFigure::Painter practicePainter(const practice::Drawing& d) {
  // The drawing is captured by value, so the painter stays valid after the caller's Drawing is
  // gone.
  return [d](QPainter& p, const GraphFigure& g) {
    const double u = g.unit();
    for (const practice::DrawnLine& l : d.lines) {
      line(p, g, toDouble(l.x1), toDouble(l.y1), toDouble(l.x2), toDouble(l.y2), colourOf(l.ink));
      // Line labels are placed at labelX and labelY as they are given, without the Rational
      // conversion used for the end points.
      if (!l.label.isEmpty()) label(p, g.at(l.labelX, l.labelY), l.label, colourOf(l.ink));
    }
    for (const practice::DrawnPoint& pt : d.points) {
      const QPointF at = g.at(toDouble(pt.x), toDouble(pt.y));
      dot(p, at, colourOf(pt.ink), pt.large ? 3 : 2);
      if (pt.label.isEmpty()) continue;
      // The font is set before measuring, and it matches the one label() sets, so the width
      // measured is the width drawn.
      p.setFont(ui::font(ui::kMincho, 9, true));
      const double wide = p.fontMetrics().horizontalAdvance(pt.label);
      const bool east = pt.place == practice::Place::NorthEast || pt.place == practice::Place::SouthEast;
      const bool north = pt.place == practice::Place::NorthEast || pt.place == practice::Place::NorthWest;
      // An east label starts 0.12 units right of the point. A west label ends 0.12 units left of
      // it by moving back its own width. North raises the label 0.55 units, and south drops it
      // 0.05.
      label(p, at + QPointF(east ? u * 0.12 : -u * 0.12 - wide, north ? -u * 0.55 : u * 0.05), pt.label,
            colourOf(pt.ink));
    }
  };
}
}  // namespace

GraphFigure* GraphFigure::practice(const practice::Drawing& drawing, QWidget* parent) {
  return new GraphFigure({drawing.xMin, drawing.xMax, drawing.yMin, drawing.yMax}, practicePainter(drawing), parent);
}

void GraphFigure::setDrawing(const practice::Drawing& drawing) {
  range_ = {drawing.xMin, drawing.xMax, drawing.yMin, drawing.yMax};
  extra_ = practicePainter(drawing);
  // update() schedules a repaint with the new range and the new painter.
  update();
}
