/*
 * Makes RichTextView readable to screen readers through Qt's accessibility.
 * installRichTextAccessibility installs, once, a factory that gives each RichTextView a
 * RichTextAccessible, which exposes the document's plain text, cursor and selection through the
 * text interface. Its children are the widget's own children followed by one LinkWordAccessible
 * for each of the view's link words; these are made on demand, registered with QAccessible and
 * known by id. A link word holds its parent and its index into linkWords(), and is valid only
 * while the parent lives and the index is in range. Its actions follow the link or mark it for the
 * keyboard.
 */
#include "explain/ui/richtextaccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "explain/ui/richtextview.h"

namespace {

class RichTextAccessible;

// One link word of the view, by its place in the document's link words.
class LinkWordAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The index counts into the view's linkWords(); if the document gets fewer links, the interface
  // becomes invalid rather than pointing elsewhere.
  LinkWordAccessible(RichTextAccessible* parent, int index) : parent_(parent), index_(index) {}

  bool isValid() const override;
  // A link word has no QObject of its own; everything it reports comes from the view.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Link; }
  QAccessible::State state() const override;
  // The action interface is the only extra interface offered.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  void doAction(const QString& name) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // Called by the parent's destructor, so view() returns nullptr and isValid() is false
  // afterwards.
  void detach() { parent_ = nullptr; }

 private:
  RichTextView* view() const;
  TextRange range() const;
  RichTextAccessible* parent_;
  int index_;
};

class RichTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  // Reports an editable-text role while state() marks it read-only, so the text interface is used
  // for reading.
  explicit RichTextAccessible(RichTextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}
  // The link words' interfaces stay with Qt's registry until the end of the
  // run (it owns them); without their view they are no longer valid.
  ~RichTextAccessible() override {
    for (QAccessible::Id id : linkIds_)
      if (auto* link = static_cast<LinkWordAccessible*>(QAccessible::accessibleInterface(id))) link->detach();
  }

  RichTextView* view() const { return static_cast<RichTextView*>(widget()); }
  int linkCount() const { return static_cast<int>(view()->linkWords().size()); }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.focusable = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The view's own children (its scroll bars) first, then the link words.
  int childCount() const override { return QAccessibleWidget::childCount() + linkCount(); }
  // For example, with two own children and three links, index 3 gives link(1) and index 5 gives
  // nullptr.
  QAccessibleInterface* child(int index) const override {
    const int own = QAccessibleWidget::childCount();
    if (index < own) return QAccessibleWidget::child(index);
    return index - own < linkCount() ? link(index - own) : nullptr;
  }
  // A link's position in linkIds_ is its index, because link() makes them in order; a link made
  // earlier whose index is now past linkCount() gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < linkIds_.size(); ++i)
      if (QAccessible::accessibleInterface(linkIds_[i]) == child)
        return static_cast<int>(i) < linkCount() ? QAccessibleWidget::childCount() + static_cast<int>(i) : -1;
    return QAccessibleWidget::indexOfChild(child);
  }
  // Links are tested first, so a point on a link word gives the link and not the view.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < linkCount(); ++i)
      if (QAccessibleInterface* l = link(i); l->rect().contains(x, y)) return l;
    return QAccessibleWidget::childAt(x, y);
  }

  // The document's text, as the view shows it.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    const QTextCursor c = view()->textCursor();
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && c.hasSelection()) {
      *startOffset = c.selectionStart();
      *endOffset = c.selectionEnd();
    }
  }
  int selectionCount() const override { return view()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int) override {
    QTextCursor c = view()->textCursor();
    c.clearSelection();
    view()->setTextCursor(c);
  }
  // The start becomes the anchor and the end the cursor position, both clamped into the document.
  void setSelection(int, int startOffset, int endOffset) override {
    QTextCursor c = view()->textCursor();
    c.setPosition(clampOffset(startOffset));
    c.setPosition(clampOffset(endOffset), QTextCursor::KeepAnchor);
    view()->setTextCursor(c);
  }
  int cursorPosition() const override { return view()->textCursor().position(); }
  void setCursorPosition(int position) override {
    QTextCursor c = view()->textCursor();
    c.setPosition(clampOffset(position));
    view()->setTextCursor(c);
  }
  QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }
  // A negative end means the end of the text. For example, with 10 characters, (3, −1) gives the
  // last 7; (8, 4) clamps the end up to 8 and gives an empty string.
  QString text(int startOffset, int endOffset) const override {
    const QString all = plain();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset =
        endOffset < 0 ? static_cast<int>(all.size()) : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(plain().size()); }
  QRect characterRect(int offset) const override {
    QTextCursor c(view()->document());
    c.setPosition(clampOffset(offset));
    QRect r = view()->cursorRect(c);
    // A cursor rect is only a line, so it is widened to at least the average character width.
    r.setWidth(std::max(r.width(), view()->fontMetrics().averageCharWidth()));
    return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  // A point outside the viewport gives −1, not the nearest offset.
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    if (!view()->viewport()->rect().contains(local)) return -1;
    return view()->cursorForPosition(local).position();
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    setSelection(0, startIndex, endIndex);
    view()->ensureCursorVisible();
  }
  // No attributes are reported: the range is the empty one at the offset.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

  // Makes and registers every missing interface up to the index, in order. For example, asking for
  // index 2 with none made yet creates links 0, 1 and 2; the ids live as long as this interface.
  QAccessibleInterface* link(int index) const {
    while (static_cast<int>(linkIds_.size()) <= index) {
      auto* l = new LinkWordAccessible(const_cast<RichTextAccessible*>(this), static_cast<int>(linkIds_.size()));
      linkIds_.push_back(QAccessible::registerAccessibleInterface(l));
    }
    return QAccessible::accessibleInterface(linkIds_[static_cast<std::size_t>(index)]);
  }

 private:
  QString plain() const { return view()->document()->toPlainText(); }
  // characterCount() counts the final paragraph separator, so the last valid offset is one less;
  // an empty document gives a count of 1, so the only offset is 0.
  int clampOffset(int offset) const {
    return std::clamp(offset, 0, std::max(0, view()->document()->characterCount() - 1));
  }
  mutable std::vector<QAccessible::Id> linkIds_;  // made as they are asked for, kept while the view lives
};

RichTextView* LinkWordAccessible::view() const { return parent_ ? parent_->view() : nullptr; }

bool LinkWordAccessible::isValid() const { return view() && index_ < parent_->linkCount(); }

// An invalid link word gives a default TextRange.
TextRange LinkWordAccessible::range() const { return isValid() ? view()->linkWords()[index_] : TextRange{}; }

QWindow* LinkWordAccessible::window() const { return parent_ ? parent_->window() : nullptr; }

QAccessibleInterface* LinkWordAccessible::parent() const { return parent_; }

// The name is the link word's text, cut from the plain text by its range; the description wraps
// that word in a fixed phrase.
QString LinkWordAccessible::text(QAccessible::Text t) const {
  if (!isValid()) return {};
  const TextRange r = range();
  const QString word = view()->document()->toPlainText().mid(r.start, r.end - r.start);
  switch (t) {
    case QAccessible::Name: return word;
    case QAccessible::Description: return QStringLiteral("「%1」の説明へのリンク").arg(word);
    default: return {};
  }
}

// Bounds the cursor rects at the word's start and end; a word broken over two lines gives the box
// around both.
QRect LinkWordAccessible::rect() const {
  if (!isValid()) return {};
  const TextRange r = range();
  QTextCursor c(view()->document());
  c.setPosition(r.start);
  QRect area = view()->cursorRect(c);
  c.setPosition(r.end);
  area = area.united(view()->cursorRect(c));
  return QRect(view()->viewport()->mapToGlobal(area.topLeft()), area.size());
}

// An invalid link word reports only the invalid flag.
QAccessible::State LinkWordAccessible::state() const {
  QAccessible::State s;
  if (!isValid()) {
    s.invalid = true;
    return s;
  }
  s.focusable = true;
  s.linked = true;
  s.readOnly = true;
  const TextRange r = range();
  const QTextCursor c = view()->textCursor();
  // Focused means the view has the keyboard and its selection covers exactly this word.
  s.focused = view()->hasFocus() && c.selectionStart() == r.start && c.selectionEnd() == r.end;
  // Hidden when the view is hidden or the word's rect lies outside the viewport after scrolling.
  s.invisible = !view()->isVisible() || !view()->viewport()->rect().intersects(
                                            QRect(view()->viewport()->mapFromGlobal(rect().topLeft()), rect().size()));
  return s;
}

// Names other than the two actions do nothing.
void LinkWordAccessible::doAction(const QString& name) {
  if (!isValid()) return;
  if (name == pressAction())
    view()->followLinkWord(index_);
  else if (name == setFocusAction())
    view()->markLinkWordForKeyboard(index_);
}

// Objects of other class names get nullptr, so Qt uses whatever other interface it has for them.
QAccessibleInterface* factory(const QString& className, QObject* object) {
  if (className != QLatin1String("RichTextView")) return nullptr;
  return new RichTextAccessible(static_cast<RichTextView*>(object));
}

}  // namespace

void installRichTextAccessibility() {
  // The static flag makes repeated calls install the factory only once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(factory);
}
