#pragma once
#include <QMargins>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include "explain/ui/explainservices.h"
#include "explain/ui/richtextview.h"

class ExplanationViewers;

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
  void keyPressEvent(QKeyEvent* e) override;
  // A strip button: Tab reaches it and Enter presses it, while a click
  // leaves the keyboard in the document.
  QPushButton* stripButton(const QString& name, const QString& caption, int x, int y, int w, int h);

  ExplanationViewers& viewers_;
  ExplainServices& s_;
  QWidget* strip_;
  RichTextView* view_;
  QPushButton* escapeButton_ = nullptr;  // the button Esc presses

  // The strip's two lamps: "印刷" from its click until the print is sent
  // (a link viewer's a while longer), the way back from its click until the
  // window closes.
  struct Lamps {
    bool print = false;
    bool back = false;
    bool operator==(const Lamps&) const = default;
  };
  void light(Lamps lamps);
  QPushButton* print_ = nullptr;
  QPushButton* back_ = nullptr;

 private:
  QRect frame_;       // where placeFrame put the frame
  QMargins margins_;  // the frame's thickness it assumed
  Lamps shownLamps_;
};
