#pragma once
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>
#include <functional>

#include "platform/twips.h"

class QWidget;
class QAbstractButton;
class QPushButton;
class QPainter;

namespace ui {

using ::kTwipsPerPixel;
// Twips in whole logical pixels (halves up).
inline int px(int twips) { return (twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel); }
inline QRect rect(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }
inline QColor colour(quint32 rgb) { return QColor::fromRgb(rgb); }

// The fonts the windows ask for by their Windows names; Japanese text is
// drawn with the IPA fonts that stand in for them.
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kPMincho = QStringLiteral("ＭＳ Ｐ明朝");
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Registers the substitutions; call once after the application exists.
void installFontSubstitutions();
QFont font(const QString& family, double pointSize, bool bold = false);

// Background colour of a widget (buttons, panels, labels).
void setBackground(QWidget* w, quint32 rgb);
quint32 background(const QWidget* w);
void setTextColour(QWidget* w, quint32 rgb);

// A push button at a place given in twips, in "ＭＳ Ｐ明朝" (bold by
// default) with the grey face of the program's colourable buttons.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                        double pointSize, bool bold = true);

// The same, with a caption that wraps onto more lines when the button is
// too narrow for it (as tall, narrow buttons show theirs).
QPushButton* wrappingButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                            double pointSize, bool bold = true);

// Centres a top-level window on its screen.
void centreOnScreen(QWidget* w);

}  // namespace ui

namespace ui {
// Loads a ".cur" pointer file with its hot spot; false when it cannot be read.
// On a screen of density 2 or more the same pointer drawn at twice the size
// ("name@2x.cur" beside it) is taken when there is one.
bool loadCursorFile(const QString& path, class QCursor* cursor, qreal devicePixelRatio = 1.0);

// A picture file as an icon of its own size, with "name@2x.ext" beside it,
// when there is one, for screens of double density.  Null when the file
// cannot be read.
QIcon pictureIcon(const QString& path);
// The file drawn at twice the size, beside the one given.
QString doubleDensityFile(const QString& path);

// An icon drawn by `draw` on a canvas of `size` logical pixels, at the
// density of whatever shows it, so it is sharp at any scale.
QIcon drawnIcon(QSize size, std::function<void(QPainter&)> draw);
}  // namespace ui

namespace ui {
// The program's icon: a small graph of a straight line.
QIcon programIcon();
}  // namespace ui
