#include "startup/ui/studentnumberdialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/drawsurface.h"
#include "platform/ui/fonts.h"
#include "platform/ui/widgets.h"
#include "startup/messages.h"

StudentNumberDialog::StudentNumberDialog(MessageService& messages, ProgramEnd& end, QWidget* parent,
                                         std::function<QString(const QString&)> take)
    : QDialog(parent), messages_(messages), end_(end), take_(std::move(take)) {
  setObjectName(QStringLiteral("frmUsName"));
  setWindowTitle(QStringLiteral("   ユーザ名"));
  setFixedSize(ui::px(5880), ui::px(2700));
  setModal(true);
  setFont(ui::windowFont());

  auto* prompt =
      new QLabel(QStringLiteral("あなたを特定するための番号（生徒番号など何でもよい）を入れてください"), this);
  prompt->setGeometry(ui::rect(240, 240, 5370, 450));
  prompt->setWordWrap(true);
  prompt->setFont(ui::font(ui::kPMincho, 11.25));
  ui::setTextColour(prompt, rgb::kBlue);
  auto* warning = new QLabel(QStringLiteral("注意：２度目以降は、同じ番号を使い続けてください。"), this);
  warning->setGeometry(ui::rect(240, 780, 5475, 225));
  warning->setFont(ui::font(ui::kPMincho, 11.25));
  ui::setTextColour(warning, rgb::kRed);

  numberBox_ = new QLineEdit(this);
  numberBox_->setObjectName(QStringLiteral("Text1"));
  numberBox_->setGeometry(ui::rect(1260, 1200, 3495, 495));
  numberBox_->setMaxLength(50);
  numberBox_->setFont(ui::largeFont(ui::kPGothic));
  connect(numberBox_, &QLineEdit::textChanged, this, [this](const QString& t) { number_ = t; });
  prompt->setBuddy(numberBox_);  // a screen reader names the box by the prompt

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(ui::rect(1140, 1980, 1515, 495));
  ok->setFont(ui::largeFont());
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &StudentNumberDialog::pressOk);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  cancel->setGeometry(ui::rect(3060, 1980, 1755, 495));
  cancel->setFont(ui::font(ui::kPMincho, 12, true));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &StudentNumberDialog::pressCancel);
  ui::centreOnScreen(this);
}

bool StudentNumberDialog::acceptable() {
  QString problem = Storage::studentNumberProblem(number_);
  if (problem.isEmpty()) return true;
  messages_.show(problem, MsgButtons::Ok, MsgIcon::Warning);
  numberBox_->setFocus();
  return false;
}

void StudentNumberDialog::pressOk() {
  number_ = Storage::normalStudentNumber(numberBox_->text());
  if (number_.isEmpty()) {
    messages_.show(startupmsg::kNoStudentNumber, MsgButtons::Ok, MsgIcon::Warning);
    numberBox_->setFocus();
    return;
  }
  // The number names the student's folder: it must stay one folder level.
  if (!acceptable()) return;
  // Open in another running copy (here or on another computer): asked again.
  const QString refused = take_ ? take_(number_) : QString();
  if (!refused.isEmpty()) {
    messages_.show(refused, MsgButtons::Ok, MsgIcon::Warning);
    numberBox_->setFocus();
    return;
  }
  accept();
}

void StudentNumberDialog::pressCancel() {
  number_.clear();
  hide();
  end_.endNow();
}

void StudentNumberDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter presses the button that has the focus; from the box it is OK.
    if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
      b->click();
    else
      pressOk();
    return;
  }
  if (e->key() == Qt::Key_Escape) return;  // only the buttons leave the window
  QDialog::keyPressEvent(e);
}

void StudentNumberDialog::closeEvent(QCloseEvent* e) {
  // Closed by its title bar: the number stays as typed, but an unusable
  // one keeps the window open.
  if (!number_.isEmpty() && !acceptable()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}
