// Explanation documents: reading a 1 MB Japanese RTF document, opening it
// to its first painted page, unrtf --html on the same file for comparison,
// and the link pointer's work on one pointer move.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include "bench/benchapp.h"
#include "explain/ui/explanationviewers.h"
#include "platform/codepage.h"
#include "platform/rtf/rtfreader.h"
#include "tests/windowfixture.h"

namespace {
// Set by main to the document's path before any benchmark runs.
QString gFile;

// About 1 MB: many paragraphs of Japanese text in \'hh escapes, with
// link-coloured words and a change of colour in every paragraph.
QByteArray bigDocument() {
  // The header declares code page 932 and a font whose name is given in escapes. Its colour table
  // has an empty default entry, then colour 1 and colour 2, which the paragraphs switch between
  // with \cf1 and \cf2.
  QByteArray out =
      "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 "
      "\\'96\\'be\\'92\\'a9;}}{\\colortbl ;\\red0\\green0\\blue0;\\red128\\green0\\blue0;}\r\n";
  // Encodes the text to code page 932. Bytes below 0x80 are copied as they are; every other byte
  // becomes an \'hh escape in lowercase hex, so byte 0x96 becomes \'96.
  auto escaped = [](const QString& s) {
    QByteArray r;
    for (char c : cp932::encode(s)) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x80)
        r += c;
      else
        r += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return r;
  };
  const QByteArray a = escaped(QStringLiteral("　一次関数のグラフは直線です。"));
  const QByteArray link = escaped(QStringLiteral("傾き"));
  const QByteArray b = escaped(QStringLiteral("と切片を求めて、式をつくりましょう。点の座標を代入して確かめます。"));
  // Paragraphs are added until the text reaches 1 MiB. The index i ends each paragraph, so no two
  // paragraphs are the same.
  for (int i = 0; out.size() < 1024 * 1024; ++i)
    out += "\\pard\\sa120\\fs24\\cf1 " + a + "\\cf2 " + link + "\\cf1 " + b + QByteArray::number(i) + "\\par\r\n";
  // This brace closes the \rtf1 group opened in the header.
  return out + "}";
}

// The file is read once, outside the timing; each iteration parses it into a fresh document. The
// block count reported is the one from the last iteration.
void BM_ReadRtf(benchmark::State& state) {
  QFile f(gFile);
  f.open(QIODevice::ReadOnly);
  const QByteArray data = f.readAll();
  int blocks = 0;
  for (auto _ : state) {
    QTextDocument doc;
    readRtf(data, &doc);
    blocks = doc.blockCount();
  }
  state.counters["blocks"] = blocks;
  state.counters["bytes"] = data.size();
}
// A fixed three iterations keeps each repetition to a few parses of the whole megabyte.
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(3);

// Each iteration builds a new view, loads the file and shows it, so nothing is carried over
// between iterations.
void BM_OpenToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    RichTextView view;
    view.resize(600, 500);
    view.loadFile(gFile);
    view.show();
    benchmark::DoNotOptimize(view.shownImage().constBits());
  }
}
BENCHMARK(BM_OpenToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Iterations(3);

// The benchmark is skipped when unrtf is not on the path. Its output is discarded, and the wait
// has no timeout.
void BM_UnrtfHtml(benchmark::State& state) {
  if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) {
    state.SkipWithError("unrtf is not installed");
    return;
  }
  for (auto _ : state) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), gFile});
    p.waitForFinished(-1);
  }
}
BENCHMARK(BM_UnrtfHtml)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(3);

// The index entry and the copy under the program folder's Kwofile folder let ShowExplanation find
// big.rtf by name.
void BM_LinkPointerMove(benchmark::State& state) {
  WindowFixture fx(false);
  ExplanationViewers& v = fx.program->viewers();
  fx.program->index.loadFromText(QStringLiteral("big.rtf,big.rtf\r\n"));
  QDir().mkpath(fx.program->storage.programFolder() + QStringLiteral("/Kwofile"));
  QFile::copy(gFile, fx.program->storage.programFolder() + QStringLiteral("/Kwofile/big.rtf"));
  v.RequestedDocument = QStringLiteral("big.rtf");
  v.ShowExplanation();
  RichTextView* view = v.mainViewer()->view();
  // The first paint happens here, before the loop, so only the pointer moves are timed.
  view->shownImage();
  int x = 0;
  for (auto _ : state) {
    // x runs from 40 to 239 at y = 60 and then wraps, so each move lands on a new point.
    v.pointerMoved(view, QPoint(40 + (x++ % 200), 60), true);
  }
}
BENCHMARK(BM_LinkPointerMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setUpBenchApplication();
  // The temporary folder lives until main returns, so the file outlasts every benchmark.
  QTemporaryDir dir;
  gFile = dir.filePath(QStringLiteral("big.rtf"));
  QFile f(gFile);
  f.open(QIODevice::WriteOnly);
  f.write(bigDocument());
  f.close();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
