#pragma once
#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "editor/answereditor.h"
#include "platform/ui/printer.h"
#include "problems/keypad.h"
#include "problems/problems.h"

class QScrollArea;

// The page inside the main window, as the main window drives it.
class PageSlot {
 public:
  virtual ~PageSlot() = default;
  virtual QWidget* widget() = 0;
  virtual void setUpPage() = 0;
  virtual void openPage() = 0;
  virtual void printPage(Printer& printer) = 0;
  // Opens the explanation of the question the current answer field belongs to.
  virtual void explainCurrentQuestion() = 0;
};

// What the main window works with: the editor and problems its buttons
// call, the program folder (its pictures), the desktop's hooks and the
// printer, and what the program does for the rest.
struct MainWindowServices {
  AnswerEditor& editor;
  Problems& problems;
  QString programFolder;
  DesktopHooks& hooks;
  Printer& printer;
  // Builds the page inside the window (its parent), driving the keypad.
  std::function<PageSlot*(QWidget* parent, Keypad* keypad)> makePage;
  std::function<void()> showItemList;
  std::function<void()> showAbout;
  // The exit sequence; true when the program is to end.
  std::function<bool()> runExit;
  // Unloads every other window once the exit is decided.
  std::function<void()> unloadWindows;
  // Opens the practice window on a variant of question 1 to 4.
  std::function<void(int question)> showPractice;
};

// The frame of the program: menus, the three keypad strips and the
// problem page as its child.  Its buttons hand a character to insertion or
// call one operation; closing it runs the exit sequence.
class MainWindow : public QMainWindow, public Keypad {
  Q_OBJECT
 public:
  explicit MainWindow(MainWindowServices services);

  // The load steps: size and place, the problem page loaded, shown and opened.
  void load();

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
  void addCharButton(QWidget* panel, const QString& name, const QString& keyChar, int x, int y, int w, int h, double pt,
                     bool graphical);
  void buildMenus();
  void buildKeypad();
  void typeChar(const QString& keyChar);
  void fitOuterHeight();

  MainWindowServices s_;
  PageSlot* page_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* strips_[3] = {nullptr, nullptr, nullptr};
  QTimer caretTimer_;
  bool closing_ = false;
  bool heightFitted_ = false;
};
