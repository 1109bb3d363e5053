/*
 * Keeps the field's drawing in an off-screen image sized at the device pixel ratio, draws text and
 * lines into it through one painter opened on demand, and copies the image to the screen on each
 * paint. Callers give coordinates in a user scale that toPixels maps inside the one-pixel border.
 * The painter has to be ended before the image is replaced, cleared or shown; ensureImage, clear
 * and paintEvent end it first. A resize keeps the old drawing at the top left on a white fill.
 */
#include "fieldsurface.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "ui.h"

namespace {
constexpr int kBorder = 1;  // the single-line border, in logical pixels
}

FieldSurface::FieldSurface(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  font_ = ui::font(ui::kMincho, 16, true);
}

void FieldSurface::setUserScale(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  // A width or height of zero or less becomes 1, so toPixels never divides by zero.
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
}

void FieldSurface::setBorder(bool on) {
  border_ = on;
  update();
}

QPainter& FieldSurface::painter() {
  ensureImage();
  // The painter stays open across draws until flush, so a run of prints and lines shares one
  // QPainter.
  if (!painter_) painter_ = std::make_unique<QPainter>(&image_);
  return *painter_;
}

void FieldSurface::flush() { painter_.reset(); }

void FieldSurface::ensureImage() {
  qreal dpr = devicePixelRatioF();
  QSize want = size() * dpr;
  if (image_.size() == want && !image_.isNull()) return;
  // The old painter must not stay active on an image that is about to be replaced.
  flush();
  QImage fresh(want, QImage::Format_RGB32);
  fresh.setDevicePixelRatio(dpr);
  fresh.fill(Qt::white);
  if (!image_.isNull()) {
    QPainter p(&fresh);
    p.drawImage(QPoint(0, 0), image_);
  }
  image_ = fresh;
}

QPointF FieldSurface::toPixels(double x, double y) const {
  // The border takes the outer pixel; the user scale covers the inside.
  double innerW = width() - 2 * kBorder, innerH = height() - 2 * kBorder;
  // Example: a 102-pixel-wide widget with left_ 0 and width_ 100 leaves innerW 100, so x 50 lands
  // at 1 + 50 × 100 / 100 = 51.
  return QPointF(kBorder + (x - left_) * innerW / width_, kBorder + (y - top_) * innerH / height_);
}

void FieldSurface::clear() {
  ensureImage();
  flush();
  image_.fill(Qt::white);
  update();
}

void FieldSurface::setFont(const QString& family, bool bold, double pointSize) {
  font_ = QFont(family);
  font_.setBold(bold);
  // Points at 96 logical pixels per inch, as the field units assume.
  font_.setPixelSize(qMax(1, qRound(pointSize * 96.0 / 72.0)));
}

void FieldSurface::setColor(quint32 rgb) { colour_ = ui::colour(rgb); }

void FieldSurface::printText(int x, int y, const QString& text) {
  QPainter& p = painter();
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font_);
  p.setPen(colour_);
  QPointF at = toPixels(x, y);
  // The large rectangle with TextDontClip only anchors the text: its top-left corner sits at the
  // mapped point.
  p.drawText(QRectF(at, QSizeF(1000, 1000)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  update();
}

// The current colour's alpha bits are masked off to give the plain RGB value.
void FieldSurface::drawLine(int x1, int y1, int x2, int y2) { drawLineColored(x1, y1, x2, y2, colour_.rgb() & 0xFFFFFF); }

void FieldSurface::drawLineColored(int x1, int y1, int x2, int y2, quint32 rgb) {
  QPainter& p = painter();
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(ui::colour(rgb));
  pen.setWidthF(1.0);
  pen.setCosmetic(true);
  p.setPen(pen);
  // Snap to whole logical pixels so an erase covers exactly what was drawn.
  QPointF a = toPixels(x1, y1), b = toPixels(x2, y2);
  // Flooring then adding 0.5 centres the one-pixel cosmetic pen on a pixel, so the same endpoints
  // always hit the same pixels.
  p.drawLine(QPointF(std::floor(a.x()) + 0.5, std::floor(a.y()) + 0.5),
             QPointF(std::floor(b.x()) + 0.5, std::floor(b.y()) + 0.5));
  update();
}

void FieldSurface::paintEvent(QPaintEvent*) {
  ensureImage();
  // Ends any pending painting so the image shown holds every draw made so far.
  flush();
  QPainter p(this);
  p.drawImage(QPoint(0, 0), image_);
  if (border_) {
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
  }
}

void FieldSurface::resizeEvent(QResizeEvent*) { ensureImage(); }

void FieldSurface::mouseReleaseEvent(QMouseEvent* e) {
  // Emitted only for a left-button release that ends inside the widget.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}
