// The class report over a class of 40 students with 10 saved answers in
// every field: reading and marking everything, then the CSV or the PDF.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/freelist.h"
#include "platform/textfile.h"
#include "report/classreport.h"
#include "report/reportpdf.h"

namespace {
// Forty students make the class; ten answers are saved in each of a student's fields. With both
// doubled, the fixture writes four times as many answer files.
constexpr int kStudents = 40, kAnswers = 10;

// Each field's answers: wrong ones, and the key itself at the end for
// every other student (so both marks occur).
const char* const kWrong[8] = {"x,futuu,False", "2,futuu,False", "3,futuu,False", "5,futuu,False",
                               "x,futuu,False", "5,futuu,False", "1,futuu,False", "2,futuu,False"};

// Builds a class folder tree once, in a temporary folder, for readClass to walk. Each student gets
// a d<n> folder holding a kaitou folder (counters and answers) and an empty data folder.
class Fixture {
 public:
  Fixture() {
    const QString keys = QStringLiteral(KWO_CONTENT_DIR "/CDROM/data/");
    for (int s = 1; s <= kStudents; ++s) {
      const QString kaitou = dir_.filePath(QStringLiteral("d%1/kaitou").arg(s));
      QDir().mkpath(kaitou);
      QDir().mkpath(dir_.filePath(QStringLiteral("d%1/data").arg(s)));
      QStringList counters;
      // The counters file has one line for each of problems 1 to 6. Problem 5 gets eight lines
      // instead, for fields 0 to 7, each with kAnswers saved. That makes 5 + 8 = 13 lines per
      // student.
      for (int p = 1; p <= 6; ++p)
        for (int f = 0; f <= (p == 5 ? 7 : 0); ++f)
          counters << QStringLiteral("%1 %2 %3").arg(p).arg(f).arg(p == 5 ? kAnswers : 0);
      writeTextFile(kaitou + QStringLiteral("/YKNo_242.dat"), counters);
      for (int f = 0; f < 8; ++f)
        for (int n = 1; n <= kAnswers; ++n) {
          QStringList lines = {QString::fromLatin1(kWrong[f])};
          // Only the last answer of an even-numbered student is swapped for the key file's lines.
          // So 20 of the 40 students end on the key.
          if (n == kAnswers && s % 2 == 0) {
            QString text;
            // Fields 1, 2 and 3 read DA242_5_<f+1>.dat; the other fields read DA242_5_<f+1>_1.dat.
            // For example, field 0 reads DA242_5_1_1.dat and field 2 reads DA242_5_3.dat.
            const QString key = keys + (f == 1 || f == 2 || f == 3 ? QStringLiteral("DA242_5_%1.dat").arg(f + 1)
                                                                   : QStringLiteral("DA242_5_%1_1.dat").arg(f + 1));
            readTextFile(key, &text);
            lines = splitLines(text);
          }
          writeTextFile(kaitou + QStringLiteral("/Yk242_5_%1_%2.dat").arg(f).arg(n), lines);
        }
    }
  }
  QString root() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// The static instance builds the tree on first use only. Both benchmarks share it, and it stays on
// disk until the process exits.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ClassCsv(benchmark::State& state) {
  const QString root = fixture().root();
  for (auto _ : state) {
    // The keys are built inside the loop, so loading them is part of each timed iteration.
    report::AnswerKeys keys(QStringLiteral(KWO_CONTENT_DIR), nullptr);
    const report::ClassReport r = report::readClass(root, keys);
    // Twenty is kStudents / 2, the even-numbered students whose last answer is the key.
    if (r.students.size() != kStudents || r.solvedBy(0) != kStudents / 2) state.SkipWithError("wrong report");
    benchmark::DoNotOptimize(report::csv(r, true).size());
  }
}

void BM_ClassPdf(benchmark::State& state) {
  const QString root = fixture().root();
  for (auto _ : state) {
    report::AnswerKeys keys(QStringLiteral(KWO_CONTENT_DIR), nullptr);
    const report::ClassReport r = report::readClass(root, keys);
    benchmark::DoNotOptimize(report::pdf(r).size());
  }
}

BENCHMARK(BM_ClassCsv)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClassPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  // The platform must be chosen before the application object is made.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
