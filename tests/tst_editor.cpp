// The answer editor: field coordinates, layout, drawing calls, and every
// editing command with its refusals.
#include <QtTest>

#include "editor/messages.h"
#include "tests/editorfixture.h"

// Drives the answer editor through EditorFixture with command scripts such as [D] for denominator,
// [N] for numerator, [n] for normal, [E] to toggle the exponent, [L] and [R] for left and right,
// [U] and [W] for up and down, [B] for backspace, [C] for clear, and [Z] and [Y] for undo and
// redo. It then checks the cells, cursor, caret, drawing calls and messages.
class TestEditor : public QObject {
  Q_OBJECT
 private slots:
  void fieldGeometry_data();
  void fieldGeometry();
  void layout_data();
  void layout();
  void fractionSlots();
  void drawing();
  void insert_data();
  void insert();
  void refusesBeyondTables_data();
  void refusesBeyondTables();
  void badIndexDoesNothing();
  void positions_data();
  void positions();
  void rightLeftWalk();
  void upAndDown_data();
  void upAndDown();
  void deletion_data();
  void deletion();
  void clearAsksFirst();
  void caretBlinks();
  void positionIndicator();
  void keyPress_data();
  void keyPress();
  void undoRedo_data();
  void undoRedo();
  void undoRestoresExactly_data();
  void undoRestoresExactly();
  void historyPerFieldAndDeep();
  void undoKeys_data();
  void undoKeys();
};

namespace {
// Content, cursor, caret and the pending blank: "3b 1n @2 44,-57,50 blank".
QString editState(EditorFixture& fx) {
  QString out = fx.content();
  if (!out.isEmpty()) out += u' ';
  out += QStringLiteral("@%1 %2").arg(fx.cursor()).arg(fx.caretText());
  if (fx.editor.blankPending()) out += QStringLiteral(" blank");
  return out;
}

// Everything undo puts back, derived places included.
QStringList fullState(EditorFixture& fx) {
  const FieldState& fp = fx.field();
  QStringList out;
  for (int i = 0; i <= kMaxCell; ++i) {
    const AnswerCell& c = fp.cells[i];
    out << QStringLiteral("cell %1 '%2' %3 %4 %5,%6 %7x%8 %9")
               .arg(i)
               .arg(c.Char)
               .arg(static_cast<int>(c.Kind))
               .arg(c.IsExponent)
               .arg(c.X)
               .arg(c.Y)
               .arg(c.Width)
               .arg(c.Height)
               .arg(c.FontSize);
    out << QStringLiteral("caret %1 %2,%3,%4").arg(i).arg(fp.caret[i].x).arg(fp.caret[i].y).arg(fp.caret[i].height);
  }
  for (int k = 0; k <= kMaxSlot; ++k)
    out << QStringLiteral("slot %1 %2 %3 %4 %5 %6")
               .arg(k)
               .arg(fp.NumeratorWidth[k])
               .arg(fp.DenominatorWidth[k])
               .arg(fp.NumeratorStart[k])
               .arg(fp.DenominatorStart[k])
               .arg(fp.FractionLeftX[k]);
  out << QStringLiteral("count %1 cursor %2 fraction %3").arg(fp.CharCount).arg(fp.cursor).arg(fp.FractionIndex);
  out << QStringLiteral("blank %1 halves %2 %3").arg(fp.replacePending).arg(fp.leftHalfStep).arg(fp.rightHalfStep);
  return out;
}
}  // namespace

void TestEditor::fieldGeometry_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("scaleWidth");
  QTest::addColumn<int>("scaleHeight");
  QTest::addColumn<int>("startX");
  QTest::addColumn<int>("baseY");
  QTest::addColumn<bool>("fractions");
  // Height 855 gives the full scale of 140 and allows fractions. The scale width follows the field
  // width: 2355 gives 250.
  QTest::newRow("2355 wide") << 2355 << 855 << 250 << 140 << 18 << -24 << true;
  QTest::newRow("1095 wide") << 1095 << 855 << 116 << 140 << 14 << -24 << true;
  QTest::newRow("1155 wide: 122.7 up") << 1155 << 855 << 123 << 140 << 14 << -24 << true;
  QTest::newRow("1515 wide") << 1515 << 855 << 161 << 140 << 15 << -24 << true;
  // At height 700 the vertical scale is 700/855, about 0.819. The scale height becomes 140 × 0.819
  // ≈ 115, the base line moves to -25, and fractions are no longer allowed.
  QTest::newRow("700 high: no fractions") << 2355 << 700 << 250 << 115 << 18 << -25 << false;
}

void TestEditor::fieldGeometry() {
  QFETCH(int, width);
  QFETCH(int, height);
  FieldGeometry g = ::fieldGeometry(width, height);
  QTEST(g.scaleWidth, "scaleWidth");
  QTEST(g.scaleHeight, "scaleHeight");
  QTEST(g.startX, "startX");
  QTEST(g.baseY, "baseY");
  QTEST(g.fractionsAllowed, "fractions");
  // Only the 700-high row checks the factor, against the value 700/855.
  if (height == 700) QVERIFY(qAbs(g.scaleY - 0.819f) < 0.001f);
}

// Cells are written as character+suffix@x,y widthxheight fontsize. A normal cell is 26x50 at font
// 16 on line -24. An exponent is 16x32 at font 10, raised to -29. Denominators sit at y 12 and
// numerators at -57.
void TestEditor::layout_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QStringList>("cells");
  QTest::addColumn<QString>("caret");
  // Cells start at x 18 and each normal cell adds 26: 2 at 18, x at 44, caret at 70.
  QTest::newRow("2 x") << "2x" << QStringList{"2@18,-24 26x50 16", "x@44,-24 26x50 16"} << "70,-24,50";
  QTest::newRow("exponent") << "x[E]2" << QStringList{"x@18,-24 26x50 16", "2^@44,-29 16x32 10"} << "60,-29,32";
  // The numerator 10 takes 18 and 44, 52 wide. The denominator 2 is centred under it at 18 +
  // (52-26)/2 = 31.
  QTest::newRow("2 under 10") << "[D]2[N]10"
                              << QStringList{"2b@31,12 26x50 16", "1n@18,-57 26x50 16", "0n@44,-57 26x50 16"}
                              << "70,-57,50";
  // The fraction ends at 18+52 = 70, and the next cell starts 8 further on, at 78.
  QTest::newRow("plus after a fraction") << "[D]2[N]10[n]+"
                                         << QStringList{"2b@31,12 26x50 16", "1n@18,-57 26x50 16", "0n@44,-57 26x50 16",
                                                        "+@78,-24 26x50 16"}
                                         << "104,-24,50";
  QTest::newRow("5 over 12") << "[D]12[N]5"
                             << QStringList{"1b@18,12 26x50 16", "2b@44,12 26x50 16", "5n@31,-57 26x50 16"}
                             << "57,-57,50";
  // × and ÷ are laid out at font 14 instead of 16, though their cells stay 26 wide.
  QTest::newRow("times and divide at 14")
      << "2×÷" << QStringList{"2@18,-24 26x50 16", "×@44,-24 26x50 14", "÷@70,-24 26x50 14"} << "96,-24,50";
  // After the minus at 18, the fraction at 44 ends at 70. With the 8 gap, x starts at 78.
  QTest::newRow("fraction after minus") << "-[D]2[N]3[n]x"
                                        << QStringList{"-@18,-24 26x50 16", "2b@44,12 26x50 16", "3n@44,-57 26x50 16",
                                                       "x@78,-24 26x50 16"}
                                        << "104,-24,50";
}

void TestEditor::layout() {
  QFETCH(QString, script);
  EditorFixture fx;
  fx.run(script);
  QTEST(fx.cells(), "cells");
  QTEST(fx.caretText(), "caret");
  QVERIFY(fx.messages.shown.isEmpty());
}

// Fraction slot 0 already holds its widths while the fraction is being typed. FractionIndex moves
// to 1 once normal text follows it.
void TestEditor::fractionSlots() {
  EditorFixture fx;
  fx.run(QStringLiteral("[D]3[N]2"));
  QCOMPARE(fx.field().FractionIndex, 0);
  fx.run(QStringLiteral("[n]+"));
  QCOMPARE(fx.field().FractionIndex, 1);
  QCOMPARE(fx.field().DenominatorWidth[0], 26);
  QCOMPARE(fx.field().NumeratorWidth[0], 26);
  QCOMPARE(fx.field().FractionLeftX[0], 18);

  EditorFixture wide;
  wide.run(QStringLiteral("[D]2[N]10"));
  QCOMPARE(wide.field().FractionLeftX[0], 18);
  QCOMPARE(wide.field().DenominatorWidth[0], 26);
  // The two-digit numerator gives a width of 52 over a denominator 26 wide.
  QCOMPARE(wide.field().NumeratorWidth[0], 52);
  // An empty field: the pending cell is normal and the caret at the start.
  EditorFixture empty;
  // Showing an empty field lays out a pending normal cell and puts the caret at the start, 18,-24
  // with height 50.
  empty.editor.showField();
  QCOMPARE(empty.caretText(), QStringLiteral("18,-24,50"));
  QCOMPARE(empty.field().cells[0].Kind, CellKind::Normal);
}

void TestEditor::drawing() {
  EditorFixture fx;
  // The '|' is the stored form of a typed comma, and it is drawn as ",".
  fx.run(QStringLiteral("2×|[D]2[N]1"));
  RecordingSurface& s = fx.view.surfaces[0];
  const QStringList texts = s.texts();
  QVERIFY2(texts.contains("text 18,-24 2 black 16"), qPrintable(texts.join('\n')));
  QVERIFY2(texts.contains("text 36,-24 × blue 14"), qPrintable(texts.join('\n')));  // 8 left of x 44
  QVERIFY2(texts.contains("text 70,-24 , blue 16"), qPrintable(texts.join('\n')));  // the comma: no shift
  // The fraction bar is two one-pixel lines, at y 0 and y 1, across the denominator's width from
  // 96 to 122.
  QVERIFY(s.calls.contains("line 96,0-122,0 black"));
  QVERIFY(s.calls.contains("line 96,1-122,1 black"));
  // Each draw starts from a clean surface.
  QCOMPARE(s.calls.count(QStringLiteral("clear")), 5);
  // The last clear comes before the last numerator text, so the final draw starts from an empty
  // surface.
  QVERIFY(s.calls.lastIndexOf(QStringLiteral("clear")) < s.calls.lastIndexOf("text 96,-57 1 black 16"));
}

void TestEditor::insert_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QString>("content");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("caret");
  QTest::newRow("x in an empty field") << "x"
                                       << "x" << 1 << "44,-24,50";
  QTest::newRow("denominator keeps going") << "[D]34"
                                           << "3b 4b" << 2 << "70,12,50";
  // The exponent c goes between a and b. The caret at 60 is 44 plus the exponent's width of 16, on
  // the raised line.
  QTest::newRow("exponent inside a normal run") << "ab[L][E]c"
                                                << "a c^ b" << 2 << "60,-29,32";
  QTest::newRow("a denominator before normal text") << "ab[L][D]3"
                                                    << "a 3b b" << 2 << "70,12,50";
  // The caret takes the filled cell's right edge and line; its height
  // stays as the layout left it (that of the exponent after it).
  QTest::newRow("blank filled, cursor stays") << "x[E]2[L][B]y"
                                              << "y 2^" << 1 << "44,-24,32";
}

void TestEditor::insert() {
  QFETCH(QString, script);
  EditorFixture fx;
  fx.run(script);
  QTEST(fx.content(), "content");
  QTEST(fx.cursor(), "cursor");
  QTEST(fx.caretText(), "caret");
  // None of these inserts may leave a blank waiting to be filled.
  QVERIFY(!fx.editor.blankPending());
}

void TestEditor::refusesBeyondTables_data() {
  // A field full to its table, then one more: refused, said, nothing written.
  QTest::addColumn<QString>("full");
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("more");
  QTest::addColumn<QString>("message");
  QString sixteen;
  // Each round is one fraction of two cells plus a "+", three cells in all. Sixteen rounds give 48
  // cells, and a seventeenth fraction is refused by the fraction limit even though 48 is under the
  // 50-cell limit.
  for (int i = 0; i < 16; ++i) sixteen += QStringLiteral("[D]1[N]2[n]+");
  QTest::newRow("fifty characters") << QString(50, u'1') << 50 << "2" << editormsg::kTooManyChars;
  QTest::newRow("sixteen fractions") << sixteen << 48 << "[D]3" << editormsg::kTooManyFractions;
}

void TestEditor::refusesBeyondTables() {
  QFETCH(QString, full);
  QFETCH(int, count);
  QFETCH(QString, more);
  EditorFixture fx;
  fx.run(full);
  QCOMPARE(fx.field().CharCount, count);
  QVERIFY(fx.messages.shown.isEmpty());
  fx.run(more);
  // A refused insert leaves the cell count unchanged and shows the table's message.
  QCOMPARE(fx.field().CharCount, count);
  QTEST(fx.messages.last(), "message");
}

// Runs only without assertions. It writes states that no command can reach straight into the
// editor's field table and checks that commands then change nothing.
void TestEditor::badIndexDoesNothing() {
#ifndef QT_NO_DEBUG
  QSKIP("a build with assertions stops on a bad index instead");
#else
  EditorFixture fx;
  fx.run(QStringLiteral("x[E]2[L][B]"));  // a blank waits in field 0
  const FieldState before = fx.editor.fieldOf(0);
  // States no command reaches, written into the editor's own fields: a
  // blank pending in field 1 with its cursor at 0, then a cursor beyond
  // the table.
  FieldState& one = fx.editor.fields_[1];
  fx.editor.setCurrentField(1);
  one.replacePending = true;
  // With a blank pending at cursor 0 in field 1, the typed y must insert nothing.
  fx.run(QStringLiteral("y"));
  QCOMPARE(fx.content(), QString());
  one.replacePending = false;
  // A cursor of 60 is past the cell table, so every command in the next script must do nothing.
  one.cursor = 60;
  fx.run(QStringLiteral("z[L][R][B][D][C]"));
  // The cursor is reset to 0 so that reading the content does not touch the bad index.
  one.cursor = 0;
  QCOMPARE(fx.content(), QString());
  fx.editor.setCurrentField(0);
  QCOMPARE(fx.content(), QStringLiteral("_ 2^"));
  // Field 0's blank, fraction widths and caret table are untouched by everything done in field 1.
  QVERIFY(fx.editor.fieldOf(0).DenominatorWidth == before.DenominatorWidth);
  QVERIFY(fx.editor.fieldOf(0).NumeratorWidth == before.NumeratorWidth);
  QVERIFY(fx.editor.fieldOf(0).caret == before.caret);
#endif
}

void TestEditor::positions_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("caret");
  QTest::addColumn<QString>("message");
  const QString start = QStringLiteral("注意！　分母から先に書いて下さい。");
  // A numerator before any denominator is refused with the warning, and the caret stays at the
  // start.
  QTest::newRow("numerator first") << "[N]"
                                   << ""
                                   << "18,-24,50" << start;
  // The numerator caret starts centred over the denominator 3, at 31.
  QTest::newRow("numerator over the middle") << "[D]3[N]"
                                             << "3b"
                                             << "31,-57,50"
                                             << "";
  QTest::newRow("1 over 3") << "[D]3[N]1"
                            << "3b 1n"
                            << "44,-57,50"
                            << "";
  // Switching back to normal text with no numerator is refused. The caret stays after the
  // denominator at 44,12.
  QTest::newRow("normal before the numerator") << "[D]3[n]"
                                               << "3b"
                                               << "44,12,50"
                                               << "分数を先に書き上げて下さい。";
  QTest::newRow("numerator back to denominator") << "[D]3[N]1[D]"
                                                 << "3b 1n"
                                                 << "44,-57,50"
                                                 << "分子から分母への移動は出来ません。書き直して下さい。";
  QTest::newRow("numerator after normal") << "x[N]"
                                          << "x"
                                          << "44,-24,50" << start;
  QTest::newRow("exponent on") << "x[E]"
                               << "x"
                               << "44,-29,32"
                               << "";
  QTest::newRow("exponent off again") << "x[E][E]"
                                      << "x"
                                      << "44,-24,50"
                                      << "";
  QTest::newRow("exponent at the start") << "x[L][E]"
                                         << "x"
                                         << "18,-24,50"
                                         << "注意！　指数から書き始める事は出来ません。";
  QTest::newRow("normal after 10 over 2") << "[D]2[N]10[n]"
                                          << "2b 1n 0n"
                                          << "70,-24,50"
                                          << "";
  QTest::newRow("denominator after normal") << "x[D]"
                                            << "x"
                                            << "44,12,50"
                                            << "";
  // An exponent in a numerator is raised by 5 from -57 to -62 and is 32 high, the same raise as
  // from -24 to -29 on the normal line.
  QTest::newRow("exponent of a numerator") << "[D]3[N]1[E]"
                                           << "3b 1n"
                                           << "44,-62,32"
                                           << "";
  QTest::newRow("blank pending refuses") << "x[E]2[L][B][D]"
                                         << "_ 2^"
                                         << "18,-24,50" << editormsg::kBlankPending;
  // The blank stays in its field: another field is not chosen, and what is
  // typed next fills the blank instead of landing elsewhere.
  QTest::newRow("blank pending keeps the field") << "x[E]2[L][B]{field 1}"
                                                 << "_ 2^"
                                                 << "18,-24,50" << editormsg::kBlankPending;
  // The field change is refused, and the typed y then fills the blank in field 0.
  QTest::newRow("blank pending, then typed") << "x[E]2[L][B]{field 2}y"
                                             << "y 2^"
                                             << "44,-24,32" << editormsg::kBlankPending;
  // A double quote could not be saved and read back.
  QTest::newRow("typed double quote refused") << "x{key \"}"
                                              << "x"
                                              << "44,-24,50" << editormsg::kHalfWidthOnly;
  QTest::newRow("double quote refused at any insertion") << "x\""
                                                         << "x"
                                                         << "44,-24,50" << editormsg::kHalfWidthOnly;
  // Shift+Down makes a denominator whichever key is let go first.
  QTest::newRow("shift let go before the arrow") << "x{+Shift}{+Down}{-Shift}{-Down}3"
                                                 << "x 3b"
                                                 << "70,12,50"
                                                 << "";
  QTest::newRow("shift pressed after the arrow") << "x{+Down}{+Shift}{-Down}{-Shift}3"
                                                 << "x 3b"
                                                 << "70,12,50"
                                                 << "";
  QTest::newRow("the chord ends with the arrow") << "x{+Shift}{+Down}{-Shift}{-Down}3{+Left}{-Left}"
                                                 << "x 3b"
                                                 << "44,12,50"
                                                 << "";
}

// Runs a script and checks the content, caret and last message. After any message the current
// field is still 0. Messages beginning with "注意！" use the warning icon, and the others use none.
void TestEditor::positions() {
  QFETCH(QString, script);
  QFETCH(QString, message);
  EditorFixture fx;
  fx.run(script);
  QTEST(fx.content(), "content");
  QTEST(fx.caretText(), "caret");
  QCOMPARE(fx.messages.last(), message);
  if (!message.isEmpty()) QCOMPARE(fx.editor.currentField(), 0);
  if (message.startsWith(QStringLiteral("注意！")))
    QCOMPARE(fx.messages.shown.last().icon, MsgIcon::Warning);
  else if (!message.isEmpty())
    QCOMPARE(fx.messages.shown.last().icon, MsgIcon::None);
}

void TestEditor::rightLeftWalk() {
  EditorFixture fx;
  fx.run(QStringLiteral("[D]2[N]1[n]+x"));
  QCOMPARE(fx.cells(),
           (QStringList{"2b@18,12 26x50 16", "1n@18,-57 26x50 16", "+@52,-24 26x50 16", "x@78,-24 26x50 16"}));
  // Six lefts bring the cursor to 0 with the caret on the denominator's place. showField then
  // redraws.
  fx.run(QStringLiteral("[L][L][L][L][L][L]"));  // to the start, the caret on the first cell
  fx.editor.showField();
  struct Step {
    const char* move;
    int cursor;
    const char* caret;
  };
  // Right first steps over the denominator to 44,12. It then moves to the numerator's start at
  // 18,-57 without changing the cursor, and goes on to 44,-57. Right then crosses to the normal
  // line at 52,-24, still at cursor 2, before reaching x at cursor 3. Left retraces the same half
  // steps.
  const Step walk[] = {{"[R]", 1, "44,12,50"},  {"[R]", 1, "18,-57,50"}, {"[R]", 2, "44,-57,50"},
                       {"[R]", 2, "52,-24,50"}, {"[R]", 3, "78,-24,50"}, {"[L]", 2, "52,-24,50"},
                       {"[L]", 2, "44,-57,50"}};
  for (const Step& s : walk) {
    fx.run(QString::fromLatin1(s.move));
    QCOMPARE(fx.cursor(), s.cursor);
    QCOMPARE(fx.caretText(), QString::fromLatin1(s.caret));
  }
  // The caret stands at the end of the numerator with the cursor at 2, which is a left half step.
  QVERIFY(fx.editor.leftHalfStep());
  fx.run(QStringLiteral("5"));  // joins the numerator
  // Typed at that half step, 5 joins the numerator instead of the normal line, and the half-step
  // flag is cleared.
  QCOMPARE(fx.content(), QStringLiteral("2b 1n 5n + x"));
  QVERIFY(!fx.editor.leftHalfStep());
  fx.run(QStringLiteral("[L][L][L]"));
  QCOMPARE(fx.cursor(), 1);
}

void TestEditor::upAndDown_data() {
  // Up and Down move the caret between the lines of a field; at a field's
  // edge they pass to the neighbouring field (`moved`: the fields chosen),
  // and where the caret stays, its cursor and place are checked.
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("script");
  QTest::addColumn<QList<int>>("moved");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("caret");
  // Field 7 starts at 15, the others at 5.
  QTest::newRow("Down in the last field searches its start") << 7 << "[D]2[N]10[W]" << QList<int>{} << 0 << "28,12,50";
  QTest::newRow("then Up: the first numerator place right of it")
      << 7 << "[D]2[N]10[W][U]" << QList<int>{} << 2 << "41,-57,50";
  // Up in field 3 passes to field 2. Down in the still empty field 2 passes back to field 3.
  QTest::newRow("Up and Down at the ends pass to the neighbours") << 3 << "x[U][W]" << QList<int>{2, 3} << 0 << "";
  QTest::newRow("empty fields pass to their neighbours") << 3 << "[R][L]" << QList<int>{4, 3} << 0 << "";
  QTest::newRow("Up on normal text in the first field steps right")
      << 0 << "abc[L][L][U]" << QList<int>{} << 2 << "70,-24,50";
  QTest::newRow("Up at the very start goes to the first raised place")
      << 0 << "a[D]2[N]1[L][L][L][L][L][U]" << QList<int>{} << 2 << "44,-57,50";
  // The caret on the raised line, at 15+26 = 41 with y -29 and height 32, is at the end of the
  // last field, so Down keeps it there.
  QTest::newRow("Down at the end of the last field on the raised line stays")
      << 7 << "x[E][W]" << QList<int>{} << 1 << "41,-29,32";
}

void TestEditor::upAndDown() {
  QFETCH(int, field);
  QFETCH(QString, script);
  QFETCH(QList<int>, moved);
  EditorFixture fx;
  fx.editor.setCurrentField(field);
  fx.run(script);
  QCOMPARE(fx.view.selected, moved);
  // When the field changed, the cursor and caret of the field left behind are not checked.
  if (!moved.isEmpty()) return;
  QTEST(fx.cursor(), "cursor");
  QTEST(fx.caretText(), "caret");
}

void TestEditor::deletion_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QString>("content");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("caret");
  QTest::addColumn<bool>("pending");
  QTest::newRow("single character clears without asking") << "x[B]"
                                                          << "" << 0 << "18,-24,50" << false;
  QTest::newRow("after an exponent") << "x[E]2[E]+[B]"
                                     << "x 2^" << 2 << "60,-29,32" << false;
  // Deleting the base of an exponent leaves a blank "_" in its place instead of a raised cell with
  // no base, and a blank waits to be filled.
  QTest::newRow("base of an exponent is blanked") << "x[E]2[L][B]"
                                                  << "_ 2^" << 1 << "18,-24,50" << true;
  QTest::newRow("lone denominator is blanked") << "[D]3[N]1[L][B]"
                                               << "_b 1n" << 1 << "18,12,50" << true;
  QTest::newRow("denominator after plus is blanked") << "2+[D]3[N]1[L][B]"
                                                     << "2 + _b 1n" << 3 << "70,12,50" << true;
  QTest::newRow("cursor at the start does nothing") << "ab[L][L][B]"
                                                    << "a b" << 0 << "18,-24,50" << false;
  QTest::newRow("ordinary inside") << "abc[L][B]"
                                   << "a c" << 1 << "44,-24,50" << false;
}

void TestEditor::deletion() {
  QFETCH(QString, script);
  EditorFixture fx;
  fx.run(script);
  QTEST(fx.content(), "content");
  QTEST(fx.cursor(), "cursor");
  QTEST(fx.caretText(), "caret");
  QTEST(fx.editor.blankPending(), "pending");
  QVERIFY(fx.messages.shown.isEmpty());
  // Right and the exponent toggle each show the blank-pending message. A backspace shows a longer
  // message naming clear as the other way out. Filling the blank with y frees Right again, and no
  // new message appears.
  if (fx.editor.blankPending()) {
    // Every other command waits for the blank to be filled.
    const int before = fx.cursor();
    fx.run(QStringLiteral("[R][E][B]"));
    QCOMPARE(fx.cursor(), before);
    QCOMPARE(fx.messages.texts(),
             (QStringList{editormsg::kBlankPending, editormsg::kBlankPending,
                          QStringLiteral("いま消した部分に、何か数・文字などを、先に入力してください。\r\n\r\n"
                                         "または、「全消し」で全体を消して下さい。")}));
    fx.run(QStringLiteral("y[R]"));
    QVERIFY(!fx.editor.blankPending());
    QCOMPARE(fx.messages.shown.size(), 3);
  }
}

void TestEditor::clearAsksFirst() {
  EditorFixture fx;
  fx.run(QStringLiteral("abc"));
  // The answers are queued for the message stub. The first clear is answered No and the content
  // stays.
  fx.messages.answers = {MsgAnswer::No};
  fx.run(QStringLiteral("[C]"));
  QCOMPARE(fx.content(), QStringLiteral("a b c"));
  QCOMPARE(fx.view.clearGrey, 1);
  QCOMPARE(fx.messages.shown.last().text, QStringLiteral("今の解答を消してもよろしいですか？"));
  QCOMPARE(fx.messages.shown.last().icon, MsgIcon::Warning);
  // The question is a warning with No as the default button.
  QCOMPARE(fx.messages.shown.last().buttons, MsgButtons::YesNoDefaultNo);
  // Enter, pressed out of habit to write the answer, keeps it.
  fx.messages.pressEnter = true;
  fx.run(QStringLiteral("[C]"));
  QCOMPARE(fx.content(), QStringLiteral("a b c"));
  fx.messages.answers = {MsgAnswer::Yes};
  fx.run(QStringLiteral("[C]"));
  QCOMPARE(fx.content(), QString());
  QCOMPARE(fx.caretText(), QStringLiteral("18,-24,50"));
  QCOMPARE(fx.editor.caretNow().x, 18);
  QCOMPARE(fx.view.hidden, QList<int>{0});
  // The grey-out is counted once for each of the three clears asked.
  QCOMPARE(fx.view.clearGrey, 3);
}

void TestEditor::caretBlinks() {
  EditorFixture fx;
  fx.run(QStringLiteral("x"));
  RecordingSurface& s = fx.view.surfaces[0];
  // The draw restarts the caret: erased where it was, drawn at the cursor at once.
  QCOMPARE(s.calls.last(), QStringLiteral("line 44,-24-44,26 blue"));
  s.calls.clear();
  fx.view.blink();  // 500 ms later
  // One blink later it is redrawn white, which erases it. The next blink draws it blue again.
  QCOMPARE(s.calls, QStringList{"line 44,-24-44,26 white"});
  fx.view.blink();  // 500 ms after that
  QCOMPARE(s.calls.last(), QStringLiteral("line 44,-24-44,26 blue"));
  // A moved caret is erased at its old place and drawn at the new one.
  s.calls.clear();
  fx.run(QStringLiteral("[L]"));
  QCOMPARE(s.calls, (QStringList{"line 44,-24-44,26 white", "line 18,-24-18,26 blue"}));
  // No caret while answers are loaded.
  fx.editor.setCaretEnabled(false);
  s.calls.clear();
  fx.view.blink();
  QVERIFY(s.calls.isEmpty());
}

void TestEditor::positionIndicator() {
  EditorFixture fx;
  fx.run(QStringLiteral("x"));
  const int pictures = fx.view.pictures.size();
  fx.run(QStringLiteral("y"));
  // Another cell of the same height loads no new position picture.
  QCOMPARE(fx.view.pictures.size(), pictures);  // same height: not loaded again
  fx.run(QStringLiteral("[E]"));
  fx.view.blink();
  QCOMPARE(fx.view.pictures.last(), true);
  fx.run(QStringLiteral("[E]"));
  fx.view.blink();
  QCOMPARE(fx.view.pictures.last(), false);
  fx.view.lit.clear();
  fx.run(QStringLiteral("[D]3[N]"));
  fx.view.blink();
  // The lit position records the numerator once the caret moves onto that line.
  QCOMPARE(fx.view.lit.last(), Position::Numerator);
  fx.view.lit.clear();
  fx.view.blink();
  fx.view.blink();
  QVERIFY(fx.view.lit.isEmpty());  // same line: no colour changes
}

void TestEditor::keyPress_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("content");
  QTest::addColumn<int>("commits");
  QTest::addColumn<QString>("message");
  QTest::newRow("capital becomes small") << "A"
                                         << "a" << 0 << "";
  QTest::newRow("star is times") << "*"
                                 << "×" << 0 << "";
  QTest::newRow("slash is divide") << "/"
                                   << "÷" << 0 << "";
  // A typed comma is stored as '|'.
  QTest::newRow("comma is stored as bar") << ","
                                          << "|" << 0 << "";
  // Enter inserts nothing, and fieldKeyPress returns true so the field commits its answer.
  QTest::newRow("Enter commits") << "\r"
                                 << "" << 1 << "";
  QTest::newRow("space ignored") << " "
                                 << "" << 0 << "";
  QTest::newRow("Ctrl+A inserts nothing") << "\x01"
                                          << "" << 0 << "";
  QTest::newRow("Esc ignored") << "\x1b"
                               << "" << 0 << "";
  QTest::newRow("delete character ignored") << "\x7f"
                                            << "" << 0 << "";
  QTest::newRow("full-width refused") << "あ"
                                      << "" << 0 << "半角の数字、または文字を入力して下さい。";
  QTest::newRow("full-width digit refused") << "２"
                                            << "" << 0 << "半角の数字、または文字を入力して下さい。";
}

void TestEditor::keyPress() {
  QFETCH(QString, text);
  EditorFixture fx;
  // fieldKeyPress returns true only when the key asks the field to write its answer.
  const int commits = fx.editor.fieldKeyPress(text) ? 1 : 0;  // Enter: the field writes its answer
  QTEST(fx.content(), "content");
  QTEST(commits, "commits");
  QTEST(fx.messages.last(), "message");
}

// Each row: editing scripts run one after another, and the state after each.
void TestEditor::undoRedo_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("after");
  // Each typed character is one step, and the numerator switch is another. Undoing the switch puts
  // the caret back after the denominator at 44,12, and redo reverses this in order.
  QTest::newRow("numerator typed, undone to the switch and redone")
      << QStringList{"[D]3[N]12", "[Z]", "[Z]", "[Z]", "[Y]", "[Y]"}
      << QStringList{"3b 1n 2n @3 70,-57,50", "3b 1n @2 44,-57,50", "3b @1 31,-57,50",
                     "3b @1 44,12,50",        "3b @1 31,-57,50",    "3b 1n @2 44,-57,50"};
  QTest::newRow("insertion inside a numerator")
      << QStringList{"[D]3[N]12[L]5", "[Z]", "[Y]"}
      << QStringList{"3b 1n 5n 2n @3 70,-57,50", "3b 1n 2n @2 44,-57,50", "3b 1n 5n 2n @3 70,-57,50"};
  // Undo puts back the x that the deletion replaced with a blank, and redo restores the blank.
  // Filling it with y is one step, and two undos return to x.
  QTest::newRow("repairing deletion, undone, redone, filled")
      << QStringList{"x[E]2[L][B]", "[Z]", "[Y]", "y", "[Z]", "[Z]"}
      << QStringList{"_ 2^ @1 18,-24,50 blank", "x 2^ @1 44,-29,32",       "_ 2^ @1 18,-24,50 blank",
                     "y 2^ @1 44,-24,32",       "_ 2^ @1 18,-24,50 blank", "x 2^ @1 44,-29,32"};
  QTest::newRow("clear undone") << QStringList{"ab+[C]", "[Z]", "[Y]"}
                                << QStringList{"@0 18,-24,50", "a b + @3 96,-24,50", "@0 18,-24,50"};
  QTest::newRow("a deletion that clears is one step")
      << QStringList{"x[B]", "[Z]"} << QStringList{"@0 18,-24,50", "x @1 44,-24,50"};
  // "[Z][Z]" runs two undos in one step. A third undo, or a third redo, changes nothing.
  QTest::newRow("undo past the first step does nothing")
      << QStringList{"ab", "[Z][Z]", "[Z]", "[Y][Y]", "[Y]"}
      << QStringList{"a b @2 70,-24,50", "@0 18,-24,50", "@0 18,-24,50", "a b @2 70,-24,50", "a b @2 70,-24,50"};
  // A new edit after an undo drops the redo, so [Y] does nothing.
  QTest::newRow("redo after a new edit does nothing")
      << QStringList{"ab[Z]", "c", "[Y]", "[Z]"}
      << QStringList{"a @1 44,-24,50", "a c @2 70,-24,50", "a c @2 70,-24,50", "a @1 44,-24,50"};
  // The cursor moves are not recorded. Undo removes b and places the cursor after the remaining a.
  QTest::newRow("cursor moves are not steps")
      << QStringList{"ab[L][L]", "[Z]"} << QStringList{"a b @0 18,-24,50", "a @1 44,-24,50"};
  QTest::newRow("exponent toggle is a step")
      << QStringList{"x[E]", "[Z]", "[Y]"} << QStringList{"x @1 44,-29,32", "x @1 44,-24,50", "x @1 44,-29,32"};
  // Only the 1 is undone; the refused [D] left no step behind.
  QTest::newRow("a refused switch is no step")
      << QStringList{"[D]3[N]1[D]", "[Z]"} << QStringList{"3b 1n @2 44,-57,50", "3b @1 31,-57,50"};
}

void TestEditor::undoRedo() {
  QFETCH(QStringList, steps);
  QFETCH(QStringList, after);
  EditorFixture fx;
  for (int i = 0; i < steps.size(); ++i) {
    fx.run(steps[i]);
    // On a mismatch, the message shows the step just run and the state it left.
    QVERIFY2(editState(fx) == after[i], qPrintable(QStringLiteral("after %1: %2").arg(steps[i], editState(fx))));
  }
}

// One command after a set-up: undo gives back the state before it in every
// detail (places, caret table, fraction tables, flags), redo the state after.
void TestEditor::undoRestoresExactly_data() {
  QTest::addColumn<QString>("setup");
  QTest::addColumn<QString>("command");
  QTest::newRow("typed into a denominator mid-field") << "[D]12[N]5[n]+x[L][L][L]"
                                                      << "7";
  QTest::newRow("typed after a left half step") << "[D]2[N]1[n]+x[L][L][L]"
                                                << "5";
  QTest::newRow("repairing deletion") << "2+[D]3[N]1[L]"
                                      << "[B]";
  QTest::newRow("blank filled") << "2+[D]3[N]1[L][B]"
                                << "9";
  QTest::newRow("ordinary deletion after an exponent") << "x[E]2[E]+"
                                                       << "[B]";
  QTest::newRow("clear") << "[D]2[N]10[n]+x[E]2"
                         << "[C]";
  QTest::newRow("exponent mid-field") << "abc[L]"
                                      << "[E]";
  QTest::newRow("numerator switch at the end") << "[D]34"
                                               << "[N]";
  QTest::newRow("normal switch after a fraction") << "[D]2[N]10"
                                                  << "[n]";
}

// Runs the setup, takes the full state, runs the command and takes the state again. The two must
// differ, or the undo check would prove nothing. Undo must then restore the earlier state in full,
// redraw with the caret at the cursor and keep focus on field 0, and redo must restore the later
// state.
void TestEditor::undoRestoresExactly() {
  QFETCH(QString, setup);
  QFETCH(QString, command);
  EditorFixture fx;
  fx.run(setup);
  const QStringList before = fullState(fx);
  fx.run(command);
  const QStringList after = fullState(fx);
  QVERIFY(before != after);
  RecordingSurface& s = fx.view.surfaces[0];
  s.calls.clear();
  fx.run(QStringLiteral("[Z]"));
  QCOMPARE(fullState(fx), before);
  // Drawn anew, the caret erased and drawn at once at the cursor.
  QVERIFY(s.calls.contains(QStringLiteral("clear")));
  const CaretEntry c = fx.caret();
  // The last drawing call is the caret line in blue, from its y to y plus its height.
  QCOMPARE(s.calls.last(), QStringLiteral("line %1,%2-%1,%3 blue").arg(c.x).arg(c.y).arg(c.y + c.height));
  QCOMPARE(fx.view.focused, 0);
  fx.run(QStringLiteral("[Y]"));
  QCOMPARE(fullState(fx), after);
  // Only clear shows a message, its question. No other command here may show one.
  QVERIFY(fx.messages.shown.isEmpty() || command == u"[C]");
}

void TestEditor::historyPerFieldAndDeep() {
  EditorFixture fx;
  // 105 steps: 50 characters, 50 deletions (the last clears), 5 characters.
  fx.run(QString(50, u'1') + QString(50, u'B').replace(QStringLiteral("B"), QStringLiteral("[B]")) + "abcde");
  QCOMPARE(fx.content(), QStringLiteral("a b c d e"));
  fx.editor.setCurrentField(1);
  fx.run(QStringLiteral("xy"));
  fx.run(QStringLiteral("[Z]"));
  QCOMPARE(fx.content(), QStringLiteral("x"));
  fx.editor.setCurrentField(0);
  QCOMPARE(fx.content(), QStringLiteral("a b c d e"));  // field 1's undo left field 0 alone
  // History keeps 100 steps, so 100 undos of the 105 reach the state after the first 5 steps, five
  // 1s.
  for (int i = 0; i < 100; ++i) fx.run(QStringLiteral("[Z]"));
  // The oldest steps kept: back to five characters of the 50.
  QCOMPARE(fx.content(), QStringLiteral("1 1 1 1 1"));
  // The first five steps fell out of history, so a further undo changes nothing.
  fx.run(QStringLiteral("[Z]"));
  QCOMPARE(fx.content(), QStringLiteral("1 1 1 1 1"));
  for (int i = 0; i < 100; ++i) fx.run(QStringLiteral("[Y]"));
  QCOMPARE(fx.content(), QStringLiteral("a b c d e"));
  fx.editor.setCurrentField(1);
  // Field 1 keeps its own history, holding the one undone y.
  QCOMPARE(fx.editor.history().redoSteps(1), 1);
  // A hidden page takes no undo, like the other commands.
  fx.view.visible = false;
  // With the page hidden, redo is ignored, and field 1 still reads "x".
  fx.run(QStringLiteral("[Y]"));
  QCOMPARE(fx.content(), QStringLiteral("x"));
}

void TestEditor::undoKeys_data() {
  QTest::addColumn<bool>("ctrl");
  QTest::addColumn<bool>("shift");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("handled");
  QTest::addColumn<QString>("content");
  // "12[Z]" leaves "1". Ctrl+Z takes that to empty, and Ctrl+Y or Ctrl+Shift+Z redoes it back to
  // "1 2".
  QTest::newRow("Ctrl+Z undoes") << true << false << int(Qt::Key_Z) << true << "";
  QTest::newRow("Ctrl+Y redoes") << true << false << int(Qt::Key_Y) << true << "1 2";
  QTest::newRow("Ctrl+Shift+Z redoes") << true << true << int(Qt::Key_Z) << true << "1 2";
  QTest::newRow("Z alone is a letter") << false << false << int(Qt::Key_Z) << false << "1";
  QTest::newRow("Shift+Z is a letter") << false << true << int(Qt::Key_Z) << false << "1";
  QTest::newRow("Ctrl+Shift+Y is nothing") << true << true << int(Qt::Key_Y) << false << "1";
  QTest::newRow("Ctrl+X is nothing") << true << false << int(Qt::Key_X) << false << "1";
}

void TestEditor::undoKeys() {
  QFETCH(bool, ctrl);
  QFETCH(bool, shift);
  QFETCH(int, key);
  EditorFixture fx;
  fx.run(QStringLiteral("12[Z]"));
  // The modifiers are set first, because undoRedoKey reads them, not the key event.
  fx.editor.pageKeyModifiers(ctrl, shift);
  // A false return leaves the key to be typed as a letter, and the content stays "1".
  QTEST(fx.editor.undoRedoKey(key), "handled");
  QTEST(fx.content(), "content");
}

QTEST_GUILESS_MAIN(TestEditor)
#include "tst_editor.moc"
