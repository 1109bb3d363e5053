/*
 * Builds the fixed-size modal window shown when every answer is right. It holds a red
 * congratulation line, a framed blue note about fuller materials, a default OK button that accepts
 * the dialog, and a small red credit line under it.
 */
#include "problems/ui/allcorrectdialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "platform/drawsurface.h"
#include "platform/ui/fonts.h"
#include "platform/ui/widgets.h"

AllCorrectDialog::AllCorrectDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMsg"));
  setWindowTitle(QStringLiteral("  全問正解"));
  // Only the title and close button are requested, and the fixed-size hint goes with setFixedSize,
  // so the user can neither resize nor minimise the window.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(ui::px(5520), ui::px(4560));
  setModal(true);
  ui::setBackground(this, 0xC0FFFF);
  move(ui::px(500), ui::px(500));

  auto* congratulation = new QLabel(QStringLiteral("全問正解です！ おめでとう。"), this);
  congratulation->setObjectName(QStringLiteral("Label1"));
  congratulation->setGeometry(ui::rect(780, 420, 4050, 315));
  congratulation->setFont(ui::font(ui::kPMincho, 15.75, true));
  ui::setTextColour(congratulation, rgb::kRed);
  // What a screen reader says as the window comes up.
  setAccessibleDescription(congratulation->text());

  auto* frame = new QGroupBox(QStringLiteral("ご案内"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setGeometry(ui::rect(240, 1080, 5055, 2295));
  frame->setFont(ui::font(ui::kPMincho, 12, true));
  ui::setTextColour(frame, rgb::kBlue);
  // The note is a child of the group box, so the geometry set below is relative to the frame and
  // not to the dialog.
  auto* info = new QLabel(QStringLiteral("もっとたくさんの問題と説明は、\n"
                                         "「教材のご案内.txt」に書いてある\n"
                                         "完全版の教材で学習できます。"),
                          frame);
  info->setGeometry(ui::px(240), ui::px(420), ui::px(4575), ui::px(1575));
  info->setFont(ui::font(ui::kPMincho, 12, true));
  ui::setTextColour(info, rgb::kBlue);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(ui::rect(1680, 3540, 1935, 495));
  ok->setFont(ui::font(ui::kPGothic, 12, true));
  ui::setBackground(ok, 0xC0FFFF);
  // As the default button, OK is pressed by Enter wherever the focus is inside the dialog.
  ok->setDefault(true);
  // accept() closes the dialog with the Accepted result, and so ends a modal exec().
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* maker = new QLabel(QStringLiteral("Brindlewick (KWOソフト)"), this);
  maker->move(ui::px(1500), ui::px(4140));
  maker->setFont(ui::font(ui::kPMincho, 9.75));
  ui::setTextColour(maker, rgb::kRed);
  // The credit label is only moved and never given a size, so adjustSize fits it to its text and
  // font.
  maker->adjustSize();
}
