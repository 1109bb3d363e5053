#include "platform/ui/fieldsurface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/fonts.h"
#include "platform/ui/quickput.h"
#include "platform/ui/widgets.h"

namespace {
constexpr int kBorder = 1;  // the single-line border, in logical pixels

// The smallest rectangle within `within` holding every pixel in which two
// images of one size and format differ (empty when none does).
QRect differingPixels(const QImage& a, const QImage& b, const QRect& within) {
  int top = -1, bottom = -1, left = within.right() + 1, right = within.left() - 1;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    const auto* pa = reinterpret_cast<const quint32*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const quint32*>(b.constScanLine(y));
    if (std::memcmp(pa + within.left(), pb + within.left(), size_t(within.width()) * 4) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int l = within.left(), r = within.right();
    while (pa[l] == pb[l]) ++l;
    while (pa[r] == pb[r]) --r;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Copies the rectangle `part` of `from` into the same place of `to`, an
// image of the same size and format.
void copyPixels(QImage& to, const QImage& from, const QRect& part) {
  for (int y = part.top(); y <= part.bottom(); ++y)
    std::memcpy(to.scanLine(y) + part.left() * 4, from.constScanLine(y) + part.left() * 4, size_t(part.width()) * 4);
}

// Points at 96 logical pixels per inch, as the field units assume.
int fieldPixels(double pointSize) { return qMax(1, qRound(pointSize * 96.0 / 72.0)); }

QFont fieldFont(const QString& family, bool bold, double pointSize) {
  QFont f = ui::font(family, pointSize, bold);
  f.setPixelSize(fieldPixels(pointSize));
  return f;
}
}  // namespace

FieldSurface::FieldSurface(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  font_ = ui::font(ui::kMincho, fieldfacts::kFontPoints, true);
  fontKey_ = QStringLiteral("default\x1f");
}

void FieldSurface::setUserScale(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
}

void FieldSurface::setBorder(bool on) {
  border_ = on;
  update();
}

void FieldSurface::setDrawingShown(bool on) {
  drawingShown_ = on;
  update();
}

QPainter& FieldSurface::painter() {
  // A live painter paints on the current image: a resize ends it.
  if (painter_) return *painter_;
  ensureImage();
  painter_ = std::make_unique<QPainter>(&image_);
  painter_->setRenderHint(QPainter::TextAntialiasing);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painterFontSet_ = false;
  return *painter_;
}

// A redraw makes a hundred calls; one repaint request serves them all.
void FieldSurface::changed() {
  showPending_ = true;
  if (repaintRequested_) return;
  if (redrawing_) {
    updateOwed_ = true;  // asked for once the redraw is on the screen
    return;
  }
  requestRepaint();
}

void FieldSurface::requestRepaint() {
  if (repaintRequested_) return;
  repaintRequested_ = true;
  update();
}

void FieldSurface::drawingDone() {
  redrawing_ = false;
  showNow();
  if (updateOwed_) {
    updateOwed_ = false;
    requestRepaint();
  }
}

void FieldSurface::flush() { painter_.reset(); }

void FieldSurface::ensureImage() {
  qreal dpr = devicePixelRatioF();
  QSize want = size() * dpr;
  if (image_.size() == want && !image_.isNull()) return;
  flush();
  // Drawn again from the kept calls, not scaled from the old image: a field
  // moved to a denser screen stays sharp.
  QImage fresh(want, QImage::Format_RGB32);
  fresh.setDevicePixelRatio(dpr);
  fresh.fill(Qt::white);
  image_ = std::move(fresh);
  inked_ = touched_ = QRectF(QPointF(0, 0), image_.deviceIndependentSize());
  if (!strokes_.empty()) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintDrawing(p);
  }
}

QPointF FieldSurface::toPixels(double x, double y) const {
  // The border takes the outer pixel; the user scale covers the inside.
  double innerW = width() - 2 * kBorder, innerH = height() - 2 * kBorder;
  return QPointF(kBorder + (x - left_) * innerW / width_, kBorder + (y - top_) * innerH / height_);
}

void FieldSurface::clear() {
  strokes_.clear();
  ensureImage();
  // Only where something was drawn: the rest is white already, and a
  // redraw on every key touches a fraction of the image.
  whiten(inked_);
  inked_ = QRectF();
  changed();
}

QRect FieldSurface::deviceRect(const QRectF& logical) const {
  const qreal dpr = image_.devicePixelRatio();
  return QRectF(logical.topLeft() * dpr, logical.bottomRight() * dpr).toAlignedRect();
}

void FieldSurface::whiten(const QRectF& r) {
  const QRect device = deviceRect(r) & image_.rect();
  if (device.isEmpty()) return;
  touched_ |= r;
  // The painter draws into the image's own pixels: a shared image would be
  // copied by the writing below and leave the painter on the old pixels.
  if (!image_.isDetached()) flush();
  // White is all bits set in a 32-bit RGB image.
  uchar* bits = image_.bits();
  const qsizetype line = image_.bytesPerLine();
  for (int y = device.top(); y <= device.bottom(); ++y)
    std::memset(bits + y * line + device.left() * 4, 0xFF, size_t(device.width()) * 4);
}

void FieldSurface::inked(const QRectF& r) {
  inked_ |= r;
  touched_ |= r;
}

void FieldSurface::keep(Stroke s) {
  // A line drawn over the same line (the caret drawn again where it
  // stands) hides it entirely, so it takes its place and the list stays as
  // long as the drawing is.
  if (s.text.text().isEmpty() && !strokes_.empty()) {
    Stroke& last = strokes_.back();
    if (last.text.text().isEmpty() && last.from == s.from && last.to == s.to) {
      last = std::move(s);
      return;
    }
  }
  strokes_.push_back(std::move(s));
}

void FieldSurface::paintStroke(QPainter& p, const Stroke& s, bool fontReady) {
  if (s.text.text().isEmpty()) {
    // One logical pixel wide at any density, as the caret and the fraction
    // bars are on a normal screen.
    QPen pen(s.colour);
    pen.setWidthF(1.0);
    p.setPen(pen);
    p.drawLine(s.from, s.to);
    return;
  }
  if (!fontReady) p.setFont(s.font);
  p.setPen(s.colour);
  p.drawStaticText(s.from, s.text);
}

void FieldSurface::paintDrawing(QPainter& p) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setClipRect(QRectF(kBorder, kBorder, width() - 2 * kBorder, height() - 2 * kBorder), Qt::IntersectClip);
  for (const Stroke& s : strokes_) paintStroke(p, s, false);
  p.restore();
}

void FieldSurface::setFont(const QString& family, bool bold, double pointSize) {
  const int pixels = fieldPixels(pointSize);
  // A field sets the font before every character, nearly always the same
  // one: building a font and handing it to the painter is the costly part
  // of a redraw.
  if (family == fontFamily_ && bold == font_.bold() && pixels == font_.pixelSize()) return;
  fontFamily_ = family;
  font_ = fieldFont(family, bold, pointSize);
  fontKey_ = QStringLiteral("%1 %2 %3\x1f").arg(family).arg(bold).arg(pixels);
  painterFontSet_ = false;
}

void FieldSurface::setColor(quint32 rgb) { colour_ = ui::colour(rgb); }

void FieldSurface::printText(int x, int y, const QString& text) {
  if (text.isEmpty()) return;  // draws nothing (and a stroke without text is a line)
  // A field prints the same few characters in the same few fonts over and
  // over: each is shaped once and kept, ready to draw with its top-left
  // corner at the place.
  key_.resize(0);  // keeps its room: no allocation per call
  key_ += fontKey_;
  key_ += text;
  auto it = prepared_.constFind(key_);
  if (it == prepared_.constEnd()) {
    if (prepared_.size() >= 512) prepared_.clear();
    QStaticText st(text);
    st.setTextFormat(Qt::PlainText);
    st.setPerformanceHint(QStaticText::AggressiveCaching);
    st.prepare(QTransform(), font_);
    it = prepared_.insert(key_, st);
  }
  Stroke stroke{toPixels(x, y), {}, colour_, font_, *it};
  QPainter& p = painter();  // a new painter holds no font yet
  paintStroke(p, stroke, painterFontSet_);
  inked(inkOf(stroke));
  painterFontSet_ = true;
  keep(std::move(stroke));
  changed();
}

void FieldSurface::drawLine(int x1, int y1, int x2, int y2) {
  drawLineColored(x1, y1, x2, y2, colour_.rgb() & 0xFFFFFF);
}

void FieldSurface::drawLineColored(int x1, int y1, int x2, int y2, quint32 rgb) {
  // Snap to whole logical pixels so an erase covers exactly what was drawn.
  QPointF a = toPixels(x1, y1), b = toPixels(x2, y2);
  Stroke stroke{QPointF(std::floor(a.x()) + 0.5, std::floor(a.y()) + 0.5),
                QPointF(std::floor(b.x()) + 0.5, std::floor(b.y()) + 0.5),
                ui::colour(rgb),
                {},
                {}};
  if ((rgb & 0xFFFFFF) == rgb::kWhite) {
    erase(stroke);
    return;
  }
  paintStroke(painter(), stroke, true);
  inked(inkOf(stroke));
  keep(std::move(stroke));
  changed();
}

QRectF FieldSurface::inkOf(const Stroke& s) {
  if (s.text.text().isEmpty()) return QRectF(s.from, s.to).normalized().adjusted(-2, -2, 2, 2);
  // A glyph may reach a little outside its text's box (its side bearings,
  // the bold stroke, the smoothing of its edges).
  const qreal reach = 2 + s.font.pixelSize() / 4.0;
  return QRectF(s.from, s.text.size()).adjusted(-reach, -reach, reach, reach);
}

void FieldSurface::erase(const Stroke& line) {
  // A white line on the white field erases the caret: the lines drawn at
  // its place go, and what the other calls drew there comes back whole (a
  // line of white would cut through a character the caret stood in, such
  // as a sign drawn into the cell before it).
  const auto erased = std::erase_if(
      strokes_, [&line](const Stroke& s) { return s.text.text().isEmpty() && s.from == line.from && s.to == line.to; });
  // The image shows exactly what the kept calls draw: with no line there
  // (a caret erased after the field was drawn anew), nothing changes.
  if (erased == 0) return;
  ensureImage();
  const qreal dpr = image_.devicePixelRatio();
  const bool wholePixels = std::abs(dpr - qRound(dpr)) < 1e-6;
  // At a fractional scale the place's edges are not whole device pixels:
  // everything drawn is drawn again instead.
  const QRect area = (wholePixels ? inkOf(line) : inked_).toAlignedRect() &
                     QRect(QPoint(0, 0), image_.deviceIndependentSize().toSize());
  if (!area.isEmpty()) {
    whiten(area);
    QPainter& p = painter();
    p.save();
    p.setClipRect(area);
    for (const Stroke& s : strokes_)
      if (inkOf(s).intersects(area)) paintStroke(p, s, false);
    p.restore();
    painterFontSet_ = false;
  }
  changed();
}

void FieldSurface::paintPending() {
  if (showPending_ && !showNow()) repaint();
}

bool FieldSurface::showNow() {
  if (!showPending_ || !quickPut_ || !drawingShown_) return false;
  // The painter stays: what it drew is in the image already.
  ensureImage();
  // The inside only (the border is on the screen already), and of that
  // only what differs from what the screen shows.
  const int border = qRound(kBorder * image_.devicePixelRatio());
  const QRect inside = image_.rect().adjusted(border, border, -border, -border);
  const bool known = shown_.size() == image_.size() && shown_.format() == image_.format();
  // Pixels differ from the screen's only where something was drawn or
  // cleared since it was last shown.
  const QRect mayDiffer = deviceRect(touched_).adjusted(-1, -1, 1, 1) & inside;
  const QRect part = known ? differingPixels(image_, shown_, mayDiffer) : inside;
  if (!part.isEmpty() && !quickPut_->put(this, image_, part)) return false;
  noteShown(part);
  showPending_ = false;
  return true;
}

void FieldSurface::noteShown(const QRect& part) {
  if (shown_.size() == image_.size() && shown_.format() == image_.format())
    copyPixels(shown_, image_, part);
  else
    shown_ = image_.copy();
  touched_ = QRectF();  // the screen shows the image entirely now
}

void FieldSurface::prepareFonts() {
  // The sizes the answer editor draws in: characters, × and ÷, exponents.
  QImage scratch(32, 32, QImage::Format_RGB32);
  QPainter p(&scratch);
  p.setRenderHint(QPainter::TextAntialiasing);
  for (int pointSize : {fieldfacts::kFontPoints, fieldfacts::kSignFontPoints, fieldfacts::kExponentFontPoints}) {
    p.setFont(fieldFont(ui::kMincho, true, pointSize));
    p.drawText(0, 24, QStringLiteral("0123456789"));
  }
  if (quickPut_) quickPut_->prepare(this);
}

void FieldSurface::paintEvent(QPaintEvent*) {
  if (!fontsPrepared_) {
    // Once the page is on the screen, not before it.
    fontsPrepared_ = true;
    QTimer::singleShot(0, this, &FieldSurface::prepareFonts);
  }
  repaintRequested_ = false;
  showPending_ = false;
  ensureImage();  // the field's painter may stay: drawing the image only reads it
  QPainter p(this);
  if (drawingShown_) {
    p.drawImage(QPoint(0, 0), image_);
    if (quickPut_) noteShown(image_.rect());
  } else {
    p.fillRect(rect(), Qt::white);
    shown_ = QImage();
  }
  if (border_) {
    p.setPen(QPen(Qt::black, 1.0));  // one logical pixel: as thick as the frames around it at any scale
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
  }
}

void FieldSurface::resizeEvent(QResizeEvent*) { ensureImage(); }

void FieldSurface::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}
