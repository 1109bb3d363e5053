// Answer keys and states, marking and committing.
#include "problems.h"

#include "fileops.h"
#include "freelist.h"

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

int toInt(const QString& v) { return v.trimmed().toInt(); }
}  // namespace

Problems::Problems(AnswerEditor& editor, Storage& storage, MessageService& messages, ProgramEnd& end,
                   DesktopHooks* hooks)
    : editor_(editor),
      storage_(storage),
      messages_(messages),
      end_(end),
      hooks_(hooks),
      keys_(std::make_unique<std::array<std::array<std::array<CellContent, kMaxCell + 1>, kMaxAlternative + 1>,
                                        kMaxField + 1>>()) {}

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

QString Problems::answerStateFileName(int page) { return QStringLiteral("DK242_%1.dat").arg(page); }

QString Problems::keyFileName(int page, int field, int alternative, int keyCount) {
  QString name = QStringLiteral("DA242_%1_%2").arg(page).arg(field + 1);
  if (keyCount != 1) name += QStringLiteral("_%1").arg(alternative);
  return name + QStringLiteral(".dat");
}

QString Problems::findAnswerStateFile() const {
  const QString name = answerStateFileName(editor_.CurrentPage);
  QString work = fileops::join(storage_.WorkFolder(), name);
  if (fileops::fileExists(work)) return work;
  QString program = locate(storage_.ProgramFolder, QStringLiteral("data"), name);
  if (!program.isEmpty()) return program;
  return locate(storage_.ContentRoot, QStringLiteral("data"), name);
}

void Problems::ReadAnswerStates() {
  QString path = findAnswerStateFile();
  if (path.isEmpty()) endWith(QStringLiteral("DKファイルがありません。"));
  QString text;
  if (!readTextFile(path, &text)) return;
  FreeListReader r(text);
  for (int i = 0; i <= kMaxField && !r.atEnd(); ++i) {
    AnswerState& s = state(i, page());
    s.Info = r.next();
    s.Info1 = toInt(r.next());
    s.Info2 = toInt(r.next());
    s.Info3 = toInt(r.next());
    s.KeyCount = toInt(r.next());
    s.Solved = FreeListReader::isTrue(r.next());
    s.Tried = FreeListReader::isTrue(r.next());
    s.InfoFlag = FreeListReader::isTrue(r.next());
  }
}

bool Problems::readKeyFile(const QString& path, int alternative, int field) {
  QString text;
  if (!readTextFile(path, &text)) return false;
  FreeListReader r(text);
  int j = 0;
  for (; j <= kMaxCell && !r.atEnd(); ++j) {
    CellContent& c = keyCell(j, alternative, field);
    c.Char = r.next();
    c.Kind = r.next();
    c.IsExponent = FreeListReader::isTrue(r.next());
  }
  keyLength(alternative, field) = j;
  return true;
}

void Problems::LoadAnswerKeys() {
  busy(true);
  events();
  if (view_) view_->prepareFields();
  ReadAnswerStates();
  for (int f = 0; f <= lastField(); ++f) {
    const int count = state(f, page()).KeyCount;
    for (int k = 1; k <= std::min(count, kMaxAlternative); ++k) {
      const QString name = keyFileName(page(), f, k, count);
      QString path = locate(storage_.ProgramFolder, QStringLiteral("data"), name);
      if (path.isEmpty()) path = locate(storage_.ContentRoot, QStringLiteral("data"), name);
      if (path.isEmpty()) {
        busy(false);
        endWith(QStringLiteral("ＤＡファイルがありません。ＣＤ－ＲＯＭは正しいものが入っていますか？") + name);
      }
      readKeyFile(path, k, f);
    }
  }
  if (view_)
    for (int f = 0; f <= lastField(); ++f) view_->setMark(f, state(f, page()).Solved);
  busy(false);
}

QString Problems::stateLine(const AnswerState& s) {
  auto flag = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
  return QStringLiteral("\"%1\",%2,%3,%4,%5,%6,%7,%8")
      .arg(s.Info)
      .arg(s.Info1)
      .arg(s.Info2)
      .arg(s.Info3)
      .arg(s.KeyCount)
      .arg(flag(s.Solved), flag(s.Tried), flag(s.InfoFlag));
}

FileResult Problems::WriteAnswerStates() {
  storage_.EnsureFolder(storage_.WorkFolder());
  QStringList lines;
  for (int f = 0; f <= lastField(); ++f) lines << stateLine(state(f, page()));
  QString path = fileops::join(storage_.WorkFolder(), answerStateFileName(page()));
  FileResult r = writeTextFile(path, lines);
  if (r) fileops::makeArchiveOnly(path);
  return r;
}

bool Problems::IsAnswerCorrect(int f) {
  const FieldPage& fp = editor_.fieldOf(f, page());
  const int count = std::min(state(f, page()).KeyCount, kMaxAlternative);
  for (int k = 1; k <= count; ++k) {
    const int n = std::max(fp.CharCount, keyLength(k, f));
    if (n < 1) continue;
    bool all = true;
    for (int j = 0; j < n && all; ++j) {
      const AnswerCell& a = fp.cells[std::min(j, kMaxCell)];
      const CellContent& key = keyCell(std::min(j, kMaxCell), k, f);
      QString answerChar = j < fp.CharCount ? a.Char : QString();
      all = answerChar == key.Char && a.Kind == key.Kind && a.IsExponent == key.IsExponent;
    }
    if (all) return true;
  }
  return false;
}

bool Problems::allMarksShown() const {
  if (!view_) return false;
  for (int f = 0; f <= editor_.LastField[editor_.CurrentPage]; ++f)
    if (!view_->markShown(f)) return false;
  return true;
}

void Problems::CommitAnswer() {
  if (!view_ || !view_->pageVisible()) return;
  const int f = editor_.currentField();
  if (editor_.ReplacePending) {
    messages_.show(QStringLiteral("いま消した部分に、何か数・文字などを、先に入力してください。"));
    if (view_->fieldVisible(f)) view_->focusField(f);
    return;
  }
  QStringList failures;
  int& count = SavedAnswerCount[f][page()];
  count += 1;
  storage_.EnsureFolder(storage_.WorkRecordsFolder());
  QStringList lines;
  for (const CellContent& c : editor_.answer(f)) lines << cellLine(c);
  FileResult saved = writeTextFile(fileops::join(storage_.WorkRecordsFolder(), savedAnswerName(page(), f, count)), lines);
  if (!saved) failures << saved.error;
  FileResult counters = WriteCounters(true);
  if (!counters) failures << counters.error;

  const bool correct = IsAnswerCorrect(f);
  view_->setMark(f, correct);
  if (correct) state(f, page()).Solved = true;
  state(f, page()).Tried = true;
  FileResult states = WriteAnswerStates();
  if (!states) failures << states.error;
  if (!failures.isEmpty())
    messages_.show(QStringLiteral("解答をファイルに保存できませんでした。\n"
                                  "答え合わせはしましたが、この解答は記録されていません。\n"
                                  "ディスクの空きや、書き込みができるかを確かめてください。\n\n") +
                       failures.join(u'\n'),
                   MsgButtons::Ok, MsgIcon::Warning);

  editor_.EraseCaret();
  if (f < lastField()) {
    editor_.CurrentField[page()] = f + 1;
    if (view_->fieldVisible(f + 1)) view_->focusField(f + 1);
  }
  const int now = editor_.currentField();
  if (editor_.field().CharCount >= 1) {
    editor_.LayoutField();
    editor_.DrawField();
  }
  const CaretEntry& e = editor_.entry(editor_.CursorIndex[now]);
  editor_.CaretNowX = e.x;
  editor_.CaretNowY = e.y;
  if (view_->fieldVisible(now)) view_->focusField(now);
  if (allMarksShown()) view_->showAllCorrect();
}
