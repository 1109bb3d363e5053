#pragma once
#include <QDialog>

// The version window: title, version, an instruction and OK.
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
  static QString versionText();

 protected:
  void paintEvent(QPaintEvent* e) override;
};
