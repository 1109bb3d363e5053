/*
 * Supplies the accessible interface for answer field widgets through a Qt accessibility factory.
 * Each interface finds its field's index by comparing its widget with the problem page's fields.
 * On the page it takes the name, the spoken value and the description from the page. Anywhere else
 * the index is -1: the value comes from the kSpokenAnswer property, and the other texts from the
 * widget. The text interface exposes that spoken value as read-only text with no selection and the
 * cursor at its end.
 */
#include "problems/ui/answerfieldaccessible.h"

#include <QAccessibleWidget>

#include "problems/ui/problempage.h"

namespace {

class AnswerFieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  AnswerFieldAccessible(FieldSurface* field, ProblemPage* page)
      : QAccessibleWidget(field, QAccessible::EditableText), page_(page) {}

  QString text(QAccessible::Text t) const override {
    const int i = index();
    // A field elsewhere (the practice window) is named and described through
    // the widget; its answer as read aloud is kept on the widget by its window.
    if (i < 0)
      return t == QAccessible::Value ? widget()->property(kSpokenAnswer).toString() : QAccessibleWidget::text(t);
    switch (t) {
      case QAccessible::Name: return page_->fieldName(i);
      case QAccessible::Value: return page_->fieldReading(i);
      case QAccessible::Description: return page_->fieldDescription(i);
      default: return QAccessibleWidget::text(t);
    }
  }
  // Marking the field editable and focusable lets screen readers treat the custom-drawn surface as
  // an edit box.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.focusable = true;
    return s;
  }
  // Returning the text interface here is what lets assistive tools call the offset-based text
  // methods below.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The text is the spoken answer; the caret stands at its end, where the
  // student types, and nothing is selected.
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return characterCount(); }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString all = spoken();
    // Offsets are clamped to the spoken text, and an end below zero means "to the end". For "x+1",
    // text(1, -1) gives "+1", and text(5, 2) clamps both ends to 3 and gives "".
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset =
        endOffset < 0 ? static_cast<int>(all.size()) : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(spoken().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  // The search runs over the page's kFields fields on each call. A page that is gone or was never
  // a ProblemPage leaves page_ null, which gives -1.
  int index() const {
    if (!page_) return -1;
    for (int i = 0; i < ProblemPage::kFields; ++i)
      if (page_->field(i) == widget()) return i;
    return -1;
  }
  QString spoken() const { return text(QAccessible::Value); }

  QPointer<ProblemPage> page_;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
  // Qt tries the factory with each class name up an object's hierarchy, so AnswerField widgets
  // arrive here under the name FieldSurface.
  if (className != QLatin1String("FieldSurface")) return nullptr;
  auto* field = static_cast<FieldSurface*>(object);
  // qobject_cast yields null when the field's parent is not a ProblemPage, which sends every text
  // query through the -1 branch.
  return new AnswerFieldAccessible(field, qobject_cast<ProblemPage*>(field->parentWidget()));
}

}  // namespace

void installAnswerFieldAccessibility() { QAccessible::installFactory(factory); }
