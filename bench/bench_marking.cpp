// Marking one answer: read, brought into normal form, compared with the key,
// checked for the key's form and given its words.
#include <benchmark/benchmark.h>

#include "problems/marking.h"

namespace {
// A full field, as the editor stores it: 16 fractions of one denominator
// digit (2 to 9, twice) over `numerator`, each followed by "+", then x
// squared (50 cells).
Cells fullField(const QString& numerator) {
  Cells cells;
  for (int i = 0; i < 16; ++i) {
    cells.append({QString::number(2 + i % 8), CellKind::Denominator, false});
    cells.append({numerator, CellKind::Numerator, false});
    cells.append({QStringLiteral("+"), CellKind::Normal, false});
  }
  cells.append({QStringLiteral("x"), CellKind::Normal, false});
  cells.append({QStringLiteral("2"), CellKind::Normal, true});
  return cells;
}

// p/q + x^2, and p/q·x + x^2, as keys.
Cells key(const QString& p, const QString& q, bool withX) {
  Cells cells;
  for (QChar c : q) cells.append({QString(c), CellKind::Denominator, false});
  for (QChar c : p) cells.append({QString(c), CellKind::Numerator, false});
  if (withX) cells.append({QStringLiteral("x"), CellKind::Normal, false});
  cells.append({QStringLiteral("+"), CellKind::Normal, false});
  cells.append({QStringLiteral("x"), CellKind::Normal, false});
  cells.append({QStringLiteral("2"), CellKind::Normal, true});
  return cells;
}

void run(benchmark::State& state, const Cells& answer, const FieldKeys& keys) {
  for (auto _ : state) {
    const Marking m = markAnswer(keys, answer);
    // Equal in value, not in the key's form: every step of marking runs.
    if (m.outcome != Outcome::OtherForm) {
      state.SkipWithError("unexpected outcome");
      break;
    }
    benchmark::DoNotOptimize(m);
  }
}

// 2·(1/2 + 1/3 + … + 1/9) = 4609/1260.
void BM_MarkFullFieldOfNumbers(benchmark::State& state) {
  run(state, fullField(QStringLiteral("1")),
      FieldKeys{MarkRule::Form, {key(QStringLiteral("4609"), QStringLiteral("1260"), false)}});
}
BENCHMARK(BM_MarkFullFieldOfNumbers)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same sum with x in every numerator: 4609/1260·x + x².
void BM_MarkFullFieldOfLetters(benchmark::State& state) {
  run(state, fullField(QStringLiteral("x")),
      FieldKeys{MarkRule::Form, {key(QStringLiteral("4609"), QStringLiteral("1260"), true)}});
}
BENCHMARK(BM_MarkFullFieldOfLetters)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
