#pragma once
// An answer editor on page 5 with the page's eight fields, driven by a
// small script: characters are typed; [D] denominator, [N] numerator,
// [n] normal, [E] exponent, [L] [R] [U] [W] left right up down,
// [B] delete one, [C] clear, [Z] undo, [Y] redo.  The keyboard and the page in braces:
// {+Shift} {-Shift} {+Ctrl} {-Ctrl} a modifier goes down or up, {+Down}
// {-Down} (Left, Right, Up, Down) a field key goes down or up, {key "}
// the keyboard types a character, {field 3} a click on field 3.
#include <QSize>
#include <QStringList>

#include "editor/answereditor.h"
#include "tests/fakes.h"

inline void runKeyboard(AnswerEditor& e, const QString& token) {
  static const QStringList keys = {"Left", "Right", "Up", "Down"};
  static const FieldKey fieldKeys[] = {FieldKey::Left, FieldKey::Right, FieldKey::Up, FieldKey::Down};
  if (token.startsWith(QStringLiteral("key "))) {
    e.fieldKeyPress(token.mid(4));
  } else if (token.startsWith(QStringLiteral("field "))) {
    e.SelectField(token.mid(6).toInt());
  } else if (token.mid(1) == u"Shift") {
    e.pageKeyModifiers(e.ctrlDown(), token[0] == u'+');
  } else if (token.mid(1) == u"Ctrl") {
    e.pageKeyModifiers(token[0] == u'+', e.shiftDown());
  } else if (const qsizetype k = keys.indexOf(token.mid(1)); k >= 0) {
    if (token[0] == u'+')
      e.fieldKeyDown(fieldKeys[k]);
    else
      e.fieldKeyUp(e.currentField(), fieldKeys[k]);
  } else {
    qFatal("unknown script token {%s}", qPrintable(token));
  }
}

// Runs an editing script on the editor (see the top of this file).
inline void runScript(AnswerEditor& e, const QString& script) {
  for (int i = 0; i < script.size(); ++i) {
    if (script[i] == u'{') {
      const qsizetype end = script.indexOf(u'}', i + 2);
      runKeyboard(e, script.mid(i + 1, end - i - 1));
      i = end;
      continue;
    }
    if (script[i] == u'[' && i + 2 < script.size() && script[i + 2] == u']') {
      switch (script[i + 1].unicode()) {
        case 'D': e.SwitchToDenominator(); break;
        case 'N': e.SwitchToNumerator(); break;
        case 'n': e.SwitchToNormal(); break;
        case 'E': e.ToggleExponent(); break;
        case 'L': e.MoveLeft(); break;
        case 'R': e.MoveRight(); break;
        case 'U': e.MoveUp(); break;
        case 'W': e.MoveDown(); break;
        case 'B': e.DeleteChar(); break;
        case 'C': e.ClearField(); break;
        case 'Z': e.UndoEdit(); break;
        case 'Y': e.RedoEdit(); break;
      }
      i += 2;
      continue;
    }
    e.typeChar(script.mid(i, 1));
  }
}

struct EditorFixture {
  ScriptedMessages messages;
  FakeEditorView view;
  AnswerEditor editor{messages};

  explicit EditorFixture(QList<QSize> sizes = {}) {
    if (sizes.isEmpty())
      sizes = {{2355, 855}, {2355, 855}, {1095, 855}, {1155, 855}, {2355, 855}, {2355, 855}, {1515, 855}, {1515, 855}};
    view.watch(editor);
    editor.setPage(kProblemPage, sizes.size());
    editor.PrepareFields(sizes);
    editor.setCaretEnabled(true);
  }

  void run(const QString& script) { runScript(editor, script); }

  const FieldState& field() { return editor.field(); }
  int cursor() { return editor.cursor(); }
  CaretEntry caret() { return editor.caret(); }
  QString caretText() {
    CaretEntry e = caret();
    return QStringLiteral("%1,%2,%3").arg(e.x).arg(e.y).arg(e.height);
  }

  // "2@18,-24 26x50 16" per cell; "b" after the character for a
  // denominator, "n" for a numerator, "^" for an exponent.
  QStringList cells() {
    QStringList out;
    const FieldState& fp = field();
    for (int i = 0; i < fp.CharCount; ++i) {
      const AnswerCell& c = fp.cells[i];
      QString tag = c.Kind == CellKind::Denominator ? QStringLiteral("b")
                    : c.Kind == CellKind::Numerator ? QStringLiteral("n")
                                                    : QString();
      if (c.IsExponent) tag += u'^';
      out << QStringLiteral("%1%2@%3,%4 %5x%6 %7")
                 .arg(c.Char, tag)
                 .arg(c.X)
                 .arg(c.Y)
                 .arg(c.Width)
                 .arg(c.Height)
                 .arg(c.FontSize);
    }
    return out;
  }
  // Characters with their position tags only: "2b", "1n", "+".
  QString content() {
    QString out;
    const FieldState& fp = field();
    for (int i = 0; i < fp.CharCount; ++i) {
      const AnswerCell& c = fp.cells[i];
      out += c.Char == u" " ? QStringLiteral("_") : c.Char;
      if (c.Kind == CellKind::Denominator) out += u'b';
      if (c.Kind == CellKind::Numerator) out += u'n';
      if (c.IsExponent) out += u'^';
      out += u' ';
    }
    return out.trimmed();
  }
};
