#pragma once
#include <QString>
#include <QtGlobal>

// A drawing surface in its own user units (an answer field's coordinate
// system).  What is drawn stays until the next clear.
class DrawSurface {
 public:
  virtual ~DrawSurface() = default;
  virtual void clear() = 0;
  virtual void setFont(const QString& family, bool bold, double pointSize) = 0;
  virtual void setColor(quint32 rgb) = 0;  // 0xRRGGBB: text and line colour
  // Prints text with its top-left corner at (x, y).
  virtual void printText(int x, int y, const QString& text) = 0;
  virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
  // Draws a line in the given colour without changing the current colour.
  virtual void drawLineColored(int x1, int y1, int x2, int y2, quint32 rgb) = 0;
  // A whole redraw starts (a clear and what is drawn after it) and is done:
  // a surface that can may put it on the screen as soon as it is done,
  // before anything else, rather than on the event loop's next pass.
  virtual void drawingStarts() {}
  virtual void drawingDone() {}
};

namespace rgb {
constexpr quint32 kBlack = 0x000000;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kBlue = 0x0000FF;
constexpr quint32 kRed = 0xFF0000;
constexpr quint32 kGrey = 0xC0C0C0;
constexpr quint32 kLightYellow = 0xFFFFC0;
constexpr quint32 kLightOrange = 0xFFC080;
constexpr quint32 kDarkTeal = 0x004040;
constexpr quint32 kNavy = 0x000080;
}  // namespace rgb
