#pragma once
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "editor/editorview.h"
#include "platform/ui/fieldsurface.h"
#include "problems/keypad.h"
#include "problems/problems.h"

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
// It forwards keys and clicks to the editor and draws what it is told.
class ProblemPage : public QWidget, public EditorView, public ProblemView {
  Q_OBJECT
 public:
  static constexpr int kFields = kProblemFields;
  // keypad: the main window around the page (none in some tests).
  ProblemPage(PageServices services, Keypad* keypad, QWidget* parent);
  ~ProblemPage() override;

  void SetUpPage();
  void PrepareFields();
  void OpenProblemPage();
  void Picture1_Click(int index);

  FieldSurface* field(int i) const { return fields_[i]; }
  QLabel* overlay(int i) const { return overlays_[i]; }
  // Prints the page as it looks, answers in thin frames and marks included.
  void print(Printer& printer);
  QLabel* mark(int i) const { return marks_[i]; }
  QLabel* area(int i) const { return areas_[i]; }
  QLabel* titleLabel() const { return title_; }
  QTimer* allCorrectTimer() { return &allCorrectTimer_; }
  QTimer* caretTimer() const { return caretTimer_; }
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

  // EditorView
  bool pageVisible() const override;
  bool fieldVisible(int field) const override;
  DrawSurface* surface(int field) override;
  void focusField(int field) override;
  void selectField(int field) override { Picture1_Click(field); }
  void hideMark(int field) override;
  void setClearButtonGrey() override;
  void lightPosition(Position p) override;
  void setExponentPicture(bool exponent) override;
  void setCaretTimerEnabled(bool on) override;
  bool caretTimerEnabled() const override;
  void commitAnswer() override;
  void answerDrawn(int field) override;

  // ProblemView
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
  static bool typedCharacter(const QKeyEvent& k);
  // What a key press in a field does.
  void pressKey(const QKeyEvent& k);

  PageServices s_;
  Keypad* keypad_ = nullptr;
  FieldSurface* fields_[kFields] = {};
  QLabel* overlays_[kFields] = {};
  QLabel* marks_[kFields] = {};
  // What marking said, under each field, and the answer it was said of: it
  // goes when the answer changes.
  QLabel* feedback_[kFields] = {};
  std::array<std::optional<QList<CellContent>>, kFields> feedbackAnswer_;
  QLabel* areas_[4] = {};
  QLabel* title_ = nullptr;
  QTimer allCorrectTimer_;
  QTimer* caretTimer_ = nullptr;
  QTimer ownCaretTimer_;
  bool allCorrectOpen_ = false;
  // What each field was last announced as saying (while a screen reader listens).
  std::array<std::optional<QString>, kFields> announced_;
};
