/*
 * Builds the problems subsystem over a temporary folder that holds the program, its content on a
 * fake CD-ROM, a per-user root and student "1", with a FakePage as the view that records each call
 * instead of drawing. The constructor creates the folders, readies storage, starts the session and
 * then wires the page, in that order. The helpers write answer-state and key files under the
 * content folder, and open() loads keys and then restores answers, as a real page opening does.
 */
#pragma once
// The problems subsystem over a temporary program folder, content folder,
// per-user root and student folder, with the page replaced by a fake.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/textfile.h"
#include "problems/problems.h"
#include "tests/editorfixture.h"

// The members visible, focused and hidden are not declared here, so they come from a base class.
// Tests read this object's fields to see what the problems code asked of the page.
class FakePage : public FakeEditorView, public ProblemView {
 public:
  AnswerEditor* editor = nullptr;
  // Indexed by field 0 to 7 with no range check, so every field number the problems code passes
  // must be in that range.
  bool marks[8] = {};
  int allCorrectShown = 0;
  QString historyCaption;
  QList<quint32> historyColours;
  QList<int> cleared;
  // Appended in call order; a field marked twice appears twice.
  QList<std::pair<int, Marking>> feedback;  // every field's marking, as shown

  int commits = 0;

  bool pageVisible() const override { return visible; }
  bool fieldVisible(int) const override { return visible; }
  void focusField(int f) override { focused = f; }
  void setMark(int f, bool shown) override { marks[f] = shown; }
  void showFeedback(int f, const Marking& m) override { feedback.append({f, m}); }
  bool markShown(int f) const override { return marks[f]; }
  void markHidden(int f) override {
    marks[f] = false;
    hidden << f;
  }
  // Every field is 855 high, with eight fixed widths. editor must be set before the problems code
  // calls this, and each call also clears all marks.
  void prepareFields() override {
    QList<QSize> sizes;
    for (int w : {2355, 2355, 1095, 1155, 2355, 2355, 1515, 1515}) sizes << QSize(w, 855);
    editor->PrepareFields(sizes);
    for (bool& m : marks) m = false;
  }
  void clearFieldDrawing(int f) override { cleared << f; }
  void showAllCorrect() override { ++allCorrectShown; }
  void setHistoryButton(const QString& caption) override { historyCaption = caption; }
  void setHistoryButtonColour(quint32 rgb) override { historyColours << rgb; }
};

struct ProblemsFixture : FakeServices {
  // Declared first because members are built in declaration order and storage's initializer calls
  // path(), which reads dir.
  QTemporaryDir dir;
  Storage storage{{&messages, &end, &drives, &hooks, [] { return QString(); }}, path("program")};
  AnswerEditor editor{messages};
  // Takes editor and storage, so both are declared above it.
  Problems problems{editor, storage, messages, end, &hooks};
  FakePage page;

  ProblemsFixture() {
    for (const char* d : {"program/data", "program/CDROM/data", "root/d1/data", "root/d1/kaitou"})
      QDir().mkpath(path(d));
    storage.useLocalContent();
    storage.setUpUserRoot(path("root"));
    storage.takeStudent(QStringLiteral("1"));
    storage.useLocalStudentFolder();
    // storage.session() is only complete once the student is taken and the student folder is
    // chosen, so this call must follow those steps.
    problems.beginSession(storage.session());
    // Set before setView, so that any prepareFields call made through the view finds an editor.
    page.editor = &editor;
    page.watch(editor);
    problems.setView(&page);
    editor.setPage(kProblemPage, 8);
  }
  // Relative to the temporary folder: path("root/d1") gives "<temp>/root/d1".
  QString path(const char* rel) const { return dir.filePath(QString::fromUtf8(rel)); }
  void write(const char* rel, const QStringList& lines) const { writeTextFile(path(rel), lines); }
  // The content comes from a disc in a drive, mounted at root.
  void useContentDisc(const QString& root) {
    write("program/data/CDFD.dat", {QStringLiteral("Yes,No")});
    // The drive list is filled before FindContentDisc looks at it; the one volume is a CD-ROM that
    // is ready, mounted at root.
    drives.list = {Volume{root, DriveKind::CdRom, true, QStringLiteral("MAB2TEL")}};
    storage.FindContentDisc();
  }

  // An answer-state file for the page with the given key counts, and keys.
  void states(const QList<int>& keyCounts, const char* folder = "program/CDROM/data") {
    QStringList lines;
    // Only the fifth value changes from line to line: states({2, 1}) writes two lines whose key
    // counts are 2 and 1.
    for (int c : keyCounts) lines << QStringLiteral("\"\",0,0,0,%1,False,False,False").arg(c);
    writeTextFile(path(folder) + QStringLiteral("/DK242_5.dat"), lines);
  }
  void key(int field1, const QString& suffix, const QStringList& lines) {
    // field1 counts from 1, and the suffix goes right after it: key(3, "b", …) writes
    // DA242_5_3b.dat.
    writeTextFile(path("program/CDROM/data") + QStringLiteral("/DA242_5_%1%2.dat").arg(field1).arg(suffix), lines);
  }
  // Eight fields, one key "1" each except where given.
  void simpleKeys() {
    states({1, 1, 1, 1, 1, 1, 1, 1});
    // Field f's key is the line "f,futuu,False": field 3's file DA242_5_3.dat holds
    // "3,futuu,False".
    for (int f = 1; f <= 8; ++f) key(f, QString(), {QStringLiteral("%1,futuu,False").arg(f)});
  }
  // Opens the page: keys and marks loaded, answers restored.
  void open() {
    // Visibility is set first, so pageVisible and fieldVisible are true while keys load and
    // answers restore.
    page.visible = true;
    problems.LoadAnswerKeys();
    problems.RestoreAnswers();
  }
  void typeInto(int field, const QString& script) {
    editor.setCurrentField(field);
    runScript(editor, script);
  }
  QByteArray bytes(const QString& file) const {
    // Open is not checked; on a missing file readAll returns an empty array, and a test comparing
    // the result sees no bytes.
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};
