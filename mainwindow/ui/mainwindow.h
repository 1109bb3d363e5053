#pragma once
#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "editor/answereditor.h"
#include "mainwindow/ui/keypadtable.h"
#include "platform/drawsurface.h"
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
  // "書き込み": the current field's answer is written, as Enter in it.
  virtual void submitAnswer() = 0;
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

// What the keypad's lamps and changing keys show: the page button lit
// while its page is open, "終了" while the exit runs, "全消し" from its
// press until the field is cleared, the input position and exponents (none
// until the page says), whether the fraction keys are there, and the
// history button's caption, colour and use.
struct KeypadState {
  bool pageLit = false;
  bool quitLit = false;
  bool clearLit = false;
  std::optional<Position> position;
  std::optional<bool> exponent;
  bool fractionKeys = true;
  QString historyCaption = QStringLiteral("経過");
  quint32 historyColour = rgb::kGrey;  // the face of a key that is not lit
  bool historyEnabled = true;
  bool operator==(const KeypadState&) const = default;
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

  QWidget* strip(int n) const;  // 1 main, 2 letters and digits, 3 symbols
  const KeypadState& keypadState() const { return state_; }

  // What the problem page asks of the keypad around it.
  void applyStripTicks() override;  // places and shows the strips as the "表示" ticks say
  void lightPageButton() override;
  void enableHistory() override;
  void lightPosition(Position position) override;
  void setClearButtonGrey() override;
  void setHistoryCaption(const QString& caption) override;
  void setHistoryColour(quint32 rgb) override;
  void setFractionButtonsVisible(bool visible) override;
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
  struct Strip {
    QWidget* strip = nullptr;
    QWidget* panel = nullptr;  // the keys, centred across the strip
  };
  Strip makeStrip(const QString& name, int heightTwips, quint32 background, int panelW, int panelH);
  void buildMenus();
  void buildKeypad();
  void keyPressed(KeyRole role, const QString& character);
  void fitOuterHeight();
  // Shows the keypad's state on its keys.
  void showKeypad();

  MainWindowServices s_;
  PageSlot* page_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  std::array<Strip, 3> strips_;  // by KeyStrip
  QAction* mainStripTick_ = nullptr;
  QAction* letterStripTick_ = nullptr;
  QAction* symbolStripTick_ = nullptr;
  QPushButton* pageKey_ = nullptr;
  QPushButton* historyKey_ = nullptr;
  QPushButton* quitKey_ = nullptr;
  QPushButton* normalKey_ = nullptr;
  QPushButton* denominatorKey_ = nullptr;
  QPushButton* numeratorKey_ = nullptr;
  QPushButton* exponentKey_ = nullptr;
  QPushButton* clearKey_ = nullptr;
  QPushButton* commitKey_ = nullptr;
  KeypadState state_;
  KeypadState shown_;  // what the keys show
  bool closing_ = false;
  bool heightFitted_ = false;
};
