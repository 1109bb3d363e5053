#pragma once
#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "problems/keypad.h"

class Program;
class ProblemPage;
class QScrollArea;

// The frame of the program: menus, the three keypad strips and the
// problem page as its child.  Its buttons hand a character to insertion or
// call one operation; closing it runs the exit sequence.
class MainWindow : public QMainWindow, public Keypad {
  Q_OBJECT
 public:
  explicit MainWindow(Program& program);

  // The load steps: size and place, the problem page loaded, shown and opened.
  void load();

  ProblemPage* page() const { return page_; }
  QPushButton* button(const QString& name) const;
  QWidget* strip(int n) const;  // 1 main, 2 letters and digits, 3 symbols
  QAction* menuItem(const QString& name) const;
  QTimer* caretTimer() override { return &caretTimer_; }

  // Places and shows the strips as the "表示" ticks say.
  // What the problem page asks of the keypad around it.
  void applyStripTicks() override;
  void lightPageButton() override;
  void enableHistory() override;
  void lightPosition(Position position) override;
  void setClearButtonGrey() override;
  void setHistoryCaption(const QString& caption) override;
  void setHistoryColour(quint32 rgb) override;
  void setFractionButtonsVisible(bool visible) override;
  void setButtonColour(const QString& name, quint32 rgb);
  void setExponentPicture(bool exponent) override;
  // Scrolls the page so that `wanted` (page coordinates) is in sight where
  // the window is large enough, else at least `must`.
  void bringIntoSight(const QRect& must, const QRect& wanted) override;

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
  ProblemPage* page_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* strips_[3] = {nullptr, nullptr, nullptr};
  QTimer caretTimer_;
  bool closing_ = false;
  bool heightFitted_ = false;
};
