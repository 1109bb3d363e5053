/*
 * Puts one factory in front of Qt's accessible interfaces, keyed on dynamic properties. A button
 * marked as an indicator gets an Indicator interface whose checked state and description follow a
 * second property. A plain QWidget with a marked child gets an interface that lists only its
 * unmarked children. exposeAsIndicator drops an interface cached before the mark, so the next
 * look-up reaches the factory.
 */
#include "platform/ui/accessibility.h"

#include <QAbstractButton>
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

  // childCount, child and indexOfChild all go through shown(), so an index names the same child in
  // each. The list is rebuilt on every call.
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

// A plain container with no marked child keeps Qt's own interface.
bool hasHiddenChild(const QWidget* w) {
  for (const QObject* o : w->children())
    if (hiddenFromAssistiveTechnology(o)) return true;
  return false;
}

const char kIndicatorProperty[] = "accessibleIndicator";
const char kLitProperty[] = "accessibleIndicatorLit";

// A lamp button as a screen reader sees it.
class IndicatorAccessible : public QAccessibleWidget {
 public:
  explicit IndicatorAccessible(QAbstractButton* b) : QAccessibleWidget(b, QAccessible::Indicator) {
    addControllingSignal(QStringLiteral("clicked(bool)"));
  }
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        const QString name = button()->accessibleName();
        return name.isEmpty() ? button()->text().simplified().remove(u'　') : name;
      }
      case QAccessible::Description: return indicatorLit(button()) ? QStringLiteral("点灯") : QStringLiteral("消灯");
      default: return QAccessibleWidget::text(t);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = indicatorLit(button());
    return s;
  }
  // Press is listed ahead of Qt's own actions. doAction turns it into a real click, so the
  // button's signals fire as they do for the mouse.
  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& name) override {
    if (name == pressAction())
      button()->click();
    else
      QAccessibleWidget::doAction(name);
  }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
  // Qt calls a factory once for each class name up the object's hierarchy. Matching only the
  // object's own class makes the indicator at the first call for a marked button.
  if (auto* b = qobject_cast<QAbstractButton*>(object);
      b && b->property(kIndicatorProperty).toBool() && className == QLatin1String(object->metaObject()->className()))
    return new IndicatorAccessible(b);
  // Any other class name gets null, which leaves the object to Qt's own interfaces.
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

// The flag stops the factory from being installed twice, so every caller may call this first.
void installAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(factory);
}

void exposeAsIndicator(QAbstractButton* b) {
  installAccessibility();
  b->setProperty(kIndicatorProperty, true);
  // An interface made for the button before (as it was built) is a plain
  // button's: it goes, and the next look-up makes the indicator.
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(b);
  // A look-up made after the property is set already goes through the factory and yields an
  // Indicator, which is kept.
  if (made && made->role() != QAccessible::Indicator)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool indicatorLit(const QAbstractButton* b) { return b && b->property(kLitProperty).toBool(); }

void setIndicatorLit(QAbstractButton* b, bool lit) {
  // An unchanged state sends nothing. Without active assistive technology only the property is
  // stored, and it is read at the next look-up.
  if (!b || indicatorLit(b) == lit) return;
  b->setProperty(kLitProperty, lit);
  if (!QAccessible::isActive()) return;
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent state(b, changed);
  QAccessible::updateAccessibility(&state);
  // The description is worked out from the same property, so its change is announced as well.
  QAccessibleEvent description(b, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&description);
}

void hideFromAssistiveTechnology(QWidget* w) { w->setProperty(kHiddenProperty, true); }

bool hiddenFromAssistiveTechnology(const QObject* o) { return o && o->property(kHiddenProperty).toBool(); }

}  // namespace ui
