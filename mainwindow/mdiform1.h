#pragma once
#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class Program;
class Form5;
class QScrollArea;

// The frame of the program: menus, the three keypad strips and the
// problem page as its child.  Its buttons hand a character to insertion or
// call one operation; closing it runs the exit sequence.
class MDIForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit MDIForm1(Program& program);

  // The load steps: size and place, the problem page loaded, shown and opened.
  void load();

  Form5* page() const { return page_; }
  QPushButton* button(const QString& name) const;
  QWidget* strip(int n) const;  // 1 main, 2 letters and digits, 3 symbols
  QAction* menuItem(const QString& name) const;
  QTimer* caretTimer() { return &timer1_; }

  // Places and shows the strips as the "表示" ticks say.
  void applyStripTicks();
  void setFractionButtonsVisible(bool visible);
  void setButtonColour(const QString& name, quint32 rgb);
  void setExponentPicture(bool exponent);
  // Scrolls the page so that `wanted` (page coordinates) is in sight where
  // the window is large enough, else at least `must`.
  void bringIntoSight(const QRect& must, const QRect& wanted);

  void toggleMainStrip();
  void toggleLetterStrip();
  void toggleSymbolStrip();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* makeStrip(const QString& name, int heightTwips, quint32 background, int panelW, int panelH);
  QPushButton* addButton(QWidget* panel, const QString& name, const QString& caption, int x, int y, int w, int h,
                         double pt, bool bold = true);
  void addCharButton(QWidget* panel, const QString& name, const QString& keyChar, int x, int y, int w, int h,
                     double pt, bool graphical);
  void buildMenus();
  void buildKeypad();
  void typeChar(const QString& keyChar);
  void fitOuterHeight();

  Program& program_;
  Form5* page_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* strips_[3] = {nullptr, nullptr, nullptr};
  QTimer timer1_;
  bool closing_ = false;
  bool heightFitted_ = false;
};
