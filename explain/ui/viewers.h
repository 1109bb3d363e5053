#pragma once
#include <QImage>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "explain/ui/explainservices.h"
class ExplanationViewers;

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

// What both viewer windows share: a dark strip of buttons at the top, the
// document view below it, and the layout that follows the window's size
// (only in its normal state), with the view's pointer and clicks handed to
// the link mechanism.
class ViewerWindow : public QWidget {
  Q_OBJECT
 public:
  RichTextView* view() const { return view_; }
  // Places the window so that its frame, title bar included, covers the
  // rectangle (logical pixels).  The frame's thickness is known only once
  // the window is shown, so it is placed again then if it differs.
  void placeFrame(const QRect& frame);

 protected:
  // Sizes and places in twips: window, strip, view.
  ViewerWindow(ExplanationViewers& viewers, ExplainServices& services, const QString& name, bool isMain, QSize window,
               QRect strip, QRect view);
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  QPushButton* stripButton(const QString& name, const QString& caption, int x, int y, int w, int h);

  ExplanationViewers& viewers_;
  ExplainServices& s_;
  QWidget* strip_;
  RichTextView* view_;

 private:
  QRect frame_;       // where placeFrame put the frame
  QMargins margins_;  // the frame's thickness it assumed
};

// The main explanation viewer.
class ExplanationViewer : public ViewerWindow {
  Q_OBJECT
 public:
  ExplanationViewer(ExplanationViewers& viewers, ExplainServices& services);
  QWidget* swatch() const { return swatch_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* backButton() const { return back_; }
  // The swatch as drawn, kept until the window changes.
  const QImage& swatchImage();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QPushButton* print_;
  QPushButton* back_;
  QTextEdit* swatch_;
  QImage swatchImage_;
};

// A link viewer: they stack at one place, the newest on top.
class LinkViewer : public ViewerWindow {
  Q_OBJECT
 public:
  LinkViewer(ExplanationViewers& viewers, ExplainServices& services);
  QPushButton* printButton() const { return print_; }
  QPushButton* backOneButton() const { return backOne_; }
  QPushButton* endButton() const { return end_; }
  QTimer* timer() { return &printButtonTimer_; }

 private:
  QPushButton* print_;
  QPushButton* end_;
  QPushButton* backOne_;
  QTimer printButtonTimer_;
};

// The viewers' shared state and the link mechanism.
class ExplanationViewers : public QObject {
  Q_OBJECT
 public:
  explicit ExplanationViewers(ExplainServices& services);
  ~ExplanationViewers() override;

  QString RequestedDocument;
  QString LastShownDocument;
  int LinkColour = 0;
  bool LoadingDocument = false;
  int LinkChainCount = 0;
  QList<QPointer<LinkViewer>> LinkedViewers;
  int LinkedViewerCount = 0;

  void ShowExplanation();
  void CloseLinkedViewers();
  ExplanationViewer* mainViewer() const { return main_; }
  LinkViewer* baseViewer() const { return base_; }
  // The link viewer on top of the stack (the newest still open), or the base one.
  LinkViewer* topViewer() const;

  void pointerMoved(RichTextView* view, QPoint pos, bool inMain);
  void buttonReleased(RichTextView* view, bool inMain);
  void followFromMain(const QString& path);
  void followFromLinked(const QString& path);
  void printDocument(RichTextView* view);

  static const QString kLimitMessage;

 private:
  void place(ViewerWindow* w, int leftTwips, int topTwips, int widthTwips, int heightFromScreenTwips);
  void loadInto(RichTextView* view, const QString& path);
  ExplainServices& s_;
  QPointer<ExplanationViewer> main_;
  QPointer<LinkViewer> base_;
};
