#pragma once
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "editor/answermodel.h"
#include "editor/edithistory.h"
#include "platform/services.h"

// The content of one cell as marking and the saved files see it.
struct CellContent {
  QString Char;
  CellKind Kind = CellKind::None;
  bool IsExponent = false;
  bool operator==(const CellContent&) const = default;
};

// Keys that act on release in an answer field.
enum class FieldKey { Left, Right, Up, Down, Insert, Backspace, F6, Other };

// The answer editor: the fields of one page, each a FieldState, which of
// them is current, and the commands that build an answer.  Every command
// acts on the current field.  The editor draws nothing: it says what
// changed, and the page's fields show it.
class AnswerEditor : public QObject {
  Q_OBJECT
 public:
  explicit AnswerEditor(MessageService& messages);

  // Whether the page is on the screen: commands are refused while it is not.
  // Without it (no page), every command is refused.
  void setPageShown(std::function<bool()> shown) { pageShown_ = std::move(shown); }

  // ---- the page and its fields ----
  // The page the fields belong to (its number names the saved files) and
  // how many fields it has; the first field becomes current.
  void setPage(int page, int fieldCount);
  int page() const { return page_; }
  int lastField() const { return lastField_; }
  int currentField() const { return current_; }
  // Makes `field` current without anything shown (a page restoring its
  // answers, a test).  The half steps and pending blank stay the field's.
  void setCurrentField(int field);
  const FieldState& fieldOf(int field) const { return fields_[field]; }
  const FieldState& field() const { return fields_[current_]; }
  int cursor() const { return field().cursor; }
  // The caret's place at the current field's cursor.
  const CaretEntry& caret() const { return field().caret[field().cursor]; }
  // Where the caret was last put: the current field's caret at the last
  // command, or where committing left it.
  const CaretEntry& caretNow() const { return caretNow_; }
  bool blankPending() const { return field().replacePending; }
  bool leftHalfStep() const { return field().leftHalfStep; }
  bool caretEnabled() const { return caretEnabled_; }
  // Off while a page opens or restores its answers: the caret is not
  // shown and the keypad's lamps stay.
  void setCaretEnabled(bool on) { caretEnabled_ = on; }
  bool ctrlDown() const { return ctrlDown_; }
  bool shiftDown() const { return shiftDown_; }

  // The field's answer (cells 0 .. CharCount - 1) as content.
  QList<CellContent> answer(int field) const;
  // Puts a saved answer into the field's cells (at most 50 characters),
  // cursor at its end, cells after it emptied; the field's undo steps end.
  void loadAnswer(int field, const QList<CellContent>& cells);
  // Loads the answer into the field, makes it current and shows it.
  void showAnswer(int field, const QList<CellContent>& cells);
  // The field is laid out and shown again as it is (the current field).
  void showField();

  // ---- page set-up ----
  // The coordinate system of one field from its size in twips.
  void setFieldGeometry(int field, int widthTwips, int heightTwips);
  // Empties the field's cells and puts its caret at the start; the
  // field's undo steps end.
  void resetFieldToStart(int field);
  // The page's field set-up: coordinates from each field's size in twips,
  // every field emptied, every caret at its field's start.
  void PrepareFields(const QList<QSize>& fieldSizesTwips);
  // Every field's answer gone, as "初期化" leaves the page.
  void resetAnswers();

  // ---- commands ----
  // Types one character at the cursor (a keypad key).
  void typeChar(const QString& keyChar);
  void InsertChar();
  void SwitchToNormal();
  void SwitchToDenominator();
  void SwitchToNumerator();
  void ToggleExponent();
  void MoveLeft();
  void MoveRight();
  void MoveUp();
  void MoveDown();
  void DeleteChar();
  void ClearField();
  // Undo and redo of the field's editing steps (Ctrl+Z, Ctrl+Y and
  // Ctrl+Shift+Z); each field keeps its own steps.
  void UndoEdit();
  void RedoEdit();
  const EditHistory& history() const { return history_; }
  // After the current field's answer was written: the caret leaves it for
  // the next field (it stays in the last one).
  void moveOnAfterWriting();

  // ---- keyboard ----
  void pageKeyModifiers(bool ctrl, bool shift);
  // A field key went down (again, when held): notes whether Shift or Ctrl
  // was held with it, so that its release still makes the chord.
  void fieldKeyDown(FieldKey key, bool autoRepeat = false);
  void fieldKeyUp(int field, FieldKey key);
  // A character typed into a field.  True when it was Enter, which writes
  // the answer: the field says so to the page.
  bool fieldKeyPress(const QString& text);
  // A key pressed in a field (a Qt::Key) with the modifiers last noted:
  // true when it was undo or redo, which then type nothing.
  bool undoRedoKey(int qtKey);

  Position classify(int caretY) const;

  // Makes `index` the current field of the page (a click on it, or a move
  // that passes to it).  Refused while a blank waits to be filled.
  bool SelectField(int index);
  // While a blank waits to be filled, says so and returns true: nothing
  // that leaves the field or changes its answer may run.
  bool refuseWhileBlank();

 signals:
  // The field's cells changed: it is drawn anew, with its caret.
  void fieldChanged(int field);
  // The caret moved within the field (its cells stayed): shown at once.
  void caretMoved(int field);
  // The caret left the field it was shown in; `now` is current (the same
  // field when the caret is only hidden there).
  void caretLeft(int field, int now);
  // A field was chosen (a click, or a move that passed to it).
  void fieldSelected(int field);
  // The current field wants the keyboard.
  void focusWanted(int field);
  // What the keypad shows: the input position and whether an exponent is typed.
  void positionShown(Position position);
  void exponentShown(bool exponent);
  // The field was cleared ("全消し" done, its mark gone) and the clear
  // button's press is over, cleared or not.
  void fieldCleared(int field);
  void clearEnded();

 private:
  // The test of commands refused in states no command reaches writes them.
  friend class TestEditor;
  // Records a step when the command it guards changed the field; a command
  // run by another (a deletion that clears) belongs to the outer step.
  class StepRecorder {
   public:
    explicit StepRecorder(AnswerEditor& e);
    ~StepRecorder();
    StepRecorder(const StepRecorder&) = delete;
    StepRecorder& operator=(const StepRecorder&) = delete;

   private:
    AnswerEditor& e_;
    bool outermost_;
    int field_ = 0;
    FieldState before_;
  };
  void restoreState(FieldState s);

  FieldState& editing() { return fields_[current_]; }
  AnswerCell& cell(int i) { return editing().cells[i]; }

  bool shown() const { return pageShown_ && pageShown_(); }
  // The field, field count and cursor lie inside their tables.
  bool indexesInTable();
  // The page is shown and no blank waits to be filled (else says so).
  bool commandAccepted();
  // Lays out the current field.
  void layOutField();
  // The current field shows its cells anew with its caret.
  void drawField();
  // The caret was put anew (a move): it restarts where it now is.
  void restartCaret();
  // Takes the current field's caret as where the caret now is and tells the
  // keypad's lamps when its line or height changed.
  void noteCaret();
  void updatePositionIndicator();
  // Every command ends here: the field keeps the keyboard.
  void focus();
  int rightEdge(int i) { return cell(i).X + cell(i).Width; }
  bool samePart(int a, int b) { return cell(a).Kind == cell(b).Kind && cell(a).IsExponent == cell(b).IsExponent; }
  void resetCaretTable();
  void placeCaretOn(int i, bool withHeight);
  bool insertionFits(CellKind kindAt, int at);

  MessageService& messages_;
  std::function<bool()> pageShown_;
  int page_ = kProblemPage;
  int lastField_ = kPageFields - 1;
  int current_ = 0;
  std::array<FieldState, kPageFields> fields_;
  QString keyChar_;
  bool caretEnabled_ = false;
  CaretEntry caretNow_;
  int indicatorHeight_ = 0;
  std::optional<int> indicatorY_;
  bool ctrlDown_ = false, shiftDown_ = false;
  std::array<bool, static_cast<int>(FieldKey::Other) + 1> chordAtPress_{};
  EditHistory history_;
  int stepDepth_ = 0;
};
