// Opening a practice variant: its numbers, keys and solution generated, its
// figure worked out and drawn, and the whole window showing it (question
// text, figure, fresh answer fields) painted once.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "bench/benchapp.h"
#include "problems/practice.h"
#include "problems/practicedrawing.h"
#include "problems/ui/figures.h"
#include "problems/ui/practicewindow.h"
#include "storage/storage.h"
#include "tests/fakes.h"

namespace {

// Generate, work out the drawing and paint the figure at the window's size.
void BM_GenerateAndDraw(benchmark::State& state) {
  const int question = static_cast<int>(state.range(0));
  GraphFigure figure({0, 1, 0, 1}, {});
  figure.resize(280, 240);
  QImage image(figure.size() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  quint32 seed = 1;
  for (auto _ : state) {
    const practice::Variant v = practice::generate(question, seed++);
    figure.setDrawing(practice::drawingOf(v));
    figure.render(&image);
    benchmark::DoNotOptimize(v.fields.size());
  }
}

// The window's 「もう一問」: a variant shown in the open window and painted.
void BM_WindowOpensVariant(benchmark::State& state) {
  const int question = static_cast<int>(state.range(0));
  FakeServices services;
  Storage storage{{&services.messages, &services.end, &services.drives, &services.hooks, [] { return QString(); }}, {}};
  practice::Records records(storage);
  PracticeWindow w(PracticeServices{services.messages, records, {}});
  w.showVariant(question, 1);
  w.show();
  QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
  quint32 seed = 1;
  for (auto _ : state) {
    w.showVariant(question, ++seed);
    QApplication::processEvents();  // the layout settles
    w.render(&image);
  }
}

}  // namespace

BENCHMARK(BM_GenerateAndDraw)
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowOpensVariant)
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setUpBenchApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
