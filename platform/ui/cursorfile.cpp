#include "platform/ui/cursorfile.h"

#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include "platform/ui/icons.h"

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

bool loadCursorFile(const QString& path, QCursor* cursor, qreal devicePixelRatio) {
  QImage image;
  QPoint hot;
  if (!readCursorFile(path, &image, &hot)) return false;
  // The pointer twice the size when the screen is that dense and the file
  // is there.  Its hot spot is in the pointer's own (logical) pixels, as a
  // cursor takes it, except on X11: Qt's X11 backend hands the hot spot to
  // the server beside the image's device pixels unconverted, so there it is
  // given in those.
  QImage dense;
  QPoint denseHot;
  if (devicePixelRatio >= 2.0 && readCursorFile(doubleDensityFile(path), &dense, &denseHot) &&
      dense.size() == image.size() * 2) {
    dense.setDevicePixelRatio(2.0);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) denseHot /= 2;
    *cursor = QCursor(QPixmap::fromImage(dense), denseHot.x(), denseHot.y());
    return true;
  }
  *cursor = QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
  return true;
}
}  // namespace ui
