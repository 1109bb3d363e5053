// Records of every written answer: numbered saved-answer files, the
// counters file, restoring the newest answers, the history view and the reset.
#include "fileops.h"
#include "freelist.h"
#include "problems.h"

namespace {
const QString kCountersName = QStringLiteral("YKNo_242.dat");
}

QString Problems::cellLine(const CellContent& c) {
  return c.Char + u',' + c.Kind + u',' + (c.IsExponent ? QStringLiteral("True") : QStringLiteral("False"));
}

QString Problems::savedAnswerName(int page, int field, int number) {
  return QStringLiteral("Yk242_%1_%2_%3.dat").arg(page).arg(field).arg(number);
}

QString Problems::findSavedAnswer(int field, int number) const {
  const QString name = savedAnswerName(editor_.CurrentPage, field, number);
  QString work = fileops::join(storage_.WorkRecordsFolder(), name);
  if (fileops::fileExists(work)) return work;
  QString mine = storage_.UserDataFolder + QStringLiteral("/kaitou/") + name;
  if (!storage_.UserDataFolder.isEmpty() && fileops::fileExists(mine)) return mine;
  return {};
}

bool Problems::readSavedAnswer(const QString& path, QList<CellContent>* cells) {
  QString text;
  if (!readTextFile(path, &text)) return false;
  FreeListReader r(text);
  cells->clear();
  while (!r.atEnd() && cells->size() <= kMaxCell) {
    CellContent c;
    c.Char = r.next();
    c.Kind = r.next();
    c.IsExponent = FreeListReader::isTrue(r.next());
    cells->append(c);
  }
  return true;
}

void Problems::clearCounters() {
  for (int p = 0; p <= 6; ++p)
    for (int f = 0; f <= 30; ++f) SavedAnswerCount[f][p] = 0;
}

void Problems::ReadCounters() {
  QString path = storage_.UserDataFolder + QStringLiteral("/kaitou/") + kCountersName;
  if (storage_.UserDataFolder.isEmpty() || !fileops::fileExists(path)) return;
  QString text;
  if (!readTextFile(path, &text)) return;
  FreeListReader r(text);
  while (!r.atEnd()) {
    bool okPage = false, okField = false, okCount = false;
    long long p = r.nextNumber(&okPage), f = r.nextNumber(&okField), n = r.nextNumber(&okCount);
    if (!okPage || !okField || !okCount) break;
    // Lines outside the table are not the program's: skip them.
    if (p < 0 || p > kMaxPage || f < 0 || f > kMaxField) continue;
    SavedAnswerCount[f][p] = static_cast<int>(n);
  }
}

FileResult Problems::WriteCounters(bool createFolder) {
  const QString folder = storage_.WorkRecordsFolder();
  if (!fileops::folderExists(folder)) {
    if (createFolder) fileops::ensureFolder(storage_.UserRoot + QStringLiteral("/kaitou"));
    if (!fileops::folderExists(folder)) return FileResult{false, folder + QStringLiteral(": フォルダーを作れません")};
  }
  QStringList lines;
  for (int p = 1; p <= 6; ++p) {
    const int last = p == kProblemPage ? editor_.LastField[kProblemPage] : 0;
    for (int f = 0; f <= last; ++f) lines << QStringLiteral("%1 %2 %3").arg(p).arg(f).arg(SavedAnswerCount[f][p]);
  }
  return writeTextFile(fileops::join(folder, kCountersName), lines);
}

void Problems::RestoreAnswers() {
  events();
  editor_.CaretEnabled = false;
  int firstOpen = -1;
  for (int f = 0; f <= lastField(); ++f) {
    QString path = findSavedAnswer(f, SavedAnswerCount[f][page()]);
    QList<CellContent> cells;
    if (path.isEmpty() || !readSavedAnswer(path, &cells)) {
      if (firstOpen < 0) firstOpen = f;
      continue;
    }
    editor_.loadAnswer(f, cells);
    editor_.CurrentField[page()] = f;
    editor_.LayoutField();
    editor_.DrawField();
    const bool correct = IsAnswerCorrect(f);
    if (view_) view_->setMark(f, correct);
    if (!correct && firstOpen < 0) firstOpen = f;
  }
  if (firstOpen < 0 || firstOpen > lastField()) firstOpen = 0;
  editor_.CurrentField[page()] = firstOpen;
  editor_.CaretEnabled = true;
  if (view_ && view_->pageVisible() && view_->fieldVisible(firstOpen)) view_->focusField(firstOpen);
  events();
}

void Problems::ShowAnswerHistory() {
  if (view_) view_->setHistoryButtonColour(0xFFFFC0);
  events();
  if (view_ && view_->pageVisible()) {
    editor_.CaretEnabled = false;
    const int f = editor_.currentField();
    int& step = HistoryStep[f][page()];
    bool found = false;
    QList<CellContent> cells;
    if (SavedAnswerCount[f][page()] >= step) {
      view_->setHistoryButton(QStringLiteral("経過 %1").arg(step));
      QString path = findSavedAnswer(f, step);
      found = !path.isEmpty() && readSavedAnswer(path, &cells);
      if (found) editor_.loadAnswer(f, cells);
    }
    step += 1;
    if (found) {
      editor_.LayoutField();
      editor_.DrawField();
      view_->setMark(f, IsAnswerCorrect(f));
    }
    editor_.CaretEnabled = true;
    if (view_->fieldVisible(f)) view_->focusField(f);
  }
  if (view_) view_->setHistoryButtonColour(0xC0C0C0);
  events();
}

void Problems::ResetAnswers() {
  if (!view_ || !view_->pageVisible()) return;
  if (messages_.show(QStringLiteral("今までの解答を全て削除して、\r\n最初の状態にしてもよろしいですか？"), MsgButtons::YesNo,
                     MsgIcon::Warning) != MsgAnswer::Yes)
    return;
  const int last = lastField();
  for (int f = 0; f <= last; ++f) {
    SavedAnswerCount[f][page()] = 0;
    editor_.CursorIndex[f] = 0;
    state(f, page()).Solved = false;
    state(f, page()).Tried = false;
    for (AnswerCell& c : editor_.fieldOf(f, page()).cells) {
      c.Char.clear();
      c.Kind.clear();
      c.IsExponent = false;
      c.FontSize = 16;
    }
  }
  FileResult written = WriteAnswerStates();
  editor_.setLayoutConstants();
  for (int f = 0; f <= 30; ++f) {
    for (int s = 0; s <= 5; ++s) {
      editor_.fieldOf(f, page()).NumeratorWidth[s] = 0;
      editor_.fieldOf(f, page()).DenominatorWidth[s] = 0;
    }
  }
  editor_.FractionIndex[editor_.currentField()] = 0;
  for (int f = 0; f <= last; ++f) {
    editor_.resetFieldToStart(f);
    editor_.fieldOf(f, page()).cells[0].Char.clear();
    editor_.fieldOf(f, page()).cells[0].FontSize = 16;
    view_->clearFieldDrawing(f);
  }
  editor_.ReplacePending = false;
  editor_.CurrentField[page()] = 0;
  LoadAnswerKeys();
  if (!written)
    messages_.show(QStringLiteral("初期化の記録を保存できませんでした。\n") + written.error, MsgButtons::Ok,
                   MsgIcon::Warning);
  if (view_->fieldVisible(0)) view_->focusField(0);
}
