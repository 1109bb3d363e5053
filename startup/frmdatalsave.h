#pragma once
#include <QDialog>
#include <QLabel>

#include "exitsequence.h"

// The saving window shown while the work files are copied into the
// student's folder: two lines, a progress bar and the percentage.
class frmDataLSave : public QDialog, public SaveProgressView {
  Q_OBJECT
 public:
  explicit frmDataLSave(QWidget* parent = nullptr);
  void openProgress() override;
  void setPercent(int percent) override;
  void closeProgress() override;

 private:
  class Bar;
  Bar* bar_;
  QLabel* percentLabel_;
};
