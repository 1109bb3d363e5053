/*
 * Builds a frameless, fixed-size light-green splash with the application icon and four lines of
 * text, showing the wait cursor. Nothing happens on its own until startSplashTimer starts a
 * one-second repeating timer. Each timeout calls the handed-in openMainWindow and turns the cursor
 * back to an arrow. Nothing here stops the timer or makes it single-shot; timer() hands the QTimer
 * itself to callers.
 */
#include "startup/ui/splashwindow.h"

#include <QApplication>
#include <QLabel>

#include "platform/drawsurface.h"
#include "platform/services.h"
#include "platform/ui/fonts.h"
#include "platform/ui/widgets.h"

SplashWindow::SplashWindow(std::function<void()> openMainWindow)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool), openMainWindow_(std::move(openMainWindow)) {
  setObjectName(QStringLiteral("frmFirst"));
  setWindowTitle(kApplicationTitle);
  setFixedSize(ui::px(7830), ui::px(4335));
  ui::setBackground(this, 0x80FF80);
  setCursor(Qt::WaitCursor);

  auto* icon = new QLabel(this);
  icon->setGeometry(ui::rect(600, 600, 480, 480));
  icon->setPixmap(QApplication::windowIcon().pixmap(ui::px(480)));
  // A width of 0 sizes the label to its text; any other width gives it that fixed box, inside
  // which a centred line is aligned.
  auto line = [this](const QString& text, int x, int y, int w, int h, double pt, quint32 colour, bool centred) {
    auto* l = new QLabel(text, this);
    l->setFont(ui::font(ui::kPMincho, pt, true));
    ui::setTextColour(l, colour);
    l->move(ui::px(x), ui::px(y));
    if (w > 0) {
      l->resize(ui::px(w), ui::px(h));
    } else {
      l->adjustSize();
    }
    if (centred) l->setAlignment(Qt::AlignCenter);
    return l;
  };
  line(QStringLiteral("中学２年　数学"), 1500, 720, 0, 0, 20.25, rgb::kBlack, false);
  QLabel* title = line(kApplicationTitle, 360, 1620, 6960, 720, 35.25, rgb::kBlue, true);
  title->setObjectName(QStringLiteral("Label2"));
  line(QStringLiteral("制作　Brindlewick"), 2340, 2880, 0, 0, 21.75, rgb::kBlue, false);
  line(QStringLiteral("（ＫＷＯソフト）"), 3600, 3360, 3075, 315, 18, rgb::kBlue, true);
  ui::centreOnScreen(this);

  timer_.setObjectName(QStringLiteral("Timer1"));
  timer_.setInterval(1000);
  // A missing callback is skipped, so the ticks then only reset the cursor.
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (openMainWindow_) openMainWindow_();
    setCursor(Qt::ArrowCursor);
  });
}

void SplashWindow::startSplashTimer() {
  // The wait cursor is set again because an earlier tick may have turned it into an arrow.
  setCursor(Qt::WaitCursor);
  timer_.start();
}
