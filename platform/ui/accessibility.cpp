#include "platform/ui/accessibility.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QWidget>

namespace ui {
namespace {

const char kHiddenProperty[] = "hiddenFromAssistiveTechnology";

// A plain container (a keypad panel) whose marked children are not shown
// to assistive technology.
class FilteringContainer : public QAccessibleWidget {
 public:
  explicit FilteringContainer(QWidget* w) : QAccessibleWidget(w) {}

  int childCount() const override { return static_cast<int>(shown().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> kids = shown();
    return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || !child->object()) return -1;
    return static_cast<int>(shown().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> shown() const {
    QList<QWidget*> out;
    for (QObject* o : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && !w->isWindow() && !qobject_cast<QMenu*>(w) && !hiddenFromAssistiveTechnology(w)) out << w;
    }
    return out;
  }
};

bool hasHiddenChild(const QWidget* w) {
  for (const QObject* o : w->children())
    if (hiddenFromAssistiveTechnology(o)) return true;
  return false;
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
  if (className != QLatin1String("QWidget")) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  // A window made from a plain widget (the explanation viewers) is a window
  // named by its title, not an anonymous panel.
  if (w->isWindow()) return new QAccessibleWidget(w, QAccessible::Window);
  // Plain containers, asked for by their own class.
  if (object->metaObject() == &QWidget::staticMetaObject && hasHiddenChild(w)) return new FilteringContainer(w);
  return nullptr;
}

}  // namespace

void installAccessibility() { QAccessible::installFactory(factory); }

void hideFromAssistiveTechnology(QWidget* w) { w->setProperty(kHiddenProperty, true); }

bool hiddenFromAssistiveTechnology(const QObject* o) { return o && o->property(kHiddenProperty).toBool(); }

}  // namespace ui
