// The answer field: a whole layout and redraw on the Qt surface, a key
// press on the page up to the field's image updated, and the undo of one
// step.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <chrono>

#include "bench/benchapp.h"
#include "platform/ui/widgets.h"
#include "problems/ui/answerfield.h"
#include "tests/editorfixture.h"
#include "tests/windowfixture.h"

namespace {
// 50 cells: 16 fractions of one denominator and one numerator character,
// each followed by "+" (the last), with exponents among the normal text.
QString fullField() {
  QString s;
  for (int i = 0; i < 16; ++i) s += QStringLiteral("[D]2[N]1[n]+");
  return s + QStringLiteral("x[E]2");
}

// An editor whose field 0 is a real answer field in a window, drawn as the
// page draws it.
struct SurfaceEditor {
  EditorFixture fx;
  QWidget window;
  AnswerField* field = new AnswerField(fx.editor, 0, &window);
  SurfaceEditor() {
    FieldGeometry g = ::fieldGeometry(2355, 855);
    field->resize(ui::px(2355), ui::px(855));
    field->setUserScale(0, g.scaleTop, g.scaleWidth, g.scaleHeight);
    window.show();
    // The recording view gives way to the field.
    QObject::disconnect(&fx.editor, nullptr, nullptr, nullptr);
    fx.editor.setPageShown([this] { return window.isVisible(); });
    QObject::connect(&fx.editor, &AnswerEditor::fieldChanged, field, [this] {
      field->redraw();
      field->restartCaret();
      field->finishRedraw();
    });
  }
};

void BM_LayoutAndDrawFullField(benchmark::State& state) {
  SurfaceEditor se;
  EditorFixture& fx = se.fx;
  fx.run(fullField());
  if (fx.field().CharCount != 50) state.SkipWithError("field not full");
  for (auto _ : state) fx.editor.showField();
}
BENCHMARK(BM_LayoutAndDrawFullField)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Times `undo` alone in each iteration; the `redo` that follows it, which
// gives the next undo its step back, is not timed.
template <class Undo, class Redo>
void timeUndo(benchmark::State& state, Undo undo, Redo redo) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    undo();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    redo();
  }
}

// The undo of one step in a full field (the last exponent typed), the field
// laid out and drawn again on the Qt surface; the redo between two undos
// is not timed.
void BM_UndoFullField(benchmark::State& state) {
  SurfaceEditor se;
  EditorFixture& fx = se.fx;
  fx.run(fullField());
  if (fx.field().CharCount != 50) state.SkipWithError("field not full");
  timeUndo(
      state, [&] { fx.editor.UndoEdit(); }, [&] { fx.editor.RedoEdit(); });
  if (fx.field().CharCount != 50) state.SkipWithError("redo did not fill the field again");
}
BENCHMARK(BM_UndoFullField)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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

// Ctrl+Z pressed on the page in a full field, up to the field's image
// updated; Ctrl+Y between two presses is not timed.
void BM_UndoKeyFullField(benchmark::State& state) {
  WindowFixture fx;
  FieldSurface* field = fx.page()->field(0);
  for (QChar c : QString(50, u'7')) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
  if (fx.editor().fieldOf(0).CharCount != 50) state.SkipWithError("field not full");
  timeUndo(
      state,
      [&] {
        QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        QApplication::sendEvent(field, &undo);
        benchmark::DoNotOptimize(field->image().constBits());
      },
      [&] {
        QKeyEvent redo(QEvent::KeyPress, Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
        QApplication::sendEvent(field, &redo);
      });
  if (fx.editor().fieldOf(0).CharCount != 50) state.SkipWithError("redo did not fill the field again");
}
BENCHMARK(BM_UndoKeyFullField)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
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
