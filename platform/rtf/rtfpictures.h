#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

// Pictures embedded in RTF, decoded into images.
enum class PictureKind { None, Png, Jpeg, Dib, Wmf, Emf, Other };

// True when Windows metafiles can be drawn on this build.
bool metafilesSupported();

// Decodes the bytes of a picture: PNG, JPEG and device-independent
// bitmaps at their own size; a Windows metafile drawn at `renderSize`
// pixels.  A null image when the picture cannot be read, is larger than
// maxPixels on a side, or is of a kind with no reader.
QImage decodePicture(PictureKind kind, const QByteArray& bytes, QSize renderSize, int maxPixels);

// What is shown in place of a picture that cannot be drawn: a grey frame.
QImage emptyFrame(QSize size);
