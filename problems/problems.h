#pragma once
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "editor/answereditor.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "problems/marking.h"
#include "storage/layout.h"
#include "storage/storage.h"

// One field's answer state, as the answer-state file holds it.
struct AnswerState {
  QString Info;
  int Info1 = 0, Info2 = 0, Info3 = 0;
  int KeyCount = 0;     // key alternatives, at most 10 held
  bool Solved = false;  // marked correct at some time
  bool Tried = false;   // an answer has been written
  bool InfoFlag = false;
};

// What the problems subsystem needs of the problem page.
class ProblemView {
 public:
  virtual ~ProblemView() = default;
  virtual bool pageVisible() const = 0;
  virtual bool fieldVisible(int field) const = 0;
  virtual void focusField(int field) = 0;
  virtual void setMark(int field, bool shown) = 0;  // the red "○"
  // What marking says of the field's answer, beside the field until it changes.
  virtual void showFeedback(int /*field*/, const Marking& /*marking*/) {}
  virtual bool markShown(int field) const = 0;
  virtual void prepareFields() = 0;  // the page's field set-up
  virtual void clearFieldDrawing(int field) = 0;
  virtual void showAllCorrect() = 0;  // the all-correct window, modal
  virtual void setHistoryButton(const QString& caption) = 0;
  virtual void setHistoryButtonColour(quint32 rgb) = 0;
};

constexpr int kMaxAlternative = 10;
// The highest number a field's saved answers reach; counters never overflow.
constexpr int kMaxSavedAnswer = layout::kMaxSavedAnswer;
constexpr int kMaxStatePage = 6;

// Answer keys and states, marking, committing, and the records of every
// written answer (saved answers and their counters).
class Problems {
 public:
  Problems(AnswerEditor& editor, Storage& storage, MessageService& messages, ProgramEnd& end,
           DesktopHooks* hooks = nullptr);
  void setView(ProblemView* view) { view_ = view; }
  // The student whose answers are read and numbered: his marks, saved
  // answers and counters are looked for in his folder.  Given once his
  // place is found; before, only the work folders are read.
  void beginSession(const StudentSession& session);
  const StudentSession& session() const { return session_; }

  // ---- tables ----
  AnswerState& state(int field, int page = kProblemPage) { return states_[field][page]; }
  CellContent& keyCell(int cell, int alternative, int field) { return keysOf(field)[alternative][cell]; }
  int& keyLength(int alternative, int field) { return keyLengths_[field][alternative]; }
  std::array<std::array<int, kMaxPage + 1>, kMaxField + 1> SavedAnswerCount{};  // [field][page]
  std::array<std::array<int, kMaxPage + 1>, kMaxField + 1> HistoryStep{};       // [field][page]

  // ---- answer keys and states ----
  QString findAnswerStateFile() const;  // "" when no place has it
  // The installed answer-state files (beside the program, on the medium):
  // the keys' counts and the questions' details.
  QStringList answerStateFiles() const;
  // The copies that hold the student's marks (solved, tried): this run's
  // work copy, then the one in his data folder.
  QStringList markStateFiles() const;
  using StateLines = std::array<std::optional<AnswerState>, kMaxField + 1>;
  // Reads the answer-state file; ends the program with its message when none exists.
  void ReadAnswerStates();
  void LoadAnswerKeys();
  FileResult WriteAnswerStates();

  // ---- marking and committing ----
  // The marking rules of a page: one line per field, "exact", "value" or
  // "form"; a field without a sound line marks exact.
  static std::optional<MarkRule> parseRuleLine(const QString& line, QString* why);
  MarkRule rule(int field) const { return rules_[field]; }
  // The field's rule and keys as marking takes them.
  FieldKeys fieldKeys(int field);
  // The field's current answer marked against its keys.
  Marking markField(int field);
  bool IsAnswerCorrect(int field);
  void CommitAnswer();
  bool allMarksShown() const;

  // ---- records ----
  // Beside each saved answer (layout::savedMarkName), what marking said of
  // it when it was written.
  static QString markLine(const Marking& m);
  // The marking a saved-mark file holds; nullopt with the reason when it
  // holds none.
  static std::optional<Marking> readSavedMark(const QString& path, QString* problem);
  QString findSavedAnswer(int field, int number) const;  // "" when in neither folder
  // Reads a saved answer: the cells of its sound lines up to the first one
  // that is not a cell.  False when nothing could be read; problem tells
  // what was wrong ("" when the file is sound).
  static bool readSavedAnswer(const QString& path, QList<CellContent>* cells, QString* problem = nullptr);
  void clearCounters();
  void ReadCounters();
  FileResult WriteCounters(bool createFolder);
  void RestoreAnswers();
  void ShowAnswerHistory();
  void ResetAnswers();

  static QString cellLine(const CellContent& c);
  static QString stateLine(const AnswerState& s);
  // One line of a saved-answer or key file, and of the answer-state file;
  // nullopt with the reason when it is not what the program writes.
  static std::optional<CellContent> parseCellLine(const QString& line, QString* why);
  static std::optional<AnswerState> parseStateLine(const QString& line, QString* why);
  // Reads a whole key file: at least one and at most 51 cells, every line
  // a cell.  False (no cells) with the reason, the file named, when not.
  static bool readKeyCells(const QString& path, QList<CellContent>* cells, QString* problem);

  // Damaged data files met since the last report, each with its place.
  const QStringList& fileProblems() const { return fileProblems_; }
  // Shows them to the student at once, in one message.
  void reportFileProblems();

 private:
  int page() const { return editor_.page(); }
  int lastField() const { return editor_.lastField(); }
  void endWith(const QString& message);
  void busy(bool on);
  void events();
  bool readKeyFile(const QString& path, int alternative, int field);
  void readRules();
  // The file's sound lines; true when every field's line is sound.
  bool readAnswerStateFile(const QString& path, StateLines* read, QStringList* problems) const;
  int newestSavedAnswerFound(int field) const;
  // The number the field's next saved answer gets: after its counter and
  // after every saved answer of it in the work and student's folders.
  int nextSavedAnswerNumber(int field);
  std::array<bool, kMaxField + 1> newestLooked_{};
  std::array<int, kMaxField + 1> newestSeen_{};

  AnswerEditor& editor_;
  Storage& storage_;
  MessageService& messages_;
  ProgramEnd& end_;
  DesktopHooks* hooks_;
  ProblemView* view_ = nullptr;
  StudentSession session_;
  QStringList fileProblems_;
  std::array<std::array<AnswerState, kMaxStatePage + 1>, kMaxField + 1> states_{};
  // A field's keys are made when first read or asked for: a run marks the
  // fields of few pages, and none before the student has given his number.
  using KeyTable = std::array<std::array<CellContent, kMaxCell + 1>, kMaxAlternative + 1>;
  KeyTable& keysOf(int field);
  std::array<std::unique_ptr<KeyTable>, kMaxField + 1> keys_;
  std::array<std::array<int, kMaxAlternative + 1>, kMaxField + 1> keyLengths_{};
  std::array<MarkRule, kMaxField + 1> rules_{};
};
