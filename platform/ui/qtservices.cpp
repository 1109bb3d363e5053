#include "platform/ui/qtservices.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <cstdlib>

namespace {
// The boxes open now, the innermost last.
QList<QPointer<QMessageBox>>& openBoxes() {
  static QList<QPointer<QMessageBox>> boxes;
  return boxes;
}
constexpr int kClosedUnanswered = -2;
}  // namespace

void QtMessageService::closeOpenBoxes() {
  const QList<QPointer<QMessageBox>> boxes = openBoxes();
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
    if (*it) (*it)->done(kClosedUnanswered);
}

MsgAnswer QtMessageService::show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
  QMessageBox box;
  box.setWindowTitle(title.isEmpty() ? kApplicationTitle : title);
  box.setText(text);
  // A screen reader reads the message when the box comes up.
  box.setAccessibleDescription(text);
  switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MsgButtons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
    case MsgButtons::RetryCancel:
      box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Retry);
      break;
  }
  // A busy pointer must not hide the box's buttons.
  bool busy = QApplication::overrideCursor() != nullptr;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  openBoxes().append(&box);
  int r = box.exec();
  openBoxes().removeAll(&box);
  if (busy) QApplication::restoreOverrideCursor();
  switch (r) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: break;
  }
  // A box closed by its title bar counts as its negative answer.
  if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo) return MsgAnswer::No;
  if (buttons == MsgButtons::RetryCancel) return MsgAnswer::Cancel;
  return MsgAnswer::Ok;
}

void QtProgramEnd::endNow() {
  // Every data file is written whole before it replaces the old one, so
  // nothing is pending: leave at once, as the program's own "end" does.
  std::fflush(nullptr);
  std::_Exit(0);
}

void QtDesktopHooks::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtDesktopHooks::processEvents() { QCoreApplication::processEvents(); }
