// A classroom on one shared documents folder: 40 running copies, each a
// student with a work folder of its own, 8 commits each (the time of every
// commit: its median and 99th percentile), the exit save of the 40, and the
// recovery of 40 folders that copies left behind (killed, or a power cut).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "startup/exitsequence.h"
#include "storage/worksession.h"
#include "tests/problemsfixture.h"

namespace {
// BM_ExitSaveOf40 expects kCommits + 2 copied files from each copy's exit save.
constexpr int kCopies = 40;
constexpr int kCommits = 8;

// Each benchmark run gets a fresh temporary folder, removed together with the Room; root() is the
// user root that every copy shares.
struct Room {
  QTemporaryDir dir;
  QString root() const { return dir.filePath(QStringLiteral("KwoSoft2")); }
};

// One running copy: its storage, editor and problems, its own work folder
// and student number.
struct Copy : FakeServices {
  Storage storage{{&messages, &end, &drives, &hooks, [] { return QString(); }}, QStringLiteral(KWO_CONTENT_DIR)};
  AnswerEditor editor{messages};
  Problems problems{editor, storage, messages, end, &hooks};
  FakePage page;
  // Copy n takes student number 600 + n (copy 0 is 600, copy 39 is 639); the data and kaitou
  // subfolders are made before the counters are cleared and read and the answer keys loaded.
  Copy(const QString& root, int student) {
    storage.useLocalContent();
    storage.setUpUserRoot(root);
    storage.openCopyFolder();
    storage.takeStudent(QString::number(600 + student));
    storage.useLocalStudentFolder();
    for (const char* sub : {"/data", "/kaitou"}) QDir().mkpath(storage.session().dataFolder + QLatin1String(sub));
    problems.beginSession(storage.session());
    page.editor = &editor;
    page.visible = true;
    page.watch(editor);
    problems.setView(&page);
    editor.setPage(kProblemPage, 8);
    problems.clearCounters();
    problems.ReadCounters();
    problems.LoadAnswerKeys();
  }
  // Commit i goes to field i mod 8 (commit 9 goes to field 1); the field is emptied and refilled
  // with an answer containing i, so each commit writes something new.
  void commit(int i) {
    const int f = i % 8;
    editor.setCurrentField(f);
    editor.loadAnswer(f, {});
    runScript(editor, QStringLiteral("[D]3[N]2x+%1").arg(i));
    editor.setCurrentField(f);
    problems.CommitAnswer();
  }
};

std::vector<std::unique_ptr<Copy>> openRoom(const Room& room) {
  std::vector<std::unique_ptr<Copy>> copies;
  for (int c = 0; c < kCopies; ++c) copies.push_back(std::make_unique<Copy>(room.root(), c));
  return copies;
}

// Rounds to the nearest rank: for the 320 times of one run and p 0.99 the index is 0.99 * 319 +
// 0.5 = 316.31, so 316; min keeps the index inside the vector.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// Only the commits are timed; building and tearing down the room run with the timer paused.
void BM_Commits(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    Room room;
    auto copies = openRoom(room);
    state.ResumeTiming();
    // The copies take turns, as commits from 40 computers interleave.
    for (int i = 0; i < kCommits; ++i)
      for (auto& copy : copies) {
        QElapsedTimer t;
        t.start();
        copy->commit(i);
        // Each commit's own time in milliseconds is kept for the percentiles.
        times.push_back(t.nsecsElapsed() / 1e6);
      }
    state.PauseTiming();
    copies.clear();
    state.ResumeTiming();
  }
  state.counters["commit_p50_ms"] = percentile(times, 0.5);
  state.counters["commit_p99_ms"] = percentile(times, 0.99);
}
BENCHMARK(BM_Commits)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

// The commits are untimed set-up; only each copy's system-end save is timed.
void BM_ExitSaveOf40(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Room room;
    auto copies = openRoom(room);
    for (int i = 0; i < kCommits; ++i)
      for (auto& copy : copies) copy->commit(i);
    state.ResumeTiming();
    for (auto& copy : copies) {
      ExitSequence::Hooks hooks;
      hooks.writeCounters = [&copy] { copy->problems.WriteCounters(false); };
      if (ExitSequence(copy->storage, hooks).runForSystemEnd().copied.size() != kCommits + 2)
        state.SkipWithError("not every file was copied");
    }
    state.PauseTiming();
    copies.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ExitSaveOf40)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

// Forty copies commit and are dropped without an exit, then one more copy's recovery of their
// folders is timed.
void BM_RecoveryOf40LeftFolders(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Room room;
    {
      auto copies = openRoom(room);
      for (int i = 0; i < kCommits; ++i)
        for (auto& copy : copies) copy->commit(i);
    }  // gone without an exit: their folders stay, their locks are free
    // Student number 600 + 40 = 640 is not held by any of the left copies.
    Copy next(room.root(), kCopies);
    state.ResumeTiming();
    RecoveryOutcome out = recoverLeftWork(next.storage, &next.drives, QStringLiteral("20261213-090000"));
    state.PauseTiming();
    // Counts as success only when there is no rescue folder and exactly one subfolder remains in
    // the copies folder.
    if (!out.rescueFolder.isEmpty() ||
        QDir(next.storage.CopiesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() != 1)
      state.SkipWithError("not every folder was recovered");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RecoveryOf40LeftFolders)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
}  // namespace

int main(int argc, char** argv) {
  // The application object exists before any benchmark runs.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
