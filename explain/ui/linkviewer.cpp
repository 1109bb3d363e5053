/*
 * Shows a linked document in a window of the viewer stack, with print, back and close-all buttons
 * in its strip. Printing lights the print lamp, starts a timer that puts the lamps out after
 * kPrintLampMs, and sends the view to the shared viewers to print. "一つもどる" closes this window
 * alone, and "表示終了" asks the shared viewers to close every linked viewer. When an active viewer
 * closes, the keyboard moves down the stack.
 */
#include "explain/ui/linkviewer.h"

#include <QCloseEvent>

#include "explain/ui/explanationviewers.h"
#include "platform/drawsurface.h"
#include "platform/ui/widgets.h"

namespace {
// How long "印刷" stays lit after a print is sent.
constexpr int kPrintLampMs = 3000;
}  // namespace

LinkViewer::LinkViewer(ExplanationViewers& viewers, ExplainServices& services)
    : ViewerWindow(viewers, services, QStringLiteral("frmRtf2"), false, QSize(9000, 8415), QRect(0, 0, 8860, 675),
                   QRect(0, 720, 8865, 7515)) {
  print_ = stripButton(QStringLiteral("Command1"), QStringLiteral("印刷"), 60, 60, 1455, 495);
  end_ = stripButton(QStringLiteral("Command3"), QStringLiteral("表示終了"), 4860, 60, 1935, 495);
  back_ = stripButton(QStringLiteral("Command2"), QStringLiteral("一つもどる"), 6840, 60, 1935, 495);
  printButtonTimer_.setObjectName(QStringLiteral("Timer1"));
  connect(&printButtonTimer_, &QTimer::timeout, this, [this] {
    light({});
    printButtonTimer_.stop();
  });
  connect(print_, &QPushButton::clicked, this, [this] {
    light({.print = true});
    s_.hooks.processEvents();
    // The lamp is started before printing, so the timer puts it out a fixed time after the print
    // was sent.
    printButtonTimer_.start(kPrintLampMs);
    viewers_.printDocument(view_);
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    light({.back = true});
    s_.hooks.processEvents();
    close();
  });
  connect(end_, &QPushButton::clicked, this, [this] { viewers_.CloseLinkedViewers(); });
  // The back button is set as the Esc button.
  escapeButton_ = back_;
}

void LinkViewer::closeEvent(QCloseEvent* e) {
  // Only the active window hands the keyboard on; closing a background viewer leaves the focus
  // where it is.
  if (isActiveWindow()) viewers_.activateBelow(this);
  ViewerWindow::closeEvent(e);
}
