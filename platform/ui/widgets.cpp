/*
 * Builds and colours the program's widgets: palette-based background and text colours, push
 * buttons placed in twips with a drawn keyboard-focus frame, wrapping buttons, lamps and screen
 * placement. Both button kinds pass through placed, which sets name, geometry, font and the unlit
 * lamp face.
 */
#include "platform/ui/widgets.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

#include "platform/ui/fonts.h"

namespace ui {

void setBackground(QWidget* w, quint32 rgb) {
  QPalette p = w->palette();
  p.setColor(QPalette::Button, colour(rgb));
  p.setColor(QPalette::Window, colour(rgb));
  w->setPalette(p);
  w->setAutoFillBackground(true);
  // Kept beside the palette so background returns exactly the value passed; widgets never given
  // one fall back to the palette's window colour with the alpha byte masked off.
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
// The keyboard's place on a button: a dark frame inside its edge, with a
// white line within it so that it shows on a dark face too; the style's own
// mark is a faint tint of the face.
void drawKeyboardFocus(QPushButton* b, QPainter& p) {
  if (!b->hasFocus()) return;
  p.save();
  // Aliased so the black frame lands on whole pixels; the half-pixel offsets put the white
  // one-pixel line on a single pixel row inside it.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawRect(QRectF(b->rect()).adjusted(3, 3, -3, -3));
  p.setPen(QPen(Qt::white, 1));
  p.drawRect(QRectF(b->rect()).adjusted(4.5, 4.5, -4.5, -4.5));
  p.restore();
}

class FocusButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The style paints the whole button first; the focus frame then goes on top.
    QPushButton::paintEvent(e);
    QPainter p(this);
    drawKeyboardFocus(this, p);
  }
};

QPushButton* placed(QPushButton* b, const QString& name, int x, int y, int w, int h, double pointSize, bool bold) {
  b->setObjectName(name);
  b->setGeometry(rect(x, y, w, h));
  b->setFont(font(kPMincho, pointSize, bold));
  setBackground(b, kLampOut);
  return b;
}
}  // namespace

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                        double pointSize, bool bold) {
  return placed(new FocusButton(caption, parent), name, x, y, w, h, pointSize, bold);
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
    // The style draws the face without text; the caption is drawn afterwards with word wrap inside
    // a 3-pixel margin.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rect().adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap, text());
    drawKeyboardFocus(this, p);
  }
};
}  // namespace

QPushButton* wrappingButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                            double pointSize, bool bold) {
  return placed(new WrappingButton(caption, parent), name, x, y, w, h, pointSize, bold);
}

void showLamp(QWidget* lamp, bool lit) { setBackground(lamp, lit ? kLampLit : kLampOut); }

QRect screenRect(const QWidget* w) {
  QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void centreOnScreen(QWidget* w) {
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  // Does nothing when no screen exists at all.
  if (!screen) return;
  QRect area = screen->geometry();
  // Uses the whole screen geometry: on a 1920-wide screen at x 0, an 800-wide window goes to x
  // 560.
  w->move(area.x() + (area.width() - w->width()) / 2, area.y() + (area.height() - w->height()) / 2);
}

}  // namespace ui
