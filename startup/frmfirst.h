#pragma once
#include <QTimer>
#include <QWidget>

class Program;

// The splash window: the subject and title on light green, up for at least
// a second while the main window opens.
class frmFirst : public QWidget {
  Q_OBJECT
 public:
  explicit frmFirst(Program& program);
  void startTimer();
  QTimer* timer() { return &timer_; }

 private:
  Program& program_;
  QTimer timer_;
};
