// A student's run without windows, for the crash and system-end tests: the
// real start-up (single-copy lock, per-user root, recovery of left work,
// counters), the real keys, restore and commit code, driven from the command
// line.  Prints what it restored and each commit once CommitAnswer returned.
//
//   session_child ROOT PROGRAM STUDENT MODE COUNT [RUNTIME]   RUNTIME: the single-copy lock's folder (ROOT)
//
//   session_child ROOT PROGRAM STUDENT commit COUNT     commit COUNT answers, then stop as killed would
//   session_child ROOT PROGRAM STUDENT exit COUNT       commit COUNT answers, then the exit sequence
//   session_child ROOT PROGRAM STUDENT serve COUNT      commit COUNT answers, then wait for the system to end it
//   session_child ROOT PROGRAM STUDENT question COUNT   commit COUNT answers, then the exit, whose question
//                                                      stays open (as a box on the screen) until answered
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/instancelock.h"
#include "platform/systemend.h"
#include "startup/exitcontrol.h"
#include "startup/startup.h"
#include "tests/problemsfixture.h"

namespace {
class PrintingMessages : public MessageService {
 public:
  bool questionsWait = false;  // a question waits, as an open box does, until it is closed
  MsgAnswer show(const QString& text, MsgButtons buttons, MsgIcon, const QString&) override {
    std::fprintf(stdout, "message %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
    std::fflush(stdout);
    if (questionsWait && buttons != MsgButtons::Ok) {
      QEventLoop loop;
      open_ = &loop;
      std::fprintf(stdout, "asking\n");
      std::fflush(stdout);
      loop.exec();
      open_ = nullptr;
      return buttons == MsgButtons::RetryCancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
  }
  void closeOpenBoxes() override {
    if (open_) open_->quit();
  }

 private:
  QEventLoop* open_ = nullptr;
};

class ExitingEnd : public ProgramEnd {
 public:
  int code = 3;
  [[noreturn]] void endNow() override {
    if (code == 0) std::fprintf(stdout, "ended\n");
    std::fflush(nullptr);
    std::_Exit(code);
  }
};

QString fieldText(const AnswerEditor& editor, int f) {
  QString out;
  for (const CellContent& c : editor.answer(f)) out += c.Char;
  return out;
}
}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 6) return 2;
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString program = QString::fromLocal8Bit(argv[2]);
  const QString student = QString::fromLocal8Bit(argv[3]);
  const QString mode = QString::fromLatin1(argv[4]);
  const int count = std::atoi(argv[5]);

  PrintingMessages messages;
  ExitingEnd end;
  FakeDrives drives;
  CountingHooks hooks;
  Storage storage{{&messages, &end, &drives, &hooks, [root] { return root; }}, program};
  AnswerEditor editor{messages};
  Problems problems{editor, storage, messages, end, &hooks};
  FakePage page;
  page.editor = &editor;
  page.watch(editor);
  problems.setView(&page);
  editor.setPage(kProblemPage, 8);

  // The computer's runtime folder (its own for each computer in a room).
  InstanceLock lock(argc > 6 ? QString::fromLocal8Bit(argv[6]) : root);
  StartupSteps steps;
  steps.anotherCopyRunning = [&lock] { return !lock.tryLock(); };
  steps.askStudentNumber = [&] { return student; };
  steps.clearCounters = [&] { problems.clearCounters(); };
  steps.readCounters = [&](const StudentSession& s) {
    problems.beginSession(s);
    problems.ReadCounters();
  };
  if (!runStartup(storage, steps)) return 4;

  problems.LoadAnswerKeys();
  problems.RestoreAnswers();
  for (int f = 0; f <= 7; ++f)
    std::fprintf(stdout, "restored %d %d [%s] %d\n", f, problems.SavedAnswerCount[f][kProblemPage],
                 qPrintable(fieldText(editor, f)), page.marks[f] ? 1 : 0);
  std::fflush(stdout);

  // Answers: field 1's right answer "0" now and then, digits elsewhere.
  const int seed = static_cast<int>(::getpid());
  for (int i = 0; i < count; ++i) {
    const int f = (seed + i) % 8;
    // The student's number begins every answer but the right one: an answer
    // in another student's folder is seen for what it is.
    const QString text =
        (f == 1 && i % 2 == 0) ? QStringLiteral("0") : student + QString::number(seed % 1000 * 100 + i);
    editor.setCurrentField(f);
    editor.loadAnswer(f, {});
    runScript(editor, text);
    editor.setCurrentField(f);
    problems.CommitAnswer();
    std::fprintf(stdout, "committed %d %d [%s]\n", f, problems.SavedAnswerCount[f][kProblemPage], qPrintable(text));
    std::fflush(stdout);
  }

  ExitControl control(storage, end,
                      {[&] {
                         ExitSequence::Hooks hooks2;
                         hooks2.writeCounters = [&] { problems.WriteCounters(false); };
                         return hooks2;
                       },
                       {}});
  if (mode == u"exit") {
    control.runExit();
    return 0;
  }
  if (mode == u"serve" || mode == u"question") {
    end.code = 0;
    SystemEndNotifier systemEnd;
    QObject::connect(&systemEnd, &SystemEndNotifier::endRequested, [&] { control.endForSystem(); });
    std::fprintf(stdout, "ready\n");
    std::fflush(stdout);
    if (mode == u"question") {
      messages.questionsWait = true;
      QTimer::singleShot(0, [&] { control.runExit(); });
    }
    return app.exec();
  }
  // "commit": stop as a crash would, leaving the work folders as they are.
  std::fflush(nullptr);
  std::_Exit(0);
}
