/*
 * Shows a fixed-size window while work files are copied: openProgress shows and centres it,
 * setPercent moves the bar and the percentage label together, and closeProgress hides it. The
 * window is built once in the constructor and reused between these calls. The bar only keeps the
 * last percent it was given and reads it when it repaints.
 */
#include "startup/ui/savingdialog.h"

#include <QPainter>

#include "platform/drawsurface.h"
#include "platform/ui/fonts.h"
#include "platform/ui/widgets.h"

// A white box filled from the left in dark teal, 100 units wide.
class SavingDialog::Bar : public QWidget {
 public:
  using QWidget::QWidget;
  int percent = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The teal width is width × percent / 100 in floating point: at 40 on a 300-pixel bar, 120
    // pixels are teal and the other 180 stay white.
    p.fillRect(QRectF(0, 0, width() * percent / 100.0, height()), ui::colour(rgb::kDarkTeal));
  }
};

SavingDialog::SavingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDataLSave"));
  setWindowTitle(QStringLiteral(" 中２数学"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  setFixedSize(ui::px(7290), ui::px(3150));
  ui::setBackground(this, rgb::kGrey);
  const QFont f = ui::largeFont();
  auto* first = new QLabel(QStringLiteral("データーをフロッピーデイスクにコピーしてます。"), this);
  first->setFont(f);
  ui::setTextColour(first, rgb::kBlue);
  first->move(ui::px(540), ui::px(540));
  first->adjustSize();
  auto* second = new QLabel(QStringLiteral("しばらくお待ちください。"), this);
  second->setFont(f);
  ui::setTextColour(second, rgb::kBlue);
  second->move(ui::px(1920), ui::px(1080));
  second->adjustSize();
  bar_ = new Bar(this);
  bar_->setObjectName(QStringLiteral("Picture1"));
  bar_->setGeometry(ui::rect(600, 1860, 4635, 315));
  percentLabel_ = new QLabel(QStringLiteral("0 %"), this);
  percentLabel_->setObjectName(QStringLiteral("Label3"));
  percentLabel_->setGeometry(ui::rect(5340, 1860, 1095, 315));
  percentLabel_->setAlignment(Qt::AlignCenter);
  percentLabel_->setFrameShape(QFrame::Box);
  percentLabel_->setFont(f);
  ui::centreOnScreen(this);
}

void SavingDialog::openProgress() {
  show();
  // The window is centred again at each opening, not only when it is built.
  ui::centreOnScreen(this);
}

void SavingDialog::setPercent(int percent) {
  bar_->percent = percent;
  percentLabel_->setText(QStringLiteral("%1 %").arg(percent));
  // The value is stored before update(), so the repaint it schedules draws the new fill.
  bar_->update();
}

void SavingDialog::closeProgress() { hide(); }
