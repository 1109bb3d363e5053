/*
 * Declares the main explanation viewer: a ViewerWindow with print and back buttons and a
 * link-colour swatch, whose grabbed image is kept until a change or resize event clears it.
 */
#pragma once
#include <QImage>
#include <QPushButton>
#include <QTextEdit>

#include "explain/ui/viewerwindow.h"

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
  QTextEdit* swatch_;
  QImage swatchImage_;
};
