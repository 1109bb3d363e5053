// The main window as a screen reader sees it (through the accessible
// interfaces, on the offscreen platform), and its keyboard: F1 opens the
// current question's explanation, F10 the menu bar.
#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app/program.h"
#include "explain/ui/explanationviewer.h"
#include "explain/ui/explanationviewers.h"
#include "explain/ui/itemlistwindow.h"
#include "explain/ui/itemsearchdialog.h"
#include "explain/ui/linkviewer.h"
#include "explain/ui/richtextview.h"
#include "mainwindow/ui/aboutdialog.h"
#include "mainwindow/ui/mainwindow.h"
#include "platform/textfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/qtservices.h"
#include "platform/ui/widgets.h"
#include "problems/ui/allcorrectdialog.h"
#include "problems/ui/problempage.h"
#include "startup/ui/studentnumberdialog.h"
#include "tests/windowfixture.h"

namespace {
// Every interface below `root`, the root included (menus with their items).
void walk(QAccessibleInterface* root, QList<QAccessibleInterface*>* out) {
  // Depth-first, parent before children. The contains check keeps an interface reached twice from
  // being listed twice, and it also stops a cycle from recursing without end.
  if (!root || out->contains(root)) return;
  out->append(root);
  for (int i = 0; i < root->childCount(); ++i) walk(root->child(i), out);
}

// Roles that a student acts on, which a screen reader must name.
bool isControl(QAccessible::Role role) {
  // Only these roles are checked for names; text, windows, panes and indicators fall under default
  // and are never reported.
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ScrollBar:
    case QAccessible::MenuItem:
    case QAccessible::EditableText:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown: return true;
    default: return false;
  }
}

// Gives the class name and the object name for a failure message, or "?" and an empty name when
// the interface has no QObject behind it.
QString describe(QAccessibleInterface* iface) {
  QObject* o = iface->object();
  return QStringLiteral("%1 '%2' (role %3)")
      .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?"), o ? o->objectName() : QString())
      .arg(iface->role());
}

// Types −3/2x+3 into the current field with the keypad.
void typeMinusThreeHalvesXPlusThree(MainWindow* m) {
  // The nine clicks run in this order, and Command28 is pressed twice.
  for (const char* name : {"Command22", "Command40", "Command27", "Command41", "Command28", "Command39", "Command16",
                           "Command21", "Command28"})
    button(m, QString::fromLatin1(name))->click();
}
}  // namespace

// Each test builds its own WindowFixture, so no window or typed answer carries over from one test
// to the next.
class TestAccessibility : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void everyControlIsNamed();
  void blankKeysAndRoomAreNotExposed();
  void keysWithSignsSayWords_data();
  void keysWithSignsSayWords();
  void answerFieldReadsItsAnswer();
  void litPositionIsDescribed();
  void f1OpensTheCurrentQuestionsExplanation_data();
  void f1OpensTheCurrentQuestionsExplanation();
  void explanationByKeyboardAndScreenReader();
  void f10OpensTheMenuBar();
  void messagesAreRead();
  void searchAndListForScreenReaders();
  void linkWordsAreLinks();
  void keyboardFocusPlainlyShown();
};

void TestAccessibility::initTestCase() {
  // Set once, before any window is built, so every test draws with the same style and font
  // substitutions.
  QApplication::setStyle(QStringLiteral("Fusion"));
  ui::installFontSubstitutions();
}

// The controls below `window` that a screen reader could not name.
QStringList unnamedControls(QWidget* window) {
  QList<QAccessibleInterface*> all;
  walk(QAccessible::queryAccessibleInterface(window), &all);
  QStringList unnamed;
  for (QAccessibleInterface* iface : all) {
    const QAccessible::State st = iface->state();
    // Disabled controls are skipped, because a screen reader does not offer them.
    if (!isControl(iface->role()) || st.disabled) continue;
    // A menu's items are read when it opens, so they count while it is shut.
    if (st.invisible && iface->role() != QAccessible::MenuItem) continue;
    // Trimmed first, so a name made only of spaces also counts as unnamed.
    if (iface->text(QAccessible::Name).trimmed().isEmpty()) unnamed << describe(iface);
  }
  return unnamed;
}

void TestAccessibility::everyControlIsNamed() {
  WindowFixture fx;
  QStringList unnamed = unnamedControls(fx.main());
  QList<QAccessibleInterface*> all;
  walk(QAccessible::queryAccessibleInterface(fx.main()), &all);
  // Exactly ProblemPage::kFields editable-text interfaces: each answer field is exposed once, and
  // nothing else in the main window is editable.
  QCOMPARE(std::count_if(all.begin(), all.end(),
                         [](QAccessibleInterface* i) { return i->role() == QAccessible::EditableText; }),
           ProblemPage::kFields);
  // The windows around it: the student number window and the version window.
  StudentNumberDialog ask(fx.messages, fx.end);
  ask.show();
  AboutDialog about;
  about.show();
  // Only the version window is waited for; the student number window is checked once show() has
  // returned.
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  unnamed << unnamedControls(&ask) << unnamedControls(&about);
  // On failure the message lists each unnamed control on its own line, built by describe.
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
}

void TestAccessibility::blankKeysAndRoomAreNotExposed() {
  WindowFixture fx;
  QList<QAccessibleInterface*> all;
  walk(QAccessible::queryAccessibleInterface(fx.main()), &all);
  QSet<QObject*> exposed;
  for (QAccessibleInterface* iface : all) exposed.insert(iface->object());
  for (const char* name :
       {"Command1", "Command2", "Command3", "Command4", "Command65", "Command60", "Command62", "Command63"}) {
    QPushButton* b = button(fx.main(), QString::fromLatin1(name));
    QVERIFY(b);
    QVERIFY2(!exposed.contains(b), name);
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
  }
  // A key of the same keypad is still exposed, so the eight above are left out one by one and not
  // as a group.
  QVERIFY(exposed.contains(button(fx.main(), QStringLiteral("Command61"))));  // the comma key is there

  // The menu bar holds its five titles and nothing between them.
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(fx.main()->menuBar());
  QStringList titles;
  // The titles are read through the accessible children of the bar, as a screen reader lists them.
  for (int i = 0; i < bar->childCount(); ++i) titles << bar->child(i)->text(QAccessible::Name);
  QCOMPARE(titles, QStringList({QStringLiteral("目　次"), QStringLiteral("表示"), QStringLiteral("印刷"),
                                QStringLiteral("検索"), QStringLiteral("バージョン情報")}));
  // The room between titles stays on screen, as wide as an empty title
  // between them would make it.
  QMenuBar* menuBar = fx.main()->menuBar();
  QCOMPARE(menuBar->actions().size(), 5);
  // A reference bar with the same font and size holds an empty title between the first two. The
  // real bar's second title (index 1) must start where the reference bar's third title (index 2)
  // starts, so the gap is exactly one empty title wide.
  QMenuBar withEmptyTitle;
  withEmptyTitle.setFont(menuBar->font());
  for (const char* title : {"目　次", "", "表示"}) withEmptyTitle.addMenu(QString::fromUtf8(title));
  withEmptyTitle.resize(menuBar->size());
  withEmptyTitle.show();
  QVERIFY(QTest::qWaitForWindowExposed(&withEmptyTitle));
  QCOMPARE(menuBar->actionGeometry(menuBar->actions()[1]).left(),
           withEmptyTitle.actionGeometry(withEmptyTitle.actions()[2]).left());
}

void TestAccessibility::keysWithSignsSayWords_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("spoken");
  // Each row pairs an object name with the accessible name a screen reader must speak for that
  // key.
  const char* keys[][2] = {{"Command42", "指数"},     {"Command61", "カンマ"},         {"Command23", "かける"},
                           {"Command24", "わる"},     {"Command44", "プラスマイナス"}, {"Command51", "パイ"},
                           {"Command22", "マイナス"}, {"Command50", "小なりイコール"}, {"Command35", "小数点"},
                           {"Command54", "左へ移動"}, {"Command53", "上へ移動"},       {"Command16", "x"},
                           {"Command43", "書き込み"}};
  // The row takes the button's object name as its label, so a failing key is named in the output.
  for (auto& k : keys) QTest::newRow(k[0]) << QString::fromLatin1(k[0]) << QString::fromUtf8(k[1]);
}

void TestAccessibility::keysWithSignsSayWords() {
  QFETCH(QString, name);
  QFETCH(QString, spoken);
  WindowFixture fx;
  // Null if no button has that name, which the QVERIFY below reports.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button(fx.main(), name));
  QVERIFY(iface);
  QCOMPARE(iface->role(), QAccessible::PushButton);
  QCOMPARE(iface->text(QAccessible::Name), spoken);
}

void TestAccessibility::answerFieldReadsItsAnswer() {
  WindowFixture fx;
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(fx.page()->field(0));
  QVERIFY(field);
  QCOMPARE(field->role(), QAccessible::EditableText);
  QVERIFY(field->state().editable);
  // The name is the question's label, written in full-width characters, and it differs from field
  // to field.
  QCOMPARE(field->text(QAccessible::Name), QStringLiteral("（１） 直線ＣＰの式 ｙ＝"));
  // The value is empty before anything is typed.
  QCOMPARE(field->text(QAccessible::Value), QString());
  QCOMPARE(QAccessible::queryAccessibleInterface(fx.page()->field(1))->text(QAccessible::Name),
           QStringLiteral("（２） ｍ＝"));

  typeMinusThreeHalvesXPlusThree(fx.main());
  // The field stores its own internal form, while the accessible value below is the spoken reading
  // of that same answer.
  QCOMPARE(fx.content(0), QStringLiteral("-2b3nx+3"));
  const QString reading = QStringLiteral("マイナス 2分の3 x たす 3");
  QCOMPARE(field->text(QAccessible::Value), reading);
  QVERIFY(field->textInterface());
  QCOMPARE(field->textInterface()->text(0, field->textInterface()->characterCount()), reading);
  // No description yet, because nothing has been written or marked.
  QCOMPARE(field->text(QAccessible::Description), QString());

  // Written and marked correct: what marking said is the description, and
  // stands under the field.
  button(fx.main(), QStringLiteral("Command43"))->click();
  QVERIFY(fx.page()->markShown(0));
  QCOMPARE(field->text(QAccessible::Description), QStringLiteral("正解です。"));
  QVERIFY(fx.page()->feedback(0)->isVisible());
  QCOMPARE(fx.page()->feedback(0)->text(), QStringLiteral("正解です。"));

  // The words stay until the answer changes.
  fx.page()->chooseField(0);
  QCOMPARE(fx.page()->feedback(0)->text(), QStringLiteral("正解です。"));
  QTest::keyClick(fx.page()->field(0), Qt::Key_Backspace);
  QCOMPARE(fx.content(0), QStringLiteral("-2b3nx+"));
  QVERIFY(!fx.page()->feedback(0)->isVisible());
  // The spoken words are gone, but the description still reports the mark, which stays until the
  // answer is written again.
  QCOMPARE(field->text(QAccessible::Description), QStringLiteral("正解"));  // the ○ stands until written again
}

void TestAccessibility::litPositionIsDescribed() {
  WindowFixture fx;
  // Reads a keypad button's accessible description, looked up by its object name.
  auto description = [&](const char* name) {
    return QAccessible::queryAccessibleInterface(button(fx.main(), QString::fromLatin1(name)))
        ->text(QAccessible::Description);
  };
  button(fx.main(), QStringLiteral("Command22"))->click();  // "-", then the denominator
  button(fx.main(), QStringLiteral("Command40"))->click();
  // QTRY_COMPARE, because the colour may change only after the event loop has run.
  QTRY_COMPARE(ui::background(button(fx.main(), QStringLiteral("Command40"))), rgb::kLightYellow);
  QVERIFY(description("Command40").endsWith(QStringLiteral("選択中")));
  QVERIFY(!description("Command39").contains(QStringLiteral("選択中")));
  // The unlit key's description is compared in full, so no lit suffix can slip into it.
  QCOMPARE(description("Command39"), QStringLiteral("普通 （分数でない） 位置の　数値・文字　入力を行います。"));
}

void TestAccessibility::f1OpensTheCurrentQuestionsExplanation_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("document");
  // Each row names the field to focus and the explanation file F1 must request; fields 0, 1, 3 and
  // 7 give questions (1) to (4).
  QTest::newRow("field 0, question (1)") << 0 << "F242_5_1.rtf";
  QTest::newRow("field 1, question (2)") << 1 << "F242_5_2.rtf";
  QTest::newRow("field 3, question (3)") << 3 << "F242_5_3.rtf";
  QTest::newRow("field 7, question (4)") << 7 << "F242_5_4.rtf";
}

void TestAccessibility::f1OpensTheCurrentQuestionsExplanation() {
  QFETCH(int, field);
  QFETCH(QString, document);
  WindowFixture fx;
  // The explanation index is loaded first, so that F1 has a document to look up.
  fx.program->index.LoadExplanationIndex(fx.program->storage.programFolder(), fx.messages);
  // F1 is sent to the focused field, so the window must be active and the field must hold focus
  // before the key is pressed.
  fx.main()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(fx.main()));
  fx.page()->chooseField(field);
  QWidget* f = fx.page()->field(field);
  QTRY_VERIFY(f->hasFocus());
  QTest::keyClick(f, Qt::Key_F1);
  QCOMPARE(fx.program->viewers().RequestedDocument, document);
  QVERIFY(fx.program->viewers().mainViewer());
  QTRY_VERIFY(fx.program->viewers().mainViewer()->isVisible());
  // The key opened the explanation without leaving a character in the answer.
  QCOMPARE(fx.content(field), QString());  // the key typed nothing
  // The same from the menu "検索".
  QAction* item = menuItem(fx.main(), QStringLiteral("setsumei"));
  QVERIFY(item);
  QCOMPARE(item->text(), QStringLiteral("この問題の説明"));
  QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F1));
  QVERIFY(fx.main()->findChild<QMenu*>(QStringLiteral("kensaku1"))->actions().contains(item));
}

// Question (1)'s explanation without the mouse, as a screen reader finds
// it: F1 opens it, Tab marks the first link word and Enter follows it, Esc
// goes back one window at a time.
void TestAccessibility::explanationByKeyboardAndScreenReader() {
  WindowFixture fx;
  fx.program->index.LoadExplanationIndex(fx.program->storage.programFolder(), fx.messages);
  fx.main()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(fx.main()));
  fx.page()->chooseField(0);
  QTRY_VERIFY(fx.page()->field(0)->hasFocus());
  // Sends each key to whatever holds focus at that moment, so the steps follow focus from window
  // to window as a keyboard user would.
  auto press = [](Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
  };
  // A viewer passes when it is a Window titled "説明" (spaces trimmed) and has no unnamed control.
  auto readable = [](QWidget* window) {
    QAccessibleInterface* w = QAccessible::queryAccessibleInterface(window);
    QCOMPARE(w->role(), QAccessible::Window);
    QCOMPARE(w->text(QAccessible::Name).trimmed(), QStringLiteral("説明"));
    const QStringList unnamed = unnamedControls(window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
  };
  ExplanationViewers& v = fx.program->viewers();
  press(Qt::Key_F1);
  // Activation happens later in the event loop, so the check is retried until it holds.
  QTRY_VERIFY(v.mainViewer() && v.mainViewer()->isActiveWindow());
  readable(v.mainViewer());
  press(Qt::Key_Tab);
  QWidget* view = v.mainViewer()->view();
  QTRY_COMPARE(QApplication::focusWidget(), view);
  // Tab moves focus into the text and selects the first link word, which is what Enter follows
  // next.
  QVERIFY(v.mainViewer()->view()->textCursor().hasSelection());  // the first link word, marked
  press(Qt::Key_Return);
  QTRY_VERIFY(v.baseViewer() && v.baseViewer()->isActiveWindow());
  readable(v.baseViewer());
  // The first Esc closes only the second viewer; baseViewer() becomes null, and focus goes back to
  // the first viewer before the second Esc.
  press(Qt::Key_Escape);
  QTRY_VERIFY(!v.baseViewer());
  QTRY_VERIFY(v.mainViewer()->isActiveWindow());
  press(Qt::Key_Escape);
  QTRY_VERIFY(!v.mainViewer());
}

void TestAccessibility::f10OpensTheMenuBar() {
  WindowFixture fx;
  fx.main()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(fx.main()));
  fx.page()->chooseField(0);
  QTRY_VERIFY(fx.page()->field(0)->hasFocus());
  QMenuBar* bar = fx.main()->menuBar();
  // F10 is pressed on the answer field, and it must open the menu bar rather than type anything.
  QTest::keyClick(fx.page()->field(0), Qt::Key_F10);
  QTRY_VERIFY(bar->activeAction());
  QCOMPARE(bar->activeAction()->text(), QStringLiteral("目　次"));
  QCOMPARE(fx.content(0), QString());
  // The arrows go from title to title, with nothing between them.
  QWidget* open = QApplication::activePopupWidget();
  QVERIFY(open);
  QTest::keyClick(open, Qt::Key_Right);
  QTRY_COMPARE(bar->activeAction()->text(), QStringLiteral("表示"));
  // Closes the open menu before the fixture is destroyed.
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

void TestAccessibility::messagesAreRead() {
  // A message box says its text; the all-correct window its congratulation.
  QtMessageService messages;
  QString said;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll.stop();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(box);
    // The box's name is its window title and its description is its text, joined by "|" for a
    // single comparison.
    said = window->text(QAccessible::Name) + u'|' + window->text(QAccessible::Description);
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(10);
  messages.show(QStringLiteral("DKファイルがありません。"), MsgButtons::Ok, MsgIcon::Warning, {});
  QCOMPARE(said, QStringLiteral("１次関数　問題|DKファイルがありません。"));

  QList<QAccessibleInterface*> all;
  AllCorrectDialog msg;
  msg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&msg));
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&msg);
  QCOMPARE(window->role(), QAccessible::Dialog);
  QCOMPARE(window->text(QAccessible::Name).trimmed(), QStringLiteral("全問正解"));
  QCOMPARE(window->text(QAccessible::Description), QStringLiteral("全問正解です！ おめでとう。"));
  walk(window, &all);
  QStringList names;
  for (QAccessibleInterface* iface : all) names << iface->text(QAccessible::Name);
  // The OK button is searched for by name anywhere under the dialog, with every name printed on
  // failure.
  QVERIFY2(names.contains(QStringLiteral("OK")), qPrintable(names.join(u'|')));
}

void TestAccessibility::searchAndListForScreenReaders() {
  WindowFixture fx;
  fx.program->index.LoadExplanationIndex(fx.program->storage.programFolder(), fx.messages);
  // The list must be shown and its search button clicked before search() returns the dialog that
  // is checked below.
  fx.program->showItemList();
  ItemListWindow* list = fx.program->itemList();
  list->searchButton()->click();
  ItemSearchDialog* k = list->search();
  QVERIFY(QTest::qWaitForWindowExposed(k));
  // The list and the text box are named; nothing else goes unnamed.
  QCOMPARE(QAccessible::queryAccessibleInterface(list->list())->text(QAccessible::Name), QStringLiteral("項目リスト"));
  QCOMPARE(QAccessible::queryAccessibleInterface(k->text())->text(QAccessible::Name), QStringLiteral("検索文字"));
  QStringList unnamed = unnamedControls(list) + unnamedControls(k);
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
  // The lamps are indicators whose lit state a screen reader reads, and
  // hears change.
  QAccessibleInterface* hit = QAccessible::queryAccessibleInterface(button(k, QStringLiteral("Command6_0")));
  QAccessibleInterface* none = QAccessible::queryAccessibleInterface(button(k, QStringLiteral("Command6_1")));
  QCOMPARE(hit->role(), QAccessible::Indicator);
  QCOMPARE(none->role(), QAccessible::Indicator);
  QCOMPARE(hit->text(QAccessible::Name), QStringLiteral("ヒット"));
  QCOMPARE(none->text(QAccessible::Name), QStringLiteral("なし（終了）"));
  auto lit = [](QAccessibleInterface* lamp) {
    return std::make_pair(bool(lamp->state().checked), lamp->text(QAccessible::Description));
  };
  // A lamp is lit when it is checked and its description says "点灯"; it is dark when it is
  // unchecked and says "消灯".
  const auto on = std::make_pair(true, QStringLiteral("点灯")), off = std::make_pair(false, QStringLiteral("消灯"));
  QCOMPARE(lit(hit), off);
  QCOMPARE(lit(none), off);
  // A search for "傾き" is expected to find a hit, and a search for a word the test expects to find
  // nowhere is expected to light only the second lamp.
  k->text()->setText(QStringLiteral("傾き"));
  k->searchFromTop();
  QCOMPARE(lit(hit), on);
  QCOMPARE(lit(none), off);
  k->text()->setText(QStringLiteral("ない言葉"));
  k->searchFromTop();
  QCOMPARE(lit(hit), off);
  QCOMPARE(lit(none), on);
}

void TestAccessibility::linkWordsAreLinks() {
  WindowFixture fx;
  Storage& s = fx.program->storage;
  const QString folder = s.programFolder() + QStringLiteral("/Kwofile/");
  // Only "alpha" and "beta" are set in colour 1, and they are exactly the two names the test
  // expects as links.
  writeTextFile(folder + QStringLiteral("keys.rtf"),
                {QStringLiteral("{\\rtf1{\\colortbl;\\red128\\green0\\blue0;}see \\cf1 alpha\\cf0  and "
                                "\\cf1 beta\\cf0  here.}")});
  for (const QString& name : {QStringLiteral("alpha"), QStringLiteral("beta")})
    writeTextFile(folder + name + QStringLiteral(".rtf"), {QStringLiteral("{\\rtf1 %1 page}").arg(name)});
  QString index;
  readTextFile(s.programFolder() + QStringLiteral("/data/KwoData2.dat"), &index);
  // The index is the one on disk plus three lines, each mapping one of the new files to itself, so
  // each link word leads to a page.
  fx.program->index.loadFromText(index + QStringLiteral("\"keys.rtf\",\"keys.rtf\"\r\n\"alpha.rtf\",\"alpha.rtf\"\r\n"
                                                        "\"beta.rtf\",\"beta.rtf\"\r\n"));
  ExplanationViewers& v = fx.program->viewers();
  v.RequestedDocument = QStringLiteral("keys.rtf");
  v.ShowExplanation();
  QVERIFY(QTest::qWaitForWindowExposed(v.mainViewer()));
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(v.mainViewer()->view());
  QVERIFY(view->textInterface());
  QCOMPARE(view->textInterface()->text(0, 3), QStringLiteral("see"));
  QList<QAccessibleInterface*> links;
  // Links are collected only from the view's direct children.
  for (int i = 0; i < view->childCount(); ++i)
    if (view->child(i)->role() == QAccessible::Link) links << view->child(i);
  QStringList names;
  for (QAccessibleInterface* l : links) {
    names << l->text(QAccessible::Name);
    // Each link must point back to the view as its parent and round-trip through indexOfChild,
    // with a non-empty rectangle, so a screen reader can place it on screen.
    QCOMPARE(l->parent(), view);
    QCOMPARE(view->child(view->indexOfChild(l)), l);
    QVERIFY(!l->rect().isEmpty());
  }
  QCOMPARE(names, QStringList({QStringLiteral("alpha"), QStringLiteral("beta")}));
  // A screen reader's press on a link follows it.
  QVERIFY(links[1]->actionInterface());
  // The press on "beta" must open the second viewer on beta.rtf, whose text is "beta page".
  links[1]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QTRY_VERIFY(v.baseViewer() && v.baseViewer()->isVisible());
  QCOMPARE(v.baseViewer()->view()->document()->toPlainText().trimmed(), QStringLiteral("beta page"));
}

void TestAccessibility::keyboardFocusPlainlyShown() {
  // A button the keyboard is on wears a dark frame inside its edge, in the
  // viewers and in the list and search windows alike.
  WindowFixture fx;
  fx.program->index.LoadExplanationIndex(fx.program->storage.programFolder(), fx.messages);
  fx.program->showItemList();
  fx.program->itemList()->searchButton()->click();
  ExplanationViewers& v = fx.program->viewers();
  v.RequestedDocument = QStringLiteral("F242_5_1.rtf");
  v.ShowExplanation();
  // The buttons checked are the list's search button, the search dialog's Command2 and the main
  // viewer's Command2.
  QList<QPushButton*> buttons{fx.program->itemList()->searchButton(),
                              button(fx.program->itemList()->search(), QStringLiteral("Command2")),
                              v.mainViewer()->findChild<QPushButton*>(QStringLiteral("Command2"))};
  for (QPushButton* b : buttons) {
    QWidget* window = b->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Samples the pixel 3 units in from the left edge at mid-height, scaled by the device pixel
    // ratio: at ratio 2 on a button 30 high, the point is (6, 30). It counts as dark only when all
    // three channels are below 64.
    auto darkAtEdge = [b] {
      const QImage image = b->grab().toImage();
      const double ratio = image.devicePixelRatio();
      const QColor c = image.pixelColor(QPoint(3, b->height() / 2) * ratio);
      return c.red() < 64 && c.green() < 64 && c.blue() < 64;
    };
    // Without focus the edge must not be dark; after focus given with a Tab reason, as the
    // keyboard gives it, it must be.
    b->clearFocus();
    QVERIFY2(!darkAtEdge(), qPrintable(b->objectName()));
    b->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(b->hasFocus());
    QVERIFY2(darkAtEdge(), qPrintable(b->objectName()));
  }
}

// QTEST_MAIN builds the QApplication that the widgets and the accessible interfaces need.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
