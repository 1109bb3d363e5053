#pragma once
#include <QColor>
#include <QRect>
#include <QString>

#include "platform/drawsurface.h"
#include "platform/twips.h"

class QWidget;
class QAbstractButton;
class QPushButton;

namespace ui {

// Twips in whole logical pixels (halves up).
inline int px(int twips) { return qRound(twipsToPixels(twips)); }
inline QRect rect(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }
inline QColor colour(quint32 rgb) { return QColor::fromRgb(rgb); }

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

// A lamp: a button whose face lights to tell something (the button last
// pressed, a search's result, the input position) and goes grey again.
constexpr quint32 kLampLit = rgb::kLightYellow;
constexpr quint32 kLampOut = rgb::kGrey;
void showLamp(QWidget* lamp, bool lit);
inline bool lampLit(const QWidget* lamp) { return background(lamp) == kLampLit; }

// The rectangle of a window's screen (the primary screen's without a
// window) in logical pixels; 1024 × 768 where there is no screen at all.
QRect screenRect(const QWidget* w = nullptr);

// Centres a top-level window on its screen.
void centreOnScreen(QWidget* w);

}  // namespace ui
