#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/textfile.h"
#include "problems/marking.h"
#include "storage/layout.h"

class Storage;

// The records of practice: one file per student, a line per answer written
// in a practice variant.  They are kept apart from the page's files, which
// they never touch: the running copy keeps the file in its work records
// folder, begun from the student's own copy at the run's first practice
// answer, and the exit save and the recovery of left work carry it into the
// student's folder with the other work files.
namespace practice {

// The file, in the student's "kaitou" folder and in the work records folder.
inline const QString& kRecordsFileName = layout::kPracticeRecordsName;

struct Attempt {
  QDateTime time;  // local time, to the second
  quint32 seed = 0;
  int question = 1;  // 1 to 4
  int field = 0;     // the variant's field, from 0
  QString answer;    // as plain text ("−3/2x+3"; "" for an empty field)
  Outcome outcome = Outcome::Wrong;
  bool operator==(const Attempt&) const = default;
};

// The file's lines: a first line naming the file's kind, then one line an
// attempt: "time",seed,question,field,"answer","outcome".
QString attemptLine(const Attempt& a);
QStringList attemptLines(const QList<Attempt>& attempts);

// The attempts a file holds, and what could not be read of it, each
// naming the file and the line.  Damaged lines are passed over.
struct ReadAttempts {
  QList<Attempt> attempts;
  QStringList problems;
};
ReadAttempts parseAttempts(const QString& text, const QString& path);
// A file that is not there holds no attempts and is no problem.
ReadAttempts readAttempts(const QString& path);

// What the class report says of a student's practice.
struct Summary {
  int answers = 0;      // answers written
  int variants = 0;     // different variants (question and seed) tried
  int fieldsTried = 0;  // different fields of those variants written in
  int fieldsRight = 0;  // of them, the fields answered right at least once
};
Summary summarize(const QList<Attempt>& attempts);

// The running copy's practice file.
class Records {
 public:
  explicit Records(Storage& storage) : storage_(storage) {}
  // Adds an attempt.  The work copy is begun from the student's own file,
  // kept line for line (lines this version cannot read included); when his
  // file is there but cannot be read, nothing is written, so that the exit
  // save never replaces it.  Nothing is written when the run saves nothing.
  FileResult add(const Attempt& a);
  QString workPath() const;
  QString studentPath() const;

 private:
  Storage& storage_;
};

}  // namespace practice
