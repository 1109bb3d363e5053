#pragma once
// Test doubles for the platform services.
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "editor/answereditor.h"
#include "editor/fielddrawing.h"
#include "platform/drawsurface.h"
#include "platform/drives.h"
#include "platform/services.h"

// Answers message boxes from a script and records what was shown.
class ScriptedMessages : public MessageService {
 public:
  struct Shown {
    QString text;
    MsgButtons buttons;
    MsgIcon icon;
    QString title;
  };
  QList<MsgAnswer> answers;  // taken from the front; when empty: Ok/Yes/Retry
  bool pressEnter = false;   // when no answer is scripted: the box's default button
  QList<Shown> shown;

  MsgAnswer show(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = {}) override {
    shown.append({text, buttons, icon, title});
    if (!answers.isEmpty()) return answers.takeFirst();
    if (pressEnter) return defaultAnswer(buttons);
    switch (buttons) {
      case MsgButtons::YesNo:
      case MsgButtons::YesNoDefaultNo: return MsgAnswer::Yes;
      case MsgButtons::RetryCancel: return MsgAnswer::Retry;
      default: return MsgAnswer::Ok;
    }
  }
  QStringList texts() const {
    QStringList out;
    for (const Shown& s : shown) out << s.text;
    return out;
  }
  QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
};

struct ProgramEnded : std::runtime_error {
  ProgramEnded() : std::runtime_error("program ended") {}
};

// "End the program at once" becomes an exception the test catches.
class ThrowingEnd : public ProgramEnd {
 public:
  int calls = 0;
  [[noreturn]] void endNow() override {
    ++calls;
    throw ProgramEnded();
  }
};

class FakeDrives : public DriveScanner {
 public:
  QList<Volume> list;
  int scans = 0;
  QList<Volume> volumes() override {
    ++scans;
    return list;
  }
};

class CountingHooks : public DesktopHooks {
 public:
  int busyOn = 0, events = 0;
  void setBusy(bool busy) override { busyOn += busy ? 1 : 0; }
  void processEvents() override { ++events; }
};

// The four scripted services a fixture hands to the code under test.
struct FakeServices {
  ScriptedMessages messages;
  ThrowingEnd end;
  FakeDrives drives;
  CountingHooks hooks;
};

// Records every drawing call as text, e.g. "text 62,-24 × blue 14".
class RecordingSurface : public DrawSurface {
 public:
  QStringList calls;
  quint32 colour = 0;
  double size = 0;
  void clear() override { calls << QStringLiteral("clear"); }
  void setFont(const QString&, bool, double pt) override { size = pt; }
  void setColor(quint32 rgb) override { colour = rgb; }
  void printText(int x, int y, const QString& text) override {
    calls << QStringLiteral("text %1,%2 %3 %4 %5").arg(x).arg(y).arg(text).arg(colourName(colour)).arg(size);
  }
  void drawLine(int x1, int y1, int x2, int y2) override {
    calls << QStringLiteral("line %1,%2-%3,%4 %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(colourName(colour));
  }
  void drawLineColored(int x1, int y1, int x2, int y2, quint32 rgb) override {
    calls << QStringLiteral("line %1,%2-%3,%4 %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(colourName(rgb));
  }
  static QString colourName(quint32 c) {
    switch (c) {
      case rgb::kBlack: return QStringLiteral("black");
      case rgb::kBlue: return QStringLiteral("blue");
      case rgb::kWhite: return QStringLiteral("white");
      default: return QString::number(c, 16);
    }
  }
  QStringList texts() const { return calls.filter(QStringLiteral("text ")); }
};

// The page and keypad as the editor's signals reach them, without windows:
// each field drawn on a recording surface with its caret, as the page's
// answer fields draw them.
class FakeEditorView {
 public:
  bool visible = true;
  RecordingSurface surfaces[8];
  CaretBlink carets[8];
  QList<int> selected;  // fields chosen (clicks and moves)
  QList<int> hidden;    // marks hidden
  int focused = -1;
  int clearGrey = 0;
  QList<Position> lit;
  QList<bool> pictures;
  AnswerEditor* watched = nullptr;

  virtual ~FakeEditorView() = default;
  void watch(AnswerEditor& e) {
    watched = &e;
    e.setPageShown([this] { return visible; });
    QObject::connect(&e, &AnswerEditor::fieldChanged, [this](int f) {
      drawField(watched->fieldOf(f), surfaces[f]);
      restart(f);
    });
    QObject::connect(&e, &AnswerEditor::caretMoved, [this](int f) { restart(f); });
    QObject::connect(&e, &AnswerEditor::caretLeft, [this](int from, int) { carets[from].erase(surfaces[from]); });
    QObject::connect(&e, &AnswerEditor::fieldSelected, [this](int f) { selected << f; });
    QObject::connect(&e, &AnswerEditor::focusWanted, [this](int f) { focused = f; });
    QObject::connect(&e, &AnswerEditor::positionShown, [this](Position p) { lit << p; });
    QObject::connect(&e, &AnswerEditor::exponentShown, [this](bool x) { pictures << x; });
    QObject::connect(&e, &AnswerEditor::fieldCleared, [this](int f) { markHidden(f); });
    QObject::connect(&e, &AnswerEditor::clearEnded, [this] { ++clearGrey; });
  }
  // One blink of the current field's caret (its timer's tick).
  void blink() {
    const int f = watched->currentField();
    if (watched->caretEnabled() && visible) carets[f].tick(caretOf(f), true, surfaces[f]);
  }

 protected:
  virtual void markHidden(int f) { hidden << f; }

 private:
  CaretEntry caretOf(int f) const { return watched->fieldOf(f).caret[watched->fieldOf(f).cursor]; }
  void restart(int f) {
    if (watched->caretEnabled() && visible) carets[f].restart(caretOf(f), surfaces[f]);
  }
};
