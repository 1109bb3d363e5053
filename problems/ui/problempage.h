#pragma once
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "problems/keypad.h"
#include "problems/problems.h"
#include "problems/ui/answerfield.h"

class Printer;
class QKeyEvent;
class QuickPut;

// What the page works with: the editor and the problems it forwards to,
// the desktop's hooks, the program folder (its pointer file), and what the
// program does when the page has loaded, when a question area asks for its
// explanation and when the focus should come back to the page.
struct PageServices {
  AnswerEditor& editor;
  Problems& problems;
  DesktopHooks& hooks;
  QString programFolder;
  std::function<void()> loaded;
  std::function<void(int area)> explain;
  std::function<void()> returnFocus;
  // Puts a key's redraw straight into the window (none: fields repaint).
  QuickPut* quickPut = nullptr;
  // Opens the practice window on a variant of question 1 to 4.
  std::function<void(int question)> practice;
};

// The problem page (page 5): four questions with three figures, eight
// answer fields Picture1(0..7) with their hidden print overlays Image1,
// the red marks Label1, the question areas Label22 and the title label.
// It forwards keys and clicks to the editor, shows in its fields what the
// editor says changed, and writes a field's answer when the field says so.
class ProblemPage : public QWidget, public ProblemView {
  Q_OBJECT
 public:
  static constexpr int kFields = kProblemFields;
  // keypad: the main window around the page (none in some tests).
  ProblemPage(PageServices services, Keypad* keypad, QWidget* parent);
  ~ProblemPage() override;

  void SetUpPage();
  void PrepareFields();
  void OpenProblemPage();
  // A click on field `index`: it becomes the field the student writes in.
  void chooseField(int index);
  // "書き込み": the current field's answer is written, as Enter in it.
  void submitAnswer();

  AnswerField* field(int i) const { return fields_[i]; }
  QLabel* overlay(int i) const { return overlays_[i]; }
  // Prints the page as it looks, answers in thin frames and marks included.
  void print(Printer& printer);
  QLabel* mark(int i) const { return marks_[i]; }
  QLabel* area(int i) const { return areas_[i]; }
  QLabel* titleLabel() const { return title_; }
  QTimer* allCorrectTimer() { return &allCorrectTimer_; }
  static QSize fieldSizeTwips(int i);
  // What a screen reader says for field i: its question and label, and
  // its answer as it is read aloud.
  static QString fieldName(int i);
  QString fieldReading(int i) const;
  // The field's description for a screen reader: what marking said of its
  // answer ("正解です。", "傾きの符号が違います。"), or "正解" while its mark
  // stands without words.
  QString fieldDescription(int i) const;
  QLabel* feedback(int i) const { return feedback_[i]; }
  // Opens the explanation of the question the current field belongs to,
  // as a click on that question does.
  void explainCurrentQuestion();

  // ProblemView
  bool pageVisible() const override;
  bool fieldVisible(int field) const override;
  void focusField(int field) override;
  void setMark(int field, bool shown) override;
  void showFeedback(int field, const Marking& marking) override;
  bool markShown(int field) const override;
  void prepareFields() override { PrepareFields(); }
  void clearFieldDrawing(int field) override;
  void showAllCorrect() override;
  void setHistoryButton(const QString& caption) override;
  void setHistoryButtonColour(quint32 rgb) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  // A key's redraw of the fields, on the screen before the key handler returns.
  void paintPendingFields();
  void mouseMoveEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void buildTexts();
  void buildFigures();
  void timerTick();
  void setAreaBorder(int lit);
  // Tells a screen reader what the field now says, when it says something new.
  void announceAnswer(int field);
  void clearFeedback(int field);
  void descriptionChanged(int field);
  int fieldIndex(QObject* o) const;
  // A character with no Ctrl, Alt or Meta, which no window shortcut takes.
  // What a key press in field i does.
  void pressKey(int i, const QKeyEvent& k);
  // What the editor says of its fields: a field's cells changed, its caret
  // moved or left it, a field was chosen.
  void showFieldChanged(int field);
  // The field shows its answer anew: its marking's words go when the answer
  // changed, and a screen reader is told what it now says.
  void answerDrawn(int field);
  void showCaretMoved(int field);
  void moveCaret(int from, int to);
  void fieldChosen(int field);
  void connectEditor();
  // Enter or "書き込み" in a field: the answer is written.
  void writeAnswer(int field);

  PageServices s_;
  Keypad* keypad_ = nullptr;
  AnswerField* fields_[kFields] = {};
  QLabel* overlays_[kFields] = {};
  QLabel* marks_[kFields] = {};
  // What marking said, under each field, and the answer it was said of: it
  // goes when the answer changes.
  QLabel* feedback_[kFields] = {};
  std::array<std::optional<QList<CellContent>>, kFields> feedbackAnswer_;
  QLabel* areas_[4] = {};
  QLabel* title_ = nullptr;
  QTimer allCorrectTimer_;
  bool allCorrectOpen_ = false;
  // What each field was last announced as saying (while a screen reader listens).
  std::array<std::optional<QString>, kFields> announced_;
};
