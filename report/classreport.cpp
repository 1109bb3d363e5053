// A class report: every student's saved records read as the program reads
// them, marked with the program's own keys and rule.
#include "report/classreport.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "editor/algebra.h"
#include "editor/expression.h"
#include "platform/fileops.h"
#include "problems/problems.h"
#include "report/messages.h"
#include "storage/layout.h"
#include "storage/storage.h"
#include "storage/worksession.h"

namespace report {

namespace {
// Labels for one answer field: the question it belongs to and the field's own name. kNames is
// indexed by field number, so the name functions below need a field from 0 to kFields-1.
struct FieldNames {
  const char* question;
  const char* field;
};
// The words of the problem page beside each answer field.
constexpr FieldNames kNames[kFields] = {
    {"（１）", "直線ＣＰの式"}, {"（２）", "ｍ"},         {"（３）", "ｂの範囲（左）"}, {"（３）", "ｂの範囲（右）"},
    {"（４）", "直線（ａ）"},   {"（４）", "直線（ｂ）"}, {"（４）", "交点Ｐのｘ座標"}, {"（４）", "交点Ｐのｙ座標"},
};

// The message boxes and the program's end of the problems code, turned
// into text: the report shows no window and never ends half-way.
struct Ended {};
// Collects every message the problems and storage code would show, instead of showing it. The
// AnswerKeys constructor joins the collected texts into its problem string.
class QuietMessages : public MessageService {
 public:
  QStringList texts;
  // Records the text and returns the default answer for the buttons, so the caller goes on as if
  // that answer had been chosen.
  MsgAnswer show(const QString& text, MsgButtons buttons, MsgIcon, const QString&) override {
    texts << text;
    return defaultAnswer(buttons);
  }
};
// A request to end the program throws Ended. The call into the problems code then unwinds back to
// the AnswerKeys constructor's catch, and the report process keeps running.
class ThrowingEnd : public ProgramEnd {
 public:
  [[noreturn]] void endNow() override { throw Ended{}; }
};

// A saved answer of one of the problem page's fields: field and number, or false.
bool savedAnswerNumber(const QString& name, int* field, int* number) {
  // The page number is used only to keep answers of kProblemPage. The field check keeps the
  // callers' per-field arrays in range. *field and *number are written even when false is
  // returned.
  int page = 0;
  return layout::parseSavedAnswerName(name, &page, field, number) && page == kProblemPage && *field < kFields;
}

// What the student wrote when it is not an expression: the characters in
// order, a stacked fraction as numerator/denominator, an exponent after "^".
QString rawText(const QList<CellContent>& cells) {
  // Fraction cells come denominator first, then numerator. For the cells D"3", N"2", plain "x",
  // den becomes "3" and num becomes "2". The plain cell then flushes "2/3", and the result is
  // "2/3x".
  QString out, den, num;
  auto flush = [&] {
    if (den.isEmpty() && num.isEmpty()) return;
    out += num + u'/' + den;
    den.clear();
    num.clear();
  };
  for (const CellContent& c : cells) {
    // A "|" cell is written as a comma in the text.
    const QString ch = c.Char == u"|" ? QStringLiteral(",") : c.Char;
    if (c.Kind == CellKind::Denominator) {
      // A denominator cell that follows numerator cells starts a new fraction, so the previous one
      // is written out first. Consecutive denominator cells extend one denominator.
      if (!num.isEmpty()) flush();
      den += ch;
    } else if (c.Kind == CellKind::Numerator) {
      num += ch;
    } else {
      flush();
      // Each exponent cell gets its own caret, so exponent cells "1" and "2" give "^1^2".
      out += c.IsExponent ? u'^' + ch : ch;
    }
  }
  flush();
  return out;
}

// Uses the expression's plain text when the cells read as an expression. Otherwise it falls back
// to the characters as written.
QString answerText(const QList<CellContent>& cells) {
  const ReadResult r = readAnswer(cells);
  return r.ok() ? plainText(*r.expression) : rawText(cells);
}

// Asks the layout for the student number in the folder's last path component. Failing that, it
// uses the name itself, or the whole path when the name is empty, as for a path that ends in a
// separator.
QString numberOf(const QString& folder) {
  const QString name = QFileInfo(folder).fileName();
  if (const std::optional<QString> number = layout::studentNumberOfFolder(name)) return *number;
  return name.isEmpty() ? folder : name;
}

// Student numbers in a natural order: 2 before 10, then as text.
bool numberBefore(const StudentRecord& a, const StudentRecord& b) {
  // Both numeric and different: compare as numbers, so "2" < "10". Exactly one numeric: the
  // numeric one comes first. Otherwise compare as text, so "02" and "2" are ordered as strings.
  bool okA = false, okB = false;
  const qlonglong na = a.number.toLongLong(&okA), nb = b.number.toLongLong(&okB);
  if (okA && okB && na != nb) return na < nb;
  if (okA != okB) return okA;
  return a.number < b.number;
}
}  // namespace

QString questionOf(int field) { return QString::fromUtf8(kNames[field].question); }
QString fieldShortName(int field) { return QString::fromUtf8(kNames[field].field); }
QString fieldName(int field) { return questionOf(field) + fieldShortName(field); }

int StudentRecord::solvedCount() const {
  return static_cast<int>(std::count_if(fields.begin(), fields.end(), [](const FieldRecord& f) { return f.solved; }));
}
int StudentRecord::triedCount() const {
  return static_cast<int>(std::count_if(fields.begin(), fields.end(), [](const FieldRecord& f) { return f.tried; }));
}
int StudentRecord::answersWritten() const {
  int n = 0;
  for (const FieldRecord& f : fields) n += f.saved;
  return n;
}
int StudentRecord::blanksWritten() const {
  int n = 0;
  for (const FieldRecord& f : fields) n += f.blank;
  return n;
}

int ClassReport::solvedBy(int field) const {
  return static_cast<int>(std::count_if(students.begin(), students.end(),
                                        [field](const StudentRecord& s) { return s.fields[field].solved; }));
}
int ClassReport::triedBy(int field) const {
  return static_cast<int>(std::count_if(students.begin(), students.end(),
                                        [field](const StudentRecord& s) { return s.fields[field].tried; }));
}
// Sums every student's per-outcome counts. Indexes are the Outcome values cast to int, as
// readStudent stores them.
std::array<int, kOutcomes> ClassReport::outcomes(int field) const {
  std::array<int, kOutcomes> out{};
  for (const StudentRecord& s : students)
    for (int o = 0; o < kOutcomes; ++o) out[o] += s.fields[field].outcomes[o];
  return out;
}

QList<ClassReport::WrongAnswer> ClassReport::frequentWrong(int field, int most) const {
  // first points into a student's wrong list. The pointer stays valid because students is not
  // changed during this const call.
  struct Group {
    WrongAnswer answer;
    const FieldRecord::Wrong* first;
  };
  QList<Group> groups;
  for (const StudentRecord& s : students)
    for (const FieldRecord::Wrong& w : s.fields[field].wrong) {
      auto same = [&](const Group& g) {
        // Two answers without an expression match only on identical text. An answer without an
        // expression never joins a group with one. Expressions match when compareAnswers finds
        // them Equal.
        if (!w.written || !g.first->written) return !w.written && !g.first->written && w.text == g.first->text;
        return compareAnswers(*g.first->written, *w.written).verdict == Verdict::Equal;
      };
      auto it = std::find_if(groups.begin(), groups.end(), same);
      // A new group keeps the first writer's text and outcome. Later equal answers only raise the
      // count, even if they were marked with another outcome.
      if (it == groups.end())
        groups.append({{w.text, 1, w.outcome}, &w});
      else
        it->answer.count += 1;
    }
  // The stable sort keeps first-seen order among equal counts, which follows the students' order
  // in the report.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.answer.count > b.answer.count; });
  QList<WrongAnswer> out;
  for (const Group& g : groups.mid(0, most)) out << g.answer;
  return out;
}

bool ClassReport::clean() const {
  if (!unreadable.isEmpty() || !keysProblem.isEmpty()) return false;
  return std::none_of(students.begin(), students.end(), [](const StudentRecord& s) { return !s.problems.isEmpty(); });
}

// Members are built in declaration order. The message collector and the end handler exist before
// the editor, storage and problems objects that take them. Problems also needs the editor and
// storage built first.
struct AnswerKeys::Impl {
  QuietMessages messages;
  ThrowingEnd end;
  AnswerEditor editor{messages};
  Storage storage;
  Problems problems{editor, storage, messages, end};
  Impl(DriveScanner* drives, const QString& programFolder)
      : storage(Storage::Services{&messages, &end, drives, nullptr, {}}, programFolder) {}
};

AnswerKeys::AnswerKeys(const QString& programFolder, DriveScanner* drives)
    : d_(std::make_unique<Impl>(drives, programFolder)) {
  // No per-user root: the problems code then has no work folder to read
  // or write, and the keys come from the program folder or the content.
  d_->editor.setPage(kProblemPage, kFields);
  // Any program-end request during disc search or key loading stops loading here. Whatever
  // messages were collected by then become the problem text.
  try {
    d_->storage.FindContentDisc();
    d_->problems.LoadAnswerKeys();
  } catch (const Ended&) {
  }
  // Any collected message, fatal or not, makes problem_ non-empty, so loaded() returns false.
  problem_ = d_->messages.texts.join(u'\n');
  d_->messages.texts.clear();
  // Saved answers are marked by the program's marking function on these.
  for (int f = 0; f < kFields; ++f) fields_[f] = d_->problems.fieldKeys(f);
}

AnswerKeys::~AnswerKeys() = default;

// Reuses the single Problems object: it opens a session for this student, clears and reads the
// counters, then closes the session with an empty one. fileProblems() accumulates across students,
// so only the entries added after `before` are passed on.
std::array<int, kFields> AnswerKeys::counters(const QString& studentFolder, QStringList* problems) {
  Problems& p = d_->problems;
  const qsizetype before = p.fileProblems().size();
  p.beginSession(StudentSession{numberOf(studentFolder), studentFolder, {}});
  p.clearCounters();
  p.ReadCounters();
  *problems << p.fileProblems().mid(before);
  std::array<int, kFields> out{};
  // SavedAnswerCount is indexed by field first, then page.
  for (int f = 0; f < kFields; ++f) out[f] = p.SavedAnswerCount[f][kProblemPage];
  p.beginSession({});
  return out;
}

namespace {
// The name is looked up case-insensitively. The result counts only if it is a directory.
bool hasFolder(const QString& folder, const QString& name) {
  const QString path = fileops::findNoCase(folder, name);
  return !path.isEmpty() && QFileInfo(path).isDir();
}
// A student's folder holds the folders the program made for him (the
// program folder's own "data" holds none of them).
bool looksLikeStudent(const QString& path) {
  return hasFolder(path, layout::kRecordsFolder) || hasFolder(path, layout::kDataFolder);
}
}  // namespace

// Checks that the path exists, is a folder and is readable, in that order. The first failure sets
// *problem and returns an empty list.
QStringList studentFolders(const QString& folder, QString* problem) {
  const QFileInfo info(folder);
  if (!info.exists()) {
    *problem = reportmsg::noFolder(folder);
    return {};
  }
  if (!info.isDir()) {
    *problem = reportmsg::notAFolder(folder);
    return {};
  }
  const QDir dir(folder);
  if (!dir.isReadable()) {
    *problem = reportmsg::folderUnreadable(folder);
    return {};
  }
  // One student's folder given directly.
  if (layout::isNumberedStudentFolder(info.fileName()) && looksLikeStudent(folder)) return {dir.absolutePath()};
  QStringList out;
  // Subfolders come sorted by name, hidden ones included. Only numbered student folder names are
  // kept.
  const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    if (!layout::isNumberedStudentFolder(name)) continue;
    const QString path = dir.absoluteFilePath(name);
    // A folder that cannot even be looked into is named, not passed over.
    if (looksLikeStudent(path) || !QDir(path).isReadable()) out << path;
  }
  // A student's disk: his records at its root, and it is no per-user root
  // (which holds the work folder "KWOTemp" beside its own "kaitou").
  if (out.isEmpty() && hasFolder(folder, layout::kRecordsFolder) && !hasFolder(folder, layout::kLegacyWorkFolder))
    return {dir.absolutePath()};
  return out;
}

namespace {
// How a saved answer was marked: what the student was told when he wrote it
// (kept beside the answer), else the answer marked now, for answers written
// before marks were kept.
Marking outcomeOf(const AnswerKeys& keys, int field, const QList<CellContent>& cells, const QFileInfo& markFile) {
  // A readable saved mark wins. If the mark file is missing or cannot be read, the answer is
  // marked again with the current keys. The mark file's problem text is dropped.
  if (markFile.isFile()) {
    QString problem;
    if (std::optional<Marking> m = Problems::readSavedMark(markFile.filePath(), &problem)) return *m;
  }
  return keys.mark(field, cells);
}
}  // namespace

StudentRecord readStudent(const QString& folder, AnswerKeys& keys) {
  StudentRecord s;
  s.folder = folder;
  s.number = numberOf(folder);
  const QString kaitou = fileops::findNoCase(folder, layout::kRecordsFolder);
  // The record keeps only its folder and number, with every count at zero.
  if (kaitou.isEmpty()) return s;  // a student who never wrote an answer
  const QString practiceFile = fileops::findNoCase(kaitou, practice::kRecordsFileName);
  if (!practiceFile.isEmpty()) {
    const practice::ReadAttempts read = practice::readAttempts(practiceFile);
    s.problems << read.problems;
    s.practice = practice::summarize(read.attempts);
  }
  // Answers numbered above each field's counter are ignored below. Damage found in the counters
  // file is added to this student's problems.
  const std::array<int, kFields> newest = keys.counters(folder, &s.problems);

  const QFileInfoList files =
      QDir(kaitou).entryInfoList(layout::savedAnswerFilter(), QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& file : files) {
    int f = 0, n = 0;
    // Skips names that are not answers of the problem page. Also skips answer numbers above the
    // counter: with newest[f] = 3, answers 4 and 5 are left out.
    if (!savedAnswerNumber(file.fileName(), &f, &n) || n > newest[f]) continue;
    FieldRecord& r = s.fields[f];
    // An empty answer (Enter in an empty field) is an empty file: counted
    // apart, and no sign that the field was tried.
    const bool empty = file.size() == 0;
    (empty ? r.blank : r.saved) += 1;
    r.tried = r.tried || !empty;
    QList<CellContent> cells;
    QString problem;
    // A non-empty problem string also marks the answer as damaged, even when reading returned
    // true.
    const bool read = Problems::readSavedAnswer(file.filePath(), &cells, &problem);
    if (!problem.isEmpty()) s.problems << problem;
    // A damaged answer is neither shown nor counted, as solved or otherwise.
    if (!read || !problem.isEmpty()) {
      // A damaged newest answer still sets newest and lastSaved. lastAnswer, lastOutcome and
      // solved keep their defaults.
      if (n == newest[f]) {
        r.newest = n;
        r.lastSaved = file.lastModified();
      }
      continue;
    }
    // The mark file sits beside the answer, named from page, field and answer number.
    const Marking marking = outcomeOf(keys, f, cells, QFileInfo(file.dir(), layout::savedMarkName(kProblemPage, f, n)));
    r.outcomes[static_cast<int>(marking.outcome)] += 1;
    // Empty outcomes are counted in outcomes but kept out of the wrong list. The expression is
    // kept so frequentWrong can group equal answers.
    if (!marking.right() && marking.outcome != Outcome::Empty) {
      const ReadResult written = readAnswer(cells);
      r.wrong << FieldRecord::Wrong{answerText(cells), written.expression, marking.outcome};
    }
    // The newest answer is picked by its number, so the order of the directory listing does not
    // matter.
    if (n == newest[f]) {
      r.newest = n;
      r.lastSaved = file.lastModified();
      r.lastAnswer = answerText(cells);
      r.lastOutcome = marking.outcome;
      // Solved is what the program shows him now: his newest answer marked
      // by today's keys and rule.
      r.solved = keys.isCorrect(f, cells);
    }
  }
  return s;
}

namespace {
// Answers in the work folders of running copies (and of runs that have not
// ended yet) under a class root: each folder's owner record names the
// student.  Only whole, named saved answers count; the files are read, never
// changed.
void addInProgress(const QString& root, ClassReport* r) {
  QStringList workFolders;
  // A missing copies folder gives an empty list. The legacy work folder is always added, and any
  // folder whose owner record cannot be read is skipped.
  const QDir copies(root + u'/' + layout::kCopiesFolder);
  for (const QString& name : copies.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    workFolders << copies.absoluteFilePath(name);
  const QString legacy = root + u'/' + layout::kLegacyWorkFolder;
  workFolders << legacy;
  for (const QString& work : workFolders) {
    QString why;
    const std::optional<WorkOwner> owner = WorkOwner::readFrom(work, &why);
    if (!owner) continue;
    // The records of the old single pair of work folders sit beside them.
    const QString records =
        (work == legacy ? root + u'/' + layout::kLegacyRecordsFolder : work + u'/' + layout::kRecordsFolder);
    std::array<int, kFields> counts{};
    bool any = false;
    // Answers are counted by file name only; their contents are not read.
    for (const QString& name : QDir(records).entryList(layout::savedAnswerFilter(), QDir::Files)) {
      int page = 0, field = 0, number = 0;
      if (!layout::parseSavedAnswerName(name, &page, &field, &number) || page != kProblemPage || field >= kFields)
        continue;
      counts[field] += 1;
      any = true;
    }
    // A work folder with no answers for the problem page adds nothing, not even a student.
    if (!any) continue;
    // The owner is matched by student number text. An unknown owner is added as a student holding
    // only a number, a folder and these in-progress counts.
    auto it = std::find_if(r->students.begin(), r->students.end(),
                           [&](const StudentRecord& s) { return s.number == owner->studentNumber; });
    if (it == r->students.end()) {
      StudentRecord s;
      s.number = owner->studentNumber;
      s.folder = owner->dataFolder;
      r->students << s;
      it = r->students.end() - 1;
    }
    // Counts add up, so two work folders of one student are summed.
    for (int f = 0; f < kFields; ++f) it->inProgress[f] += counts[f];
  }
}
}  // namespace

ClassReport readClass(const QString& folder, AnswerKeys& keys) {
  ClassReport r;
  r.folder = folder;
  r.made = QDateTime::currentDateTime();
  r.keysProblem = keys.problem();
  QString problem;
  // An empty list with no problem means the folder held no student folders, which is reported as
  // such.
  const QStringList folders = studentFolders(folder, &problem);
  if (!problem.isEmpty()) r.unreadable << problem;
  if (folders.isEmpty() && problem.isEmpty()) r.unreadable << reportmsg::noStudents(folder);
  for (const QString& path : folders) {
    if (!QDir(path).isReadable()) {
      r.unreadable << reportmsg::folderUnreadable(path);
      continue;
    }
    const QString kaitou = fileops::findNoCase(path, layout::kRecordsFolder);
    // A records entry that exists but is not a readable folder is reported, and that student is
    // left out entirely.
    if (!kaitou.isEmpty() && (!QFileInfo(kaitou).isDir() || !QDir(kaitou).isReadable())) {
      r.unreadable << reportmsg::folderUnreadable(kaitou);
      continue;
    }
    r.students << readStudent(path, keys);
  }
  // Runs after the students are read, so work folders match existing records. Runs before the
  // sort, so any students it adds are ordered too.
  addInProgress(folder, &r);
  // The stable sort keeps the folder-name order among students whose numbers compare equal.
  std::stable_sort(r.students.begin(), r.students.end(), numberBefore);
  return r;
}

// An invalid time, such as a field never saved, gives an empty string.
QString stamp(const QDateTime& t) {
  return t.isValid() ? t.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
}

// The apostrophe is added before quoting. So -3x,1 becomes "'-3x,1", and a"b becomes "a""b".
QString csvField(const QString& value) {
  QString v = value;
  // A value that begins like a formula stays text in a spreadsheet.
  if (!v.isEmpty() && (v[0] == u'=' || v[0] == u'+' || v[0] == u'-' || v[0] == u'@')) v.prepend(u'\'');
  if (v.contains(u',') || v.contains(u'"') || v.contains(u'\n') || v.contains(u'\r'))
    return u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
  return v;
}

namespace {
QByteArray row(const QStringList& values) {
  QStringList quoted;
  for (const QString& v : values) quoted << csvField(v);
  // Each row is UTF-8 text ending in CR LF.
  return quoted.join(u',').toUtf8() + "\r\n";
}
// The UTF-8 byte-order mark that starts csv output and, when asked for, summaryCsv output.
const QByteArray kBom = "\xEF\xBB\xBF";
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// summaryRows adds no byte-order mark, so csv and summaryCsv decide whether one goes before these
// rows.
QByteArray summaryRows(const ClassReport& r) {
  QByteArray out =
      row({QStringLiteral("生徒番号"), QStringLiteral("正解した欄（8 欄中）"), QStringLiteral("取り組んだ欄"),
           QStringLiteral("書き込んだ解答の数"), QStringLiteral("空欄"), QStringLiteral("練習した問題"),
           QStringLiteral("練習で取り組んだ欄"), QStringLiteral("練習で正解した欄"), QStringLiteral("練習の解答の数")});
  for (const StudentRecord& s : r.students)
    out += row({s.number, QString::number(s.solvedCount()), QString::number(s.triedCount()),
                QString::number(s.answersWritten()), QString::number(s.blanksWritten()),
                QString::number(s.practice.variants), QString::number(s.practice.fieldsTried),
                QString::number(s.practice.fieldsRight), QString::number(s.practice.answers)});
  return out;
}
}  // namespace

QByteArray csv(const ClassReport& r, bool summary) {
  QByteArray out = kBom;
  QStringList head{QStringLiteral("生徒番号"),
                   QStringLiteral("問題・解答欄"),
                   QStringLiteral("取り組み"),
                   QStringLiteral("正解"),
                   QStringLiteral("解答の数"),
                   QStringLiteral("最後の解答"),
                   QStringLiteral("最後の解答の日時（ファイルの日時）"),
                   QStringLiteral("最後の解答の結果")};
  const QString inProgressHead = QStringLiteral("書き込み中（まだ生徒のフォルダーにない解答）");
  // The outcome columns follow Outcome index order. This matches the order of the values written
  // from x.outcomes below.
  for (int o = 0; o < kOutcomes; ++o) head << outcomeName(Outcome(o));
  head << inProgressHead;
  out += row(head);
  for (const StudentRecord& s : r.students)
    for (int f = 0; f < kFields; ++f) {
      const FieldRecord& x = s.fields[f];
      QStringList values{s.number,
                         fieldName(f),
                         flag(x.tried),
                         flag(x.solved),
                         QString::number(x.saved),
                         x.lastAnswer,
                         stamp(x.lastSaved),
                         x.lastOutcome ? outcomeName(*x.lastOutcome) : QString()};
      for (int n : x.outcomes) values << QString::number(n);
      values << QString::number(s.inProgress[f]);
      out += row(values);
    }
  // Each extra section follows an empty line. The outcome section is always added; the per-student
  // summary only on request.
  if (summary) out += "\r\n" + summaryRows(r);
  out += "\r\n" + outcomeRows(r);
  return out;
}

QByteArray outcomeRows(const ClassReport& r) {
  QStringList head{QStringLiteral("問題・解答欄")};
  for (int o = 0; o < kOutcomes; ++o) head << outcomeName(Outcome(o));
  QByteArray out = row(head);
  for (int f = 0; f < kFields; ++f) {
    QStringList values{fieldName(f)};
    for (int n : r.outcomes(f)) values << QString::number(n);
    out += row(values);
  }
  out += "\r\n" + row({QStringLiteral("問題・解答欄"), QStringLiteral("よくある誤答"), QStringLiteral("書いた回数"),
                       QStringLiteral("誤りの種類")});
  // Lists at most kFrequentWrong groups per field, in frequentWrong's order.
  for (int f = 0; f < kFields; ++f)
    for (const ClassReport::WrongAnswer& w : r.frequentWrong(f, kFrequentWrong))
      out += row({fieldName(f), w.text, QString::number(w.count), outcomeName(w.outcome)});
  return out;
}

QByteArray summaryCsv(const ClassReport& r, bool withBom) { return (withBom ? kBom : QByteArray()) + summaryRows(r); }

QString textSummary(const ClassReport& r) {
  QString out;
  out += QStringLiteral("中２数学 １次関数問題　学習の記録\n");
  out +=
      QStringLiteral("フォルダー: %1\n作成: %2\n生徒: %3 人\n\n").arg(r.folder, stamp(r.made)).arg(r.students.size());
  out += QStringLiteral(
      "生徒番号\t正解\t取り組み\t解答の数\t空欄\t欄ごと（○ 正解、数字 解答の数、空 空欄だけ、－ 未解答）\n");
  for (const StudentRecord& s : r.students) {
    QStringList marks;
    for (int f = 0; f < kFields; ++f) {
      const FieldRecord& x = s.fields[f];
      // Precedence: solved, then tried, then blanks only, then nothing. Solved with 3 saved
      // answers shows "○3"; tried with 2 shows "2".
      marks << (x.solved      ? QStringLiteral("○%1").arg(x.saved)
                : x.tried     ? QString::number(x.saved)
                : x.blank > 0 ? QStringLiteral("空")
                              : QStringLiteral("－"));
    }
    out += QStringLiteral("%1\t%2/8\t%3/8\t%4\t%5\t%6\n")
               .arg(s.number)
               .arg(s.solvedCount())
               .arg(s.triedCount())
               .arg(s.answersWritten())
               .arg(s.blanksWritten())
               .arg(marks.join(u' '));
  }
  // Only students with a non-zero total across fields get an in-progress line.
  for (const StudentRecord& s : r.students) {
    int n = 0;
    for (int k : s.inProgress) n += k;
    if (n > 0)
      out += QStringLiteral("%1\t書き込み中 %2 個（動いているプログラムの作業フォルダーにあり、まだ数えていません）\n")
                 .arg(s.number)
                 .arg(n);
  }
  bool practised = false;
  for (const StudentRecord& s : r.students) {
    if (s.practice.answers == 0) continue;
    // The practice heading is written once, just before the first student with practice answers.
    // It is left out when no student practised.
    if (!practised) out += QStringLiteral("\n練習（もう一問）\n生徒番号\t練習した問題\t正解した欄\t解答の数\n");
    practised = true;
    out += QStringLiteral("%1\t%2\t%3/%4\t%5\n")
               .arg(s.number)
               .arg(s.practice.variants)
               .arg(s.practice.fieldsRight)
               .arg(s.practice.fieldsTried)
               .arg(s.practice.answers);
  }
  out += QStringLiteral("\n欄ごとの人数\n");
  // One line per field gives how many students solved it and how many tried it.
  for (int f = 0; f < kFields; ++f)
    out += QStringLiteral("%1\t正解 %2 人\t取り組み %3 人\n").arg(fieldName(f)).arg(r.solvedBy(f)).arg(r.triedBy(f));
  return out;
}

}  // namespace report
