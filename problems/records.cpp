// Records of every written answer: numbered saved-answer files, the
// counters file, restoring the newest answers, the history view and the reset.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "platform/fileops.h"
#include "platform/freelist.h"
#include "problems/messages.h"
#include "problems/problems.h"
#include "storage/worksession.h"

namespace {
const QString& kCountersName = layout::kCountersName;

// The newest saved answer of each field of the problem page in the folder:
// of all, and of those written after the moment (a counters file's last write).
void newestInFolder(const QString& folder, const QDateTime& after, std::array<int, kMaxField + 1>* newest,
                    std::array<int, kMaxField + 1>* newestAfter) {
  if (folder.isEmpty()) return;
  const QFileInfoList files =
      QDir(folder).entryInfoList(layout::savedAnswerFilter(), QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& file : files) {
    int p = 0, f = 0, n = 0;
    if (!layout::parseSavedAnswerName(file.fileName(), &p, &f, &n) || p != kProblemPage || f > kMaxField) continue;
    (*newest)[f] = std::max((*newest)[f], n);
    if (after.isValid() && file.lastModified() > after) (*newestAfter)[f] = std::max((*newestAfter)[f], n);
  }
}
}  // namespace

QString Problems::markLine(const Marking& m) {
  return FreeListReader::quoted(outcomeWord(m.outcome)) + u',' + FreeListReader::quoted(m.feedback);
}

std::optional<Marking> Problems::readSavedMark(const QString& path, QString* problem) {
  QString text;
  if (FileResult r = readTextFile(path, &text); !r) {
    *problem = r.error;
    return std::nullopt;
  }
  const QStringList lines = splitLines(text);
  FreeListReader r(lines.value(0));
  QStringList values;
  while (!r.atEnd() && values.size() < 3) values << r.next();
  const std::optional<Outcome> outcome = values.size() == 2 ? outcomeOfWord(values[0]) : std::nullopt;
  if (!outcome) {
    *problem = problemsmsg::badLine(path, 1, problemsmsg::kNoMark);
    return std::nullopt;
  }
  return Marking{*outcome, values[1]};
}

QString Problems::findSavedAnswer(int field, int number) const {
  const QString name = layout::savedAnswerName(page(), field, number);
  // Whatever has the name is read (and a folder or device in its place is
  // reported by the reader), not passed over in silence.
  QString work = fileops::join(storage_.WorkRecordsFolder(), name);
  if (fileops::attributes(work).exists) return work;
  QString mine = fileops::join(session_.recordsPath(), name);
  if (!mine.isEmpty() && fileops::attributes(mine).exists) return mine;
  return {};
}

bool Problems::readSavedAnswer(const QString& path, QList<CellContent>* cells, QString* problem) {
  QString text;
  FileResult r = readTextFile(path, &text);
  if (problem) problem->clear();
  if (!r) {
    if (problem) *problem = r.error;
    return false;
  }
  cells->clear();
  // One line is one cell: a line that is not one never spills into the next.
  const QStringList lines = splitLines(text);
  for (int j = 0; j < lines.size(); ++j) {
    if (cells->size() > kMaxCell) {
      if (problem) *problem = problemsmsg::tooManyLines(path, lines.size());
      break;
    }
    QString why;
    auto c = parseCellLine(lines[j], &why);
    if (!c) {
      if (problem) *problem = problemsmsg::badLine(path, j + 1, why);
      break;
    }
    cells->append(*c);
  }
  return true;
}

void Problems::clearCounters() {
  for (int p = 0; p <= 6; ++p)
    for (int f = 0; f <= 30; ++f) SavedAnswerCount[f][p] = 0;
}

int Problems::nextSavedAnswerNumber(int field) {
  if (!newestLooked_[field]) {
    newestSeen_[field] = newestSavedAnswerFound(field);
    newestLooked_[field] = true;
  }
  const int next = std::max(SavedAnswerCount[field][kProblemPage], newestSeen_[field]) + 1;
  newestSeen_[field] = next;  // taken now, or passed over as taken
  return next;
}

int Problems::newestSavedAnswerFound(int field) const {
  int newest = 0;
  for (const QString& folder : {storage_.WorkRecordsFolder(), session_.recordsPath()})
    newest = std::max(newest, newestSavedAnswer(folder, kProblemPage, field));
  return newest;
}

void Problems::ReadCounters() {
  if (session_.dataFolder.isEmpty()) return;
  const QString path = fileops::join(session_.recordsPath(), kCountersName);
  // What is wrong with the counters file as a whole ("" when nothing): said
  // once, naming the file, whenever it would number an answer already saved.
  QString problem;
  bool damaged = false;
  std::array<bool, kMaxField + 1> set{};
  if (!fileops::attributes(path).exists) {
    problem = problemsmsg::countersLost(path);
  } else {
    QString text;
    FileResult read = readTextFile(path, &text);
    if (!read) {
      fileProblems_ << read.error;
      damaged = true;
    } else if (text.trimmed().isEmpty()) {
      problem = problemsmsg::countersEmpty(path);
    }
    const QStringList lines = read ? splitLines(text) : QStringList();
    for (int i = 0; i < lines.size(); ++i) {
      FreeListReader r(lines[i]);
      bool okPage = false, okField = false, okCount = false;
      long long p = r.nextNumber(&okPage), f = r.nextNumber(&okField), n = r.nextNumber(&okCount);
      if (!okPage || !okField || !okCount || !r.atEnd()) {
        if (!lines[i].trimmed().isEmpty()) {
          fileProblems_ << problemsmsg::notThreeNumbers(path, i + 1);
          damaged = true;
        }
        continue;
      }
      // Lines outside the table are not the program's: skip them.
      if (p < 0 || p > kMaxPage || f < 0 || f > kMaxField) continue;
      if (n < 0 || n > kMaxSavedAnswer) {
        fileProblems_ << problemsmsg::numberTooLarge(path, i + 1, n);
        damaged = true;
        continue;
      }
      SavedAnswerCount[f][p] = static_cast<int>(n);
      if (p == kProblemPage) set[f] = true;
    }
  }
  // A field whose counter is lower than its newest saved answer shows that
  // answer when the counters file does not know it: no sound line for the
  // field, or the answer written after the file's last write.  Answers older
  // than a sound counter were set aside by a reset.  Either way the next
  // answer is numbered after all of them (nextSavedAnswerNumber).
  const QDateTime written = fileops::attributes(path).exists ? QFileInfo(path).lastModified() : QDateTime();
  std::array<int, kMaxField + 1> newest{}, newestAfter{};
  newestInFolder(storage_.WorkRecordsFolder(), written, &newest, &newestAfter);
  newestInFolder(session_.recordsPath(), written, &newest, &newestAfter);
  bool raised = false;
  for (int f = 0; f <= lastField(); ++f) {
    int& count = SavedAnswerCount[f][kProblemPage];
    const int unknown = set[f] ? newestAfter[f] : newest[f];
    if (unknown <= count) continue;
    count = unknown;
    raised = true;
  }
  if (!raised) return;
  if (problem.isEmpty() && !damaged) problem = problemsmsg::countersLow(path);
  if (!problem.isEmpty()) fileProblems_ << problem;
}

FileResult Problems::WriteCounters(bool createFolder) {
  if (!storage_.canSave()) return FileResult{true, {}};  // said once at start-up
  const QString folder = storage_.WorkRecordsFolder();
  storage_.claimWorkFolders();
  if (!fileops::folderExists(folder)) {
    if (createFolder) {
      fileops::ensureFolder(storage_.WorkFolder());
      fileops::ensureFolder(folder);
    }
    if (!fileops::folderExists(folder)) return FileResult{false, problemsmsg::cannotMakeFolder(folder)};
  }
  const QStringList lines =
      countersFileLines(lastField(), [this](int page, int field) { return SavedAnswerCount[field][page]; });
  return writeTextFile(fileops::join(folder, kCountersName), lines);
}

void Problems::RestoreAnswers() {
  events();
  editor_.setCaretEnabled(false);
  int firstOpen = -1;
  for (int f = 0; f <= lastField(); ++f) {
    QString path = findSavedAnswer(f, SavedAnswerCount[f][page()]);
    QList<CellContent> cells;
    QString problem;
    const bool read = !path.isEmpty() && readSavedAnswer(path, &cells, &problem);
    if (!problem.isEmpty()) fileProblems_ << problem;
    if (!read) {
      // An empty field is never marked, whatever the answer states say.
      if (view_ && editor_.answer(f).isEmpty()) view_->setMark(f, false);
      if (firstOpen < 0) firstOpen = f;
      continue;
    }
    editor_.showAnswer(f, cells);
    // Opening the page shows the marks; words come with writing an answer
    // (and with stepping through earlier ones).
    const bool correct = IsAnswerCorrect(f);
    if (view_) view_->setMark(f, correct);
    if (!correct && firstOpen < 0) firstOpen = f;
  }
  if (firstOpen < 0 || firstOpen > lastField()) firstOpen = 0;
  editor_.setCurrentField(firstOpen);
  editor_.setCaretEnabled(true);
  if (view_ && view_->pageVisible() && view_->fieldVisible(firstOpen)) view_->focusField(firstOpen);
  events();
  reportFileProblems();
}

void Problems::ShowAnswerHistory() {
  if (view_) view_->setHistoryButtonColour(0xFFFFC0);
  events();
  if (view_ && view_->pageVisible()) {
    editor_.setCaretEnabled(false);
    const int f = editor_.currentField();
    int& step = HistoryStep[f][page()];
    bool found = false;
    QList<CellContent> cells;
    if (SavedAnswerCount[f][page()] >= step) {
      view_->setHistoryButton(problemsmsg::historyButton(step));
      QString path = findSavedAnswer(f, step);
      QString problem;
      found = !path.isEmpty() && readSavedAnswer(path, &cells, &problem);
      if (!problem.isEmpty()) fileProblems_ << problem;
      if (found) editor_.loadAnswer(f, cells);
    }
    step += 1;
    if (found) {
      editor_.showField();
      const Marking marking = markField(f);
      view_->setMark(f, marking.right());
      view_->showFeedback(f, marking);
    }
    editor_.setCaretEnabled(true);
    if (view_->fieldVisible(f)) view_->focusField(f);
  }
  if (view_) view_->setHistoryButtonColour(0xC0C0C0);
  events();
  reportFileProblems();
}

void Problems::ResetAnswers() {
  if (!view_ || !view_->pageVisible()) return;
  if (messages_.show(problemsmsg::kResetQuestion, MsgButtons::YesNoDefaultNo, MsgIcon::Warning) != MsgAnswer::Yes)
    return;
  const int last = lastField();
  for (int f = 0; f <= last; ++f) {
    SavedAnswerCount[f][page()] = 0;
    state(f, page()).Solved = false;
    state(f, page()).Tried = false;
  }
  FileResult written = WriteAnswerStates();
  // The counters reach the disk now, so that the reset outlives a crash and
  // the answers saved before it are not counted again at the next start.
  if (written) written = WriteCounters(true);
  editor_.resetAnswers();
  for (int f = 0; f <= last; ++f) view_->clearFieldDrawing(f);
  LoadAnswerKeys();
  if (!written) messages_.show(problemsmsg::resetNotSaved(written.error), MsgButtons::Ok, MsgIcon::Warning);
  if (view_->fieldVisible(0)) view_->focusField(0);
}
