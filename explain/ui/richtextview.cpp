/*
 * Shows an RTF document read-only and makes its link words reachable by pointer, keyboard and
 * screen reader. A grab of the viewport is cached in image_ and taken again only after dirty_ is
 * set. Link word ranges are cached until the contents change. Tab and Shift+Tab select link words
 * one by one. Enter or followLinkWord puts the caret at the word's end and emits buttonReleased,
 * as a mouse release does.
 */
#include "explain/ui/richtextview.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

#include "explain/ui/richtextaccessible.h"
#include "platform/rtf/rtfreader.h"

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent) {
  installRichTextAccessibility();
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Moves arrive with no button held, so pointerMoved can update the cursor on hover.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::white);
  setPalette(p);
  // Any change to the text makes the cached image stale and drops the link word ranges, so
  // linkWords() finds them again from the new text.
  connect(document(), &QTextDocument::contentsChanged, this, [this] {
    dirty_ = true;
    linkWords_.reset();
  });
}

bool RichTextView::loadFile(const QString& path) {
  RtfOptions options;
  options.noAntialias = true;                    // link colours reach the screen exactly
  options.pictureDensity = devicePixelRatioF();  // metafiles sharp on a dense screen
  path_ = path;
  RtfResult r = readRtfFile(path, document(), options);
  moveCursor(QTextCursor::Start);
  dirty_ = true;
  return r.ok;
}

QList<std::pair<QUrl, QImage>> RichTextView::redrawPictures(double density) {
  QList<std::pair<QUrl, QImage>> replaced;
  QFile file(path_);
  if (path_.isEmpty() || !file.open(QIODevice::ReadOnly)) return replaced;
  const QByteArray data = file.readAll();
  // Metafiles and equations' fractions are what the reader draws itself.
  if (!data.contains("\\wmetafile") && !data.contains("fldinst")) return replaced;
  QTextDocument again;
  RtfOptions options;
  options.pictureDensity = density;
  readRtf(data, &again, options);
  // The reader names pictures and fractions in document order, so the names match.
  for (const char* kind : {"rtfpict%1", "rtfeq%1"}) {
    for (int i = 1;; ++i) {
      const QUrl name(QString::fromLatin1(kind).arg(i));
      const QVariant shown = document()->resource(QTextDocument::ImageResource, name);
      const QVariant sharp = again.resource(QTextDocument::ImageResource, name);
      if (!shown.isValid() || !sharp.isValid()) break;
      replaced.append({name, shown.value<QImage>()});
      document()->addResource(QTextDocument::ImageResource, name, sharp);
    }
  }
  return replaced;
}

void RichTextView::restorePictures(const QList<std::pair<QUrl, QImage>>& pictures) {
  for (const auto& [name, image] : pictures) document()->addResource(QTextDocument::ImageResource, name, image);
  if (!pictures.isEmpty()) viewport()->update();
}

const QImage& RichTextView::shownImage() {
  if (dirty_ || image_.isNull()) {
    image_ = viewport()->grab().toImage();
    dirty_ = false;
  }
  return image_;
}

void RichTextView::mouseMoveEvent(QMouseEvent* e) {
  QTextEdit::mouseMoveEvent(e);
  emit pointerMoved(e->position().toPoint());
}

void RichTextView::mouseReleaseEvent(QMouseEvent* e) {
  QTextEdit::mouseReleaseEvent(e);
  dirty_ = true;  // a selection changes what is drawn
  emit buttonReleased();
}

void RichTextView::resizeEvent(QResizeEvent* e) {
  QTextEdit::resizeEvent(e);
  dirty_ = true;
}

void RichTextView::scrollContentsBy(int dx, int dy) {
  QTextEdit::scrollContentsBy(dx, dy);
  dirty_ = true;
}

// Computed on first use after each change and kept until contentsChanged resets it; the returned
// reference lasts only until then.
const QList<TextRange>& RichTextView::linkWords() {
  if (!linkWords_) linkWords_ = linkWordRanges(DocumentColours(document()));
  return *linkWords_;
}

// Only a selection that exactly matches one word's range counts; a partial, wider or empty
// selection gives -1.
int RichTextView::markedLinkWord() {
  const QTextCursor c = textCursor();
  return linkWords().indexOf(TextRange{c.selectionStart(), c.selectionEnd()});
}

// Expects 0 <= i < linkWords().size(), which the callers check. The selection is anchored at the
// word's start and scrolled into view.
void RichTextView::markLinkWord(int i) {
  const TextRange& word = linkWords()[i];
  QTextCursor c(document());
  c.setPosition(word.start);
  c.setPosition(word.end, QTextCursor::KeepAnchor);
  setTextCursor(c);
  ensureCursorVisible();
  dirty_ = true;
}

void RichTextView::markLinkWordForKeyboard(int i) {
  if (i < 0 || i >= linkWords().size()) return;
  // OtherFocusReason keeps focusInEvent from marking the first or last word over the one asked
  // for.
  setFocus(Qt::OtherFocusReason);
  markLinkWord(i);
}

void RichTextView::followLinkWord(int i) {
  if (i < 0 || i >= linkWords().size()) return;
  markLinkWord(i);
  QTextCursor c = textCursor();
  c.setPosition(linkWords()[i].end);
  setTextCursor(c);
  emit buttonReleased();
}

void RichTextView::focusInEvent(QFocusEvent* e) {
  QTextEdit::focusInEvent(e);
  // Reached by Tab: the first link word; by Shift+Tab: the last.
  if (linkWords().isEmpty()) return;
  if (e->reason() == Qt::TabFocusReason)
    markLinkWord(0);
  else if (e->reason() == Qt::BacktabFocusReason)
    markLinkWord(linkWords().size() - 1);
}

// Returns true to keep focus while a next or previous word exists. With words at [10,15) and
// [40,48) and the caret at 20, Tab marks word 1 and Shift+Tab marks word 0. Tab from marked word 1
// finds no word, clears the selection and lets QTextEdit move focus on.
bool RichTextView::focusNextPrevChild(bool next) {
  if (hasFocus()) {
    const QList<TextRange>& words = linkWords();
    int target = -1;
    if (const int marked = markedLinkWord(); marked >= 0) {
      target = next ? marked + 1 : marked - 1;
    } else {
      // From the caret: the next word after it, or the last one before it.
      const QTextCursor c = textCursor();
      for (int i = 0; i < words.size() && target < 0; ++i)
        if (next && words[i].start >= c.selectionEnd()) target = i;
      for (int i = words.size() - 1; i >= 0 && target < 0 && !next; --i)
        if (words[i].end <= c.selectionStart()) target = i;
    }
    if (target >= 0 && target < words.size()) {
      markLinkWord(target);
      return true;
    }
    // Past the last word (or before the first): leave the view unmarked.
    QTextCursor c = textCursor();
    c.clearSelection();
    setTextCursor(c);
    dirty_ = true;
  }
  return QTextEdit::focusNextPrevChild(next);
}

void RichTextView::keyPressEvent(QKeyEvent* e) {
  // Both Return and the keypad Enter are consumed here and never reach QTextEdit; with no marked
  // word, the caret or selection stays as it is.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // As a click at the end of the marked word, or at the caret.
    if (const int marked = markedLinkWord(); marked >= 0) {
      QTextCursor c = textCursor();
      c.setPosition(linkWords()[marked].end);
      setTextCursor(c);
    }
    dirty_ = true;
    emit buttonReleased();
    return;
  }
  QTextEdit::keyPressEvent(e);
}
