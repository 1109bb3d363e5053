#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>

// The splash window: the subject and title on light green, up for at least
// a second while the main window opens.
class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  // openMainWindow: what each tick of its timer does.
  explicit SplashWindow(std::function<void()> openMainWindow);
  void startSplashTimer();
  QTimer* timer() { return &timer_; }

 private:
  std::function<void()> openMainWindow_;
  QTimer timer_;
};
