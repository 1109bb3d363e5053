// Answer keys and states, marking and committing.
#include "problems/problems.h"

#include <algorithm>
#include <climits>

#include "platform/fileops.h"
#include "platform/freelist.h"
#include "problems/messages.h"

namespace {
// A file in a sub-folder of a root, the folder and file matched without
// regard to letter case (a CD may list them in capitals).
QString locate(const QString& root, const QString& sub, const QString& name) {
  if (root.isEmpty()) return {};
  QString folder = fileops::findNoCase(root, sub);
  if (folder.isEmpty()) return {};
  QString file = fileops::findNoCase(folder, name);
  return fileops::fileExists(file) ? file : QString();
}

}  // namespace

Problems::Problems(AnswerEditor& editor, Storage& storage, MessageService& messages, ProgramEnd& end,
                   DesktopHooks* hooks)
    : editor_(editor), storage_(storage), messages_(messages), end_(end), hooks_(hooks) {}

void Problems::beginSession(const StudentSession& session) {
  session_ = session;
  newestLooked_.fill(false);  // his folder's saved answers are looked at afresh
}

Problems::KeyTable& Problems::keysOf(int field) {
  if (!keys_[field]) keys_[field] = std::make_unique<KeyTable>();
  return *keys_[field];
}

void Problems::endWith(const QString& message) {
  messages_.show(message);
  end_.endNow();
}

void Problems::busy(bool on) {
  if (hooks_) hooks_->setBusy(on);
}

void Problems::events() {
  if (hooks_) hooks_->processEvents();
}

QStringList Problems::answerStateFiles() const {
  const QString name = layout::answerStateFileName(page());
  QStringList out;
  QString program = locate(storage_.programFolder(), layout::kDataFolder, name);
  if (!program.isEmpty()) out << program;
  QString content = locate(storage_.contentRoot(), layout::kDataFolder, name);
  if (!content.isEmpty()) out << content;
  return out;
}

QStringList Problems::markStateFiles() const {
  const QString name = layout::answerStateFileName(page());
  QStringList out;
  // This run's own copy, then the one the student's last run left in his folder.
  QString work = fileops::join(storage_.WorkFolder(), name);
  if (fileops::attributes(work).exists) out << work;
  if (!session_.dataFolder.isEmpty()) {
    QString mine = fileops::join(session_.dataPath(), name);
    if (fileops::attributes(mine).exists) out << mine;
  }
  return out;
}

QString Problems::findAnswerStateFile() const {
  const QStringList places = answerStateFiles() + markStateFiles();
  return places.isEmpty() ? QString() : places.first();
}

namespace {
// The words the answer and key files give a cell's kind.  A cell without a
// kind is written as an empty word, which no reader accepts.
QString kindWord(CellKind k) {
  switch (k) {
    case CellKind::Normal: return QStringLiteral("futuu");
    case CellKind::Denominator: return QStringLiteral("bunbo");
    case CellKind::Numerator: return QStringLiteral("bunsi");
    case CellKind::None: break;
  }
  return {};
}

std::optional<CellKind> kindOfWord(const QString& word) {
  for (CellKind k : {CellKind::Normal, CellKind::Denominator, CellKind::Numerator})
    if (word == kindWord(k)) return k;
  return std::nullopt;
}

bool parseInt(const QString& v, int* out) {
  bool ok = false;
  const long long n = v.trimmed().toLongLong(&ok);
  if (!ok || n < INT_MIN || n > INT_MAX) return false;
  *out = static_cast<int>(n);
  return true;
}
}  // namespace

namespace {
// The values of one line; the line must hold exactly `count` of them.
bool lineValues(const QString& line, int count, QStringList* values, QString* why) {
  FreeListReader r(line);
  while (!r.atEnd() && values->size() <= count) *values << r.next();
  if (values->size() != count) {
    *why = problemsmsg::valueCount(values->size(), count);
    return false;
  }
  return true;
}
}  // namespace

QString Problems::cellLine(const CellContent& c) {
  return c.Char + u',' + kindWord(c.Kind) + u',' + (c.IsExponent ? QStringLiteral("True") : QStringLiteral("False"));
}

std::optional<CellContent> Problems::parseCellLine(const QString& line, QString* why) {
  QStringList v;
  if (!lineValues(line, 3, &v, why)) return std::nullopt;
  CellContent c;
  c.Char = v[0];
  const QString flag = v[2];
  if (c.Char.size() > 2 || c.Char.contains(u'"')) {
    *why = problemsmsg::kNotOneCharacter;
    return std::nullopt;
  }
  // No key or answer holds a NUL or another control character: such a
  // cell comes from a damaged file, never from typing.
  if (std::any_of(c.Char.begin(), c.Char.end(), [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; })) {
    *why = problemsmsg::kControlCharacter;
    return std::nullopt;
  }
  const std::optional<CellKind> kind = kindOfWord(v[1]);
  if (!kind) {
    *why = problemsmsg::unknownKind(v[1]);
    return std::nullopt;
  }
  c.Kind = *kind;
  if (flag.size() > 5) {
    *why = problemsmsg::kUnreadableExponentFlag;
    return std::nullopt;
  }
  c.IsExponent = FreeListReader::isTrue(flag);
  return c;
}

std::optional<AnswerState> Problems::parseStateLine(const QString& line, QString* why) {
  QStringList all;
  if (!lineValues(line, 8, &all, why)) return std::nullopt;
  AnswerState s;
  s.Info = all[0];
  const QStringList v = all.mid(1);
  if (!parseInt(v[0], &s.Info1) || !parseInt(v[1], &s.Info2) || !parseInt(v[2], &s.Info3) ||
      !parseInt(v[3], &s.KeyCount)) {
    *why = problemsmsg::kUnreadableNumber;
    return std::nullopt;
  }
  if (s.KeyCount < 0 || s.KeyCount > kMaxAlternative) {
    *why = problemsmsg::keyCountOutOfRange(s.KeyCount, kMaxAlternative);
    return std::nullopt;
  }
  s.Solved = FreeListReader::isTrue(v[4]);
  s.Tried = FreeListReader::isTrue(v[5]);
  s.InfoFlag = FreeListReader::isTrue(v[6]);
  return s;
}

bool Problems::readAnswerStateFile(const QString& path, StateLines* read, QStringList* problems) const {
  *read = StateLines{};
  QString text;
  FileResult r = readTextFile(path, &text);
  if (!r) {
    *problems << r.error;
    return false;
  }
  const QStringList lines = splitLines(text);
  bool whole = lines.size() > lastField();
  if (!whole) *problems << problemsmsg::tooFewLines(path, lines.size(), lastField() + 1);
  for (int i = 0; i < std::min<qsizetype>(lines.size(), kMaxField + 1); ++i) {
    QString why;
    (*read)[i] = parseStateLine(lines[i], &why);
    if (!(*read)[i]) {
      *problems << problemsmsg::badLine(path, i + 1, why);
      whole = false;
    }
  }
  return whole;
}

namespace {
// The first of the files read whole; else the sound lines of the first.
template <typename Read>
std::optional<Problems::StateLines> firstSound(const QStringList& places, Read read) {
  std::optional<Problems::StateLines> partial;
  for (const QString& place : places) {
    Problems::StateLines lines;
    if (read(place, &lines)) return lines;
    if (!partial) partial = lines;
  }
  return partial;
}
}  // namespace

void Problems::ReadAnswerStates() {
  const QStringList installed = answerStateFiles();
  const QStringList marks = markStateFiles();
  if (installed.isEmpty() && marks.isEmpty()) endWith(problemsmsg::kNoAnswerStateFile);
  // A damaged copy is passed over for the next place that has a sound one;
  // when none is sound, the sound lines are used and every other field has
  // no key (it is never marked correct by chance).  The keys and the
  // question's details come from the installed file, which may be newer
  // than the student's; whether a field was solved or tried is the
  // student's own, kept in his folder between runs.
  QStringList problems;
  auto read = [&](const QString& path, StateLines* lines) { return readAnswerStateFile(path, lines, &problems); };
  const std::optional<StateLines> base = firstSound(installed.isEmpty() ? marks : installed, read);
  const std::optional<StateLines> own = installed.isEmpty() ? std::nullopt : firstSound(marks, read);
  fileProblems_ << problems;
  for (int i = 0; i <= kMaxField; ++i) {
    AnswerState s = base && (*base)[i] ? *(*base)[i] : AnswerState{};
    if (own && (*own)[i]) {
      s.Solved = (*own)[i]->Solved;
      s.Tried = (*own)[i]->Tried;
    }
    state(i, page()) = s;
  }
}

bool Problems::readKeyCells(const QString& path, QList<CellContent>* cells, QString* problem) {
  cells->clear();
  QString text;
  FileResult r = readTextFile(path, &text);
  if (!r) {
    *problem = r.error;
    return false;
  }
  const QStringList lines = splitLines(text);
  QString why;
  if (lines.isEmpty()) why = problemsmsg::kEmpty;
  if (lines.size() > kMaxCell + 1) why = problemsmsg::tooManyLines(lines.size());
  for (int j = 0; why.isEmpty() && j < lines.size(); ++j) {
    auto c = parseCellLine(lines[j], &why);
    if (!c) {
      *problem = problemsmsg::badLine(path, j + 1, why);
      cells->clear();
      return false;
    }
    *cells << *c;
  }
  if (!why.isEmpty()) {
    *problem = problemsmsg::inFile(path, why);
    cells->clear();
    return false;
  }
  return true;
}

bool Problems::readKeyFile(const QString& path, int alternative, int field) {
  keyLength(alternative, field) = 0;
  for (CellContent& c : keysOf(field)[alternative]) c = CellContent{};
  QList<CellContent> cells;
  QString problem;
  if (!readKeyCells(path, &cells, &problem)) {
    fileProblems_ << problem;
    return false;
  }
  for (int j = 0; j < cells.size(); ++j) keyCell(j, alternative, field) = cells[j];
  keyLength(alternative, field) = static_cast<int>(cells.size());
  return true;
}

void Problems::reportFileProblems() {
  if (fileProblems_.isEmpty()) return;
  QStringList shown = fileProblems_.mid(0, 12);
  if (fileProblems_.size() > shown.size()) shown << problemsmsg::moreProblems(fileProblems_.size() - shown.size());
  fileProblems_.clear();
  messages_.show(problemsmsg::fileProblems(shown), MsgButtons::Ok, MsgIcon::Warning);
}

void Problems::LoadAnswerKeys() {
  busy(true);
  events();
  if (view_) view_->prepareFields();
  ReadAnswerStates();
  readRules();
  for (int f = 0; f <= lastField(); ++f) {
    const int count = state(f, page()).KeyCount;
    for (int k = 1; k <= std::min(count, kMaxAlternative); ++k) {
      const QString name = layout::keyFileName(page(), f, k, count);
      QString path = locate(storage_.programFolder(), layout::kDataFolder, name);
      if (path.isEmpty()) path = locate(storage_.contentRoot(), layout::kDataFolder, name);
      if (path.isEmpty()) {
        busy(false);
        endWith(problemsmsg::noAnswerKeyFile(name));
      }
      readKeyFile(path, k, f);
    }
  }
  if (view_)
    for (int f = 0; f <= lastField(); ++f) view_->setMark(f, state(f, page()).Solved);
  busy(false);
  reportFileProblems();
}

QString Problems::stateLine(const AnswerState& s) {
  auto flag = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
  return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
      .arg(FreeListReader::quoted(s.Info))
      .arg(s.Info1)
      .arg(s.Info2)
      .arg(s.Info3)
      .arg(s.KeyCount)
      .arg(flag(s.Solved), flag(s.Tried), flag(s.InfoFlag));
}

FileResult Problems::WriteAnswerStates() {
  if (!storage_.canSave()) return FileResult{true, {}};  // said once at start-up
  storage_.claimWorkFolders();
  QStringList lines;
  for (int f = 0; f <= lastField(); ++f) lines << stateLine(state(f, page()));
  QString path = fileops::join(storage_.WorkFolder(), layout::answerStateFileName(page()));
  FileResult r = writeTextFile(path, lines);
  if (r) fileops::makeArchiveOnly(path);
  return r;
}

FieldKeys Problems::fieldKeys(int f) {
  FieldKeys out;
  out.rule = rules_[f];
  const int count = std::min(state(f, page()).KeyCount, kMaxAlternative);
  for (int k = 1; k <= count; ++k) {
    // A key that could not be read (length 0) is empty and matches nothing.
    Cells key;
    for (int j = 0; j < std::min(keyLength(k, f), kMaxCell + 1); ++j) key << keyCell(j, k, f);
    out.keys << key;
  }
  return out;
}

Marking Problems::markField(int f) { return markAnswer(fieldKeys(f), editor_.answer(f)); }

bool Problems::IsAnswerCorrect(int f) { return markField(f).right(); }

std::optional<MarkRule> Problems::parseRuleLine(const QString& line, QString* why) {
  QStringList v;
  if (!lineValues(line, 1, &v, why)) return std::nullopt;
  const std::optional<MarkRule> rule = ruleOfWord(v[0].trimmed());
  if (!rule) *why = problemsmsg::unknownRule(v[0]);
  return rule;
}

void Problems::readRules() {
  rules_.fill(MarkRule::Exact);
  const QString name = layout::ruleFileName(page());
  QString path = locate(storage_.programFolder(), layout::kDataFolder, name);
  if (path.isEmpty()) path = locate(storage_.contentRoot(), layout::kDataFolder, name);
  // Content written before marking rules existed has no rule file: every
  // field marks cell for cell, as it always did.
  if (path.isEmpty()) return;
  QString text;
  if (FileResult r = readTextFile(path, &text); !r) {
    fileProblems_ << r.error;
    return;
  }
  const QStringList lines = splitLines(text);
  for (int f = 0; f < std::min<qsizetype>(lines.size(), lastField() + 1); ++f) {
    QString why;
    if (const std::optional<MarkRule> rule = parseRuleLine(lines[f], &why))
      rules_[f] = *rule;
    else
      fileProblems_ << problemsmsg::badLine(path, f + 1, why);
  }
}

bool Problems::allMarksShown() const {
  if (!view_) return false;
  for (int f = 0; f <= lastField(); ++f)
    if (!view_->markShown(f)) return false;
  return true;
}

void Problems::CommitAnswer() {
  if (!view_ || !view_->pageVisible()) return;
  const int f = editor_.currentField();
  if (editor_.blankPending()) {
    messages_.show(problemsmsg::kBlankPending);
    if (view_->fieldVisible(f)) view_->focusField(f);
    return;
  }
  QStringList failures;
  const Marking marking = markField(f);
  QString savedPath;  // the saved answer, once it is on disk
  int& count = SavedAnswerCount[f][page()];
  if (storage_.canSave()) {
    if (count >= kMaxSavedAnswer) {
      failures << problemsmsg::tooManySavedAnswers(kMaxSavedAnswer);
    } else {
      // The saved answer first, then the counters: a crash in between leaves
      // a file newer than the counters, which the next start counts.  The
      // saved answer takes a name no file has: one that is taken (written by
      // a run the counters do not know of) is passed over, never replaced.
      storage_.claimWorkFolders();
      storage_.EnsureFolder(storage_.WorkRecordsFolder());
      QStringList lines;
      for (const CellContent& c : editor_.answer(f)) lines << cellLine(c);
      int number = nextSavedAnswerNumber(f);
      FileResult saved;
      for (int tries = 0;; ++tries) {
        saved = createTextFileExclusively(
            fileops::join(storage_.WorkRecordsFolder(), layout::savedAnswerName(page(), f, number)), lines);
        if (saved || !saved.existed || tries >= 1000 || number >= kMaxSavedAnswer) break;
        ++number;
      }
      if (saved) {
        count = number;
        savedPath = fileops::join(storage_.WorkRecordsFolder(), layout::savedAnswerName(page(), f, number));
        // What the student was told goes with the answer, for the class report.
        FileResult mark = writeTextFile(
            fileops::join(storage_.WorkRecordsFolder(), layout::savedMarkName(page(), f, number)), {markLine(marking)});
        if (!mark) failures << mark.error;
        FileResult counters = WriteCounters(true);
        if (!counters) failures << counters.error;
      } else {
        failures << saved.error;
      }
    }
  }

  const bool correct = marking.right();
  view_->setMark(f, correct);
  view_->showFeedback(f, marking);
  if (correct) state(f, page()).Solved = true;
  state(f, page()).Tried = true;
  FileResult states = WriteAnswerStates();
  if (!states) failures << states.error;
  // Said as it is: an answer that reached the disk is saved, even when a
  // record written after it (the counters, the marks) could not be.
  if (!failures.isEmpty())
    messages_.show(savedPath.isEmpty() ? problemsmsg::answerNotSaved(failures)
                                       : problemsmsg::answerSavedRecordsNot(savedPath, failures),
                   MsgButtons::Ok, MsgIcon::Warning);

  editor_.moveOnAfterWriting();
  if (allMarksShown()) view_->showAllCorrect();
}
