#pragma once
#include <QDialog>
#include <QLineEdit>

#include "platform/services.h"
#include "storage/storage.h"

// Asks the student for his number: any text of up to 50 characters that
// can name his own folder.
class StudentNumberDialog : public QDialog {
  Q_OBJECT
 public:
  // number: where the typed number goes as it is typed; end: Cancel ends
  // the program at once.
  StudentNumberDialog(QString& number, MessageService& messages, ProgramEnd& end, QWidget* parent = nullptr);
  QLineEdit* numberBox() const { return numberBox_; }
  void pressOk();
  void pressCancel();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool acceptable();
  QString& number_;
  MessageService& messages_;
  ProgramEnd& end_;
  QLineEdit* numberBox_;
};
