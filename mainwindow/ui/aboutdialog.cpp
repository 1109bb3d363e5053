/*
 * Builds the version window as a fixed-size, non-modal dialog with a grey background, placed and
 * sized in twips converted through ui::px. From top to bottom it holds the application icon, the
 * application title in large blue type, the version line, a two-line instruction and an OK button.
 * paintEvent draws an etched separator above the OK button after the dialog's own painting.
 */
#include "mainwindow/ui/aboutdialog.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "platform/drawsurface.h"
#include "platform/services.h"
#include "platform/ui/fonts.h"
#include "platform/ui/widgets.h"
#include "version.h"

QString AboutDialog::versionText() {
  // Major, minor and revision as plain decimal numbers.
  return QStringLiteral("ﾊﾞｰｼﾞｮﾝ %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionPatch);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  // The title is the application's name followed by the suffix shown.
  setWindowTitle(kApplicationTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // With a fixed size the window cannot be resized, and MSWindowsFixedSizeDialogHint asks Windows
  // for a thin fixed border to match.
  setFixedSize(ui::px(5730), ui::px(3555));
  move(ui::px(2340), ui::px(1935));
  setModal(false);
  ui::setBackground(this, rgb::kGrey);
  setFont(ui::windowFont());

  auto* icon = new QLabel(this);
  icon->setGeometry(ui::rect(240, 240, 540, 540));
  // The icon is the application's window icon, drawn at the label's size so it fills the label.
  icon->setPixmap(QApplication::windowIcon().pixmap(ui::px(540)));
  auto* title = new QLabel(kApplicationTitle, this);
  title->setObjectName(QStringLiteral("lblTitle"));
  title->setGeometry(ui::rect(1050, 240, 3885, 480));
  title->setAlignment(Qt::AlignCenter);
  title->setFont(ui::font(ui::kPMincho, 15.75, true));
  ui::setTextColour(title, rgb::kBlue);
  // The version line is built by versionText, so the dialog and any other caller show the same
  // text.
  auto* version = new QLabel(versionText(), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  version->setGeometry(ui::rect(1050, 840, 3885, 225));
  version->setAlignment(Qt::AlignCenter);
  auto* description =
      new QLabel(kApplicationTitle + QStringLiteral("です。\n\n各自ノートに計算して、答えてください。"), this);
  description->setObjectName(QStringLiteral("lblDescription"));
  description->setGeometry(ui::rect(1080, 1380, 3885, 630));
  description->setAlignment(Qt::AlignCenter);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(ui::rect(4260, 2625, 1310, 345));
  ok->setDefault(true);  // Enter presses it; Esc rejects the dialog, which closes it too
  // OK accepts the dialog, which closes it.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  // The etched separator: a grey line with a white one just below it.
  QPainter p(this);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  // The grey line is 1 pixel wide; the white line below it is 2 pixels wide and starts 15 twips
  // lower and further right, which gives the etched look.
  p.drawLine(ui::px(90), ui::px(2445), ui::px(5654), ui::px(2445));
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(ui::px(105), ui::px(2460), ui::px(5654), ui::px(2460));
}
