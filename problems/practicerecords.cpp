// The practice file: its lines, its reading, and the running copy's writes.
#include "problems/practicerecords.h"

#include <QSet>

#include "platform/fileops.h"
#include "platform/freelist.h"
#include "problems/messages.h"
#include "problems/practice.h"
#include "storage/layout.h"
#include "storage/storage.h"

namespace practice {

namespace {
// parseAttempts rejects any file whose first line, trimmed, is not exactly this, and add writes it
// as the first line of a new file.
const QString kFirstLine = QStringLiteral("\"practice\",1");
// The same pattern writes and reads the time, so a time survives the round trip to the second.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// A student writes at most a few thousand practice answers a year.
constexpr qint64 kMaxBytes = 8 << 20;
// An answer's minus sign has no code page 932 form: the file holds the
// full-width minus in its place.
constexpr QChar kMinus(u'\u2212'), kWideMinus(u'\uFF0D');
}  // namespace

// The answer's minus is swapped for the full-width minus before quoting; parseAttempts swaps it
// back.
QString attemptLine(const Attempt& a) {
  return QStringLiteral("%1,%2,%3,%4,%5,%6")
      .arg(FreeListReader::quoted(a.time.toString(kTimeFormat)))
      .arg(a.seed)
      .arg(a.question)
      .arg(a.field)
      .arg(FreeListReader::quoted(QString(a.answer).replace(kMinus, kWideMinus)),
           FreeListReader::quoted(outcomeWord(a.outcome)));
}

QStringList attemptLines(const QList<Attempt>& attempts) {
  QStringList lines{kFirstLine};
  for (const Attempt& a : attempts) lines << attemptLine(a);
  return lines;
}

// A rejected line adds one problem naming the file and its line (i + 1, counting from 1) and is
// skipped. Blank lines are passed over silently, and only the first line is checked for the file's
// kind.
ReadAttempts parseAttempts(const QString& text, const QString& path) {
  ReadAttempts out;
  const QStringList lines = splitLines(text);
  if (lines.isEmpty()) {
    out.problems << problemsmsg::inFile(path, problemsmsg::kEmpty);
    return out;
  }
  if (lines.first().trimmed() != kFirstLine) {
    out.problems << problemsmsg::badLine(path, 1, problemsmsg::kNotPracticeFile);
    return out;
  }
  for (int i = 1; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.trimmed().isEmpty()) continue;
    const auto bad = [&](const QString& why) { out.problems << problemsmsg::badLine(path, i + 1, why); };
    // Any character below 0x20 other than a tab marks the line as damaged before its values are
    // split.
    if (std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; })) {
      bad(problemsmsg::kControlCharacter);
      continue;
    }
    FreeListReader r(line);
    QStringList values;
    while (!r.atEnd()) values << r.next();
    if (values.size() != 6) {
      bad(problemsmsg::valueCount(values.size(), 6));
      continue;
    }
    Attempt a;
    a.time = QDateTime::fromString(values[0], kTimeFormat);
    bool seedOk = false, questionOk = false, fieldOk = false;
    // The seed is read as 64 bits so that a value above 0xFFFFFFFF fails the range check below
    // instead of wrapping. The cast result is only kept when that check passes.
    const qulonglong seed = values[1].toULongLong(&seedOk);
    a.seed = static_cast<quint32>(seed);
    a.question = values[2].toInt(&questionOk);
    a.field = values[3].toInt(&fieldOk);
    a.answer = values[4].replace(kWideMinus, kMinus);
    const std::optional<Outcome> outcome = outcomeOfWord(values[5]);
    // The checks run in order, so a line with several bad values reports only the first: the time,
    // then the numbers, then the outcome.
    if (!a.time.isValid())
      bad(problemsmsg::kUnreadableTime);
    else if (!seedOk || seed > 0xFFFFFFFFull || !questionOk || a.question < 1 || a.question > kQuestions || !fieldOk ||
             a.field < 0 || a.field > 3)
      bad(problemsmsg::kUnreadableNumber);
    else if (!outcome)
      bad(problemsmsg::unknownOutcome(values[5]));
    else {
      a.outcome = *outcome;
      out.attempts << a;
    }
  }
  return out;
}

ReadAttempts readAttempts(const QString& path) {
  // A missing file gives no attempts and no problems.
  if (!fileops::attributes(path).exists) return {};
  QString text;
  const FileResult read = readTextFile(path, &text, kMaxBytes);
  // An unreadable file gives no attempts and its single error as the problem.
  if (!read) return {{}, {read.error}};
  return parseAttempts(text, path);
}

// Variants are keyed "question seed" and fields "question seed field". For example, two Right
// answers to field 1 of question 3, seed 42, give answers 2, variants 1, fieldsTried 1 and
// fieldsRight 1.
Summary summarize(const QList<Attempt>& attempts) {
  Summary s;
  QSet<QString> variants, tried, right;
  for (const Attempt& a : attempts) {
    if (a.outcome == Outcome::Empty) continue;  // an empty answer is no answer written
    ++s.answers;
    const QString variant = QStringLiteral("%1 %2").arg(a.question).arg(a.seed);
    variants.insert(variant);
    tried.insert(variant + QStringLiteral(" %1").arg(a.field));
    if (a.outcome == Outcome::Right) right.insert(variant + QStringLiteral(" %1").arg(a.field));
  }
  s.variants = static_cast<int>(variants.size());
  s.fieldsTried = static_cast<int>(tried.size());
  s.fieldsRight = static_cast<int>(right.size());
  return s;
}

QString Records::workPath() const {
  const QString folder = storage_.WorkRecordsFolder();
  return folder.isEmpty() ? QString() : fileops::join(folder, kRecordsFileName);
}

QString Records::studentPath() const {
  const QString folder = storage_.session().recordsPath();
  return folder.isEmpty() ? QString() : fileops::join(folder, kRecordsFileName);
}

FileResult Records::add(const Attempt& a) {
  // Reports success without writing when the run saves nothing.
  if (!storage_.canSave()) return FileResult{true, {}};  // said once at start-up
  storage_.claimWorkFolders();
  if (!storage_.EnsureFolder(storage_.WorkRecordsFolder()))
    return FileResult{false, problemsmsg::cannotMakeFolder(storage_.WorkRecordsFolder())};
  // The work copy, else the student's own file, line for line.
  QString from = workPath();
  if (!fileops::attributes(from).exists) from = studentPath();
  QStringList lines;
  if (!from.isEmpty() && fileops::attributes(from).exists) {
    QString text;
    const FileResult read = readTextFile(from, &text, kMaxBytes);
    // A source that exists but cannot be read stops the add before anything is written.
    if (!read) return read;
    lines = splitLines(text);
  }
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  // An absent or empty source still begins the file with its kind line, so parseAttempts accepts
  // it.
  if (lines.isEmpty()) lines << kFirstLine;
  lines << attemptLine(a);
  // Always written to the work copy, even when the lines came from the student's file.
  return writeTextFile(workPath(), lines);
}

}  // namespace practice
