#pragma once
// A program on a copy of the bundled content, with scripted services and
// its main window open on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/program.h"
#include "mainwindow/ui/mainwindow.h"
#include "problems/ui/problempage.h"
#include "tests/fakes.h"

namespace {
// A window's control by its object name, the name tests and screenshots
// know it by.
inline QPushButton* button(const QObject* window, const QString& name) { return window->findChild<QPushButton*>(name); }
inline QAction* menuItem(const QObject* window, const QString& name) { return window->findChild<QAction*>(name); }

inline void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDir src(from);
  for (const QFileInfo& fi : src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (fi.isDir())
      copyTree(fi.filePath(), to + u'/' + fi.fileName());
    else
      QFile::copy(fi.filePath(), to + u'/' + fi.fileName());
  }
}

// A program on a copy of the bundled content, its main window open.
struct WindowFixture : FakeServices {
  QTemporaryDir dir;
  QTemporaryDir pdfs;  // every print of a test becomes a PDF here, never paper
  std::unique_ptr<Program> program;

  explicit WindowFixture(bool open = true) {
    const QString programFolder = dir.filePath(QStringLiteral("program"));
    copyTree(QStringLiteral(KWO_CONTENT_DIR), programFolder);
    program = std::make_unique<Program>(Program::Platform{
        &messages, &end, &drives, &hooks, [this] { return dir.filePath(QStringLiteral("docs")); }, programFolder});
    program->printer.setPdfFolder(pdfs.path());
    Storage& s = program->storage;
    QDir().mkpath(dir.filePath(QStringLiteral("docs")));
    s.LocateUserRoot();
    s.takeStudent(QStringLiteral("3"));
    s.RedetectMedia();
    program->problems.beginSession(s.session());
    if (open) {
      program->openMainWindow();
      QVERIFY(QTest::qWaitForWindowExposed(main()));
    }
  }
  MainWindow* main() const { return program->mainWindow(); }
  ProblemPage* page() const { return program->page(); }
  AnswerEditor& editor() { return program->editor; }
  QString content(int field) {
    QString out;
    for (const CellContent& c : editor().answer(field)) {
      out += c.Char;
      if (c.Kind == CellKind::Denominator) out += u'b';
      if (c.Kind == CellKind::Numerator) out += u'n';
      if (c.IsExponent) out += u'^';
    }
    return out;
  }
};

inline void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}
}  // namespace
