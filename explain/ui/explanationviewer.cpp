/*
 * Builds the main explanation viewer on ViewerWindow, with print and back buttons on the strip and
 * a swatch in the link colour. The viewers sample the swatch's drawn image to learn which colour
 * links appear in on this display. Closing the viewer closes the linked viewers and hands the
 * focus back to the page.
 */
#include "explain/ui/explanationviewer.h"

#include <QCloseEvent>

#include "explain/ui/explanationviewers.h"
#include "platform/drawsurface.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/widgets.h"

ExplanationViewer::ExplanationViewer(ExplanationViewers& viewers, ExplainServices& services)
    : ViewerWindow(viewers, services, QStringLiteral("frmRtf1"), true, QSize(9015, 8325), QRect(0, 60, 8835, 615),
                   QRect(0, 720, 8835, 6315)) {
  print_ = stripButton(QStringLiteral("Command1"), QStringLiteral("印刷"), 4800, 60, 1575, 435);
  back_ = stripButton(QStringLiteral("Command2"), QStringLiteral("もどる"), 6480, 60, 1575, 435);
  swatch_ = new QTextEdit(strip_);
  swatch_->setObjectName(QStringLiteral("RichTextBox2"));
  swatch_->setGeometry(ui::rect(8100, 60, 615, 435));
  swatch_->setReadOnly(true);
  swatch_->setFocusPolicy(Qt::NoFocus);  // a sample of the link colour, nothing to reach
  swatch_->setFrameShape(QFrame::NoFrame);
  swatch_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  swatch_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette sp = swatch_->palette();
  sp.setColor(QPalette::Base, QColor(128, 0, 0));
  swatch_->setPalette(sp);
  swatch_->setToolTip(QStringLiteral("パソコン動作自動設定の窓です。"));
  swatch_->viewport()->installEventFilter(this);
  ui::hideFromAssistiveTechnology(swatch_);  // a colour sample, nothing to read or use
  connect(print_, &QPushButton::clicked, this, [this] {
    light({.print = true});
    // Events are processed so the lit state is drawn before printing holds the window; light({})
    // clears it afterwards.
    s_.hooks.processEvents();
    viewers_.printDocument(view_);
    light({});
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    light({.back = true});
    s_.hooks.processEvents();
    close();
  });
  escapeButton_ = back_;
  // A new main viewer starts with no linked viewers counted.
  viewers_.LinkedViewerCount = 0;
}

bool ExplanationViewer::eventFilter(QObject* o, QEvent* e) {
  // Presses and double-clicks on the swatch are swallowed, and the focus moves to the document
  // view if it is visible.
  if (o == swatch_->viewport() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
    if (view_->isVisible()) view_->setFocus();
    return true;
  }
  return QWidget::eventFilter(o, e);
}

const QImage& ExplanationViewer::swatchImage() {
  // The image is grabbed only when needed, since every change or resize event clears it.
  if (swatchImage_.isNull()) swatchImage_ = swatch_->grab().toImage();
  return swatchImage_;
}

void ExplanationViewer::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  swatchImage_ = QImage();  // palette, screen or state changed: sample again
}

void ExplanationViewer::resizeEvent(QResizeEvent* e) {
  ViewerWindow::resizeEvent(e);
  swatchImage_ = QImage();
}

void ExplanationViewer::closeEvent(QCloseEvent* e) {
  // Linked viewers and the base viewer close with the main viewer, before the focus returns to the
  // page.
  viewers_.CloseLinkedViewers();
  QWidget::closeEvent(e);
  s_.returnFocusToPage();
  s_.hooks.processEvents();
}
