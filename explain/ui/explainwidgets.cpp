/*
 * Builds the explanation windows' buttons on the shared wrapping button; autoDefault makes Enter
 * press the focused one.
 */
#include "explain/ui/explainwidgets.h"

#include <QPushButton>

#include "platform/ui/widgets.h"

namespace explainui {

QPushButton* enterButton(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                         double pointSize) {
  QPushButton* b = ui::wrappingButton(parent, name, caption, x, y, w, h, pointSize);
  b->setAutoDefault(true);
  return b;
}

}  // namespace explainui
