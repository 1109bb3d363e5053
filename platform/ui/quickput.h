#pragma once
#include <QRect>
#include <memory>

class QImage;
class QWidget;

// Puts freshly drawn pixels of a widget straight into its window on the
// display, ahead of the toolkit's own repaint: a key typed into an answer
// field reaches the screen without waiting for the window's whole paint
// and flush.  The caller still asks for the ordinary repaint, which later
// puts the same pixels into the window's own image.
class QuickPut {
 public:
  virtual ~QuickPut() = default;
  // Shows the device-pixel rectangle `part` of `image` (the widget's whole
  // face at its device pixel ratio) at the same place in the widget.  False
  // when it cannot be done safely: the widget is hidden, clipped or has a
  // widget over the part, the window is not on the screen, the window's
  // pixels are not in a form the image can be written in, or the density
  // is fractional.  Nothing is drawn then, and the caller repaints.
  virtual bool put(QWidget* widget, const QImage& image, const QRect& part) = 0;
  // Asks the display once, ahead of the first put, what form the widget's
  // window takes, so that the first key does not wait for the answer.
  virtual void prepare(QWidget* widget) = 0;
};

// The display's own quick put where the program runs on X11; none on any
// other platform (and then fields repaint as every widget does).
std::unique_ptr<QuickPut> makeQuickPut();

// Whether anything that is drawn after `widget` (a child, or a widget
// stacked above it or above one of its parents) overlaps `part`, a
// rectangle in the widget's coordinates, or whether a parent clips it.
bool coveredOrClipped(const QWidget* widget, const QRect& part);
