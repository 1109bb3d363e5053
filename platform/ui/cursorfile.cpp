#include "platform/ui/cursorfile.h"

#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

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
