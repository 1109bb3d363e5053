#pragma once
#include <QDialog>

// The all-correct window: a congratulation, a note on the fuller edition
// of the materials, and OK.
class frmMsg : public QDialog {
  Q_OBJECT
 public:
  explicit frmMsg(QWidget* parent = nullptr);
};
