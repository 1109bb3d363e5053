// The answer field: a whole layout and redraw on the Qt surface, and a key
// press on the page up to the field's image updated.
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "benchapp.h"

#include "editorfixture.h"
#include "fieldsurface.h"
#include "ui.h"
#include "windowfixture.h"

namespace {
// 50 cells: 16 fractions of one denominator and one numerator character,
// each followed by "+" (the last), with exponents among the normal text.
QString fullField() {
  QString s;
  for (int i = 0; i < 16; ++i) s += QStringLiteral("[D]2[N]1[n]+");
  return s + QStringLiteral("x[E]2");
}

void BM_LayoutAndDrawFullField(benchmark::State& state) {
  EditorFixture fx;
  FieldSurface surface;
  FieldGeometry g = ::fieldGeometry(2355, 855);
  surface.resize(ui::px(2355), ui::px(855));
  surface.setUserScale(0, g.scaleTop, g.scaleWidth, g.scaleHeight);
  surface.show();
  struct View : FakeEditorView {
    FieldSurface* s;
    DrawSurface* surface(int) override { return s; }
  } view;
  view.s = &surface;
  fx.editor.setView(&view);
  fx.run(fullField());
  if (fx.field().CharCount != 50) state.SkipWithError("field not full");
  for (auto _ : state) {
    fx.editor.LayoutField();
    fx.editor.DrawField();
  }
}
BENCHMARK(BM_LayoutAndDrawFullField)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A typed "+" and a Backspace, through the real page's key handling.
void keystroke(benchmark::State& state, const QString& answer) {
  WindowFixture fx;
  FieldSurface* field = fx.page()->field(0);
  for (QChar c : answer) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
  bool add = true;
  for (auto _ : state) {
    if (add) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
      QApplication::sendEvent(field, &press);
    } else {
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
      QApplication::sendEvent(field, &release);
    }
    add = !add;
    benchmark::DoNotOptimize(field->image().constBits());
  }
}

void BM_KeystrokeTypicalAnswer(benchmark::State& state) { keystroke(state, QStringLiteral("-1.5x")); }
void BM_KeystrokeFullField(benchmark::State& state) { keystroke(state, QString(49, u'7')); }
BENCHMARK(BM_KeystrokeTypicalAnswer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeystrokeFullField)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setUpBenchApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
