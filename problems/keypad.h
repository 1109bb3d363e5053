#pragma once
#include <QRect>
#include <QString>

#include "editor/answermodel.h"

// The keypad and strips around the problem page, as the page drives them:
// which input position and exponent state they show, the history button,
// and the part of the page in sight.  The main window provides it.
class Keypad {
 public:
  virtual ~Keypad() = default;
  // While the page opens: the strips shown as their menu items are ticked;
  // the page's own button lit, the other page buttons grey; once its answers
  // are back, the history button usable.
  virtual void applyStripTicks() = 0;
  virtual void lightPageButton() = 0;
  virtual void enableHistory() = 0;
  virtual void lightPosition(Position position) = 0;
  virtual void setExponentPicture(bool exponent) = 0;
  virtual void setFractionButtonsVisible(bool visible) = 0;
  virtual void setClearButtonGrey() = 0;
  virtual void setHistoryCaption(const QString& caption) = 0;
  virtual void setHistoryColour(quint32 rgb) = 0;
  // Scrolls so that `must` (page coordinates) is in sight, and `wanted` where it fits.
  virtual void bringIntoSight(const QRect& must, const QRect& wanted) = 0;
};
