// The windows on the offscreen platform: the main window and its keypad,
// the student number window, the problem page with its keyboard, the
// drawing on a real answer field, the version window, the keypad's pictures
// at double density, and screenshots of every window that is easy to reach.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/program.h"
#include "editor/messages.h"
#include "explain/ui/explanationviewer.h"
#include "explain/ui/explanationviewers.h"
#include "explain/ui/itemlistwindow.h"
#include "explain/ui/itemsearchdialog.h"
#include "mainwindow/ui/aboutdialog.h"
#include "mainwindow/ui/mainwindow.h"
#include "platform/fieldfacts.h"
#include "platform/textfile.h"
#include "platform/ui/cursorfile.h"
#include "platform/ui/fieldsurface.h"
#include "platform/ui/fonts.h"
#include "platform/ui/qtservices.h"
#include "platform/ui/widgets.h"
#include "problems/ui/allcorrectdialog.h"
#include "problems/ui/figures.h"
#include "problems/ui/problempage.h"
#include "startup/ui/savingdialog.h"
#include "startup/ui/splashwindow.h"
#include "startup/ui/studentnumberdialog.h"
#include "tests/fakes.h"
#include "tests/windowfixture.h"

// Test class run by QTest: each private slot is a test, and each `_data` slot fills a table of
// rows that its namesake slot reads one at a time with QFETCH or QTEST.
class TestWindows : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void allCorrectWindowNamesAGuideThatIsThere();
  void keypadButtons_data();
  void keypadButtons();
  void inertButtons();
  void keypadShowsItsState();
  void stripToggles();
  void maximiseReturnsToNormal();
  void studentNumberWindow();
  void studentNumberOpenElsewhere();
  void pageAfterOpening();
  void choosingTheCurrentFieldAgain();
  void fieldTooltips();
  void keyboard_data();
  void keyboard();
  void noFractionsNoShiftArrows();
  void undoThenWrite();
  void drawingLandsOnTheField();
  void fieldShowsItsState();
  void fieldRepaintsAfterEachDraw();
  void redrawLeavesNothingOfTheLastOne_data();
  void redrawLeavesNothingOfTheLastOne();
  void caretErasedLeavesWhatWasUnderIt_data();
  void caretErasedLeavesWhatWasUnderIt();
  void versionWindow();
  void enterAnswersTheDefaultButton_data();
  void enterAnswersTheDefaultButton();
  void outerHeightFitsTheScreen();
  void areaBorderOnHover();
  void pendingBlankKeepsTheField();
  void chordReleasedInEitherOrder();
  void currentFieldInSight();
  void pageOpensAtTheTop_data();
  void pageOpensAtTheTop();
  void figuresAreExact();
  void picturesAtDoubleDensity_data();
  void picturesAtDoubleDensity();
  void screenshots();
};

// Runs once before any test. The Fusion style and the font substitutions make every window below
// draw the same way whatever the platform's own style and fonts are, so the pixel checks and
// screenshots can be compared between runs.
void TestWindows::initTestCase() {
  QApplication::setStyle(QStringLiteral("Fusion"));
  ui::installFontSubstitutions();
}

// One row per character key, tagged with the button's object name; the second column is the
// character the button must carry in its "keyChar" property and put into the answer.
void TestWindows::keypadButtons_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("keyChar");
  const char* letters[][2] = {
      {"Command7", "a"},  {"Command8", "b"},  {"Command9", "c"},  {"Command10", "d"}, {"Command11", "e"},
      {"Command12", "f"}, {"Command13", "g"}, {"Command14", "m"}, {"Command15", "n"}, {"Command58", "p"},
      {"Command59", "q"}, {"Command16", "x"}, {"Command17", "y"}, {"Command18", "z"}, {"Command25", "0"},
      {"Command26", "1"}, {"Command27", "2"}, {"Command28", "3"}, {"Command29", "4"}, {"Command30", "5"},
      {"Command31", "6"}, {"Command32", "7"}, {"Command33", "8"}, {"Command34", "9"}, {"Command35", "."},
      {"Command37", "{"}, {"Command38", "}"}, {"Command50", "≦"}, {"Command49", "≧"}, {"Command52", ":"},
      {"Command57", "∠"}, {"Command44", "±"}, {"Command51", "π"}, {"Command61", "|"}, {"Command19", "("},
      {"Command20", ")"}, {"Command47", "<"}, {"Command48", ">"}, {"Command36", "="}, {"Command21", "+"},
      {"Command22", "-"}, {"Command23", "×"}, {"Command24", "÷"}};
  // Names are plain ASCII, but several characters (such as "≦", "×" and "π") are not, so the
  // characters are read as UTF-8 and the names as Latin-1.
  for (auto& l : letters) QTest::newRow(l[0]) << QString::fromLatin1(l[0]) << QString::fromUtf8(l[1]);
}

// A fresh fixture for each row means field 0 starts empty, so after one click its whole content
// must be exactly that one character.
void TestWindows::keypadButtons() {
  QFETCH(QString, name);
  QFETCH(QString, keyChar);
  WindowFixture fx;
  QPushButton* b = button(fx.main(), name);
  QVERIFY(b);
  QCOMPARE(b->property("keyChar").toString(), keyChar);
  // The button with "|" is the one the keyboard's comma also produces: the "comma" row in
  // keyboard_data turns "," into "|".
  QCOMPARE(b->text(), keyChar == u"|" ? QString() : keyChar);  // the comma shows a picture
  b->click();
  QCOMPARE(fx.content(0), keyChar);
}

// Three buttons that are enabled but put nothing into the field, five buttons that are disabled
// and grey, and one button whose background must be light yellow.
void TestWindows::inertButtons() {
  WindowFixture fx;
  for (const char* name : {"Command60", "Command62", "Command63"}) {
    button(fx.main(), QString::fromLatin1(name))->click();
    QCOMPARE(fx.content(0), QString());
  }
  for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command65"}) {
    QPushButton* b = button(fx.main(), QString::fromLatin1(name));
    QVERIFY(!b->isEnabled());
    QCOMPARE(ui::background(b), rgb::kGrey);
  }
  QCOMPARE(ui::background(button(fx.main(), QStringLiteral("Command64"))), rgb::kLightYellow);
  menuItem(fx.main(), QStringLiteral("mondai1"))->trigger();  // the menu's "Ｐ１" does nothing
  QCOMPARE(button(fx.main(), QStringLiteral("Command46"))->toolTip(),
           QStringLiteral("今書き込み中の文字を全て消します。"));
}

// Whatever changes the keypad's state (a key, the page, the editor), its
// keys show the state: lamps, the position a screen reader is told, the
// exponent picture, the fraction keys and the history button.
void TestWindows::keypadShowsItsState() {
  // The lambda below is run after each step. Each check goes through QVERIFY2 with the step's
  // name, so a failure tells which step left a key out of line with the state.
  WindowFixture fx;
  MainWindow* m = fx.main();
  QPushButton* history = button(m, QStringLiteral("Command5"));
  // Reads the window's KeypadState afresh on each call and checks every key it drives against it.
  auto showsState = [&](const char* after) {
    const KeypadState& st = m->keypadState();
    const QByteArray where = QByteArray("after ") + after;
    QVERIFY2(ui::lampLit(button(m, QStringLiteral("Command64"))) == st.pageLit, where);
    QVERIFY2(ui::lampLit(button(m, QStringLiteral("Command6"))) == st.quitLit, where);
    QVERIFY2(ui::background(button(m, QStringLiteral("Command46"))) == (st.clearLit ? rgb::kLightOrange : rgb::kGrey),
             where);
    // Exactly one of these three keys matches st.position, so exactly one lamp is lit and one
    // accessible description ends in "選択中".
    const std::pair<const char*, Position> positions[] = {
        {"Command39", Position::Normal}, {"Command40", Position::Denominator}, {"Command41", Position::Numerator}};
    for (const auto& [name, position] : positions) {
      QPushButton* key = button(m, QString::fromLatin1(name));
      QVERIFY2(ui::lampLit(key) == (st.position == position), where + ' ' + name);
      QVERIFY2(key->accessibleDescription().endsWith(QStringLiteral("選択中")) == (st.position == position),
               where + ' ' + name);
      // The Normal key is never hidden; only the denominator and numerator keys follow
      // st.fractionKeys.
      if (position != Position::Normal) QVERIFY2(key->isVisibleTo(m) == st.fractionKeys, where + ' ' + name);
    }
    // The exponent is optional: no value means no picture (an empty property), true gives
    // "sisuu2.bmp" and false gives "sisuu.bmp".
    const QString picture = !st.exponent   ? QString()
                            : *st.exponent ? QStringLiteral("sisuu2.bmp")
                                           : QStringLiteral("sisuu.bmp");
    QVERIFY2(button(m, QStringLiteral("Command42"))->property("exponentPicture").toString() == picture, where);
    QVERIFY2(history->text() == st.historyCaption && ui::background(history) == st.historyColour, where);
    QVERIFY2(history->isEnabled() == st.historyEnabled, where);
  };
  showsState("opening");
  // The caret's tick shows the position and exponents of where it stands.
  button(m, QStringLiteral("Command22"))->click();  // "-", then the denominator
  button(m, QStringLiteral("Command40"))->click();
  // QTRY_COMPARE spins the event loop until the value matches or the timeout passes, so a state
  // change that arrives through queued events is still seen.
  QTRY_COMPARE(m->keypadState().position, Position::Denominator);
  showsState("分母");
  button(m, QStringLiteral("Command42"))->click();
  // value_or(false) is true only when an exponent is set and true; an unset exponent keeps the
  // wait going.
  QTRY_VERIFY(m->keypadState().exponent.value_or(false));
  showsState("指数");
  button(m, QStringLiteral("Command39"))->click();
  QTRY_COMPARE(m->keypadState().position, Position::Normal);
  showsState("普通");
  button(m, QStringLiteral("Command46"))->click();
  showsState("全消し");
  button(m, QStringLiteral("Command26"))->click();
  showsState("1");
  // Turning the fraction keys off must make fractionKeys false and hide the denominator and
  // numerator keys, which showsState checks with isVisibleTo.
  m->setFractionButtonsVisible(false);
  showsState("a field without fractions");
  m->setFractionButtonsVisible(true);
  // The caption and colour are set on the window directly, not through a key, and the state read
  // back must still agree with them.
  m->setHistoryCaption(QStringLiteral("経過 2"));
  m->setHistoryColour(rgb::kLightOrange);
  showsState("a step back");
  QCOMPARE(history->text(), QStringLiteral("経過 2"));
}

// The three strips are stacked with no gap. If the main strip is 40 high and the letters strip 30,
// the letters start at y 40 and the symbols at y 70.
void TestWindows::stripToggles() {
  WindowFixture fx;
  MainWindow* m = fx.main();
  QWidget* mainStrip = m->strip(1);
  QWidget* letters = m->strip(2);
  QWidget* symbols = m->strip(3);
  QCOMPARE(letters->y(), mainStrip->height());
  QCOMPARE(symbols->y(), mainStrip->height() + letters->height());
  // Each menu item toggles its strip; triggering it a second time shows the strip again.
  menuItem(m, QStringLiteral("aruph3"))->trigger();  // main strip off
  QVERIFY(mainStrip->isHidden());
  menuItem(m, QStringLiteral("arupha"))->trigger();  // letters off
  QVERIFY(letters->isHidden());
  menuItem(m, QStringLiteral("arupha"))->trigger();  // and on again: at the very top
  QVERIFY(!letters->isHidden());
  QCOMPARE(letters->y(), 0);
  // With the main strip back, the letters move down below it again and stay above the symbols.
  menuItem(m, QStringLiteral("aruph3"))->trigger();
  QCOMPARE(letters->y(), mainStrip->height());
  QVERIFY(letters->y() < symbols->y());
  menuItem(m, QStringLiteral("graph4"))->trigger();
  QVERIFY(symbols->isHidden());
  // The menu item's check mark follows the strip, so a hidden strip leaves it unchecked.
  QVERIFY(!menuItem(m, QStringLiteral("graph4"))->isChecked());
  // The keypad panel stays centred in its strip.
  QWidget* panel = letters->findChild<QWidget*>(QStringLiteral("Picture2_panel"));
  // One pixel of slack covers the halving in integers: a strip 101 wide with a panel 50 wide gives
  // (101 - 50) / 2 = 25, and the panel may stand at 25 or 26.
  QVERIFY(qAbs(panel->x() - (letters->width() - panel->width()) / 2) <= 1);
}

// A request to maximise is turned back to the normal state, and the window's width stays what it
// was before.
void TestWindows::maximiseReturnsToNormal() {
  WindowFixture fx;
  const QSize before = fx.main()->size();
  fx.main()->setWindowState(Qt::WindowMaximized);
  // The state change goes through the event loop, so it is awaited rather than checked at once.
  QTRY_VERIFY(!(fx.main()->windowState() & Qt::WindowMaximized));
  QCOMPARE(fx.main()->width(), before.width());
}

void TestWindows::studentNumberWindow() {
  // Built with false, the fixture is used here only for its message recorder and its end hook; no
  // main window is opened.
  WindowFixture fx(false);
  StudentNumberDialog w(fx.messages, fx.end);
  w.show();
  QLineEdit* box = w.numberBox();
  QCOMPARE(box->maxLength(), 50);
  // Return on an empty box shows a warning and leaves the window open.
  sendKey(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCOMPARE(fx.messages.last(), QStringLiteral("生徒番号を入れてください！"));
  QCOMPARE(fx.messages.shown.last().icon, MsgIcon::Warning);
  QVERIFY(w.isVisible());
  // number() gives back the text as typed, but pressing OK refuses it with a message that starts
  // with "その番号は使えません。".
  box->setText(QStringLiteral("../../etc"));
  QCOMPARE(w.number(), QStringLiteral("../../etc"));
  w.pressOk();
  QVERIFY(w.isVisible());
  QVERIFY(fx.messages.last().startsWith(QStringLiteral("その番号は使えません。")));
  box->setText(QStringLiteral(" １２　"));  // typed with the input method on
  sendKey(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QVERIFY(!w.isVisible());
  QCOMPARE(w.result(), int(QDialog::Accepted));
  QCOMPARE(w.number(), QStringLiteral("12"));
  // Cancel ends the program by throwing ProgramEnded, and the number is empty afterwards even
  // though "12" was accepted before.
  QVERIFY_THROWS_EXCEPTION(ProgramEnded, w.pressCancel());
  QVERIFY(w.number().isEmpty());

  // Enter presses the button that has the focus.
  StudentNumberDialog again(fx.messages, fx.end);
  again.show();
  again.numberBox()->setText(QStringLiteral("12"));
  QPushButton* cancel = again.findChild<QPushButton*>(QStringLiteral("Command2"));
  cancel->setFocus();
  // Return on the focused Cancel button cancels rather than accepting, so the program ends and the
  // number stays empty.
  QVERIFY_THROWS_EXCEPTION(ProgramEnded, sendKey(cancel, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
  QVERIFY(again.number().isEmpty());
  QVERIFY(again.result() != int(QDialog::Accepted));
  StudentNumberDialog third(fx.messages, fx.end);
  third.show();
  third.numberBox()->setText(QStringLiteral("12"));
  QPushButton* ok = third.findChild<QPushButton*>(QStringLiteral("Command1"));
  ok->setFocus();
  // Enter on the number pad, which carries KeypadModifier, must act like Return on the focused OK
  // button.
  sendKey(ok, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
  QCOMPARE(third.result(), int(QDialog::Accepted));
}

// Two Storage objects stand in for two running copies. They share one temporary documents folder,
// so a number one of them takes is seen as taken by the other.
void TestWindows::studentNumberOpenElsewhere() {
  WindowFixture fx(false);
  QTemporaryDir docs;
  // Another running copy on the same documents folder has number 12 open.
  ScriptedMessages otherMessages;
  // The last member of the first brace is a function that names the documents folder; both copies
  // end up in the same user root below it.
  Storage other{{&otherMessages, &fx.end, nullptr, nullptr, [&docs] { return docs.path(); }}, {}};
  other.LocateUserRoot();
  QVERIFY(other.openCopyFolder());
  // takeStudent gives an empty string when it claims the number, and a non-empty refusal
  // otherwise, as the check at the end of this test shows.
  QVERIFY(other.takeStudent(QStringLiteral("12")).isEmpty());
  Storage& mine = fx.program->storage;
  // Using the other copy's user root puts both copies in the same folder, which is what makes
  // number 12 look taken.
  mine.setUpUserRoot(other.userRoot());
  QVERIFY(mine.openCopyFolder());
  // The window is given a claim function; a non-empty string returned by it counts as a refusal,
  // and the window shows it.
  StudentNumberDialog w(fx.messages, fx.end, nullptr, [&mine](const QString& n) { return mine.takeStudent(n); });
  w.show();
  w.numberBox()->setText(QStringLiteral("12"));
  sendKey(w.numberBox(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // Refused, saying where it is open; the window asks again.
  QVERIFY(w.isVisible());
  // The refusal names this computer through Storage::computerName(); the whole message is printed
  // if the check fails.
  QVERIFY2(fx.messages.last().startsWith(
               QStringLiteral("番号 12 は、いま このコンピューター（%1）の別の「問題」で使われています")
                   .arg(Storage::computerName())),
           qPrintable(fx.messages.last()));
  QCOMPARE(fx.messages.shown.last().icon, MsgIcon::Warning);
  w.numberBox()->setText(QStringLiteral("13"));
  sendKey(w.numberBox(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCOMPARE(w.result(), int(QDialog::Accepted));
  // And 13 is now refused to the other copy.
  QVERIFY(!other.takeStudent(QStringLiteral("13")).isEmpty());
}

// Page 5 opens with eight fields, numbered 0 to 7, all visible, and the page sits at the top left
// of its scroll area.
void TestWindows::pageAfterOpening() {
  WindowFixture fx;
  QCOMPARE(fx.editor().page(), 5);
  QCOMPARE(fx.editor().lastField(), 7);
  QCOMPARE(fx.page()->titleLabel()->text(), QStringLiteral("１次関数　問題   5"));
  QCOMPARE(fx.page()->pos(), QPoint(0, 0));
  QCOMPARE(fx.page()->height(), ui::px(13135));
  for (int i = 0; i < 8; ++i) QVERIFY(fx.page()->field(i)->isVisible());
  QCOMPARE(fx.editor().fieldOf(0).FieldStartX, 18);
  QCOMPARE(fx.editor().fieldOf(2).FieldStartX, 14);
  // The scale width grows with the field's width: 1095 gives 116 and 1155 gives 123, both with
  // height 855.
  QCOMPARE(::fieldGeometry(1095, 855).scaleWidth, 116);
  QCOMPARE(::fieldGeometry(1155, 855).scaleWidth, 123);
  QVERIFY(button(fx.main(), QStringLiteral("Command5"))->isEnabled());
  QVERIFY(button(fx.main(), QStringLiteral("Command40"))->isVisibleTo(fx.main()));
  QCOMPARE(fx.page()->area(0)->cursor().shape(), Qt::BitmapCursor);  // the hand from H_point.cur
  QVERIFY(fx.messages.shown.isEmpty());
  // The caret blinks in the current field from the start, before any key.
  QTRY_VERIFY_WITH_TIMEOUT(fx.page()->field(fx.editor().currentField())->caretOnScreen(), 2000);
}

// Choosing the current field again resets it: the caret comes back on, the history step goes back
// to 1 and the caption to "経過 0", and the caret is drawn again at the same x.
void TestWindows::choosingTheCurrentFieldAgain() {
  WindowFixture fx;
  fx.page()->chooseField(2);
  QCOMPARE(fx.editor().currentField(), 2);
  fx.editor().typeChar(QStringLiteral("1"));
  // The history step is set to 3 by hand so that its reset to 1 can be seen.
  fx.program->problems.HistoryStep[2][5] = 3;
  fx.editor().setCaretEnabled(false);
  const int shownX = fx.page()->field(2)->shownCaret().x;
  fx.page()->chooseField(2);
  QCOMPARE(fx.editor().currentField(), 2);
  QVERIFY(fx.editor().caretEnabled());
  QCOMPARE(fx.program->problems.HistoryStep[2][5], 1);
  QCOMPARE(button(fx.main(), QStringLiteral("Command5"))->text(), QStringLiteral("経過 0"));
  QCOMPARE(fx.page()->field(2)->shownCaret().x, shownX);  // redrawn where it was
  QVERIFY(button(fx.main(), QStringLiteral("Command40"))->isVisibleTo(fx.main()));
}

void TestWindows::fieldTooltips() {
  WindowFixture fx;
  fx.page()->chooseField(1);
  // The same Enter event is sent to two fields: the current field has no tooltip, and another
  // field has one inviting a click to choose it.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(fx.page()->field(1), &enter);
  QCOMPARE(fx.page()->field(1)->toolTip(), QString());
  QApplication::sendEvent(fx.page()->field(4), &enter);
  QCOMPARE(fx.page()->field(4)->toolTip(), QStringLiteral("この問題を選ぶなら、ここをクリックしてください。"));
}

// Each row types `setup` into field 0, then sends one key with its modifiers and text. It then
// expects field 0's content, its caret index ("cursor") and the current field. For example "left"
// starts from "ab" with the caret at 2 and ends with it at 1.
void TestWindows::keyboard_data() {
  QTest::addColumn<QString>("setup");  // characters typed first
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("mods");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("content");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<int>("field");
  const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
  QTest::newRow("letter") << "" << int(Qt::Key_X) << none << "x"
                          << "x" << 1 << 0;
  // Letters are folded to lower case and "*" is written as "×", so the content differs from the
  // text the key sends.
  QTest::newRow("capital") << "" << int(Qt::Key_A) << shift << "A"
                           << "a" << 1 << 0;
  QTest::newRow("star") << "" << int(Qt::Key_Asterisk) << shift << "*"
                        << "×" << 1 << 0;
  QTest::newRow("comma") << "" << int(Qt::Key_Comma) << none << ","
                         << "|" << 1 << 0;
  // A control character from Ctrl with a letter adds nothing and leaves the caret at 0.
  QTest::newRow("ctrl+letter") << "" << int(Qt::Key_B) << ctrl << "\x02"
                               << "" << 0 << 0;
  QTest::newRow("left") << "ab" << int(Qt::Key_Left) << none << ""
                        << "ab" << 1 << 0;
  // Shift with Left or Right chooses a position rather than moving, so the caret stays at 2. Down
  // without Shift moves on to field 1.
  QTest::newRow("shift+left is normal") << "ab" << int(Qt::Key_Left) << shift << ""
                                        << "ab" << 2 << 0;
  QTest::newRow("shift+down is denominator") << "a" << int(Qt::Key_Down) << shift << ""
                                             << "a" << 1 << 0;
  QTest::newRow("down passes on") << "a" << int(Qt::Key_Down) << none << ""
                                  << "a" << 1 << 1;
  QTest::newRow("ctrl+insert exponent") << "a" << int(Qt::Key_Insert) << ctrl << ""
                                        << "a" << 1 << 0;
  QTest::newRow("backspace") << "ab" << int(Qt::Key_Backspace) << none << "\b"
                             << "a" << 1 << 0;
  QTest::newRow("F6") << "a" << int(Qt::Key_F6) << none << ""
                      << "a" << 1 << 0;
  // Ctrl+Z takes back the last character; with nothing undone, Ctrl+Shift+Z and Ctrl+Y change
  // nothing.
  QTest::newRow("ctrl+z undoes") << "ab" << int(Qt::Key_Z) << ctrl << "\x1a"
                                 << "a" << 1 << 0;
  QTest::newRow("ctrl+shift+z with nothing undone") << "ab" << int(Qt::Key_Z) << ctrl + shift << "\x1a"
                                                    << "ab" << 2 << 0;
  QTest::newRow("ctrl+y with nothing undone") << "" << int(Qt::Key_Y) << ctrl << "\x19"
                                              << "" << 0 << 0;
  // Enter writes the answer and moves on to field 1; the test body also checks that the answer's
  // file exists.
  QTest::newRow("enter writes") << "9" << int(Qt::Key_Return) << none << "\r"
                                << "9" << 1 << 1;
  QTest::newRow("double quote refused") << "a" << int(Qt::Key_QuoteDbl) << shift << "\""
                                        << "a" << 1 << 0;
}

void TestWindows::keyboard() {
  QFETCH(QString, setup);
  QFETCH(int, key);
  QFETCH(int, mods);
  QFETCH(QString, text);
  WindowFixture fx;
  FieldSurface* field = fx.page()->field(0);
  // Setup characters go with Key_unknown, so only their text decides what is typed.
  for (QChar c : setup) sendKey(field, Qt::Key_unknown, Qt::NoModifier, QString(c));
  sendKey(field, key, Qt::KeyboardModifiers(mods), text);
  QTEST(fx.content(0), "content");
  QTEST(fx.editor().fieldOf(0).cursor, "cursor");
  QTEST(fx.editor().currentField(), "field");
  // Some rows need one more check, chosen by the row's tag: a denominator row, an exponent row and
  // F6 look at cells[1], the cell at caret index 1 after the single setup letter.
  const QString row = QString::fromLatin1(QTest::currentDataTag());
  if (row.contains(QStringLiteral("denominator")))
    QCOMPARE(fx.editor().fieldOf(0).cells[1].Kind, CellKind::Denominator);
  if (row.contains(QStringLiteral("exponent")) || row == u"F6") QVERIFY(fx.editor().fieldOf(0).cells[1].IsExponent);
  if (row.startsWith(QStringLiteral("enter"))) {
    // The written answer is saved under the name used for page 5, field 0, in the form that
    // pageOpensAtTheTop also writes.
    QVERIFY(QFile::exists(fx.program->storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_0_1.dat")));
  }
}

// Typed, undone on the key's press, written: the saved answer is the
// undone one, and the undo steps outlive the writing.
void TestWindows::undoThenWrite() {
  WindowFixture fx;
  FieldSurface* field = fx.page()->field(0);
  for (QChar c : QStringLiteral("12")) sendKey(field, Qt::Key_unknown, Qt::NoModifier, QString(c));
  // Press and release are sent as separate events so the check between them shows that the undo
  // already happened on the press.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
  QApplication::sendEvent(field, &press);
  QCOMPARE(fx.content(0), QStringLiteral("1"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
  QApplication::sendEvent(field, &release);
  sendKey(field, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QFile saved(fx.program->storage.WorkRecordsFolder() + QStringLiteral("/Yk242_5_0_1.dat"));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  // The saved file holds one line per cell, ending in CR LF; only "1" was left after the undo.
  QCOMPARE(saved.readAll(), QByteArray("1,futuu,False\r\n"));
  // Writing moves on to field 1, so field 0 has to be chosen again before the redo goes to it.
  QCOMPARE(fx.editor().currentField(), 1);
  fx.page()->chooseField(0);
  // Ctrl+Y after writing brings back the "2" that was undone, so the undo steps were kept through
  // the save.
  sendKey(field, Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
  QCOMPARE(fx.content(0), QStringLiteral("12"));
}

void TestWindows::noFractionsNoShiftArrows() {
  WindowFixture fx;
  // The field is made 700 high instead of its usual height, and at that height the editor offers
  // no fractions.
  fx.editor().setFieldGeometry(0, 2355, 700);  // a field too low for fractions
  FieldSurface* field = fx.page()->field(0);
  sendKey(field, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("a"));
  // Shift+Down is ignored here: the next cell stays Normal, and no message is shown.
  sendKey(field, Qt::Key_Down, Qt::ShiftModifier);
  QCOMPARE(fx.editor().fieldOf(0).cells[1].Kind, CellKind::Normal);
  sendKey(field, Qt::Key_Up, Qt::ShiftModifier);
  QCOMPARE(fx.editor().currentField(), 0);
  QVERIFY(fx.messages.shown.isEmpty());
  sendKey(field, Qt::Key_Up, Qt::NoModifier);  // Up alone moves
  QCOMPARE(fx.editor().fieldOf(0).cursor, 1);
}

// After every command, and after an answer is put back (undo, a saved
// answer loaded by "経過"), the field shows exactly its state: its image is
// the one a fresh field of its size draws from the state, with the caret
// where the field shows it.
void TestWindows::fieldShowsItsState() {
  WindowFixture fx;
  AnswerField* field = fx.page()->field(0);
  // Builds a new surface on the page with the same geometry and the user scale the field's size
  // gives. It draws the editor's state for field 0 into it, adds the blue caret line if the real
  // field shows one, and compares the two images pixel for pixel.
  auto matches = [&] {
    FieldSurface fresh(fx.page());
    fresh.setGeometry(field->geometry());
    const FieldGeometry g = ::fieldGeometry(ProblemPage::fieldSizeTwips(0).width(), fieldfacts::kHeightTwips);
    fresh.setUserScale(0, g.scaleTop, g.scaleWidth, g.scaleHeight);
    drawField(fx.editor().fieldOf(0), fresh);
    if (field->caretOnScreen()) {
      const CaretEntry c = field->shownCaret();
      fresh.drawLineColored(c.x, c.y, c.x, c.y + c.height, rgb::kBlue);
    }
    return fresh.image() == field->image();
  };
  struct Key {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
  };
  // The keys build a fraction and an exponent, then move, delete, undo and redo, ending with the
  // content "2x3b1n2^". The image is checked after every key.
  const Key steps[] = {{Qt::Key_2, Qt::NoModifier, "2"},         {Qt::Key_X, Qt::NoModifier, "x"},
                       {Qt::Key_Down, Qt::ShiftModifier, ""},    {Qt::Key_3, Qt::NoModifier, "3"},
                       {Qt::Key_Up, Qt::ShiftModifier, ""},      {Qt::Key_1, Qt::NoModifier, "1"},
                       {Qt::Key_Right, Qt::ShiftModifier, ""},   {Qt::Key_F6, Qt::NoModifier, ""},
                       {Qt::Key_2, Qt::NoModifier, "2"},         {Qt::Key_Left, Qt::NoModifier, ""},
                       {Qt::Key_Left, Qt::NoModifier, ""},       {Qt::Key_Backspace, Qt::NoModifier, "\b"},
                       {Qt::Key_Z, Qt::ControlModifier, "\x1a"}, {Qt::Key_Y, Qt::ControlModifier, "\x19"},
                       {Qt::Key_Z, Qt::ControlModifier, "\x1a"}};
  for (const Key& k : steps) {
    sendKey(field, k.key, k.mods, QString::fromLatin1(k.text));
    // On failure the message gives the key code in hexadecimal and the field's content at that
    // moment.
    QVERIFY2(matches(), qPrintable(QStringLiteral("after %1: %2").arg(k.key, 0, 16).arg(fx.content(0))));
  }
  QCOMPARE(fx.content(0), QStringLiteral("2x3b1n2^"));
  // Written, then something else typed, then the written answer loaded again.
  sendKey(field, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  fx.page()->chooseField(0);
  sendKey(field, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  QVERIFY(matches());
  button(fx.main(), QStringLiteral("Command5"))->click();  // "経過": the answer written first
  QCOMPARE(fx.content(0), QStringLiteral("2x3b1n2^"));
  QVERIFY(matches());
}

// After "2" and "×" are clicked, the field's pixels are counted by user x range. Each range runs
// from y -24 to 26 and is turned into image pixels with toPixels and the device pixel ratio.
void TestWindows::drawingLandsOnTheField() {
  WindowFixture fx;
  button(fx.main(), QStringLiteral("Command27"))->click();  // "2"
  button(fx.main(), QStringLiteral("Command23"))->click();  // "×"
  FieldSurface* f = fx.page()->field(0);
  const QImage img = f->image();
  const qreal dpr = img.devicePixelRatio();
  // Counts the pixels in the user x range x0 to x1 whose colour passes pred. The bounds are scaled
  // by dpr because the image may hold two pixels per logical pixel.
  auto count = [&](double x0, double x1, auto pred) {
    QPointF a = f->toPixels(x0, -24), b = f->toPixels(x1, 26);
    int n = 0;
    for (int y = int(a.y() * dpr); y < int(b.y() * dpr); ++y)
      for (int x = int(a.x() * dpr); x < int(b.x() * dpr); ++x)
        if (pred(img.pixelColor(x, y))) ++n;
    return n;
  };
  // Loose colour bounds, so the tests still pass on pixels smoothed at a glyph's edge.
  auto black = [](QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; };
  auto blue = [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
  // "2" in its cell from x 18, "×" printed 8 units left of its cell at 44.
  QVERIFY(count(18, 44, black) > 10);
  // The span 18 to 36 holds the black "2" and almost no blue; the blue "×" starts at 36, that is
  // 44 - 8.
  QVERIFY(count(18, 36, blue) < 3);
  QVERIFY(count(36, 62, blue) > 10);
  // Nothing of either colour may be drawn past x 75.
  QVERIFY(count(75, 120, blue) + count(75, 120, black) < 3);  // past the caret at 70
}

namespace {
// Drawing calls as the answer editor makes them: characters in their
// cells (symbols in blue, 8 units left), fraction bars, the caret drawn in
// blue and hidden in white.
void put(DrawSurface& s, int x, int y, const char* text, double size = 16, quint32 colour = rgb::kBlack) {
  s.setFont(ui::kMincho, true, size);
  s.setColor(colour);
  s.printText(x, y, QString::fromUtf8(text));
}
void caret(DrawSurface& s, int x, int y, quint32 colour) { s.drawLineColored(x, y, x, y + 24, colour); }

// One redraw case: `before` is what the field showed, and `after` is what it must show once
// redrawn.
struct Redraw {
  const char* name;
  std::function<void(DrawSurface&)> before, after;
};
// Cells are 11 units wide starting at x 4, and text stands at y -12 with the caret at y -14. So
// "1" and "2" are at 4 and 15, and the caret after them is at 26.
const Redraw kRedraws[] = {
    {"one character more",
     [](DrawSurface& s) {
       put(s, 4, -12, "1");
       put(s, 15, -12, "2");
       caret(s, 26, -14, rgb::kBlue);
     },
     [](DrawSurface& s) {
       put(s, 4, -12, "1");
       put(s, 15, -12, "2");
       put(s, 26, -12, "3");
       caret(s, 37, -14, rgb::kBlue);
     }},
    {"one character fewer",
     [](DrawSurface& s) {
       put(s, 4, -12, "y");
       put(s, 15, -12, "=");
       put(s, 26, -12, "j");
       caret(s, 37, -14, rgb::kBlue);
     },
     [](DrawSurface& s) {
       put(s, 4, -12, "y");
       put(s, 15, -12, "=");
       caret(s, 26, -14, rgb::kBlue);
     }},
    {"a character put in the middle",
     [](DrawSurface& s) {
       put(s, 4, -12, "1");
       put(s, 15, -12, "2");
       put(s, 26, -12, "3");
       caret(s, 15, -14, rgb::kBlue);
     },
     [](DrawSurface& s) {
       put(s, 4, -12, "1");
       put(s, 15, -12, "5");
       put(s, 26, -12, "2");
       put(s, 37, -12, "3");
       caret(s, 26, -14, rgb::kBlue);
     }},
    {"a fraction and an exponent undone",
     [](DrawSurface& s) {
       // A fraction: numerator at size 14 above a bar two lines thick at y -2 and -1, denominator
       // below, then a size 10 exponent raised to y -20.
       put(s, 10, -27, "1", 14);
       s.drawLine(8, -2, 30, -2);
       s.drawLine(8, -1, 30, -1);
       put(s, 10, 1, "2", 14);
       put(s, 32, -20, "2", 10);
       caret(s, 40, -22, rgb::kBlue);
     },
     [](DrawSurface& s) {
       put(s, 4, -12, "1");
       caret(s, 15, -14, rgb::kBlue);
     }},
    {"the caret hidden, shown and moved",
     [](DrawSurface& s) {
       put(s, 4, -12, "4");
       // The same caret is drawn, erased in white and drawn again; afterwards the caret stands at
       // the start of the "4" cell.
       caret(s, 15, -14, rgb::kBlue);
       caret(s, 15, -14, rgb::kWhite);
       caret(s, 15, -14, rgb::kBlue);
     },
     [](DrawSurface& s) {
       put(s, 4, -12, "4");
       caret(s, 4, -14, rgb::kBlue);
     }},
    {"symbols in blue replaced",
     [](DrawSurface& s) {
       put(s, 4, -12, "3");
       // Signs are printed in blue, 8 units left of their cell: the cell at 15 prints at 7.
       put(s, 15 - 8, -12, "×", 16, rgb::kBlue);
       put(s, 37 - 8, -12, "π", 16, rgb::kBlue);
       put(s, 59 - 8, -12, "∠", 16, rgb::kBlue);
     },
     [](DrawSurface& s) {
       put(s, 4, -12, "3");
       put(s, 15 - 8, -12, "÷", 16, rgb::kBlue);
     }},
    {"every character in every size cleared",
     [](DrawSurface& s) {
       // Each character the keypad and keyboard give, in the sizes of the
       // line, a fraction and an exponent, close together.
       const QString all = QString::fromUtf8("abcdefgmnpqxyz0123456789.{}≦≧:∠±π,()<>=+-×÷");
       // Every character at the three sizes is laid 7 units apart. They wrap every 150 units into
       // rows 9 units apart, starting at y -27.
       int x = 0;
       for (double size : {16.0, 14.0, 10.0})
         for (QChar c : all) {
           // For example x 147 prints at column 147 on the first row, and x 154 at column 4 on the
           // second row, at y -18. Code points past 'z' (122) are drawn blue.
           put(s, x % 150, -27 + (x / 150) * 9, QString(c).toUtf8().constData(), size,
               c.unicode() > 122 ? rgb::kBlue : rgb::kBlack);
           x += 7;
         }
     },
     [](DrawSurface&) {}},
};
}  // namespace

// One row per kRedraws entry, tagged with its name; the row carries only its index.
void TestWindows::redrawLeavesNothingOfTheLastOne_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < int(std::size(kRedraws)); ++i) QTest::newRow(kRedraws[i].name) << i;
}

// A redraw clears only where the last drawing was: what it leaves is
// exactly what a field that never held the last drawing shows.
void TestWindows::redrawLeavesNothingOfTheLastOne() {
  QFETCH(int, row);
  const Redraw& r = kRedraws[row];
  // A field of 160 by 57 pixels with user units from x 0 and y -30, 158 wide and 55 high.
  auto makeField = [] {
    auto f = std::make_unique<FieldSurface>();
    f->resize(160, 57);
    f->setUserScale(0, -30, 158, 55);
    return f;
  };
  auto redrawn = makeField(), fresh = makeField();
  redrawn->clear();
  r.before(*redrawn);
  // copy() keeps the first picture apart from the drawing that follows on the same surface.
  const QImage first = redrawn->image().copy();
  // Between drawingStarts and drawingDone the clear and the new drawing count as one redraw. Its
  // result must match a surface that only ever held `after`.
  redrawn->drawingStarts();
  redrawn->clear();
  r.after(*redrawn);
  redrawn->drawingDone();
  fresh->clear();
  r.after(*fresh);
  QCOMPARE(redrawn->image(), fresh->image());
  // The row counts only if its two pictures differ; otherwise an equal result would prove nothing.
  QVERIFY(first != fresh->image());
}

void TestWindows::caretErasedLeavesWhatWasUnderIt_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("caretX");
  // The caret stands at the start of a cell; a sign is drawn 8 units into
  // the cell before, so the caret stands inside it.
  QTest::newRow("inside a sign") << QStringLiteral("2×") << 15;
  QTest::newRow("between digits") << QStringLiteral("12") << 15;
  QTest::newRow("after the answer") << QStringLiteral("y=") << 26;
  // With no text, the caret stands at the first cell, x 4.
  QTest::newRow("in an empty field") << QString() << 4;
}

// The caret blinks and moves by being drawn in blue and erased in white:
// erased, it leaves exactly what the field showed without it.
void TestWindows::caretErasedLeavesWhatWasUnderIt() {
  QFETCH(QString, text);
  QFETCH(int, caretX);
  auto drawText = [&text](DrawSurface& s) {
    for (int i = 0; i < text.size(); ++i) {
      // A code point past 'z' (122) counts as a sign and is shifted 8 units left and drawn blue;
      // "=" is below that, so it is drawn black.
      const bool sign = text.at(i).unicode() > 122;
      put(s, 4 + 11 * i - (sign ? 8 : 0), -12, QString(text.at(i)).toUtf8().constData(), 16,
          sign ? rgb::kBlue : rgb::kBlack);
    }
  };
  // Two surfaces with the same text: `blinked` has the caret drawn and erased on it, and `plain`
  // never has a caret.
  FieldSurface blinked, plain;
  for (FieldSurface* f : {&blinked, &plain}) {
    f->resize(160, 57);
    f->setUserScale(0, -30, 158, 55);
    f->clear();
    drawText(*f);
  }
  // Erased where it never was (a redraw's first caret step), then blinking.
  caret(blinked, caretX + 11, -14, rgb::kWhite);
  for (int blink = 0; blink < 3; ++blink) {
    caret(blinked, caretX, -14, rgb::kBlue);
    // While it is shown, the caret must change the image; otherwise the final equality would be
    // empty.
    QVERIFY(blinked.image() != plain.image());
    caret(blinked, caretX, -14, rgb::kWhite);
  }
  QCOMPARE(blinked.image(), plain.image());
}

// A redraw asks for one repaint; the next redraw, after that repaint, asks again.
void TestWindows::fieldRepaintsAfterEachDraw() {
  WindowFixture fx;
  FieldSurface* f = fx.page()->field(0);
  // Counts the paint events the field gets. Returning false lets each paint go on to the field.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  f->installEventFilter(&counter);
  for (int typed = 1; typed <= 3; ++typed) {
    const int before = counter.paints;
    sendKey(f, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("7"));
    // Paints come through the event loop, so each typed key waits until the count has gone up past
    // what it was before the key.
    QTRY_VERIFY(counter.paints > before);
  }
}

// The "ver11" menu item shows the version window. The window is made once and reused, Escape hides
// it, and Return on its focused OK button hides it too.
void TestWindows::versionWindow() {
  WindowFixture fx;
  menuItem(fx.main(), QStringLiteral("ver11"))->trigger();
  AboutDialog* about = fx.program->about();
  QVERIFY(about && about->isVisible());
  QCOMPARE(about->windowTitle(), QStringLiteral("１次関数　問題のﾊﾞｰｼﾞｮﾝ情報"));
  QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.1.176"));
  QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblDescription"))->text(),
           QStringLiteral("１次関数　問題です。\n\n各自ノートに計算して、答えてください。"));
  menuItem(fx.main(), QStringLiteral("ver11"))->trigger();
  // A second trigger must neither make a second window nor replace the first; the child count
  // proves there is only one.
  QCOMPARE(fx.program->about(), about);  // the one window
  QCOMPARE(fx.main()->findChildren<AboutDialog*>().size(), 1);
  sendKey(about, Qt::Key_Escape, Qt::NoModifier);
  QVERIFY(!about->isVisible());
  menuItem(fx.main(), QStringLiteral("ver11"))->trigger();
  QVERIFY(about->isVisible());
  sendKey(about->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::Key_Return, Qt::NoModifier,
          QStringLiteral("\r"));
  QVERIFY(!about->isVisible());
}

void TestWindows::outerHeightFitsTheScreen() {
  WindowFixture fx;
  const QRect screen = fx.main()->screen()->geometry();
  // The window's outer height, frame included, is the screen's height less ui::px(400), and its
  // top is at the screen's top.
  QCOMPARE(fx.main()->frameGeometry().height(), screen.height() - ui::px(400));
  QCOMPARE(fx.main()->frameGeometry().top(), screen.top());
}

void TestWindows::areaBorderOnHover() {
  WindowFixture fx;
  ProblemPage* page = fx.page();
  QLabel* area = page->area(1);
  // The area is scrolled into the viewport first so that the mouse moves land on it.
  fx.main()->bringIntoSight(area->geometry(), area->geometry());
  QTest::mouseMove(area, area->rect().center());
  // The border comes with the hover event, so it is awaited; area 0 stays without a border
  // meanwhile.
  QTRY_COMPARE(area->frameShape(), QFrame::Box);
  QCOMPARE(page->area(0)->frameShape(), QFrame::NoFrame);
  QTest::mouseMove(area, area->rect().center() + QPoint(3, 1));
  QCOMPARE(area->frameShape(), QFrame::Box);
  // Off the areas the border goes.
  const QPoint outside(area->geometry().right() + 10, area->geometry().center().y());
  QTest::mouseMove(page, outside);
  QTRY_COMPARE(area->frameShape(), QFrame::NoFrame);
}

void TestWindows::pendingBlankKeepsTheField() {
  WindowFixture fx;
  FieldSurface* f0 = fx.page()->field(0);
  // "x", an exponent from F6, "2", a step left and a backspace leave an exponent waiting for its
  // base, which blankPending reports.
  sendKey(f0, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  sendKey(f0, Qt::Key_F6, Qt::NoModifier);
  sendKey(f0, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
  sendKey(f0, Qt::Key_Left, Qt::NoModifier);
  sendKey(f0, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  QVERIFY(fx.editor().blankPending());
  // A click on another field and "経過" are refused while the blank waits.
  FieldSurface* f1 = fx.page()->field(1);
  // A click on field 1 is refused: field 0 stays current and the blank-pending message is shown.
  QTest::mouseClick(f1, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(fx.editor().currentField(), 0);
  QCOMPARE(fx.messages.last(), editormsg::kBlankPending);
  // The recorded messages are cleared so that the next check sees a message from the history
  // button alone.
  fx.messages.shown.clear();
  button(fx.main(), QStringLiteral("Command5"))->click();
  QCOMPARE(fx.messages.last(), editormsg::kBlankPending);
  QVERIFY(fx.editor().blankPending());
  // The key is sent to field 1's widget, yet the "y" fills the blank in field 0. That gives "y2^"
  // in field 0, leaves field 1 empty and ends the wait.
  sendKey(f1, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
  QCOMPARE(fx.content(0), QStringLiteral("y2^"));
  QCOMPARE(fx.content(1), QString());
  QVERIFY(!fx.editor().blankPending());
  // With the blank filled, the same click now moves to field 1.
  QTest::mouseClick(f1, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(fx.editor().currentField(), 1);
}

void TestWindows::chordReleasedInEitherOrder() {
  WindowFixture fx;
  FieldSurface* field = fx.page()->field(0);
  // Sends a bare key event with no text, so only the key and its modifiers count.
  auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers mods) {
    QKeyEvent e(type, k, mods);
    QApplication::sendEvent(field, &e);
  };
  sendKey(field, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  key(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
  // Down's press carried Shift, so it already chose the denominator. Releasing Shift first must
  // neither undo that nor turn the Down into a plain Down, which would move to field 1.
  key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);  // Shift let go first
  key(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  sendKey(field, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
  QCOMPARE(fx.editor().currentField(), 0);
  // "3" lands in the denominator, and the content reads "a3b".
  QCOMPARE(fx.content(0), QStringLiteral("a3b"));
}

void TestWindows::currentFieldInSight() {
  WindowFixture fx;
  auto* area = fx.main()->findChild<QScrollArea*>(QStringLiteral("pageArea"));
  QVERIFY(area);
  // Screen size and density go into every failure message, because whether a field fits depends on
  // them.
  const QString size = QStringLiteral("screen %1x%2 at %3")
                           .arg(fx.main()->screen()->size().width())
                           .arg(fx.main()->screen()->size().height())
                           .arg(fx.main()->devicePixelRatioF());
  auto inSight = [&](QWidget* w, const QRect& r) {
    // Maps the rectangle's top-left into the viewport and checks that the whole rectangle lies
    // inside the viewport.
    const QRect mapped(w->mapTo(area->viewport(), r.topLeft()), r.size());
    return area->viewport()->rect().contains(mapped);
  };
  auto fieldInSight = [&](int f) { return inSight(fx.page()->field(f), fx.page()->field(f)->rect()); };
  // If the page fitted unscrolled, every check below would pass trivially.
  QVERIFY(area->viewport()->height() < fx.page()->height());  // the page needs scrolling
  // Enter writes and goes on to the next field, down to the last.
  for (int f = 0; f < 8; ++f) {
    QCOMPARE(fx.editor().currentField(), f);
    QVERIFY2(fieldInSight(f), qPrintable(size + QStringLiteral(": field %1").arg(f)));
    FieldSurface* field = fx.page()->field(f);
    sendKey(field, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    sendKey(field, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
  // Arrows pass to the fields above, back to the first with its label.
  for (int f = 7; f > 0; --f) {
    sendKey(fx.page()->field(f), Qt::Key_Up, Qt::NoModifier);
    QCOMPARE(fx.editor().currentField(), f - 1);
    QVERIFY2(fieldInSight(f - 1), qPrintable(size + QStringLiteral(": up to field %1").arg(f - 1)));
  }
  // The label above field 0 starts at ui::px(2820). The band from there to field 0's bottom edge
  // must be in sight once Up has returned to the first field.
  const int labelTop = ui::px(2820);
  QVERIFY2(inSight(fx.page(), QRect(0, labelTop, 10, fx.page()->field(0)->geometry().bottom() - labelTop)),
           qPrintable(size));
  // A click, and the answer history, show their field too.
  fx.page()->chooseField(6);
  QVERIFY2(fieldInSight(6), qPrintable(size));
  // The page is scrolled back to the top so that the history button has to scroll field 6 into
  // sight itself.
  area->verticalScrollBar()->setValue(0);
  button(fx.main(), QStringLiteral("Command5"))->click();
  QVERIFY2(fieldInSight(6), qPrintable(size));
}

void TestWindows::figuresAreExact() {
  WindowFixture fx;
  auto* f1 = fx.page()->findChild<GraphFigure*>(QStringLiteral("Picture2"));
  auto* f3 = fx.page()->findChild<GraphFigure*>(QStringLiteral("Picture3"));
  QVERIFY(f1 && f3);
  auto red = [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
  // The middle of the red pixels in the figure's column at graph x, between graph heights yLo and yHi.
  auto redY = [&](GraphFigure* g, double x, double yLo, double yHi) {
    const QImage img = g->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    const int col = qRound(g->at(x, 0).x() * dpr);
    double sum = 0;
    int n = 0;
    for (int y = int(g->at(x, yHi).y() * dpr); y <= int(g->at(x, yLo).y() * dpr); ++y)
      if (red(img.pixelColor(col, y))) {
        sum += y;
        ++n;
      }
    return n ? sum / n / dpr : -1000.0;
  };
  // Figure (1): the line through C(0, 3) meets the x axis at P(2, 0).
  const double y1 = redY(f1, 0.5, 1.5, 2.9), y2 = redY(f1, 1.5, -0.5, 1.2);
  const double xAtAxis = 0.5 + (f1->at(0, 0).y() - y1) / (y2 - y1) * 1.0;
  QVERIFY2(qAbs(xAtAxis - 2.0) < 0.05, qPrintable(QString::number(xAtAxis)));
  const QImage img1 = f1->grab().toImage();
  const QPointF p = f1->at(2, 0) * img1.devicePixelRatio();
  QVERIFY(red(img1.pixelColor(p.toPoint())));  // the point P itself
  // Figure (3): the line y = ax + b runs through P(2, 3).
  const double a = redY(f3, 1, 3, 6.5), b = redY(f3, 3, -0.5, 2.9);
  const double atTwo = (a + b) / 2;
  QVERIFY2(qAbs(atTwo - f3->at(2, 3).y()) < 1.0, qPrintable(QStringLiteral("%1 %2").arg(atTwo).arg(f3->at(2, 3).y())));
}

// The keypad's pictures and the pointer at double density: pictures from
// files come from their double-size file (the same picture, pixel for
// pixel), drawn ones are drawn anew; neither is a blown-up small picture.
void TestWindows::picturesAtDoubleDensity_data() {
  // "what" names a button, optionally followed by " lit", or a pointer file. "drawn" tells whether
  // the double-density picture must differ from the normal one blown up.
  QTest::addColumn<QString>("what");
  QTest::addColumn<bool>("drawn");
  QTest::newRow("exponent button") << "Command42" << false;
  QTest::newRow("exponent button lit") << "Command42 lit" << false;
  QTest::newRow("comma button") << "Command61" << true;
  QTest::newRow("pointer") << "H_point.cur" << false;
}

void TestWindows::picturesAtDoubleDensity() {
  QFETCH(QString, what);
  QFETCH(bool, drawn);
  WindowFixture fx;
  QImage normal, dense;
  // A pointer file is loaded at scale 1 and scale 2. Its hot spot must be the same in logical
  // pixels, and the scale-1 image must have ratio 1.
  if (what.endsWith(u".cur")) {
    const QString file = fx.program->storage.programFolder() + u'/' + what;
    QCursor one, two;
    QVERIFY(ui::loadCursorFile(file, &one, 1.0));
    QVERIFY(ui::loadCursorFile(file, &two, 2.0));
    QCOMPARE(two.hotSpot(), one.hotSpot());  // in the pointer's logical pixels
    normal = one.pixmap().toImage();
    dense = two.pixmap().toImage();
    QCOMPARE(normal.devicePixelRatio(), 1.0);
  } else {
    // The " lit" row lights the exponent picture first. section(' ', 0, 0) then turns "Command42
    // lit" into "Command42".
    fx.main()->setExponentPicture(what.endsWith(u" lit"));
    QPushButton* b = button(fx.main(), what.section(u' ', 0, 0));
    QVERIFY(!b->icon().isNull());
    normal = b->icon().pixmap(b->iconSize(), 1.0).toImage();
    dense = b->icon().pixmap(b->iconSize(), 2.0).toImage();
    QCOMPARE(normal.size(), b->iconSize());
  }
  QCOMPARE(dense.devicePixelRatio(), 2.0);
  QCOMPARE(dense.size(), normal.size() * 2);
  // Both images get the same format so that pixel() values can be compared directly.
  normal = normal.convertToFormat(QImage::Format_ARGB32);
  dense = dense.convertToFormat(QImage::Format_ARGB32);
  // For example, dense pixels (6, 4), (7, 4), (6, 5) and (7, 5) are each compared with normal
  // pixel (3, 2).
  bool sameAsDoubled = true;  // every 2 x 2 block of the dense picture is one pixel of the normal one
  for (int y = 0; y < dense.height(); ++y)
    for (int x = 0; x < dense.width(); ++x)
      if (dense.pixel(x, y) != normal.pixel(x / 2, y / 2)) sameAsDoubled = false;
  // Pictures from files must come out as exactly the small picture doubled, and drawn ones must
  // not.
  QCOMPARE(sameAsDoubled, !drawn);
}

namespace {
// Where `part` lies in `whole` pixel for pixel, or (-1, -1).
QPoint findIn(const QImage& whole, const QImage& part) {
  // Both images are converted to RGB32, which drops alpha and evens out formats. The search goes
  // row by row and returns the first top-left corner where every pixel matches.
  const QImage w = whole.convertToFormat(QImage::Format_RGB32), p = part.convertToFormat(QImage::Format_RGB32);
  for (int y0 = 0; y0 + p.height() <= w.height(); ++y0)
    for (int x0 = 0; x0 + p.width() <= w.width(); ++x0) {
      bool same = true;
      for (int y = 0; y < p.height() && same; ++y)
        for (int x = 0; x < p.width() && same; ++x) same = w.pixel(x0 + x, y0 + y) == p.pixel(x, y);
      if (same) return QPoint(x0, y0);
    }
  // Also the result when `part` is larger than `whole`.
  return QPoint(-1, -1);
}
}  // namespace

// Every window that is easy to reach, as the screen shows it, saved as PNG
// files in the folder KWO_SCREENSHOTS names (to be looked at); run at each
// scale.  The exponent button shows its picture at the screen's density.
void TestWindows::screenshots() {
  WindowFixture fx;
  // Every grab must carry the main window's device pixel ratio.
  const qreal dpr = fx.main()->devicePixelRatioF();
  const QString folder = qEnvironmentVariable("KWO_SCREENSHOTS");
  // Without the variable no files are written, but every window is still shown, grabbed and
  // checked.
  if (!folder.isEmpty()) QVERIFY(QDir().mkpath(folder));
  auto shot = [&](QWidget* w, const QString& name) {
    QVERIFY2(w && w->isVisible(), qPrintable(name));
    // The short wait lets pending paints happen before the grab.
    QTest::qWait(20);
    const QPixmap pm = w->grab();
    QCOMPARE(pm.devicePixelRatio(), dpr);
    if (!folder.isEmpty()) QVERIFY(pm.save(folder + u'/' + name + QStringLiteral(".png")));
  };
  // The page with an answer, a fraction and a mark.
  FieldSurface* f = fx.page()->field(0);
  // Types "-", then a "2" in the denominator, then "3" after Shift+Up, then returns to normal
  // position and types "x+3", so the page shows a fraction in field 0.
  for (QChar c : QStringLiteral("-")) sendKey(f, Qt::Key_unknown, Qt::NoModifier, QString(c));
  sendKey(f, Qt::Key_Down, Qt::ShiftModifier);
  sendKey(f, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("2"));
  sendKey(f, Qt::Key_Up, Qt::ShiftModifier);
  sendKey(f, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("3"));
  sendKey(f, Qt::Key_Right, Qt::ShiftModifier);
  for (QChar c : QStringLiteral("x+3")) sendKey(f, Qt::Key_unknown, Qt::NoModifier, QString(c));
  fx.page()->setMark(1, true);
  shot(fx.main(), QStringLiteral("main-window"));
  shot(fx.page(), QStringLiteral("page"));

  QPushButton* exponent = button(fx.main(), QStringLiteral("Command42"));
  // At a density of 2 or more the button must show the "@2x" file, otherwise the normal one;
  // either way the file's picture must appear pixel for pixel in the grabbed button.
  const QString picture =
      fx.program->storage.programFolder() + (dpr >= 2 ? QStringLiteral("/sisuu@2x.bmp") : QStringLiteral("/sisuu.bmp"));
  const QImage button = exponent->grab().toImage();
  QVERIFY2(findIn(button, QImage(picture)) != QPoint(-1, -1), qPrintable(picture));

  fx.program->showAbout();
  shot(fx.program->about(), QStringLiteral("version"));
  fx.program->about()->hide();

  StudentNumberDialog student(fx.messages, fx.end);
  student.show();
  shot(&student, QStringLiteral("student-number"));
  student.hide();

  SplashWindow splash([] {});
  splash.show();
  shot(&splash, QStringLiteral("splash"));
  splash.hide();

  SavingDialog saving;
  saving.show();
  shot(&saving, QStringLiteral("saving"));
  saving.hide();

  AllCorrectDialog allCorrect(fx.main());
  allCorrect.show();
  shot(&allCorrect, QStringLiteral("all-correct"));
  allCorrect.hide();

  // The explanation index must be loaded before a document can be asked for and shown.
  fx.program->index.LoadExplanationIndex(fx.program->storage.programFolder(), fx.messages);
  ExplanationViewers& viewers = fx.program->viewers();
  viewers.RequestedDocument = QStringLiteral("F242_5_2.rtf");
  viewers.ShowExplanation();
  shot(viewers.mainViewer(), QStringLiteral("explanation"));

  fx.program->showItemList();
  shot(fx.program->itemList(), QStringLiteral("item-list"));
  fx.program->itemList()->searchButton()->click();
  // The search window is shot only if clicking the search button produced one.
  if (QWidget* search = fx.program->itemList()->search()) shot(search, QStringLiteral("item-search"));
}

void TestWindows::pageOpensAtTheTop_data() {
  // Which fields hold a right answer from an earlier run; the field the
  // page opens on is the first without one (the first when all are right).
  QTest::addColumn<QList<int>>("right");
  QTest::newRow("all eight right") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
  QTest::newRow("none") << QList<int>{};
  QTest::newRow("all but the last") << QList<int>{0, 1, 2, 3, 4, 5, 6};
}

// Writes earlier answer files and counters for the fields in `right`, then opens the main window
// and checks the marks, the current field and the scroll position.
void TestWindows::pageOpensAtTheTop() {
  QFETCH(QList<int>, right);
  // The right answers as saved cells: character and position.
  const QList<QStringList> answers = {{"-,futuu", "2,bunbo", "3,bunsi", "x,futuu", "+,futuu", "3,futuu"},
                                      {"0,futuu"},
                                      {"1,futuu"},
                                      {"7,futuu"},
                                      {"x,futuu", "+,futuu", "1,futuu"},
                                      {"-,futuu", "3,bunbo", "5,bunsi", "x,futuu", "+,futuu", "5,futuu"},
                                      {"2,bunbo", "3,bunsi"},
                                      {"2,bunbo", "5,bunsi"}};
  WindowFixture fx(false);
  Storage& s = fx.program->storage;
  const QString kaitou = s.session().dataFolder + QStringLiteral("/kaitou/");
  QVERIFY(QDir().mkpath(kaitou));
  QStringList counters;
  for (int f : right) {
    QStringList lines;
    // Each cell line gets ",False" appended, as in the file Enter writes.
    for (const QString& cell : answers[f]) lines << cell + QStringLiteral(",False");
    QVERIFY(writeTextFile(kaitou + QStringLiteral("Yk242_5_%1_1.dat").arg(f), lines));
    // One counter line per answered field, "5 field 1", matching the numbers in the answer file's
    // name.
    counters << QStringLiteral("5 %1 1").arg(f);
  }
  if (!counters.isEmpty()) QVERIFY(writeTextFile(kaitou + QStringLiteral("YKNo_242.dat"), counters));
  // The counters are read before the window opens, so the page opens already knowing which fields
  // were answered.
  fx.program->problems.ReadCounters();
  fx.program->openMainWindow();
  QVERIFY(QTest::qWaitForWindowExposed(fx.main()));
  QTest::qWait(50);
  for (int f = 0; f < 8; ++f) QCOMPARE(fx.page()->markShown(f), right.contains(f));
  auto* area = fx.main()->findChild<QScrollArea*>(QStringLiteral("pageArea"));
  const int current = fx.editor().currentField();
  // The rows list fields from 0 upwards, so the first without an answer is right.size(). "all but
  // the last" gives field 7 and "none" gives 0; when all eight are right the page opens on field
  // 0.
  QCOMPARE(current, right.size() == 8 ? 0 : static_cast<int>(right.size()));
  // The current field is in sight; the page stands at its top unless that
  // field needs it scrolled.
  FieldSurface* field = fx.page()->field(current);
  const QRect shown(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
  QVERIFY2(area->viewport()->rect().contains(shown), qPrintable(QStringLiteral("field %1").arg(current)));
  // True when the field's bottom edge, in page coordinates, is within the viewport's height, so
  // the page can show the field without scrolling.
  const bool fitsUnscrolled = field->mapTo(fx.page(), QPoint(0, field->height())).y() <= area->viewport()->height();
  if (fitsUnscrolled) QCOMPARE(area->verticalScrollBar()->value(), 0);
}

void TestWindows::allCorrectWindowNamesAGuideThatIsThere() {
  // The file the window sends the student to is installed with the program.
  AllCorrectDialog w;
  QString named;
  // Takes the text between 「 and 」 on the labels; if several labels have one, the last one found
  // wins.
  for (QLabel* label : w.findChildren<QLabel*>()) {
    const int open = label->text().indexOf(u'「');
    if (open >= 0) named = label->text().mid(open + 1, label->text().indexOf(u'」') - open - 1);
  }
  QCOMPARE(named, QStringLiteral("教材のご案内.txt"));
  // The guide is looked for in the content folder given by KWO_CONTENT_DIR when the program is
  // built.
  QFile guide(QStringLiteral(KWO_CONTENT_DIR "/") + named);
  QVERIFY(guide.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(guide.readAll());
  // Where the explanations are and how a teacher adds one.
  for (const char* part : {"Kwofile", "CDROM/KWOFILE", "KwoData2.dat", "--check-content"})
    QVERIFY2(text.contains(QString::fromLatin1(part)), part);
}

// QTEST_MAIN defines main, which makes the application object and runs every private slot. The two
// definitions after it still belong to the class.
QTEST_MAIN(TestWindows)
void TestWindows::enterAnswersTheDefaultButton_data() {
  // With YesNoDefaultNo, both Enter and Escape answer No; with YesNo, Enter answers Yes.
  QTest::addColumn<int>("buttons");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("answer");
  // Questions that destroy the answers ("初期化", "全消し") keep them on Enter.
  QTest::newRow("destructive, Enter") << int(MsgButtons::YesNoDefaultNo) << int(Qt::Key_Return) << int(MsgAnswer::No);
  QTest::newRow("destructive, Esc") << int(MsgButtons::YesNoDefaultNo) << int(Qt::Key_Escape) << int(MsgAnswer::No);
  QTest::newRow("ordinary, Enter") << int(MsgButtons::YesNo) << int(Qt::Key_Return) << int(MsgAnswer::Yes);
}

void TestWindows::enterAnswersTheDefaultButton() {
  QFETCH(int, buttons);
  QFETCH(int, key);
  QtMessageService messages;
  bool pressed = false;
  // show() below blocks in the message box's own event loop. The timer fires inside that loop,
  // finds the modal box and sends it the key, and `pressed` records that it got there.
  QTimer::singleShot(100, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      QTest::keyClick(w, Qt::Key(key));
      pressed = true;
    }
  });
  // The call goes through the MessageService interface, so the answer is the one callers of that
  // interface receive.
  const MsgAnswer answer = static_cast<MessageService&>(messages).show(QStringLiteral("消してもよろしいですか？"),
                                                                       MsgButtons(buttons), MsgIcon::Warning);
  QVERIFY(pressed);
  QTEST(int(answer), "answer");
}

#include "tst_windows.moc"
