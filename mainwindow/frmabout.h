#pragma once
#include <QDialog>

// The version window: title, version, an instruction and OK.
class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);
  static QString versionText();

 protected:
  void paintEvent(QPaintEvent* e) override;
};
