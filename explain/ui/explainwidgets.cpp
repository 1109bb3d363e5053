#include "explain/ui/explainwidgets.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/widgets.h"

namespace explainui {

QRect primaryScreenRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QPushButton* enterButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                         double pointSize) {
  QPushButton* b = ui::wrappingButton(parent, name, caption, x, y, w, h, pointSize);
  b->setAutoDefault(true);
  return b;
}

}  // namespace explainui
