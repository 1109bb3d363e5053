#pragma once
#include <QImage>
#include <QList>
#include <QTextEdit>
#include <QUrl>
#include <utility>

// The read-only document view of the viewers.  It keeps an image of what
// it shows, refreshed only when the view changes, for the link pointer's
// pixel probes.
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

 signals:
  void pointerMoved(QPoint pos);
  void buttonReleased();

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  QImage image_;
  bool dirty_ = true;
  QString path_;  // the file shown
};
