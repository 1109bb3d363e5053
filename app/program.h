#pragma once
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "editor/answereditor.h"
#include "explain/explanationindex.h"
#include "explain/ui/explanationviewers.h"
#include "explain/ui/itemlistwindow.h"
#include "mainwindow/ui/aboutdialog.h"
#include "mainwindow/ui/mainwindow.h"
#include "platform/services.h"
#include "platform/ui/printer.h"
#include "platform/ui/quickput.h"
#include "problems/practicerecords.h"
#include "problems/problems.h"
#include "problems/ui/practicewindow.h"
#include "problems/ui/problempage.h"
#include "startup/exitcontrol.h"
#include "startup/ui/splashwindow.h"
#include "storage/storage.h"

// Everything the program holds for a run: the subsystems' state and the
// windows, created on first use.  main() makes one; a test makes a fresh
// one per case with scripted services.
class Program {
 public:
  struct Platform {
    MessageService* messages = nullptr;
    ProgramEnd* end = nullptr;
    DriveScanner* drives = nullptr;
    DesktopHooks* hooks = nullptr;
    std::function<QString()> documentsFolder;
    // Where the installation data is; "" for the folder found beside the program.
    QString programFolder;
  };
  explicit Program(Platform platform);
  ~Program();

  MessageService& messages() { return *platform_.messages; }
  ProgramEnd& end() { return *platform_.end; }
  DesktopHooks& hooks() { return *platform_.hooks; }

  Storage storage;
  Printer printer;
  AnswerEditor editor;
  Problems problems;
  ExplanationIndex index;

  // The start-up sequence with its windows.  False: nothing was opened.
  bool start(const std::function<bool()>& anotherCopyRunning);
  // The splash timer's tick: opens the main window once.
  void openMainWindow();
  MainWindow* mainWindow() const { return main_; }
  // The problem page, once the main window has made it.
  ProblemPage* page() const { return page_; }
  void closeSplash();
  void showAbout();
  AboutDialog* about() const { return about_; }
  // Explanations (the explanation viewers and the item list).
  void showQuestionExplanation(int area);
  void showItemList();
  void returnFocusToPage();
  ExplanationViewers& viewers();
  // The item list window, made (and its list built) on first use.
  ItemListWindow* itemList();
  // The practice window on a fresh variant of question 1 to 4.
  void showPractice(int question);
  PracticeWindow* practiceWindow() const { return practice_; }
  // A variant's worked solution in the explanation viewer.
  void showPracticeSolution(const QByteArray& rtf);

  // The system ends the run (a signal, the desktop session's end): the
  // student's work is saved without any question, then the program ends.
  void endForSystem();
  // The exit sequence with its saving window; true when the program ends.
  bool runExit();

  // Unloads every other window, the most recently loaded first.
  void unloadWindows();
  // Windows loaded during the run, in the order they loaded.
  void registerWindow(QWidget* w);
  // True once the exit sequence unloads the windows.
  bool exiting() const { return exiting_; }

 private:
  Platform platform_;
  ExitControl exitControl_;
  ExplainServices explainServices_;
  QPointer<MainWindow> main_;
  QPointer<ProblemPage> page_;
  std::unique_ptr<PageSlot> pageSlot_;
  std::unique_ptr<QuickPut> quickPut_;  // the answer fields' (none off X11)
  QPointer<SplashWindow> splash_;
  QPointer<AboutDialog> about_;
  std::unique_ptr<ExplanationViewers> viewers_;
  QPointer<ItemListWindow> itemList_;
  QList<QPointer<QWidget>> loaded_;
  practice::Records practiceRecords_{storage};
  QPointer<PracticeWindow> practice_;
  QTemporaryDir solutions_;  // the worked solutions the viewer shows
  int solutionsShown_ = 0;
  bool exiting_ = false;
  SaveProgressView* savingDialog_ = nullptr;  // while the student's exit runs
};
