#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "editor/answereditor.h"

class DriveScanner;
class Problems;

namespace report {

constexpr int kFields = kProblemFields;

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
};

struct ClassReport {
  QString folder;                 // what was asked for
  QDateTime made;                 // when the report was made
  QList<StudentRecord> students;  // in student-number order
  QStringList unreadable;         // folders that could not be read, each with the reason
  QString keysProblem;            // "" when the answer keys were read whole
  int solvedBy(int field) const;  // students who solved the field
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
  bool isCorrect(int field, const QList<CellContent>& cells);
  // The newest saved-answer number of each field, read from the student's
  // counters file as the program reads it at start-up (a damaged file: the
  // newest saved answer on disk); the damage is added to problems.
  std::array<int, kFields> counters(const QString& studentFolder, QStringList* problems);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  QString problem_;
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
// One row per student: fields solved of 8, fields tried, answers written.
QByteArray summaryCsv(const ClassReport& r, bool withBom);
// The report for a terminal.
QString textSummary(const ClassReport& r);
// One CSV value, quoted when it holds a comma, a quote or a line end.
QString csvField(const QString& value);

// The date and time as the report writes them.
QString stamp(const QDateTime& t);

}  // namespace report
