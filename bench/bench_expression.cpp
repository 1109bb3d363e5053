// Reading an answer's cells as an expression and evaluating it exactly.
#include <benchmark/benchmark.h>

#include "editor/expression.h"

namespace {
// A full field, as the editor stores it: 16 fractions of one denominator
// and one numerator character, each followed by "+", then x squared
// (50 cells).
QList<CellContent> fullField() {
  QList<CellContent> cells;
  for (int i = 0; i < 16; ++i) {
    cells.append({QStringLiteral("2"), CellKind::Denominator, false});
    cells.append({QStringLiteral("1"), CellKind::Numerator, false});
    cells.append({QStringLiteral("+"), CellKind::Normal, false});
  }
  cells.append({QStringLiteral("x"), CellKind::Normal, false});
  cells.append({QStringLiteral("2"), CellKind::Normal, true});
  return cells;
}

void BM_ReadAndEvaluateFullField(benchmark::State& state) {
  const QList<CellContent> cells = fullField();
  const Bindings x{{QStringLiteral("x"), *Rational::of(3, 7)}};
  for (auto _ : state) {
    ReadResult r = readAnswer(cells);
    if (!r.ok()) {
      state.SkipWithError("the field does not read");
      break;
    }
    Evaluation v = evaluate(*r.expression, x);
    if (!v.ok() || v.value != *Rational::of(8 * 49 + 9, 49)) {
      state.SkipWithError("wrong value");
      break;
    }
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ReadAndEvaluateFullField)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
