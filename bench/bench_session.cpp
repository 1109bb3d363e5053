// The student's work at the ends of a run: saving 1 000 left-over work files
// for their owner at start-up (a run that was killed), and the exit save of
// the same files.  Each iteration writes the files first, untimed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "platform/textfile.h"
#include "startup/exitsequence.h"
#include "storage/worksession.h"
#include "tests/fakes.h"

namespace {
// The base class is built before the members, and dir is declared before storage. So the services
// and the folder both exist when storage is constructed from them.
struct Root : FakeServices {
  QTemporaryDir dir;
  Storage storage{{&messages, &end, &drives, &hooks, [] { return QString(); }},
                  dir.filePath(QStringLiteral("program"))};
  // Takes student 12 with a local student folder. It then creates the work, records, data and
  // kaitou folders and the program's data folder, and writes CDFD.dat there.
  Root() {
    storage.setUpUserRoot(dir.filePath(QStringLiteral("root")));
    storage.takeStudent(QStringLiteral("12"));
    storage.useLocalStudentFolder();
    for (const QString& d : {storage.WorkFolder(), storage.WorkRecordsFolder(), storage.session().dataFolder + "/data",
                             storage.session().dataFolder + "/kaitou", storage.programFolder() + "/data"})
      QDir().mkpath(d);
    writeTextFile(storage.programFolder() + QStringLiteral("/data/CDFD.dat"), {QStringLiteral("No,No")});
  }
  // 1 000 work files: the answer states and 999 saved answers, as a long
  // day's work leaves them.
  void leave() {
    // The answer-state file has eight identical lines.
    writeTextFile(storage.WorkFolder() + QStringLiteral("/DK242_5.dat"),
                  QStringList(8, QStringLiteral("\"\",0,0,0,1,True,True,False")));
    // Answer i goes to field i % 8 as answer number i, giving 999 distinct file names. With the
    // answer-state file, that makes 1 000 work files.
    for (int i = 1; i <= 999; ++i)
      writeTextFile(
          storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_%1_%2.dat").arg(i % 8).arg(i),
          {QStringLiteral("-,futuu,False"), QStringLiteral("3,bunbo,False"), QStringLiteral("2,bunsi,False"),
           QStringLiteral("x,futuu,False"), QStringLiteral("+,futuu,False"), QStringLiteral("3,futuu,False")});
    // The owner record names this session's student number and data folder as the owner of the
    // left work.
    writeFileSafely(
        WorkOwner::recordPath(storage.WorkFolder()),
        WorkOwner{storage.session().number, storage.session().dataFolder, QStringLiteral("NN"), {}, 1}.serialize());
  }
};

// leave() rewrites every file before each iteration with timing paused, so each recovery starts
// from the same left-over state.
void BM_RecoverLeftWork(benchmark::State& state) {
  Root root;
  for (auto _ : state) {
    state.PauseTiming();
    root.leave();
    state.ResumeTiming();
    // The run is an error if any file ended up in a rescue folder instead of going to its owner.
    RecoveryOutcome out = recoverLeftWork(root.storage, &root.drives, QStringLiteral("20261213-090000"));
    if (!out.rescueFolder.isEmpty()) state.SkipWithError("files went to the rescue folder");
  }
}
BENCHMARK(BM_RecoverLeftWork)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly();

void BM_ExitSave(benchmark::State& state) {
  Root root;
  for (auto _ : state) {
    state.PauseTiming();
    root.leave();
    state.ResumeTiming();
    ExitOutcome out = ExitSequence(root.storage, {}).run();
    // The count must be exactly 1 000, the number leave() writes.
    if (out.copied.size() != 1000) state.SkipWithError("not every file was copied");
  }
}
BENCHMARK(BM_ExitSave)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly();
}  // namespace

int main(int argc, char** argv) {
  // A core application is enough, since nothing here draws.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
