#pragma once
#include <QDialog>
#include <QLineEdit>

class Program;

// Asks the student for his number: any text of up to 50 characters that
// can name his own folder.
class frmUsName : public QDialog {
  Q_OBJECT
 public:
  explicit frmUsName(Program& program, QWidget* parent = nullptr);
  QLineEdit* numberBox() const { return text1_; }
  void pressOk();
  void pressCancel();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool acceptable();
  Program& program_;
  QLineEdit* text1_;
};
