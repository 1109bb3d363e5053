#include "explain/ui/linkviewer.h"

#include <QCloseEvent>

#include "explain/ui/explanationviewers.h"
#include "platform/drawsurface.h"
#include "platform/ui/widgets.h"

LinkViewer::LinkViewer(ExplanationViewers& viewers, ExplainServices& services)
    : ViewerWindow(viewers, services, QStringLiteral("frmRtf2"), false, QSize(9000, 8415), QRect(0, 0, 8860, 675),
                   QRect(0, 720, 8865, 7515)) {
  print_ = stripButton(QStringLiteral("Command1"), QStringLiteral("印刷"), 60, 60, 1455, 495);
  end_ = stripButton(QStringLiteral("Command3"), QStringLiteral("表示終了"), 4860, 60, 1935, 495);
  backOne_ = stripButton(QStringLiteral("Command2"), QStringLiteral("一つもどる"), 6840, 60, 1935, 495);
  printButtonTimer_.setObjectName(QStringLiteral("Timer1"));
  connect(&printButtonTimer_, &QTimer::timeout, this, [this] {
    ui::setBackground(print_, rgb::kGrey);
    ui::setBackground(backOne_, rgb::kGrey);
    printButtonTimer_.stop();
  });
  connect(print_, &QPushButton::clicked, this, [this] {
    ui::setBackground(print_, rgb::kLightYellow);
    ui::setBackground(backOne_, rgb::kGrey);
    s_.hooks.processEvents();
    printButtonTimer_.start(3000);
    viewers_.printDocument(view_);
  });
  connect(backOne_, &QPushButton::clicked, this, [this] {
    ui::setBackground(backOne_, rgb::kLightYellow);
    ui::setBackground(print_, rgb::kGrey);
    s_.hooks.processEvents();
    close();
  });
  connect(end_, &QPushButton::clicked, this, [this] { viewers_.CloseLinkedViewers(); });
  escapeButton_ = backOne_;
}

void LinkViewer::closeEvent(QCloseEvent* e) {
  if (isActiveWindow()) viewers_.activateBelow(this);
  ViewerWindow::closeEvent(e);
}
