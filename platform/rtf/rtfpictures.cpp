#include "platform/rtf/rtfpictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <optional>

#ifdef KWO_HAVE_LIBWMF
#include <libwmf/api.h>
#include <libwmf/gd.h>
#endif

namespace {

quint32 le32(const QByteArray& b, int at) {
  return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
         quint32(uchar(b[at + 3])) << 24;
}

// A device-independent bitmap lacks the file header the image reader wants.
QByteArray bitmapFile(const QByteArray& dib) {
  if (dib.size() < 40) return {};
  const quint32 headerSize = le32(dib, 0);
  const int bits = uchar(dib[14]) | uchar(dib[15]) << 8;
  quint32 colours = le32(dib, 32);
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  if (colours > 256 || headerSize > 1024) return {};
  const quint32 offset = 14 + headerSize + colours * 4;
  QByteArray file("BM");
  const quint32 size = 14 + dib.size();
  for (quint32 v : {size, 0u, offset})
    for (int i = 0; i < 4; ++i) file += char((v >> (8 * i)) & 0xFF);
  return file + dib;
}

quint16 le16(const QByteArray& b, qsizetype at) { return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8); }

void put16(QByteArray& b, qsizetype at, quint32 v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}

// The words of parameters a drawing record needs at least (-1: checked
// apart, from its counts).  Only these records are drawn: lines, shapes,
// text, pens, brushes, fonts and the mapping, as equation editors write.
int recordParams(quint16 function) {
  switch (function) {
    case 0x001E: return 0;  // SAVEDC
    case 0x0102:
    case 0x0103:
    case 0x0104:
    case 0x0106:
    case 0x0107:
    case 0x0108:
    case 0x012E:
    case 0x0127: return 1;  // modes, RESTOREDC
    case 0x012D:
    case 0x01F0: return 1;  // SELECTOBJECT, DELETEOBJECT
    case 0x0201:
    case 0x0209:
    case 0x020A:
    case 0x020B:
    case 0x020C:
    case 0x020D:
    case 0x020E:
    case 0x0211:
    case 0x0212:
    case 0x0213:
    case 0x0214: return 2;  // colours, window and viewport, MOVETO, LINETO
    case 0x041B:
    case 0x0418: return 4;  // RECTANGLE, ELLIPSE
    case 0x061C: return 6;  // ROUNDRECT
    case 0x0817:
    case 0x081A:
    case 0x0830: return 8;  // ARC, PIE, CHORD
    case 0x02FA: return 5;  // CREATEPENINDIRECT
    case 0x02FC: return 4;  // CREATEBRUSHINDIRECT
    case 0x02FB: return 9;  // CREATEFONTINDIRECT, the face name padded below
    case 0x0521:
    case 0x0A32:
    case 0x0324:
    case 0x0325:
    case 0x0538: return -1;  // text and polygons
    default: return -2;      // anything else is left out
  }
}

// Whether a text or polygon record's counts fit inside it.
bool countsFit(const QByteArray& b, qsizetype pos, quint32 words, quint16 function) {
  const quint32 params = words - 3;
  const qsizetype p = pos + 6;
  if (params < 1) return false;
  switch (function) {
    case 0x0521: return 1u + (le16(b, p) + 1u) / 2 + 2u <= params;  // TEXTOUT: count, string, y, x
    case 0x0324:
    case 0x0325: return 1 + 2 * quint32(le16(b, p)) <= params;  // POLYGON, POLYLINE
    case 0x0A32: {                                              // EXTTEXTOUT: y, x, count, options, [rectangle], string
      if (params < 4) return false;
      const quint32 rect = (le16(b, p + 6) & 0x0006) ? 4 : 0;
      return 4u + rect + (le16(b, p + 4) + 1u) / 2 <= params;
    }
    case 0x0538: {  // POLYPOLYGON: polygons, their point counts, the points
      const quint32 polygons = le16(b, p);
      if (1 + polygons > params) return false;
      quint32 points = 0;
      for (quint32 i = 0; i < polygons; ++i) points += le16(b, p + 2 + 2 * qsizetype(i));
      return 1 + polygons + 2 * points <= params;
    }
    default: return false;
  }
}

// libwmf trusts a metafile: it allocates what the header's counts say and
// follows records wherever they lead.  So it sees only a copy holding the
// drawing records above, each checked against its own size, under a
// header rewritten from them; nullopt when the data is not a metafile.
std::optional<QByteArray> safeMetafile(const QByteArray& b) {
  qsizetype at = 0;
  if (b.size() >= 22 && le32(b, 0) == 0x9AC6CDD7u) at = 22;  // the placeable header
  if (b.size() - at < 18) return std::nullopt;
  if ((le16(b, at) != 1 && le16(b, at) != 2) || le16(b, at + 2) != 9) return std::nullopt;
  const quint16 objects = le16(b, at + 10);
  if (objects > 1024) return std::nullopt;
  QByteArray out = b.mid(at, 18);
  quint32 largest = 3;
  qsizetype pos = at + 18;
  for (int records = 0; pos + 6 <= b.size() && records < 100000; ++records) {
    const quint32 words = le32(b, pos);
    if (words < 3 || words > quint32((b.size() - pos) / 2)) return std::nullopt;
    const quint16 function = le16(b, pos + 4);
    if (function == 0) break;  // the end record
    const int params = recordParams(function);
    bool keep = params >= 0 ? words >= 3u + quint32(params) : params == -1 && countsFit(b, pos, words, function);
    if (keep && (function == 0x012D || function == 0x01F0)) keep = le16(b, pos + 6) < objects;
    if (keep) {
      QByteArray record = b.mid(pos, qsizetype(words) * 2);
      if (function == 0x02FB && words < 3 + 9 + 16) {
        // A font's face name is read as 32 bytes: padded with zeros.
        record.append(QByteArray((3 + 9 + 16 - words) * 2, '\0'));
        put16(record, 0, 3 + 9 + 16);
        put16(record, 2, 0);
      }
      if (function == 0x02FB) record[record.size() - 1] = '\0';  // the face name ends inside the record
      largest = std::max(largest, quint32(record.size() / 2));
      out += record;
    }
    pos += qsizetype(words) * 2;
  }
  out += QByteArray("\x03\x00\x00\x00\x00\x00", 6);  // the end record
  const quint32 total = quint32(out.size() / 2);
  put16(out, 6, total & 0xFFFF);
  put16(out, 8, total >> 16);
  put16(out, 12, largest & 0xFFFF);
  put16(out, 14, largest >> 16);
  put16(out, 16, 0);  // no parameters
  return out;
}

#ifdef KWO_HAVE_LIBWMF
// Draws a Windows metafile with libwmf's bitmap device into an image of
// the given size, on white.
QImage renderMetafile(const QByteArray& bytes, QSize size) {
  const std::optional<QByteArray> safe = safeMetafile(bytes);
  if (!safe || size.isEmpty()) return {};
  wmfAPI_Options options{};
  options.function = wmf_gd_function;
  wmfAPI* api = nullptr;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    if (api) wmf_api_destroy(api);
    return {};
  }
  QImage image;
  QByteArray data = *safe;  // libwmf reads from a buffer it may not own
  wmfD_Rect bbox{};
  if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), data.size()) == wmf_E_None &&
      wmf_scan(api, 0, &bbox) == wmf_E_None && bbox.BR.x > bbox.TL.x && bbox.BR.y > bbox.TL.y) {
    wmf_gd_t* gd = WMF_GD_GetData(api);
    gd->type = wmf_gd_image;
    gd->bbox = bbox;
    gd->width = static_cast<unsigned int>(size.width());
    gd->height = static_cast<unsigned int>(size.height());
    if (wmf_play(api, 0, &bbox) == wmf_E_None && gd->gd_image) {
      const int* pixels = wmf_gd_image_pixels(gd->gd_image);
      if (pixels) {
        image = QImage(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
          for (int x = 0; x < size.width(); ++x) {
            const unsigned int p = static_cast<unsigned int>(pixels[y * size.width() + x]);
            // gd keeps 7 bits of transparency: 0 opaque, 127 clear.  Laid on white.
            const int clear = (p >> 24) & 0x7F;
            auto mix = [clear](int c) { return (c * (127 - clear) + 255 * clear) / 127; };
            line[x] = qRgb(mix((p >> 16) & 0xFF), mix((p >> 8) & 0xFF), mix(p & 0xFF));
          }
        }
      }
    }
  }
  wmf_api_destroy(api);
  return image;
}
#endif

}  // namespace

bool metafilesSupported() {
#ifdef KWO_HAVE_LIBWMF
  return true;
#else
  return false;
#endif
}

QImage decodePicture(PictureKind kind, const QByteArray& bytes, QSize renderSize, int maxPixels) {
  if (kind == PictureKind::Wmf) {
#ifdef KWO_HAVE_LIBWMF
    if (renderSize.width() > maxPixels || renderSize.height() > maxPixels) return {};
    return renderMetafile(bytes, renderSize);
#else
    return {};
#endif
  }
  const char* format = nullptr;
  QByteArray file = bytes;
  switch (kind) {
    case PictureKind::Png: format = "png"; break;
    case PictureKind::Jpeg: format = "jpeg"; break;
    case PictureKind::Dib:
      format = "bmp";
      file = bitmapFile(bytes);
      break;
    default: return {};
  }
  QBuffer buffer(&file);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > maxPixels || size.height() > maxPixels) return {};
  return reader.read();
}

QImage emptyFrame(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::gray);
  p.drawRect(0, 0, image.width() - 1, image.height() - 1);
  return image;
}
