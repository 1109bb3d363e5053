#pragma once
#include <QDialog>
#include <QLineEdit>
#include <functional>

#include "platform/services.h"
#include "storage/storage.h"

// Asks the student for his number: any text of up to 50 characters that
// can name his own folder.
class StudentNumberDialog : public QDialog {
  Q_OBJECT
 public:
  // end: Cancel ends the program at once.
  // take: takes the number for this run, "" when taken, else why not (the
  // number is open in another running copy); none: any usable number.
  StudentNumberDialog(MessageService& messages, ProgramEnd& end, QWidget* parent = nullptr,
                      std::function<QString(const QString&)> take = {});
  // The number as typed, as OK read it; "" after Cancel.
  const QString& number() const { return number_; }
  QLineEdit* numberBox() const { return numberBox_; }
  void pressOk();
  void pressCancel();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool acceptable();
  QString number_;
  MessageService& messages_;
  ProgramEnd& end_;
  std::function<QString(const QString&)> take_;
  QLineEdit* numberBox_;
};
