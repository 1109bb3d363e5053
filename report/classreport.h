#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "editor/answereditor.h"
#include "editor/expression.h"
#include "problems/marking.h"
#include "problems/practicerecords.h"

class DriveScanner;
class Problems;

namespace report {

constexpr int kFields = kProblemFields;
// The wrong answers listed for each field, most frequent first.
constexpr int kFrequentWrong = 5;

// The question of a field, and the field as the page names it.
QString questionOf(int field);      // "（４）"
QString fieldName(int field);       // "（４）直線（ｂ）"
QString fieldShortName(int field);  // "直線（ｂ）"

// One answer field of one student, as his saved records show it.
struct FieldRecord {
  int saved = 0;        // saved answers that belong to the field's count, empty ones left out
  int blank = 0;        // empty answers written (Enter in an empty field), counted apart
  int newest = 0;       // the number of the answer the program restores (0: none)
  bool tried = false;   // at least one saved answer that is not empty
  bool solved = false;  // the newest saved answer is marked correct against the keys
  QString lastAnswer;   // that answer in plain text ("" when none or unreadable)
  QDateTime lastSaved;  // its file's modification time, the only time a saved answer has (invalid when none)
  std::optional<Outcome> lastOutcome;     // how that answer was marked
  std::array<int, kOutcomes> outcomes{};  // the saved answers of the field by outcome, empty ones included
  // Every answer of the field that was not right, for the class's list of
  // frequent wrong answers.
  struct Wrong {
    QString text;                       // as plain text
    std::optional<Expression> written;  // none when the cells are no expression
    Outcome outcome = Outcome::Wrong;
  };
  QList<Wrong> wrong;
};

struct StudentRecord {
  QString number;  // the student number (the folder name after "d")
  QString folder;  // the folder read
  std::array<FieldRecord, kFields> fields{};
  QStringList problems;  // damaged files, each with its place and reason
  int solvedCount() const;
  int triedCount() const;
  int answersWritten() const;  // not counting empty ones
  int blanksWritten() const;
  // Answers still in a running copy's work folder (written, not yet saved
  // into his folder), per field: "in progress".
  std::array<int, kFields> inProgress{};
  // His practice (variants of the questions with other numbers), from his
  // practice file.
  practice::Summary practice;
};

struct ClassReport {
  QString folder;                 // what was asked for
  QDateTime made;                 // when the report was made
  QList<StudentRecord> students;  // in student-number order
  QStringList unreadable;         // folders that could not be read, each with the reason
  QString keysProblem;            // "" when the answer keys were read whole
  int solvedBy(int field) const;  // students who solved the field
  // The class's saved answers of the field by outcome.
  std::array<int, kOutcomes> outcomes(int field) const;
  // Wrong answers of the field, equal answers counted as one (−3/2x+4 and
  // 4−3/2x), most frequent first, at most `most` of them.
  struct WrongAnswer {
    QString text;  // as the first student wrote it
    int count = 0;
    Outcome outcome = Outcome::Wrong;
  };
  QList<WrongAnswer> frequentWrong(int field, int most) const;
  int triedBy(int field) const;
  bool clean() const;  // nothing unreadable, no damaged file, keys whole
};

// The answer keys as the program loads them (the program's own reader and
// marking rule), and the marking of a saved answer against them.
class AnswerKeys {
 public:
  // programFolder: where the program runs from (its data folder and the
  // medium mode file); drives: the scanner for a content CD (may be null).
  AnswerKeys(const QString& programFolder, DriveScanner* drives);
  ~AnswerKeys();
  bool loaded() const { return problem_.isEmpty(); }
  const QString& problem() const { return problem_; }
  // The field's rule and keys, as the program marks with them.
  const FieldKeys& field(int f) const { return fields_[f]; }
  Marking mark(int field, const QList<CellContent>& cells) const { return markAnswer(fields_[field], cells); }
  bool isCorrect(int field, const QList<CellContent>& cells) const { return mark(field, cells).right(); }
  // The newest saved-answer number of each field, read from the student's
  // counters file as the program reads it at start-up (a damaged file: the
  // newest saved answer on disk); the damage is added to problems.
  std::array<int, kFields> counters(const QString& studentFolder, QStringList* problems);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  QString problem_;
  std::array<FieldKeys, kFields> fields_;
};

// Student folders: "d" followed by the number, holding a "kaitou" or
// "data" folder.  A folder that is itself such a folder, or a student's
// disk (a folder holding "kaitou" directly), is one student.
QStringList studentFolders(const QString& folder, QString* problem);

// Reads every student of the folder.  Reads only; nothing is written.
ClassReport readClass(const QString& folder, AnswerKeys& keys);
StudentRecord readStudent(const QString& folder, AnswerKeys& keys);

// CSV in UTF-8 with a byte-order mark, CR LF line ends, quoted where
// needed: one row per student and field; with summary, a second section
// (after an empty line) with one row per student.
QByteArray csv(const ClassReport& r, bool summary);
// One row per field: the class's saved answers by outcome; then each
// field's most frequent wrong answers.
QByteArray outcomeRows(const ClassReport& r);
// One row per student: fields solved of 8, fields tried, answers written.
QByteArray summaryCsv(const ClassReport& r, bool withBom);
// The report for a terminal.
QString textSummary(const ClassReport& r);
// One CSV value, quoted when it holds a comma, a quote or a line end.
QString csvField(const QString& value);

// The date and time as the report writes them.
QString stamp(const QDateTime& t);

}  // namespace report
