// libFuzzer target for the readers of the student's and the page's data
// files (answer states, keys, saved answers, counters, the owner record of
// the work folders): any input reads without a crash, a hang, an overflow
// or undefined behaviour, and whatever a reader accepts is written back by
// the program's writer in a form that reads back the same.  What a saved
// answer holds is also marked, through the exact normal forms.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "editor/algebra.h"
#include "editor/answereditor.h"
#include "platform/codepage.h"
#include "platform/freelist.h"
#include "platform/textfile.h"
#include "problems/marking.h"
#include "problems/problems.h"
#include "storage/worksession.h"

namespace {
class SilentMessages : public MessageService {
 public:
  MsgAnswer show(const QString&, MsgButtons, MsgIcon, const QString&) override { return MsgAnswer::Ok; }
};
class NoEnd : public ProgramEnd {
 public:
  [[noreturn]] void endNow() override { std::abort(); }
};

QTemporaryDir* folder = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  folder = new QTemporaryDir;
  QDir().mkpath(folder->filePath(QStringLiteral("d1/kaitou")));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = cp932::decode(bytes);
  for (const QString& line : splitLines(text)) {
    QString why;
    if (auto c = Problems::parseCellLine(line, &why)) {
      auto back = Problems::parseCellLine(Problems::cellLine(*c), &why);
      if (!back || !(*back == *c)) std::abort();
    }
    if (auto s = Problems::parseStateLine(line, &why)) {
      auto back = Problems::parseStateLine(Problems::stateLine(*s), &why);
      if (!back || back->Info != s->Info || back->Info1 != s->Info1 || back->Info2 != s->Info2 ||
          back->Info3 != s->Info3 || back->KeyCount != s->KeyCount || back->Solved != s->Solved ||
          back->Tried != s->Tried || back->InfoFlag != s->InfoFlag)
        std::abort();
    }
  }
  QString why;
  if (auto o = WorkOwner::parse(bytes, &why)) {
    auto back = WorkOwner::parse(o->serialize(), &why);
    if (!back || back->studentNumber != o->studentNumber || back->dataFolder != o->dataFolder) std::abort();
  }

  // The same bytes as a saved answer and as the counters file, through the
  // program's own readers.
  const QString kaitou = folder->filePath(QStringLiteral("d1/kaitou"));
  writeFileSafely(kaitou + QStringLiteral("/Yk242_5_0_1.dat"), bytes);
  writeFileSafely(kaitou + QStringLiteral("/YKNo_242.dat"), bytes);
  QList<CellContent> cells;
  Problems::readSavedAnswer(kaitou + QStringLiteral("/Yk242_5_0_1.dat"), &cells);
  if (cells.size() > kMaxCell + 1) std::abort();
  // Whatever a saved answer holds is marked calmly, as a key and as an
  // answer: right only when equal, and always with words.
  for (MarkRule rule : {MarkRule::Exact, MarkRule::Value, MarkRule::Form}) {
    const Cells line{
        {QStringLiteral("-"), CellKind::Normal, false},    {QStringLiteral("2"), CellKind::Denominator, false},
        {QStringLiteral("3"), CellKind::Numerator, false}, {QStringLiteral("x"), CellKind::Normal, false},
        {QStringLiteral("+"), CellKind::Normal, false},    {QStringLiteral("3"), CellKind::Normal, false}};
    const Marking asAnswer = markAnswer(FieldKeys{rule, {line}}, cells);
    const Marking asKey = markAnswer(FieldKeys{rule, {cells}}, line);
    if (asAnswer.feedback.isEmpty() || asKey.feedback.isEmpty()) std::abort();
    if (asAnswer.right() && cells != line) {
      const ReadResult a = readAnswer(cells), k = readAnswer(line);
      if (!a.ok() || compareAnswers(*k.expression, *a.expression).verdict != Verdict::Equal) std::abort();
    }
  }
  SilentMessages messages;
  NoEnd end;
  Storage storage{{&messages, &end, nullptr, nullptr, [] { return QString(); }}, {}};
  AnswerEditor editor{messages};
  editor.setPage(kProblemPage, 8);
  Problems problems{editor, storage, messages, end};
  problems.beginSession({QStringLiteral("1"), folder->filePath(QStringLiteral("d1")), {}});
  problems.ReadCounters();
  for (int f = 0; f <= kMaxField; ++f)
    for (int p = 0; p <= kMaxPage; ++p)
      if (problems.SavedAnswerCount[f][p] < 0 || problems.SavedAnswerCount[f][p] > kMaxSavedAnswer) std::abort();
  return 0;
}
