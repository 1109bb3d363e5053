#pragma once
#include <QDialog>
#include <QLabel>

#include "startup/exitsequence.h"

// The saving window shown while the work files are copied into the
// student's folder: two lines, a progress bar and the percentage.
class SavingDialog : public QDialog, public SaveProgressView {
  Q_OBJECT
 public:
  explicit SavingDialog(QWidget* parent = nullptr);
  void openProgress() override;
  void setPercent(int percent) override;
  void closeProgress() override;

 private:
  class Bar;
  Bar* bar_;
  QLabel* percentLabel_;
};
