/*
 * Builds the frame shared by the viewer windows: a strip of buttons across the top and a rich-text
 * view filling the rest. The constructor makes both children and forwards the view's pointer moves
 * and button releases to the shared ExplanationViewers. placeFrame stores the frame rectangle and
 * the margins it assumed. showEvent checks once more after the window is shown, because the real
 * margins may only be known then. resizeEvent keeps the strip's height and stretches both children
 * to the window's width, while keyPressEvent maps a bare Esc to whichever button the subclass
 * chose.
 */
#include "explain/ui/viewerwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include "explain/ui/explanationviewers.h"
#include "platform/ui/fonts.h"
#include "platform/ui/widgets.h"

namespace {
constexpr quint32 kStripColour = rgb::kDarkTeal;

// The thickness of a window's frame: its own once shown, else that of a
// shown window with an ordinary frame (the window manager gives them all
// the same), else none.
QMargins frameMarginsOf(QWidget* w) {
  if (w->isVisible() && w->windowHandle()) return w->windowHandle()->frameMargins();
  // With no frame of its own yet, the window borrows one from the first other visible top-level
  // window that has a handle, is a plain Qt::Window and is not frameless.
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == w || !other->isVisible() || !other->windowHandle() || other->windowType() != Qt::Window ||
        (other->windowFlags() & Qt::FramelessWindowHint))
      continue;
    return other->windowHandle()->frameMargins();
  }
  // With no such window the margins are zero, so placeFrame makes the window's client area the
  // whole rectangle.
  return {};
}
}  // namespace

// Every size comes in twips and goes through ui::px or ui::rect, and resizeEvent later stretches
// the strip and view to the window's width.
ViewerWindow::ViewerWindow(ExplanationViewers& viewers, ExplainServices& services, const QString& name, bool isMain,
                           QSize window, QRect strip, QRect view)
    : QWidget(nullptr, Qt::Window), viewers_(viewers), s_(services) {
  setObjectName(name);
  setWindowTitle(QStringLiteral(" 説明"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(ui::windowFont());
  resize(ui::px(window.width()), ui::px(window.height()));
  strip_ = new QWidget(this);
  strip_->setObjectName(QStringLiteral("Picture1"));
  strip_->setGeometry(ui::rect(strip.x(), strip.y(), strip.width(), strip.height()));
  ui::setBackground(strip_, kStripColour);
  view_ = new RichTextView(this);
  view_->setObjectName(QStringLiteral("RichTextBox1"));
  view_->setAccessibleName(QStringLiteral("説明の本文"));
  view_->verticalScrollBar()->setAccessibleName(QStringLiteral("説明の縦スクロール"));
  view_->horizontalScrollBar()->setAccessibleName(QStringLiteral("説明の横スクロール"));
  view_->setGeometry(ui::rect(view.x(), view.y(), view.width(), view.height()));
  // Each pointer move and release is passed on with this window's view and its isMain flag, and
  // using `this` as the context drops the connections when the window is deleted.
  connect(view_, &RichTextView::pointerMoved, this,
          [this, isMain](QPoint p) { viewers_.pointerMoved(view_, p, isMain); });
  connect(view_, &RichTextView::buttonReleased, this, [this, isMain] { viewers_.buttonReleased(view_, isMain); });
}

QPushButton* ViewerWindow::stripButton(const QString& name, const QString& caption, int x, int y, int w, int h) {
  QPushButton* b = ui::pushButton(strip_, name, caption, x, y, w, h, ui::kLargePt);
  b->setFocusPolicy(Qt::TabFocus);
  b->setAutoDefault(true);
  return b;
}

// Only a lamp whose state changed is redrawn; both lamps start out, so a first call with both
// false draws nothing.
void ViewerWindow::light(Lamps lamps) {
  if (lamps.print != shownLamps_.print) ui::showLamp(print_, lamps.print);
  if (lamps.back != shownLamps_.back) ui::showLamp(back_, lamps.back);
  shownLamps_ = lamps;
}

void ViewerWindow::placeFrame(const QRect& frame) {
  frame_ = frame;
  margins_ = frameMarginsOf(this);
  move(frame.topLeft());  // a top-level window moves by its frame
  // The client area is the frame less its margins; for example, a 800×600 frame with margins of 1,
  // 30, 1, 1 (left, top, right, bottom) gives 798×569.
  resize(frame.width() - margins_.left() - margins_.right(), frame.height() - margins_.top() - margins_.bottom());
}

void ViewerWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The window manager may frame the window only after it is shown.
  QTimer::singleShot(0, this, [this] {
    // This re-places the window only after placeFrame has been called, only if the real margins
    // differ from the assumed ones, and only while the window still sits where it was put, so a
    // move made since then is kept.
    if (!frame_.isNull() && frameMarginsOf(this) != margins_ && pos() == frame_.topLeft()) placeFrame(frame_);
  });
}

void ViewerWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Minimised and maximised states leave the layout untouched.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  strip_->setGeometry(0, 0, width(), strip_->height());
  // For example, with a window 600 tall and a strip 40 tall, the view starts at y 40 and is 560
  // tall.
  view_->setGeometry(0, strip_->height(), width(), height() - strip_->height());
}

void ViewerWindow::keyPressEvent(QKeyEvent* e) {
  // Only Esc with no modifier and a chosen escape button is taken; any other key, or Esc with
  // Shift or Ctrl, goes to QWidget's default handling.
  if (e->key() == Qt::Key_Escape && escapeButton_ && e->modifiers() == Qt::NoModifier) {
    escapeButton_->click();
    return;
  }
  QWidget::keyPressEvent(e);
}
