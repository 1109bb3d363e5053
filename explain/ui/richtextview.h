#pragma once
#include <QImage>
#include <QList>
#include <QTextEdit>
#include <QUrl>
#include <optional>
#include <utility>

#include "explain/linkword.h"

// The read-only document view of the viewers.  It keeps an image of what
// it shows, refreshed only when the view changes, for the link pointer's
// pixel probes.  By keyboard, Tab and Shift+Tab step through the link
// words (each selected in turn) before leaving the view, and Enter on a
// link word follows it as a click there does.
class RichTextView : public QTextEdit {
  Q_OBJECT
 public:
  explicit RichTextView(QWidget* parent = nullptr);
  bool loadFile(const QString& path);
  const QImage& shownImage();  // the viewport as drawn
  int caretPosition() const { return textCursor().position(); }
  // Pictures the reader draws itself (metafiles) drawn again at another
  // density, for the printer; gives back the pictures they replace.
  QList<std::pair<QUrl, QImage>> redrawPictures(double density);
  void restorePictures(const QList<std::pair<QUrl, QImage>>& pictures);
  // The link words of the document, in reading order.
  const QList<TextRange>& linkWords();
  // Link word i selected, as Tab reaches it; followed, as Enter on it does
  // (for a screen reader's actions on the word).
  void markLinkWordForKeyboard(int i);
  void followLinkWord(int i);

 signals:
  void pointerMoved(QPoint pos);
  void buttonReleased();

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QImage image_;
  bool dirty_ = true;
  std::optional<QList<TextRange>> linkWords_;  // found again when the text changes
  // The link word the selection covers, or -1.
  int markedLinkWord();
  void markLinkWord(int i);
  QString path_;  // the file shown
};
