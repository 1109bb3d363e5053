#pragma once
#include <QDialog>

// The all-correct window: a congratulation, a note on the fuller edition
// of the materials, and OK.
class AllCorrectDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AllCorrectDialog(QWidget* parent = nullptr);
};
