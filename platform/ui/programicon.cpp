/*
 * Paints the program's icon on a 64 by 64 canvas handed to drawnIcon: a bordered cream tile, a
 * pale blue grid, two black axes and a thick red rising line.
 */
#include "platform/ui/programicon.h"

#include <QPainter>

#include "platform/ui/icons.h"

namespace ui {
// Drawn at the size and density each place asks for.
QIcon programIcon() {
  return drawnIcon(QSize(64, 64), [](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 240));
    p.setPen(QPen(QColor(0, 64, 64), 3));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
    p.setPen(QPen(QColor(120, 150, 255), 1));
    // Grid lines fall at 12, 22, 32, 42 and 52, both across and down.
    for (int i = 12; i < 60; i += 10) {
      p.drawLine(i, 6, i, 58);
      p.drawLine(6, i, 58, i);
    }
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(8, 42, 58, 42);
    p.drawLine(22, 6, 22, 58);
    p.setPen(QPen(QColor(220, 0, 0), 4));
    p.drawLine(10, 56, 56, 10);
  });
}
}  // namespace ui
