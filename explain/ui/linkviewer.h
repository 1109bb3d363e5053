#pragma once
#include <QPushButton>
#include <QTimer>

#include "explain/ui/viewerwindow.h"

// A link viewer: they stack at one place, the newest on top.
class LinkViewer : public ViewerWindow {
  Q_OBJECT
 public:
  LinkViewer(ExplanationViewers& viewers, ExplainServices& services);
  QPushButton* printButton() const { return print_; }
  QPushButton* backOneButton() const { return back_; }
  QPushButton* endButton() const { return end_; }
  QTimer* timer() { return &printButtonTimer_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QPushButton* end_;
  QTimer printButtonTimer_;
};
