/*
 * Wires one run's subsystems and windows together. The constructor builds storage, printer, editor
 * and problems from the platform services, then the exit control and the explanation services,
 * which reach back into Program through lambdas that capture this. start() hands runStartup a set
 * of step callbacks; the splash window calls back to open the main window, whose page and menus
 * call back again to show explanations, the item list, the about box and practice. Windows made on
 * first use are recorded through registerWindow, so that unloadWindows can close them newest first
 * and the destructor can delete those still alive.
 */
#include "app/program.h"

#include <QApplication>
#include <QTimer>

#include "mainwindow/ui/aboutdialog.h"
#include "mainwindow/ui/mainwindow.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "problems/ui/practicefields.h"
#include "problems/ui/problempage.h"
#include "startup/exitsequence.h"
#include "startup/startup.h"
#include "startup/ui/savingdialog.h"
#include "startup/ui/splashwindow.h"
#include "startup/ui/studentnumberdialog.h"

namespace {
// The page as the main window drives it.
class PageInWindow : public PageSlot {
 public:
  // Does not own the page; each override forwards to the ProblemPage method of matching purpose.
  explicit PageInWindow(ProblemPage* page) : page_(page) {}
  QWidget* widget() override { return page_; }
  void setUpPage() override { page_->SetUpPage(); }
  void openPage() override { page_->OpenProblemPage(); }
  void printPage(Printer& printer) override { page_->print(printer); }
  void explainCurrentQuestion() override { page_->explainCurrentQuestion(); }
  void submitAnswer() override { page_->submitAnswer(); }

 private:
  ProblemPage* page_;
};
}  // namespace

// Members are built in declaration order, so storage, printer, editor and problems are built from
// the parameter before platform_ is moved in, and everything after them reads platform_; an empty
// programFolder makes storage use the folder found beside the executable.
Program::Program(Platform platform)
    : storage(
          Storage::Services{platform.messages, platform.end, platform.drives, platform.hooks, platform.documentsFolder},
          platform.programFolder.isEmpty() ? locateProgramFolder(QCoreApplication::applicationDirPath())
                                           : platform.programFolder),
      printer(*platform.messages),
      editor(*platform.messages),
      problems(editor, storage, *platform.messages, *platform.end, platform.hooks),
      platform_(std::move(platform)),
      exitControl_(storage, *platform_.end,
                   ExitControl::Hooks{[this] {
                                        // The hooks are made when this callback is called rather
                                        // than once, so progress holds savingDialog_ as it is
                                        // then: the SavingDialog during runExit, null at any other
                                        // time.
                                        ExitSequence::Hooks hooks;
                                        hooks.writeCounters = [this] { problems.WriteCounters(false); };
                                        hooks.progress = savingDialog_;
                                        return hooks;
                                      },
                                      // Before the main window opens, this run has written nothing.
                                      [this] { return !main_.isNull(); }}),
      explainServices_{index,
                       storage,
                       *platform_.messages,
                       *platform_.end,
                       *platform_.hooks,
                       printer,
                       [this](QWidget* w) { registerWindow(w); },
                       [this] { returnFocusToPage(); },
                       [this]() -> ExplanationViewers& { return viewers(); }} {}

// The viewers go first, then each registered window that is still alive, then the main window; the
// QPointer checks skip windows that are already gone.
Program::~Program() {
  viewers_.reset();
  for (auto& w : loaded_)
    if (w) delete w.data();
  delete main_.data();
}

void Program::registerWindow(QWidget* w) { loaded_.append(w); }

// Only fills StartupSteps with callbacks; runStartup decides which of them run and in what order.
bool Program::start(const std::function<bool()>& anotherCopyRunning) {
  StartupSteps steps;
  steps.anotherCopyRunning = anotherCopyRunning;
  steps.askStudentNumber = [this] {
    // The dialog has no parent window, and each number the student enters is tried through
    // storage.takeStudent.
    StudentNumberDialog dialog(messages(), end(), nullptr,
                               [this](const QString& number) { return storage.takeStudent(number); });
    dialog.exec();
    return dialog.number();
  };
  steps.clearCounters = [this] { problems.clearCounters(); };
  steps.loadExplanationIndex = [this] { index.LoadExplanationIndex(storage.programFolder(), messages()); };
  steps.showSplash = [this] {
    // The splash calls openMainWindow, so the main window is made only when the splash asks for
    // it.
    splash_ = new SplashWindow([this] { openMainWindow(); });
    registerWindow(splash_);
    splash_->show();
    // Lets the splash be drawn before the steps that follow it.
    hooks().processEvents();
  };
  steps.readCounters = [this](const StudentSession& student) {
    problems.beginSession(student);
    problems.ReadCounters();
  };
  // Uses the splash_ made by showSplash, so showSplash must run first.
  steps.startSplashTimer = [this] { splash_->startSplashTimer(); };
  return runStartup(storage, steps);
}

void Program::openMainWindow() {
  // A second call finds the window already made and changes nothing.
  if (main_) return;
  // Made once and shared by every page built from here.
  if (!quickPut_) quickPut_ = makeQuickPut();
  // MainWindow calls this with its parent and keypad; the page and its adapter are remembered
  // here, and pageSlot_ owns the adapter that the window receives.
  auto makePage = [this](QWidget* parent, Keypad* keypad) -> PageSlot* {
    page_ = new ProblemPage(
        PageServices{editor, problems, hooks(), storage.programFolder(), [this] { closeSplash(); },
                     [this](int area) { showQuestionExplanation(area); }, [this] { returnFocusToPage(); },
                     quickPut_.get(), [this](int question) { showPractice(question); }},
        keypad, parent);
    pageSlot_ = std::make_unique<PageInWindow>(page_);
    return pageSlot_.get();
  };
  MainWindowServices services{editor,
                              problems,
                              storage.programFolder(),
                              hooks(),
                              printer,
                              makePage,
                              [this] { showItemList(); },
                              [this] { showAbout(); },
                              [this] { return runExit(); },
                              [this] { unloadWindows(); },
                              [this](int question) { showPractice(question); }};
  main_ = new MainWindow(std::move(services));
  main_->load();
}

void Program::closeSplash() {
  if (splash_) splash_->close();
}

// The dialog is made and registered once, parented to the main window; each later call only shows
// and raises it, with the busy state set around the work.
void Program::showAbout() {
  hooks().setBusy(true);
  if (!about_) {
    about_ = new AboutDialog(main_);
    registerWindow(about_);
  }
  about_->show();
  about_->raise();
  hooks().setBusy(false);
}

// The dialog lives only for this call; savingDialog_ points to it while the exit runs and is
// cleared before the dialog is destroyed, so the hooks never hand on a dead pointer.
bool Program::runExit() {
  SavingDialog saving;
  savingDialog_ = &saving;
  const bool proceed = exitControl_.runExit();
  savingDialog_ = nullptr;
  return proceed;
}

void Program::endForSystem() { exitControl_.endForSystem(); }

// Sets exiting_ first, so returnFocusToPage does nothing while windows close; walks loaded_
// backwards, newest first, and skips null entries and the main window.
void Program::unloadWindows() {
  exiting_ = true;
  for (int i = loaded_.size() - 1; i >= 0; --i) {
    QWidget* w = loaded_[i];
    if (w && w != main_) w->close();
  }
}

ExplanationViewers& Program::viewers() {
  if (!viewers_) viewers_ = std::make_unique<ExplanationViewers>(explainServices_);
  return *viewers_;
}

ItemListWindow* Program::itemList() {
  if (!itemList_) {
    itemList_ = new ItemListWindow(explainServices_);
    registerWindow(itemList_);
  }
  return itemList_;
}

void Program::showQuestionExplanation(int area) {
  // The area counts from 0 and the file name from 1: page 3 and area 0 ask for F242_3_1.rtf.
  viewers().RequestedDocument = QStringLiteral("F242_%1_%2.rtf").arg(editor.page()).arg(area + 1);
  viewers().ShowExplanation();
}

void Program::showItemList() { itemList()->showFromMenu(); }

void Program::showPractice(int question) {
  if (!practice_) {
    practice_ = new PracticeWindow(
        PracticeServices{messages(), practiceRecords_, [this](const QByteArray& rtf) { showPracticeSolution(rtf); }});
    registerWindow(practice_);
  }
  // Each call shows a fresh variant, even when the window is already open.
  practice_->showVariant(question, PracticeWindow::freshSeed());
  practice_->show();
  practice_->raise();
  practice_->activateWindow();
  practice_->fields()->focusField(0);
}

void Program::showPracticeSolution(const QByteArray& rtf) {
  // A file of its own each time: the viewer reads its pictures again from
  // the file it shows when it prints.
  const QString path = solutions_.filePath(QStringLiteral("practice-%1.rtf").arg(++solutionsShown_));
  // Counting starts at 1, so the first solution goes to practice-1.rtf and the next to
  // practice-2.rtf; nothing is shown when the temporary folder could not be made or the write
  // fails.
  if (!solutions_.isValid() || !writeFileSafely(path, rtf)) return;
  viewers().ShowDocumentFile(path);
}

void Program::returnFocusToPage() {
  // Does nothing before the main window has made the page, or once the exit has begun unloading
  // windows.
  if (!main_ || !page_ || exiting_) return;
  ProblemPage* page = page_;
  // Asking whether the item list is shown makes it (and builds its list).
  if (!itemList()->isVisible()) {
    // Focus returns to the editor's current field only when the page shows that field.
    const int f = editor.currentField();
    if (page->fieldVisible(f)) page->focusField(f);
  }
  hooks().processEvents();
}
