#include "platform/ui/widgets.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

namespace ui {

void installFontSubstitutions() {
  QFont::insertSubstitutions(kMincho, {QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")});
  QFont::insertSubstitutions(kPMincho, {QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝")});
  QFont::insertSubstitutions(kGothic, {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")});
  QFont::insertSubstitutions(kPGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
}

QFont font(const QString& family, double pointSize, bool bold) {
  QFont f(family);
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  return f;
}

void setBackground(QWidget* w, quint32 rgb) {
  QPalette p = w->palette();
  p.setColor(QPalette::Button, colour(rgb));
  p.setColor(QPalette::Window, colour(rgb));
  w->setPalette(p);
  w->setAutoFillBackground(true);
  w->setProperty("backgroundRgb", static_cast<uint>(rgb));
  w->update();
}

quint32 background(const QWidget* w) {
  QVariant v = w->property("backgroundRgb");
  if (v.isValid()) return v.toUInt();
  return w->palette().color(QPalette::Window).rgb() & 0xFFFFFF;
}

void setTextColour(QWidget* w, quint32 rgb) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour(rgb));
  p.setColor(QPalette::ButtonText, colour(rgb));
  p.setColor(QPalette::Text, colour(rgb));
  w->setPalette(p);
}

namespace {
QPushButton* placed(QPushButton* b, const QString& name, int x, int y, int w, int h, double pointSize, bool bold) {
  b->setObjectName(name);
  b->setGeometry(rect(x, y, w, h));
  b->setFont(font(kPMincho, pointSize, bold));
  setBackground(b, 0xC0C0C0);
  return b;
}
}  // namespace

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                        double pointSize, bool bold) {
  return placed(new QPushButton(caption, parent), name, x, y, w, h, pointSize, bold);
}

namespace {
class WrappingButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rect().adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap, text());
  }
};
}  // namespace

QPushButton* wrappingButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                            double pointSize, bool bold) {
  return placed(new WrappingButton(caption, parent), name, x, y, w, h, pointSize, bold);
}

void centreOnScreen(QWidget* w) {
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->geometry();
  w->move(area.x() + (area.width() - w->width()) / 2, area.y() + (area.height() - w->height()) / 2);
}

}  // namespace ui

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace ui {
namespace {
// The one image of a cursor file, with its hot spot.
bool readCursorFile(const QString& path, QImage* image, QPoint* hotSpot) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.readAll();
  // A cursor file is an icon file of type 2 whose entry carries the hot
  // spot (bytes 10..13, little-endian x and y).
  if (bytes.size() < 22 || bytes[2] != 2) return false;
  auto le16 = [&](int at) {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  *hotSpot = QPoint(le16(10), le16(12));
  // The icon reader takes the same layout once it is marked as an icon.
  QByteArray asIcon = bytes;
  asIcon[2] = 1;
  asIcon[10] = 1;
  asIcon[11] = 0;
  asIcon[12] = 32;
  asIcon[13] = 0;
  QBuffer buffer(&asIcon);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  *image = reader.read();
  return !image->isNull();
}
}  // namespace

QString doubleDensityFile(const QString& path) {
  const int dot = path.lastIndexOf(u'.');
  const int slash = path.lastIndexOf(u'/');
  if (dot <= slash) return path + QStringLiteral("@2x");
  return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

bool loadCursorFile(const QString& path, QCursor* cursor, qreal devicePixelRatio) {
  QImage image;
  QPoint hot;
  if (!readCursorFile(path, &image, &hot)) return false;
  // The pointer twice the size when the screen is that dense and the file
  // is there; its hot spot stays in the pointer's own (logical) pixels.
  QImage dense;
  QPoint denseHot;
  if (devicePixelRatio >= 2.0 && readCursorFile(doubleDensityFile(path), &dense, &denseHot) &&
      dense.size() == image.size() * 2) {
    dense.setDevicePixelRatio(2.0);
    *cursor = QCursor(QPixmap::fromImage(dense), denseHot.x() / 2, denseHot.y() / 2);
    return true;
  }
  *cursor = QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
  return true;
}

QIcon pictureIcon(const QString& path) {
  QPixmap normal(path);
  if (normal.isNull()) return QIcon();
  QIcon icon(normal);
  QPixmap dense(doubleDensityFile(path));
  if (!dense.isNull() && dense.size() == normal.size() * 2) {
    dense.setDevicePixelRatio(2.0);
    icon.addPixmap(dense);
  }
  return icon;
}

namespace {
// Paints the drawing at the size and density asked for, every time: no
// picture is scaled up.
class DrawnIconEngine : public QIconEngine {
 public:
  DrawnIconEngine(QSize size, std::function<void(QPainter&)> draw) : size_(size), draw_(std::move(draw)) {}
  void paint(QPainter* p, const QRect& r, QIcon::Mode, QIcon::State) override {
    p->save();
    p->translate(r.topLeft());
    p->scale(double(r.width()) / size_.width(), double(r.height()) / size_.height());
    draw_(*p);
    p->restore();
  }
  QSize actualSize(const QSize& wanted, QIcon::Mode, QIcon::State) override {
    return size_.width() <= wanted.width() && size_.height() <= wanted.height()
               ? size_
               : size_.scaled(wanted, Qt::KeepAspectRatio);
  }
  QPixmap pixmap(const QSize& wanted, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(wanted, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize& wanted, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // wanted is in device pixels already (the logical size times scale).
    const QSize logical = actualSize(wanted / scale, mode, state);
    QPixmap pm(logical * scale);
    pm.fill(Qt::transparent);
    {
      QPainter p(&pm);
      paint(&p, QRect(QPoint(), pm.size()), mode, state);
    }
    if (mode == QIcon::Disabled) {
      QStyleOption option;
      pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
    }
    return pm;
  }
  QIconEngine* clone() const override { return new DrawnIconEngine(size_, draw_); }

 private:
  QSize size_;
  std::function<void(QPainter&)> draw_;
};
}  // namespace

QIcon drawnIcon(QSize size, std::function<void(QPainter&)> draw) {
  return QIcon(new DrawnIconEngine(size, std::move(draw)));
}

QIcon programIcon() {
  return drawnIcon(QSize(64, 64), [](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 240));
    p.setPen(QPen(QColor(0, 64, 64), 3));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
    p.setPen(QPen(QColor(120, 150, 255), 1));
    for (int i = 12; i < 60; i += 10) {
      p.drawLine(i, 6, i, 58);
      p.drawLine(6, i, 58, i);
    }
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(8, 42, 58, 42);
    p.drawLine(22, 6, 22, 58);
    p.setPen(QPen(QColor(220, 0, 0), 4));
    p.drawLine(10, 56, 56, 10);
  });
}
}  // namespace ui
