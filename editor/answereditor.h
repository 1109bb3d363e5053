#pragma once
#include <QList>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "editor/answermodel.h"
#include "editor/edithistory.h"
#include "editor/editorview.h"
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

// The answer editor: the cells of every field, the caret, and the commands
// that build an answer.  Every command acts on "the field": field
// CurrentField[CurrentPage] of page CurrentPage.
class AnswerEditor {
 public:
  explicit AnswerEditor(MessageService& messages);
  void setView(EditorView* view) { view_ = view; }
  EditorView* view() const { return view_; }

  // ---- tables ----
  int CurrentPage = kProblemPage;
  std::array<int, kMaxPage + 1> CurrentField{};
  std::array<int, kMaxPage + 1> LastField{};
  std::array<int, kMaxField + 1> CursorIndex{};    // one per field index, shared by all pages
  std::array<int, kMaxField + 1> FractionIndex{};  // one per field index
  std::array<std::array<int, kMaxSlot + 1>, kMaxField + 1> NumeratorStart{};
  std::array<std::array<int, kMaxSlot + 1>, kMaxField + 1> DenominatorStart{};
  std::array<std::array<int, kMaxSlot + 1>, kMaxField + 1> FractionLeftX{};
  int CharWidth = cellwidth::kCharacter, CharHeight = caretline::kHeight;
  int ExponentWidth = cellwidth::kExponent, ExponentHeight = caretline::kExponentHeight;

  QString KeyChar;
  bool ReplacePending = false;
  bool LeftHalfStep = false;
  bool RightHalfStep = false;
  bool CaretEnabled = false;
  int CaretNowX = 0, CaretNowY = 0, CaretNowHeight = 0;
  int ShownCaretX = 0, ShownCaretY = 0, ShownCaretHeight = 0;
  bool BlinkOn = false;
  int IndicatorHeight = 0;
  std::optional<int> IndicatorY;
  bool CtrlDown = false, ShiftDown = false;

  FieldPage& fieldOf(int field, int page = kProblemPage) { return pageOf(page)[field]; }
  const FieldPage& fieldOf(int field, int page = kProblemPage) const { return pageOf(page)[field]; }
  int currentField() const { return CurrentField[CurrentPage]; }
  FieldPage& field() { return fieldOf(currentField(), CurrentPage); }
  AnswerCell& cell(int i) { return field().cells[i]; }
  CaretEntry& entry(int i) { return field().caret[i]; }
  int& cursor() { return CursorIndex[currentField()]; }

  // The field's answer (cells 0 .. CharCount - 1) as content.
  QList<CellContent> answer(int field) const;
  // Puts a saved answer into the field's cells (at most 50 characters),
  // cursor at its end, cells after it emptied; the field's undo steps end.
  void loadAnswer(int field, const QList<CellContent>& cells);

  // ---- page set-up ----
  // The coordinate system of one field from its size in twips.
  void setFieldGeometry(int field, int widthTwips, int heightTwips);
  // Empties the field's cells and puts its caret at the start; the
  // field's undo steps end.
  void resetFieldToStart(int field);
  void setLayoutConstants();
  // The page's field set-up: coordinates from each field's size in twips,
  // every field emptied, every caret at its field's start.
  void PrepareFields(const QList<QSize>& fieldSizesTwips);

  // ---- layout and drawing ----
  void LayoutField();
  void DrawField();

  // ---- commands ----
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

  // ---- caret and keyboard ----
  void CaretTick();
  void RestartCaret();
  void UpdatePositionIndicator();
  void EraseCaret();  // white line over the caret last drawn in the field
  void pageKeyModifiers(bool ctrl, bool shift);
  // A field key went down (again, when held): notes whether Shift or Ctrl
  // was held with it, so that its release still makes the chord.
  void fieldKeyDown(FieldKey key, bool autoRepeat = false);
  void fieldKeyUp(int field, FieldKey key);
  void fieldKeyPress(const QString& text);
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

 private:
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
    int page_ = 0, field_ = 0;
    FieldState before_;
  };
  FieldState stateOf(int field) const;
  void restoreState(FieldState s);

  // The page, field and cursor lie inside their tables.
  bool indexesInTable();
  // The page is shown and no blank waits to be filled (else says so).
  bool commandAccepted();
  void focus();
  void place(AnswerCell& c, CellKind kind, bool exponent);
  int rightEdge(int i) { return cell(i).X + cell(i).Width; }
  bool samePart(int a, int b) { return cell(a).Kind == cell(b).Kind && cell(a).IsExponent == cell(b).IsExponent; }
  void resetCaretTable();
  void placeCaretOn(int i, bool withHeight);
  bool insertionFits(CellKind kindAt, int at);

  std::array<bool, static_cast<int>(FieldKey::Other) + 1> chordAtPress_{};
  MessageService& messages_;
  EditorView* view_ = nullptr;
  // A page's fields are made on the page's first use: a run uses few of the
  // pages, and none before the student has given his number.
  using PageFields = std::array<FieldPage, kMaxField + 1>;
  PageFields& pageOf(int page) const;
  mutable std::array<std::unique_ptr<PageFields>, kMaxPage + 1> pages_;
  EditHistory history_;
  int stepDepth_ = 0;
};
