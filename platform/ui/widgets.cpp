#include "platform/ui/widgets.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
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

namespace {
// The family to ask for.  A Windows name that is not installed is replaced
// here by its installed stand-in: asked for by a name it cannot find, the
// font machinery first searches the system's fallbacks for that name, a few
// milliseconds per family when the first windows open.
QString installedFamily(const QString& family) {
  static QHash<QString, QString> standIns;
  if (const auto it = standIns.constFind(family); it != standIns.cend()) return *it;
  if (QFontDatabase::hasFamily(family)) return family;
  for (const QString& s : QFont::substitutes(family))
    if (QFontDatabase::hasFamily(s)) {
      standIns.insert(family, s);
      return s;
    }
  return family;
}
}  // namespace

QFont font(const QString& family, double pointSize, bool bold) {
  QFont f(installedFamily(family));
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

#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QImageReader>

namespace ui {
bool loadCursorFile(const QString& path, QCursor* cursor) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.readAll();
  // A cursor file is an icon file of type 2 whose entry carries the hot
  // spot (bytes 10..13, little-endian x and y).
  if (bytes.size() < 22 || bytes[2] != 2) return false;
  auto le16 = [&](int at) {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  int hotX = le16(10), hotY = le16(12);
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
  QImage image = reader.read();
  if (image.isNull()) return false;
  *cursor = QCursor(QPixmap::fromImage(image), hotX, hotY);
  return true;
}
}  // namespace ui

#include <QPainter>

namespace ui {
QIcon programIcon() {
  QPixmap pm(64, 64);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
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
  return QIcon(pm);
}
}  // namespace ui
