// The explanation viewers, the item list and search, and printing, on the
// offscreen platform with the bundled documents.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>

#include "explain/linkword.h"
#include "explain/messages.h"
#include "explain/ui/explanationviewers.h"
#include "explain/ui/itemlistwindow.h"
#include "explain/ui/itemsearchdialog.h"
#include "platform/rtf/rtfpictures.h"
#include "platform/textfile.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"
#include "platform/ui/widgets.h"
#include "tests/windowfixture.h"

namespace {
// The caret just after the first occurrence of a word in a view.
int afterWord(RichTextView* view, const QString& word) {
  // The offset is in the document's plain text. When the word is absent the result is -1;
  // otherwise it is the position just past the word's last character. For "see alpha", "alpha"
  // starts at 4, so the result is 4 + 5 = 9.
  const int at = view->document()->toPlainText().indexOf(word);
  return at < 0 ? -1 : at + word.size();
}

// Moves the view's caret to the position first, because buttonReleased reads where the caret is.
// It then reports a mouse release there; inMain says whether the view belongs to the main viewer
// or to a link viewer.
void clickAt(ExplanationViewers& v, RichTextView* view, int position, bool inMain) {
  QTextCursor c = view->textCursor();
  c.setPosition(position);
  view->setTextCursor(c);
  v.buttonReleased(view, inMain);
}

// Reads the bundled index and asks the main viewer for a document.
ExplanationViewers& openExplanation(WindowFixture& fx, const QString& key) {
  // The index is loaded before the request so the viewer can look the key up in it.
  fx.program->index.LoadExplanationIndex(fx.program->storage.programFolder(), fx.messages);
  ExplanationViewers& v = fx.program->viewers();
  // ShowExplanation reads RequestedDocument, so the key must be set before the call.
  v.RequestedDocument = key;
  v.ShowExplanation();
  return v;
}

// A document's title here is the text of its first block, which is the first paragraph the view
// shows.
QString title(RichTextView* view) { return view->document()->begin().text(); }

// Runs pdftotext with -layout, writing to standard output ("-"), and waits up to 20 seconds. If
// the tool fails or runs out of time, the result is whatever it printed, possibly nothing.
QString pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Opens a window for the keyboard tests, active and with its first focus:
// "main" and "link" a viewer showing a document whose two link words,
// "alpha" and "beta", lead to documents of their own; "list" the item list
// and "search" the search window over it.
void openForKeys(WindowFixture& fx, const QString& window) {
  // The documents are written into the program folder's Kwofile folder, next to the bundled ones.
  Storage& s = fx.program->storage;
  const QString folder = s.programFolder() + QStringLiteral("/Kwofile/");
  // Colour 1 of the colour table (red 128) marks "alpha" and "beta" as link words. Every other run
  // keeps colour 0.
  writeTextFile(folder + QStringLiteral("keys.rtf"),
                {QStringLiteral("{\\rtf1{\\colortbl;\\red128\\green0\\blue0;}see \\cf1 alpha\\cf0  and "
                                "\\cf1 beta\\cf0  here.}")});
  // Each linked document's only text is "alpha page" or "beta page". That text is the title
  // shownWindows reports for it.
  for (const QString& name : {QStringLiteral("alpha"), QStringLiteral("beta")})
    writeTextFile(folder + name + QStringLiteral(".rtf"), {QStringLiteral("{\\rtf1 %1 page}").arg(name)});
  QString index;
  // The bundled index text is read and the three new lines are added to it. The bundled items
  // therefore stay in the item list next to keys, alpha and beta.
  readTextFile(s.programFolder() + QStringLiteral("/data/KwoData2.dat"), &index);
  fx.program->index.loadFromText(index + QStringLiteral("\"keys.rtf\",\"keys.rtf\"\r\n\"alpha.rtf\",\"alpha.rtf\"\r\n"
                                                        "\"beta.rtf\",\"beta.rtf\"\r\n"));
  ExplanationViewers& v = fx.program->viewers();
  QWidget* active = nullptr;
  // "main" goes through the request path. "link" opens the keys document straight into a link
  // viewer, so no main viewer exists. "list" and "search" open the item list, and "search" then
  // clicks its search button.
  if (window == QStringLiteral("main")) {
    v.RequestedDocument = QStringLiteral("keys.rtf");
    v.ShowExplanation();
    active = v.mainViewer();
  } else if (window == QStringLiteral("link")) {
    v.followFromMain(folder + QStringLiteral("keys.rtf"));
    active = v.baseViewer();
  } else {
    fx.program->showItemList();
    active = fx.program->itemList();
    if (window == QStringLiteral("search")) {
      fx.program->itemList()->searchButton()->click();
      active = fx.program->itemList()->search();
    }
  }
  // pressKeys sends each key to QApplication::focusWidget(). Without an active window there may be
  // no focus widget to send to.
  QVERIFY(QTest::qWaitForWindowActive(active));
}

// Sends keys, one after another, to whatever has the keyboard: "Tab",
// "Backtab", "Return", "Escape", "ReturnReleased" (only the release of
// an Enter pressed before the window had the keyboard), or "=text" typed.
void pressKeys(const QString& keys) {
  // Keys are split on spaces and empty pieces are dropped. Text typed with "=" can therefore hold
  // no space.
  for (const QString& key : keys.split(u' ', Qt::SkipEmptyParts)) {
    QWidget* target = QApplication::focusWidget();
    // The key's name becomes the failure message, so a run that loses the keyboard says which key
    // found no target.
    QVERIFY2(target, qPrintable(key));
    // "=bet" types "b", "e", "t" one key at a time into the focused control.
    if (key.startsWith(u'='))
      QTest::keyClicks(target, key.mid(1));
    else if (key == QStringLiteral("Tab"))
      QTest::keyClick(target, Qt::Key_Tab);
    else if (key == QStringLiteral("Backtab"))
      QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
    else if (key == QStringLiteral("Return"))
      QTest::keyClick(target, Qt::Key_Return);
    else if (key == QStringLiteral("ReturnReleased"))  // the press went elsewhere
      QTest::keyRelease(target, Qt::Key_Return);
    else if (key == QStringLiteral("Escape"))
      QTest::keyClick(target, Qt::Key_Escape);
    // The pause lets a window opened or closed by this key take or give up activation before the
    // next key is sent. Without it, the next key could go to the window that was focused before.
    QTest::qWait(10);  // windows opened or closed hand the activation on
  }
}

// Where the keyboard is: a document view by the link word it marks, any
// other control by its object name.
QString focusStop() {
  // When a view has the keyboard, its selected text names the link word it marks, for example
  // "alpha". A view with nothing selected gives "(view)". No focus at all gives "(none)".
  QWidget* w = QApplication::focusWidget();
  if (auto* view = qobject_cast<RichTextView*>(w))
    return view->textCursor().hasSelection() ? view->textCursor().selectedText() : QStringLiteral("(view)");
  return w ? w->objectName() : QStringLiteral("(none)");
}

// The explanation windows on the screen: the main viewer's document, the
// link viewers' from the bottom of the stack up, the list and the search.
QString shownWindows(ExplanationViewers& v) {
  // A window counts as shown only if some visible top-level widget carries the object name. A
  // hidden or deleted window gives "-".
  auto shown = [](const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == name && w->isVisible()) return QStringLiteral("shown");
    return QStringLiteral("-");
  };
  QStringList links;
  // The base link viewer comes first, then LinkedViewers in their order. Null or hidden entries
  // are skipped.
  if (v.baseViewer() && v.baseViewer()->isVisible()) links << title(v.baseViewer()->view());
  for (const auto& w : v.LinkedViewers)
    if (w && w->isVisible()) links << title(w->view());
  // Example: after "Tab Return" in the main viewer the result is "main:see alpha and beta here.
  // links:alpha page list:- search:-". Several link viewers join with "/", as in "links:see alpha
  // and beta here./beta page".
  return QStringLiteral("main:%1 links:%2 list:%3 search:%4")
      .arg(v.mainViewer() && v.mainViewer()->isVisible() ? title(v.mainViewer()->view()) : QStringLiteral("-"),
           links.isEmpty() ? QStringLiteral("-") : links.join(u'/'), shown(QStringLiteral("KenSa")),
           shown(QStringLiteral("Kensa2")));
}

// The PDF-reading tests need pdftotext on the search path, and they skip when it is absent.
bool havePoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }
// The item list holding only these items (each a small document), and the
// search window opened over it.
ItemSearchDialog* openSearchOver(WindowFixture& fx, std::initializer_list<const char*> names) {
  // Both document folders are emptied, so only the named items remain. The index is built from
  // these names alone, without the bundled one.
  Storage& s = fx.program->storage;
  QDir(s.programFolder() + QStringLiteral("/Kwofile")).removeRecursively();
  QDir(s.programFolder() + QStringLiteral("/CDROM/KWOFILE")).removeRecursively();
  QDir().mkpath(s.programFolder() + QStringLiteral("/Kwofile"));
  QString index;
  for (const char* name : names) {
    const QString n = QString::fromUtf8(name);
    // Each document's text is its own name. For "apple", the file is apple.rtf holding "apple".
    writeTextFile(s.programFolder() + QStringLiteral("/Kwofile/") + n + QStringLiteral(".rtf"),
                  {QStringLiteral("{\\rtf1 ") + n + u'}'});
    // One quoted pair per line, ended by CR LF. For "apple" the line is "apple.rtf","apple.rtf".
    index += QStringLiteral("\"%1.rtf\",\"%1.rtf\"\r\n").arg(n);
  }
  fx.program->index.loadFromText(index);
  fx.program->showItemList();
  // Calling released() emits the button's signal directly: the list reacts without a press ever
  // arriving.
  fx.program->itemList()->searchButton()->released();
  return fx.program->itemList()->search();
}
}  // namespace

// Each private slot is a Qt Test case. A slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestExplainWindows : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void questionAreaOpensAndAsksAgain();
  void linksStackAndGoBack();
  void chainLimit();
  void missingDocumentOpensNothing();
  void linkPointer();
  void itemListFromBothFolders();
  void search();
  void searchFollowsTheShownOrder_data();
  void searchFollowsTheShownOrder();
  void enterPressesTheFocusedButton();
  void searchLampsShowTheState();
  void windowsPlacedByTheirFrame();
  void printsDocumentsAndLists();
  void printsThePage();
  void printThatCannotStartSaysSo();
  void printerSetUpCancelled();
  void printerSetUpHoldsForLaterPrints();
  void linkViewerPrintTimer();
  void metafilesDrawnAtTheDensityAsked();
  void keyboardFocusOrder_data();
  void keyboardFocusOrder();
  void keyboardActions_data();
  void keyboardActions();
};

void TestExplainWindows::initTestCase() {
  // Fusion is chosen so widget metrics and colours do not depend on the machine's own style. Font
  // substitutions are installed once, before any window is made.
  QApplication::setStyle(QStringLiteral("Fusion"));
  ui::installFontSubstitutions();
}

void TestExplainWindows::questionAreaOpensAndAsksAgain() {
  WindowFixture fx;
  fx.program->index.LoadExplanationIndex(fx.program->storage.programFolder(), fx.messages);
  // Only a release is sent, with no press before it: the question area acts on the release alone.
  QLabel* area = fx.page()->area(0);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(5, 5));
  ExplanationViewers& v = fx.program->viewers();
  QVERIFY(v.mainViewer() && v.mainViewer()->isVisible());
  QCOMPARE(v.LastShownDocument, QStringLiteral("F242_5_1.rtf"));
  QCOMPARE(title(v.mainViewer()->view()), QStringLiteral("（１）の考え方"));
  QCOMPARE(v.mainViewer()->windowTitle(), QStringLiteral(" 説明"));
  // The first request for a document asks nothing.
  QVERIFY(fx.messages.shown.isEmpty());
  // The queued No answers the "same as last time" question that a second release on the same area
  // raises.
  fx.messages.answers = {MsgAnswer::No};
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(fx.messages.last(), QStringLiteral("今、この前に表示した説明と同じものです。再度表示しますか？"));
  // Yes is queued before area 3, whose own document then shows, as LastShownDocument proves.
  fx.messages.answers = {MsgAnswer::Yes};
  QTest::mouseRelease(fx.page()->area(3), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(v.LastShownDocument, QStringLiteral("F242_5_4.rtf"));
  // Closing keeps what was shown last: the question comes again.
  v.mainViewer()->close();
  // Closing leaves mainViewer() null once the close has been handled, hence the retrying check.
  QTRY_VERIFY(!v.mainViewer());
  // LastShownDocument outlives the window, so asking for the same document again still asks first.
  QTest::mouseRelease(fx.page()->area(3), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(fx.messages.last(), QStringLiteral("今、この前に表示した説明と同じものです。再度表示しますか？"));
}

void TestExplainWindows::linksStackAndGoBack() {
  WindowFixture fx;
  ExplanationViewers& v = openExplanation(fx, QStringLiteral("F242_5_1.rtf"));
  RichTextView* mainView = v.mainViewer()->view();
  // Right after the last character of a link word follows it; just left
  // of its first character does not.
  clickAt(v, mainView, afterWord(mainView, QStringLiteral("中点")) - 2, true);
  QVERIFY(!v.baseViewer());
  clickAt(v, mainView, afterWord(mainView, QStringLiteral("中点")), true);
  QVERIFY(v.baseViewer());
  QCOMPARE(title(v.baseViewer()->view()), QStringLiteral("中点"));
  // From the link viewer on: a chain three documents deep.
  v.RequestedDocument.clear();
  RichTextView* base = v.baseViewer()->view();
  // In this document 三角形の面積 is plain text, so the click opens no viewer above the base and
  // LinkedViewerCount stays 0.
  clickAt(v, base, afterWord(base, QStringLiteral("三角形の面積")), false);  // not linked here: plain text
  QCOMPARE(v.LinkedViewerCount, 0);
  v.RequestedDocument = QStringLiteral("F242_5_4.rtf");
  v.ShowExplanation();
  // mainView was taken before the new request and is used again. The main viewer is therefore
  // expected to show F242_5_4.rtf in the same view.
  clickAt(v, mainView, afterWord(mainView, QStringLiteral("交点")), true);
  clickAt(v, v.baseViewer()->view(), afterWord(v.baseViewer()->view(), QStringLiteral("連立方程式")), false);
  // LinkedViewerCount counts the viewers above the base: one after the first link from the base
  // viewer.
  QCOMPARE(v.LinkedViewerCount, 1);
  RichTextView* second = v.topViewer()->view();
  QCOMPARE(title(second), QStringLiteral("連立方程式"));
  clickAt(v, second, afterWord(second, QStringLiteral("加減法")), false);
  QCOMPARE(title(v.topViewer()->view()), QStringLiteral("加減法"));
  // LinkChainCount counts the links followed from link viewers, 連立方程式 and then 加減法, so it is 2.
  QCOMPARE(v.LinkChainCount, 2);
  // "一つもどる" shows the one below.
  v.topViewer()->backOneButton()->click();
  QTRY_COMPARE(title(v.topViewer()->view()), QStringLiteral("連立方程式"));
  // Going back one viewer does not lower the chain count.
  QCOMPARE(v.LinkChainCount, 2);
  // "表示終了" closes every link viewer.
  v.topViewer()->endButton()->click();
  QTRY_VERIFY(!v.baseViewer());
  QVERIFY(!v.topViewer());
  // Ending the link viewers leaves the main viewer as it was.
  QVERIFY(v.mainViewer()->isVisible());
}

void TestExplainWindows::chainLimit() {
  WindowFixture fx;
  fx.program->index.LoadExplanationIndex(fx.program->storage.programFolder(), fx.messages);
  ExplanationViewers& v = fx.program->viewers();
  const QString doc = fx.program->storage.programFolder() + QStringLiteral("/Kwofile/kwo_chuuten.rtf");
  v.followFromMain(doc);
  // Twenty links are followed from the link viewers. On i = 0, 3, 6, 9, 12, 15 and 18, seven times
  // in all, the top viewer is closed right after, and the count still reaches 20.
  for (int i = 0; i < 20; ++i) {
    v.followFromLinked(doc);
    if (i % 3 == 0) v.topViewer()->close();  // closed windows still count
  }
  QCOMPARE(v.LinkChainCount, 20);
  const int count = v.LinkedViewerCount;
  // The twenty-first link is refused with kLinkLimit and opens no viewer, so LinkedViewerCount
  // keeps its value.
  v.followFromLinked(doc);
  QCOMPARE(fx.messages.last(), explainmessages::kLinkLimit);
  QCOMPARE(v.LinkedViewerCount, count);
  // A link followed in the main viewer starts the count anew.
  v.followFromMain(doc);
  QCOMPARE(v.LinkChainCount, 0);
  QCOMPARE(v.LinkedViewerCount, 0);
  // The old viewers close through the event loop, so the check retries until only the base viewer
  // is left on top.
  QTRY_COMPARE(fx.program->viewers().topViewer(), v.baseViewer());
}

void TestExplainWindows::missingDocumentOpensNothing() {
  WindowFixture fx;
  // ない.rtf is not in the index.
  ExplanationViewers& v = openExplanation(fx, QStringLiteral("ない.rtf"));
  // A missing document opens no window, shows kMissingDocument, and leaves LastShownDocument
  // empty.
  QVERIFY(!v.mainViewer());
  QCOMPARE(fx.messages.last(), explainmessages::kMissingDocument);
  QVERIFY(v.LastShownDocument.isEmpty());
}

void TestExplainWindows::linkPointer() {
  WindowFixture fx;
  ExplanationViewers& v = openExplanation(fx, QStringLiteral("F242_5_1.rtf"));
  RichTextView* view = v.mainViewer()->view();
  // cursorRect and the drawn colours need the view laid out and exposed on the screen.
  QVERIFY(QTest::qWaitForWindowExposed(v.mainViewer()));
  QTextCursor c(view->document());
  // Minus 1 puts the caret between 中 and 点.
  c.setPosition(afterWord(view, QStringLiteral("中点")) - 1);
  const QRect link = view->cursorRect(c);
  // The point lies 4 pixels left of and 2 above that caret's centre, inside 中. LinkColour then
  // reads 128, the red of the link words' colour.
  v.pointerMoved(view, link.center() + QPoint(-4, -2), true);
  QCOMPARE(v.LinkColour, 128);  // the swatch as drawn
  QVERIFY(view->viewport()->cursor().shape() != Qt::ArrowCursor);
  // Position 2, near the document's start, is not a link word: the pointer goes back to the arrow.
  c.setPosition(2);
  v.pointerMoved(view, view->cursorRect(c).center(), true);
  QCOMPARE(view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

void TestExplainWindows::itemListFromBothFolders() {
  WindowFixture fx;
  Storage& s = fx.program->storage;
  // A document in both folders, one with ".rtf" twice, and unindexed files.
  writeTextFile(s.programFolder() + QStringLiteral("/Kwofile/two.rtf"), {QStringLiteral("{\\rtf1 two}")});
  writeTextFile(s.programFolder() + QStringLiteral("/Kwofile/stray.rtf"), {QStringLiteral("{\\rtf1 x}")});
  // Apple.rtf lies only on the medium folder, CDROM/KWOFILE.
  writeTextFile(s.programFolder() + QStringLiteral("/CDROM/KWOFILE/Apple.rtf"), {QStringLiteral("{\\rtf1 x}")});
  // A file name in capitals that the index gives in small letters, and a
  // link that leads out of the folder.
  writeTextFile(s.programFolder() + QStringLiteral("/Kwofile/UPPER.RTF"), {QStringLiteral("{\\rtf1 x}")});
  writeTextFile(fx.dir.filePath(QStringLiteral("outside.rtf")), {QStringLiteral("{\\rtf1 x}")});
  // out.rtf is a symbolic link to a file outside the program folder. The list must not show it.
  QVERIFY(QFile::link(fx.dir.filePath(QStringLiteral("outside.rtf")),
                      s.programFolder() + QStringLiteral("/Kwofile/out.rtf")));
  QString index;
  readTextFile(s.programFolder() + QStringLiteral("/data/KwoData2.dat"), &index);
  // The new lines are added to the bundled index, so the bundled items are listed too.
  fx.program->index.loadFromText(index + QStringLiteral("\"two.rtf.rtf\",\"two.rtf\"\r\n\"Apple.rtf\",\"Apple.rtf\"\r\n"
                                                        "\"upper.rtf\",\"upper.rtf\"\r\n\"out.rtf\",\"out.rtf\"\r\n"));
  fx.program->showItemList();
  ItemListWindow* list = fx.program->itemList();
  QVERIFY(list->isVisible());
  QStringList items;
  for (int i = 0; i < list->list()->count(); ++i) items << list->list()->item(i)->text();
  QStringList sorted = items;
  // A stable sort by localeAwareCompare that leaves the list unchanged proves the list is already
  // in that order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  QCOMPARE(items, sorted);
  // A document in both folders is listed once.
  QCOMPARE(items.count(QStringLiteral("傾き")), 1);  // in both folders
  QVERIFY(items.contains(QStringLiteral("two")));
  QVERIFY(items.contains(QStringLiteral("Apple")));
  QVERIFY(items.contains(QStringLiteral("加減法")));  // from the medium only
  QVERIFY(!items.contains(QStringLiteral("F242_5_1")));
  QVERIFY(items.contains(QStringLiteral("upper")));
  QVERIFY(!items.contains(QStringLiteral("out")));
  // The 22 items are the bundled ones plus two, Apple and upper.
  QCOMPARE(items.size(), 22);
  QCOMPARE(list->itemCount(), 22);
  QCOMPARE(list->list()->currentRow(), 0);
  // CheckSameFile is true for an item found in both folders, such as 傾き, and false for one only on
  // the medium, such as 加減法.
  QVERIFY(list->CheckSameFile(QStringLiteral("傾き")));
  QVERIFY(!list->CheckSameFile(QStringLiteral("加減法")));
  // Choosing an item opens it, by the keypad's Enter as by Return;
  // choosing it again asks first.
  list->list()->setCurrentRow(items.indexOf(QStringLiteral("交点")));
  // The keypad's Enter carries KeypadModifier, as a real keypad press does, and opens the item
  // just as Return does.
  QTest::keyClick(list->list(), Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(fx.program->viewers().LastShownDocument, QStringLiteral("交点.rtf"));
  fx.messages.answers = {MsgAnswer::No};
  QTest::keyClick(list->list(), Qt::Key_Return);
  QCOMPARE(fx.messages.last(), QStringLiteral("今、この前に表示した説明と同じものです。再度表示しますか？"));
  list->list()->setCurrentRow(items.indexOf(QStringLiteral("upper")));
  list->openSelectedItem();
  // The shown document takes the index's spelling, upper.rtf, not the file's UPPER.RTF.
  QCOMPARE(fx.program->viewers().LastShownDocument, QStringLiteral("upper.rtf"));
  // As elsewhere, emitting released() directly is enough to end the list.
  list->endButton()->released();
  QVERIFY(!list->isVisible());
}

void TestExplainWindows::search() {
  WindowFixture fx;
  // Row 1 is "apple", so the list puts "Banana" first. The full-width ｄａｔｅ comes last.
  ItemSearchDialog* k = openSearchOver(fx, {"apple", "Banana", "cherry", "fine", "ｄａｔｅ"});
  ItemListWindow* list = fx.program->itemList();
  QVERIFY(k->isVisible());
  auto lit = [&](const char* name) {
    // A button counts as lit when its background is light yellow.
    return ui::background(button(k, QString::fromLatin1(name))) == rgb::kLightYellow;
  };
  auto row = [&] { return list->list()->currentItem()->text(); };
  QCOMPARE(row(), QStringLiteral("Banana"));
  // The first search examines the selected first item: no search has
  // looked at it yet.
  k->text()->setText(QStringLiteral("Ban"));
  // A match on the selected item itself lights Command6_0, the hit lamp in the lamps table, and
  // keeps the selection.
  k->searchOn();
  QCOMPARE(row(), QStringLiteral("Banana"));
  QVERIFY(lit("Command6_0"));
  // Searching on goes past the item found.
  k->searchOn();
  // No item after Banana holds "Ban". The search stops on the last row and lights Command4, the
  // end lamp, and Command6_1, the no-hit lamp. The search button reads 検索（終了）.
  QCOMPARE(row(), QStringLiteral("ｄａｔｅ"));  // ran to the last item without a match
  QVERIFY(lit("Command4") && lit("Command6_1") && !lit("Command6_0"));
  QVERIFY(!lit("Command2"));
  QCOMPARE(button(k, QStringLiteral("Command2"))->text(), QStringLiteral("検索（終了）"));
  // The last item, selected where the search stopped, is no match:
  // " 説　明 表　示" opens nothing and gives the text box the keyboard.
  button(k, QStringLiteral("Command5"))->click();
  // ｄａｔｅ does not hold "Ban", so showing it opens nothing and the show lamp stays dark.
  QVERIFY(fx.program->viewers().LastShownDocument.isEmpty());
  QVERIFY(!lit("Command5"));
  // At the end the search stays on the last row and does not start again at the top.
  k->searchOn();  // no wrap-around
  QCOMPARE(row(), QStringLiteral("ｄａｔｅ"));
  button(k, QStringLiteral("Command5"))->click();
  QVERIFY(fx.program->viewers().LastShownDocument.isEmpty());
  // An item the student chooses himself opens, and a search on starts with it.
  list->list()->setCurrentRow(1);
  button(k, QStringLiteral("Command5"))->click();
  QCOMPARE(fx.program->viewers().LastShownDocument, QStringLiteral("apple.rtf"));
  k->text()->setText(QStringLiteral("pp"));
  k->searchOn();
  QCOMPARE(row(), QStringLiteral("apple"));
  QVERIFY(lit("Command6_0"));
  // After "再文字入力", Enter searches from the top, the first item included.
  k->startNewText();
  QCOMPARE(button(k, QStringLiteral("Command2"))->text(), QStringLiteral("検索（開始）"));
  k->text()->setText(QStringLiteral("Ban"));
  // Return in the text box searches from the top, so Banana, row 0, is a match again.
  QTest::keyClick(k->text(), Qt::Key_Return);
  QCOMPARE(row(), QStringLiteral("Banana"));
  QVERIFY(lit("Command6_0"));
  // Case and width count.
  k->text()->setText(QStringLiteral("banana"));
  // "banana" does not match "Banana", and ASCII "date" does not match the full-width ｄａｔｅ.
  k->searchFromTop();
  QVERIFY(!lit("Command6_0"));
  k->text()->setText(QStringLiteral("date"));
  k->searchFromTop();
  QVERIFY(!lit("Command6_0"));
  // A match on the last item, "最初から検索" clicked: letting it go lights
  // the search button, and a search from the top leaves that lamp lit.
  k->text()->setText(QStringLiteral("ｄａ"));
  // A full click on Command1 searches from the top and finds ｄａｔｅ. That is the last row, so the
  // end lamp lights together with the hit lamp. On the release, the lit button passes from
  // Command1 to Command2.
  QTest::mouseClick(button(k, QStringLiteral("Command1")), Qt::LeftButton);
  QCOMPARE(row(), QStringLiteral("ｄａｔｅ"));
  QVERIFY(lit("Command6_0") && !lit("Command6_1") && lit("Command4"));
  QVERIFY(lit("Command2") && !lit("Command1"));
  QCOMPARE(button(k, QStringLiteral("Command2"))->text(), QStringLiteral("検索（終了）"));
  // The hit lamp opens the found item's explanation.
  button(k, QStringLiteral("Command6_0"))->click();
  QCOMPARE(fx.program->viewers().LastShownDocument, QStringLiteral("ｄａｔｅ.rtf"));
  QVERIFY(lit("Command5"));
  // Command4 ends the search and hides its window.
  button(k, QStringLiteral("Command4"))->click();
  QVERIFY(!k->isVisible());
}

void TestExplainWindows::searchFollowsTheShownOrder_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("text");
  // In Japanese the list sorts kanji by their reading, not by their codes:
  // 一次関数 傾き 交点 中点 … against 一次関数 中点 交点 傾き ….
  for (const char* language : {"ja_JP", "C"}) {
    for (const char* text : {"点", "入力", "変", "の"})
      QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(language), QString::fromUtf8(text))))
          << QString::fromLatin1(language) << QString::fromUtf8(text);
  }
}

void TestExplainWindows::searchFollowsTheShownOrder() {
  QFETCH(QString, language);
  QFETCH(QString, text);
  // The default locale is saved first. The scope guard puts it back when the function returns by
  // any path, including an early return on a failed check.
  const QLocale before;
  QLocale::setDefault(QLocale(language));
  auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
  WindowFixture fx;
  // The bundled index alone is used: the order under test is the bundled items' order.
  fx.program->index.LoadExplanationIndex(fx.program->storage.programFolder(), fx.messages);
  fx.program->showItemList();
  ItemListWindow* list = fx.program->itemList();
  QStringList shown, expected;
  for (int i = 0; i < list->list()->count(); ++i) shown << list->list()->item(i)->text();
  // The expected hits are the shown items that hold the text, in list order.
  for (const QString& item : shown)
    if (item.contains(text)) expected << item;
  QVERIFY(expected.size() >= 1);
  list->searchButton()->released();
  ItemSearchDialog* k = list->search();
  k->text()->setText(text);
  // Each search on selects the next match as shown, and " 説　明 表　示"
  // opens the item selected.
  QStringList found;
  // At most one search more than there are rows. That is enough to find every match and then see
  // the hit lamp go dark.
  for (int i = 0; i <= shown.size(); ++i) {
    k->searchOn();
    if (ui::background(button(k, QStringLiteral("Command6_0"))) != rgb::kLightYellow) break;
    found << list->list()->currentItem()->text();
    // showSelectedItem opens the row the search selected, named by its text plus ".rtf".
    k->showSelectedItem();
    QCOMPARE(fx.program->viewers().LastShownDocument, found.last() + QStringLiteral(".rtf"));
    // Clearing LastShownDocument makes each comparison see only the show just made.
    fx.program->viewers().LastShownDocument.clear();
  }
  QCOMPARE(found, expected);
  // The shown order is the list's ascending order in the language.
  QStringList sorted = shown;
  // The list has to match its own stable sort under localeAwareCompare, run with the row's locale
  // as default.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  QCOMPARE(shown, sorted);
}

void TestExplainWindows::enterPressesTheFocusedButton() {
  WindowFixture fx;
  fx.program->showItemList();
  ItemListWindow* list = fx.program->itemList();
  list->searchButton()->released();
  ItemSearchDialog* k = list->search();
  QPushButton* command2 = button(k, QStringLiteral("Command2"));
  // Return, and Enter with KeypadModifier as a real keypad press, must each press the button that
  // has the keyboard.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    // Each round starts from a fresh search window, shown again after Command4 hid it the round
    // before.
    k->startNewText();
    k->show();
    k->text()->setText(QStringLiteral("ない"));
    // "検索（続行）" runs the search on to the end.
    QTest::keyClick(command2, key, mods);
    QCOMPARE(command2->text(), QStringLiteral("検索（終了）"));
    // "再文字入力" starts again.
    QTest::keyClick(button(k, QStringLiteral("Command3")), key, mods);
    QCOMPARE(command2->text(), QStringLiteral("検索（開始）"));
    // After "再文字入力", the next search starts from the top.
    QVERIFY(k->state().restartFromTop);
    // "検索終了" hides the window.
    QTest::keyClick(button(k, QStringLiteral("Command4")), key, mods);
    QVERIFY(!k->isVisible());
  }
}

// Whatever the student does in the search window, its lamps (their faces
// and what a screen reader reads of them) and the search button's caption
// show its state.
void TestExplainWindows::searchLampsShowTheState() {
  WindowFixture fx;
  ItemSearchDialog* k = openSearchOver(fx, {"apple", "Banana", "cherry"});
  ItemListWindow* list = fx.program->itemList();
  // Maps each lamp in SearchState to the object name of the button that shows it.
  const std::pair<SearchLamp, const char*> lamps[] = {
      {SearchLamp::FromTop, "Command1"}, {SearchLamp::Search, "Command2"}, {SearchLamp::NewText, "Command3"},
      {SearchLamp::End, "Command4"},     {SearchLamp::Show, "Command5"},   {SearchLamp::Hit, "Command6_0"},
      {SearchLamp::None, "Command6_1"}};
  // Ordered so that int(st.caption) indexes the caption shown for each state.
  const QString captions[] = {QStringLiteral("検索（開始）"), QStringLiteral("検索（続行）"),
                              QStringLiteral("検索（終了）")};
  QPushButton* fromTop = button(k, QStringLiteral("Command1"));
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* lit;  // the lamps lit after it
  };
  // Each step acts and lists the lamps expected lit afterwards. "" means none are lit.
  const Step steps[] = {
      {"opened", [] {}, ""},
      {"a hit on the first item",
       [&] {
         k->text()->setText(QStringLiteral("Ban"));
         k->searchOn();
       },
       "Command2 Command6_0"},
      {"its explanation", [&] { k->showSelectedItem(); }, "Command2 Command5 Command6_0"},
      {"on to the end in vain", [&] { k->searchOn(); }, "Command4 Command6_1"},
      {"on past the end", [&] { k->searchOn(); }, "Command4 Command6_1"},
      {"new text", [&] { k->startNewText(); }, "Command3"},
      {"Enter: from the top",
       [&] {
         k->text()->setText(QStringLiteral("ない"));
         QTest::keyClick(k->text(), Qt::Key_Return);
       },
       "Command2 Command4 Command6_1"},
      {"最初から検索 held", [&] { QTest::mousePress(fromTop, Qt::LeftButton); }, "Command1 Command4 Command6_1"},
      {"and let go", [&] { QTest::mouseRelease(fromTop, Qt::LeftButton); }, "Command2 Command4 Command6_1"},
      {"opened again", [&] { list->searchButton()->released(); }, ""},
  };
  for (const Step& step : steps) {
    step.act();
    const SearchState& st = k->state();
    const QStringList lit = QString::fromLatin1(step.lit).split(u' ', Qt::SkipEmptyParts);
    for (const auto& [lamp, name] : lamps) {
      QPushButton* b = button(k, QString::fromLatin1(name));
      const QByteArray where = QByteArray(step.what) + ": " + name;
      // The state's own view of each lamp must match the step's list.
      QVERIFY2(st.isLit(lamp) == lit.contains(QString::fromLatin1(name)), where);
      // The button's face (lampLit) and its accessible indicator (indicatorLit) must both agree
      // with the state.
      QVERIFY2(ui::lampLit(b) == st.isLit(lamp) && ui::indicatorLit(b) == st.isLit(lamp), where);
    }
    QCOMPARE(button(k, QStringLiteral("Command2"))->text(), captions[int(st.caption)]);
  }
}

void TestExplainWindows::windowsPlacedByTheirFrame() {
  WindowFixture fx;
  ExplanationViewers& v = openExplanation(fx, QStringLiteral("F242_5_1.rtf"));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  ExplanationViewer* main = v.mainViewer();
  QVERIFY(QTest::qWaitForWindowExposed(main));
  // If the platform drew no frame, frameGeometry would equal geometry and the frame check below
  // would prove nothing.
  QVERIFY(main->frameGeometry() != main->geometry());  // the platform draws a frame
  // The main viewer's frame depends on the screen: its x is the px of the screen width times 15,
  // less 9100. For a screen 800 wide that is px(2900). Its height is the screen height less
  // px(600).
  const QRect mainFrame(ui::px(screen.width() * 15 - 9100), ui::px(200), ui::px(9000), screen.height() - ui::px(600));
  QTRY_COMPARE(main->frameGeometry(), mainFrame);
  clickAt(v, main->view(), afterWord(main->view(), QStringLiteral("中点")), true);
  QVERIFY(v.baseViewer());
  // The base link viewer has a fixed left and top, the same width as the main viewer, and the
  // screen height less px(1000).
  QTRY_COMPARE(v.baseViewer()->frameGeometry(),
               QRect(ui::px(50), ui::px(400), ui::px(9000), screen.height() - ui::px(1000)));
  // The item list and the search window are fixed dialogs.
  fx.program->showItemList();
  for (QWidget* w :
       {static_cast<QWidget*>(fx.program->itemList()), static_cast<QWidget*>(fx.program->itemList()->search())}) {
    // Without the customising hint the window manager adds its own buttons.
    QVERIFY2(w->windowFlags() & Qt::CustomizeWindowHint, qPrintable(w->objectName()));
    QVERIFY2(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)),
             qPrintable(w->objectName()));
    QVERIFY2(w->windowFlags() & Qt::WindowCloseButtonHint, qPrintable(w->objectName()));
    // Equal minimum and maximum sizes keep the dialogs from being resized.
    QCOMPARE(w->minimumSize(), w->maximumSize());
  }
}

void TestExplainWindows::printsDocumentsAndLists() {
  if (!havePoppler()) QSKIP("pdftotext is not installed");
  WindowFixture fx;
  QTemporaryDir pdfs;
  // PDFs go into a temporary folder, so each print is a file the test can read.
  fx.program->printer.setPdfFolder(pdfs.path());
  ExplanationViewers& v = openExplanation(fx, QStringLiteral("F242_5_2.rtf"));
  RichTextView* view = v.mainViewer()->view();
  v.mainViewer()->printButton()->click();
  QString whole = fx.program->printer.lastPdf();
  QVERIFY(QFile::exists(whole));
  // The message shown after printing names the PDF's path.
  QVERIFY(fx.messages.last().contains(whole));
  QVERIFY(pdfText(whole).contains(QStringLiteral("一直線上")));
  QVERIFY(pdfText(whole).contains(QStringLiteral("考え方")));
  // The main viewer's print button is grey straight after printing. The link viewer's stays lit
  // until its timer fires.
  QCOMPARE(ui::background(v.mainViewer()->printButton()), rgb::kGrey);
  QTextCursor c(view->document());
  c.setPosition(view->document()->toPlainText().indexOf(QStringLiteral("まず")));
  // A selection of ten characters from まず is printed alone, so 考え方 is left out.
  c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 10);
  view->setTextCursor(c);
  v.mainViewer()->printButton()->click();
  const QString part = pdfText(fx.program->printer.lastPdf());
  QVERIFY(part.contains(QStringLiteral("まず")));
  QVERIFY(!part.contains(QStringLiteral("考え方")));
  // A second print makes a new file rather than writing over the first.
  QVERIFY(fx.program->printer.lastPdf() != whole);  // never over an older one

  fx.program->showItemList();
  ItemListWindow* list = fx.program->itemList();
  // The selected row is moved away from 0 on purpose, to check where printing leaves the
  // selection.
  list->list()->setCurrentRow(3);
  list->printButton()->released();
  QStringList lines = pdfText(fx.program->printer.lastPdf()).split(u'\n', Qt::SkipEmptyParts);
  // pdftotext -layout pads lines with spaces and leaves blank lines. Trimming and dropping the
  // empty ones leaves one item per line, in list order.
  for (QString& l : lines) l = l.trimmed();
  lines.removeAll(QString());
  QStringList items;
  for (int i = 0; i < list->itemCount(); ++i) items << list->list()->item(i)->text();
  QCOMPARE(lines, items);
  // Printing the list selects its first row.
  QCOMPARE(list->list()->currentRow(), 0);
}

void TestExplainWindows::printsThePage() {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) QSKIP("pdftoppm is not installed");
  WindowFixture fx;
  QTemporaryDir pdfs;
  fx.program->printer.setPdfFolder(pdfs.path());
  // "-3/2x+3" typed in field 0: a sign, a stacked fraction, a letter.
  FieldSurface* f = fx.page()->field(0);
  auto type = [&](const QString& keys) {
    for (QChar c : keys) sendKey(f, Qt::Key_unknown, Qt::NoModifier, QString(c));
  };
  type(QStringLiteral("-"));
  sendKey(f, Qt::Key_Down, Qt::ShiftModifier);
  type(QStringLiteral("2"));
  sendKey(f, Qt::Key_Up, Qt::ShiftModifier);
  type(QStringLiteral("3"));
  sendKey(f, Qt::Key_Right, Qt::ShiftModifier);
  type(QStringLiteral("x+3"));
  // The field keeps the typed answer in its own encoding, this string.
  QCOMPARE(fx.content(0), QStringLiteral("-2b3nx+3"));
  fx.page()->setMark(0, true);
  menuItem(fx.main(), QStringLiteral("pri1"))->trigger();
  const QString pdf = fx.program->printer.lastPdf();
  QVERIFY(QFile::exists(pdf));
  // After the page is printed, each of fields 0 to 7 still has its border and drawing, and its
  // overlay stays hidden.
  for (int i = 0; i < 8; ++i) {
    QVERIFY(fx.page()->field(i)->hasBorder());
    QVERIFY(fx.page()->field(i)->drawingShown());
    QVERIFY(fx.page()->overlay(i)->isHidden());
  }
  QVERIFY(pdfText(pdf).contains(QStringLiteral("次の問いに答えなさい")));  // text stays text

  // Where a place on the page lands on the sheet, in points: the page is
  // scaled to fit the printable area, from its top-left corner.
  const QRectF sheet = fx.program->printer.printer().pageLayout().paintRect(QPageLayout::Point);
  // The smaller of the two ratios makes the page fit both ways. For a 535 by 782 point area and an
  // 800 by 600 page, min(0.669, 1.303) = 0.669.
  const double scale = std::min(sheet.width() / fx.page()->width(), sheet.height() / fx.page()->height());
  // A rect in page pixels maps to points on the sheet: scaled, then moved to the printable area's
  // top-left.
  auto onSheet = [&](QRectF r) { return QRectF(sheet.topLeft() + r.topLeft() * scale, r.size() * scale); };
  const QRectF field = onSheet(f->geometry());

  // The answer is text in its field's place.
  QProcess text;
  // -x, -y, -W and -H crop the text to the field's rectangle, in points at pdftotext's default 72
  // dpi. One point is added to width and height to cover the truncation by int().
  text.start(QStringLiteral("pdftotext"),
             {"-layout", "-x", QString::number(int(field.x())), "-y", QString::number(int(field.y())), "-W",
              QString::number(int(field.width()) + 1), "-H", QString::number(int(field.height()) + 1), pdf, "-"});
  QVERIFY(text.waitForFinished(20000));
  const QString answer = QString::fromUtf8(text.readAllStandardOutput());
  for (const QString& part : {QStringLiteral("x"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("+")})
    QVERIFY2(answer.contains(part), qPrintable(part + QStringLiteral(" not in: ") + answer));

  // No picture anywhere on the sheet (the page's figures are drawn too):
  // the fraction bar below is a drawn line.
  if (!QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) {
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(images.waitForFinished(20000));
    const QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two heading lines before one line per picture, so two rows mean the
    // sheet holds no picture.
    QVERIFY2(rows.size() == 2, qPrintable(rows.join(u'\n')));  // the two heading lines only
  }
  const int dpi = 288;  // 4 pixels a point
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {"-r", QString::number(dpi), "-png", "-singlefile", pdf, pdfs.filePath(QStringLiteral("page"))});
  QImage page(pdfs.filePath(QStringLiteral("page.png")));
  QVERIFY(!page.isNull());
  // A point inside the field maps to the sheet in points, then to image pixels by times dpi / 72.
  // At 288 dpi, 10 points become 40 pixels.
  auto toImage = [&](QPointF inField) { return (field.topLeft() + inField * scale) * dpi / 72.0; };
  // The bar runs under "3" and over "2", from x 44 to 70 on field rows 0 and 1.
  const QPointF barFrom = toImage(f->toPixels(44, 0)), barTo = toImage(f->toPixels(70, 1));
  auto dark = [](QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; };
  int longest = 0;
  // The rows scanned run from 2 pixels above the bar's start to 3 below its end. In each row, dark
  // pixels between the bar's ends are counted, and the best row is kept.
  for (int y = int(barFrom.y()) - 2; y <= int(barTo.y()) + 3; ++y) {
    int run = 0;
    for (int x = int(barFrom.x()); x < int(barTo.x()); ++x) run += dark(page.pixelColor(x, y)) ? 1 : 0;
    longest = std::max(longest, run);
  }
  // The best row must be at least 90% dark. For a bar 100 pixels long, that is 90 dark pixels.
  QVERIFY2(longest >= 0.9 * (int(barTo.x()) - int(barFrom.x())), qPrintable(QString::number(longest)));
  // The red mark beside the field.
  auto red = [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
  const QRectF mark = onSheet(fx.page()->mark(0)->geometry());
  int reds = 0;
  // The mark's rectangle in points is scanned at the image's 4 pixels a point. valid() skips
  // pixels that fall outside the image.
  for (int y = int(mark.top() * dpi / 72); y < int(mark.bottom() * dpi / 72); ++y)
    for (int x = int(mark.left() * dpi / 72); x < int(mark.right() * dpi / 72); ++x)
      reds += page.valid(x, y) && red(page.pixelColor(x, y)) ? 1 : 0;
  QVERIFY(reds > 20);

  // A hidden page prints nothing.
  fx.page()->hide();
  const QString before = fx.program->printer.lastPdf();
  fx.page()->print(fx.program->printer);
  QCOMPARE(fx.program->printer.lastPdf(), before);
  QCOMPARE(QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")}).size(), 1);
}

void TestExplainWindows::printThatCannotStartSaysSo() {
  WindowFixture fx;
  QTemporaryDir tmp;
  // The PDF's folder lies below a plain file: it can never be made.
  QFile blocker(tmp.filePath(QStringLiteral("file")));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  fx.program->printer.setPdfFolder(tmp.filePath(QStringLiteral("file/pdf")));
  ExplanationViewers& v = openExplanation(fx, QStringLiteral("F242_5_2.rtf"));
  fx.program->showItemList();
  const QList<std::pair<const char*, std::function<void()>>> prints = {
      {"document", [&] { v.mainViewer()->printButton()->click(); }},
      {"list", [&] { fx.program->itemList()->printButton()->released(); }},
      {"page", [&] { menuItem(fx.main(), QStringLiteral("pri1"))->trigger(); }},
  };
  // Each of the three ways to print shows exactly one failure message and leaves lastPdf empty.
  for (const auto& [what, print] : prints) {
    fx.messages.shown.clear();
    print();
    QVERIFY2(fx.messages.shown.size() == 1, what);
    QVERIFY2(fx.messages.last() == QStringLiteral("印刷失敗です。Err no=484"), what);
    QVERIFY2(fx.program->printer.lastPdf().isEmpty(), what);
  }
  // A failed page print leaves the fields' borders as they were.
  for (int i = 0; i < 8; ++i) QVERIFY(fx.page()->field(i)->hasBorder());
}

void TestExplainWindows::printerSetUpCancelled() {
  WindowFixture fx;
  QPrinter& printer = fx.program->printer.printer();
  const QString name = printer.printerName();
  const QPrinter::OutputFormat format = printer.outputFormat();
  bool sawDialog = false;
  // trigger() runs the modal set-up dialog and blocks until it closes. The timer fires inside the
  // dialog's event loop and cancels it.
  QTimer::singleShot(200, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      sawDialog = true;
      static_cast<QDialog*>(w)->reject();
    }
  });
  menuItem(fx.main(), QStringLiteral("setprinter"))->trigger();
  QVERIFY(sawDialog);
  // Cancelling leaves the printer's name and output format unchanged, and shows no message.
  QCOMPARE(printer.printerName(), name);
  QCOMPARE(printer.outputFormat(), format);
  QVERIFY(fx.messages.shown.isEmpty());
}

void TestExplainWindows::printerSetUpHoldsForLaterPrints() {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) QSKIP("pdfinfo is not installed");
  WindowFixture fx;
  QTemporaryDir tmp;
  fx.program->printer.setPdfFolder(tmp.filePath(QStringLiteral("folder")));
  const QString named = tmp.filePath(QStringLiteral("named.pdf"));
  QString accept;
  // In the set-up: print to a named file, landscape, two copies; then OK.
  QTimer::singleShot(200, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    accept = ok->text();
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    // The comment's PDF file is taken to be the combo's last entry.
    printers->setCurrentIndex(printers->count() - 1);  // the PDF file
    dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(named);
    dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
    // When the dialog has no landscape button, the orientation is set on the dialog's printer
    // instead.
    if (auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape")))
      landscape->setChecked(true);
    else
      dialog->printer()->setPageOrientation(QPageLayout::Landscape);
    ok->click();
  });
  menuItem(fx.main(), QStringLiteral("setprinter"))->trigger();
  // Checks that the button pressed was the one labelled OK.
  QCOMPARE(accept, QStringLiteral("OK"));
  QVERIFY(!QFile::exists(named));  // a set-up prints nothing
  auto info = [](const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  auto pages = [&](const QString& pdf) {
    const QString text = info(pdf);
    const qsizetype at = text.indexOf(QStringLiteral("Pages:"));
    // Six is the length of "Pages:". The rest of that line, trimmed, is the count: "Pages:
    // 2" gives 2. A missing line gives -1.
    return at < 0 ? -1 : text.mid(at + 6, text.indexOf(u'\n', at) - at - 6).trimmed().toInt();
  };
  auto landscape = [&](const QString& pdf) {
    const QString text = info(pdf);
    const qsizetype at = text.indexOf(QStringLiteral("Page size:"));
    // Ten is the length of "Page size:". For "842 x 595 pts", the pieces are 842, x and 595, so
    // the first number is the width and the third the height.
    const QStringList wh = text.mid(at + 10, text.indexOf(u'\n', at) - at - 10).simplified().split(u' ');
    return wh.size() >= 3 && wh[0].toDouble() > wh[2].toDouble();
  };
  // Every later print of the run goes into the named file's folder, two
  // copies, landscape, each a file of its own named for what and when; the
  // named file (here one the student had) is never written over, and a
  // message says where each print went.
  QVERIFY(writeTextFile(named, {QStringLiteral("keep")}));
  QStringList made;
  for (int round = 0; round < 2; ++round) {
    fx.messages.shown.clear();
    menuItem(fx.main(), QStringLiteral("pri1"))->trigger();
    const QString pdf = fx.program->printer.lastPdf();
    // Prints follow the file chosen in the set-up into its folder. They do not go to the folder
    // set by setPdfFolder, which is never created.
    QCOMPARE(QFileInfo(pdf).absolutePath(), QFileInfo(named).absolutePath());
    QVERIFY2(QFileInfo(pdf).fileName().startsWith(QStringLiteral("印刷_")), qPrintable(pdf));
    QVERIFY(!made.contains(pdf));
    made << pdf;
    // The page's two copies make two pages in one file.
    QCOMPARE(pages(pdf), 2);
    QVERIFY2(landscape(pdf), qPrintable(info(pdf)));
    QCOMPARE(fx.messages.shown.size(), 1);
    // The single message ends with the PDF's path.
    QVERIFY2(fx.messages.last().endsWith(pdf), qPrintable(fx.messages.last()));
    QVERIFY(!QDir(tmp.filePath(QStringLiteral("folder"))).exists());
  }
  for (const QString& pdf : made) QVERIFY(QFile::exists(pdf));
  QString kept;
  QVERIFY(readTextFile(named, &kept));
  QCOMPARE(kept.trimmed(), QStringLiteral("keep"));
  fx.program->showItemList();
  fx.program->itemList()->printButton()->released();
  // The list's print is another new file in the same run, with at least one page.
  QVERIFY(!made.contains(fx.program->printer.lastPdf()));
  QVERIFY(pages(fx.program->printer.lastPdf()) >= 1);
  // The set-up opens again with the choices made.
  int copies = 0;
  QTimer::singleShot(200, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Reads the copies spin box the dialog opens with, then cancels the dialog.
    copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->value();
    dialog->reject();
  });
  menuItem(fx.main(), QStringLiteral("setprinter"))->trigger();
  QCOMPARE(copies, 2);
  // The printer itself also keeps two copies.
  QCOMPARE(fx.program->printer.printer().copyCount(), 2);
}

void TestExplainWindows::linkViewerPrintTimer() {
  WindowFixture fx;
  QTemporaryDir pdfs;
  fx.program->printer.setPdfFolder(pdfs.path());
  ExplanationViewers& v = fx.program->viewers();
  v.followFromMain(fx.program->storage.programFolder() + QStringLiteral("/Kwofile/kwo_chuuten.rtf"));
  LinkViewer* w = v.baseViewer();
  w->printButton()->click();
  // A link viewer's print button stays lit after printing, until its 3-second timer fires.
  QCOMPARE(ui::background(w->printButton()), rgb::kLightYellow);  // lit until the timer
  QVERIFY(w->timer()->isActive());
  QCOMPARE(w->timer()->interval(), 3000);
  // Restarting the single-shot timer at 1 ms lets it fire without a 3-second wait.
  w->timer()->start(1);  // let it fire now
  QTRY_VERIFY(!w->timer()->isActive());
  // When the timer fires, the print and back buttons go grey and the timer does not start again.
  QCOMPARE(ui::background(w->printButton()), rgb::kGrey);
  QCOMPARE(ui::background(w->backOneButton()), rgb::kGrey);
  QVERIFY(!w->timer()->isActive());
}

void TestExplainWindows::metafilesDrawnAtTheDensityAsked() {
  if (!metafilesSupported()) QSKIP("built without a metafile reader");
  WindowFixture fx;
  ExplanationViewers& v = fx.program->viewers();
  // 100 x 100 logical pixels, scaled to half its width.
  v.followFromMain(QStringLiteral(KWO_CONTENT_DIR "/../tests/fuzz/seeds/metafile.rtf"));
  RichTextView* view = v.baseViewer()->view();
  const QUrl name(QStringLiteral("rtfpict1"));
  auto picture = [&] { return view->document()->resource(QTextDocument::ImageResource, name).value<QImage>(); };
  const double dpr = view->devicePixelRatioF();
  // On screen it is drawn at the view's pixel ratio, rounded up. At ratio 1.5 it measures 75 by
  // 150.
  QCOMPARE(picture().size(), QSize(qCeil(50 * dpr), qCeil(100 * dpr)));
  // For the printer, drawn again at its density, and put back afterwards.
  const auto shown = view->redrawPictures(3.0);
  QCOMPARE(picture().size(), QSize(150, 300));
  view->restorePictures(shown);
  QCOMPARE(picture().size(), QSize(qCeil(50 * dpr), qCeil(100 * dpr)));
}

void TestExplainWindows::keyboardFocusOrder_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("stops");  // where the keyboard is after each key
  // The first Tab in the main viewer marks alpha, then beta, then the two buttons, and then goes
  // round to alpha.
  QTest::newRow("explanation viewer: words, buttons, never the swatch") << "main"
                                                                        << "Tab Tab Tab Tab Tab"
                                                                        << "alpha beta Command1 Command2 alpha";
  // Backtab starts from the last button and runs the same stops in reverse.
  QTest::newRow("explanation viewer backwards") << "main"
                                                << "Backtab Backtab Backtab Backtab"
                                                << "Command2 Command1 beta alpha";
  // A link viewer has a third button, Command3, between Command1 and Command2.
  QTest::newRow("link viewer") << "link"
                               << "Tab Tab Tab Tab Tab Tab"
                               << "alpha beta Command1 Command3 Command2 alpha";
  QTest::newRow("item list") << "list"
                             << "Tab Tab Tab Tab"
                             << "Command1_1 Command2 Command1_0 List1";
  // Text1 has the keyboard first. Its Tab order runs through every button before coming back to
  // it.
  QTest::newRow("search window") << "search"
                                 << "Tab Tab Tab Tab Tab Tab Tab Tab"
                                 << "Command2 Command1 Command3 Command6_0 Command6_1 Command5 Command4 Text1";
}

void TestExplainWindows::keyboardFocusOrder() {
  QFETCH(QString, window);
  QFETCH(QString, keys);
  WindowFixture fx;
  openForKeys(fx, window);
  QStringList stops;
  // Each key is sent on its own, so the focus is recorded after every key, one stop per key.
  for (const QString& key : keys.split(u' ')) {
    pressKeys(key);
    stops << focusStop();
  }
  QTEST(stops.join(u' '), "stops");
}

void TestExplainWindows::keyboardActions_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("shown");  // the windows afterwards
  // The plain text of keys.rtf, which is the main viewer's title when it shows that document.
  const QString keys = QStringLiteral("see alpha and beta here.");
  QTest::newRow("Enter on a link word follows it") << "main"
                                                   << "Tab Return"
                                                   << "main:" + keys + " links:alpha page list:- search:-";
  QTest::newRow("Enter on the second word") << "main"
                                            << "Tab Tab Return"
                                            << "main:" + keys + " links:beta page list:- search:-";
  // Two Tabs past the words, the second button closes the main viewer.
  QTest::newRow("Enter on もどる") << "main"
                                   << "Tab Tab Tab Tab Return"
                                   << "main:- links:- list:- search:-";
  QTest::newRow("Esc in the explanation viewer is もどる") << "main"
                                                           << "Escape"
                                                           << "main:- links:- list:- search:-";
  // Escape closes only the link viewer on top. The main viewer stays.
  QTest::newRow("Esc in a link viewer is 一つもどる") << "main"
                                                      << "Tab Return Escape"
                                                      << "main:" + keys + " links:- list:- search:-";
  // Beta opens over the base, and each Escape closes one viewer.
  QTest::newRow("Esc steps back through the stack") << "link"
                                                    << "Tab Tab Return Escape Escape"
                                                    << "main:- links:- list:- search:-";
  QTest::newRow("a link in a link viewer opens on top") << "link"
                                                        << "Tab Tab Return"
                                                        << "main:- links:" + keys + "/beta page list:- search:-";
  // The two Tabs in the new alpha viewer reach 表示終了, which closes every link viewer.
  QTest::newRow("Enter on 表示終了") << "link"
                                     << "Tab Return Tab Tab Return"
                                     << "main:- links:- list:- search:-";
  // The list's first row is alpha.
  QTest::newRow("Enter in the list opens the selected item") << "list"
                                                             << "Return"
                                                             << "main:alpha page links:- list:shown search:-";
  // Only the release of Return arrives. Without its press, the list opens nothing.
  QTest::newRow("the release of the menu's Enter opens nothing") << "list"
                                                                 << "ReturnReleased"
                                                                 << "main:- links:- list:shown search:-";
  QTest::newRow("Esc ends the list") << "list"
                                     << "Escape"
                                     << "main:- links:- list:- search:-";
  QTest::newRow("search by Enter, show the hit by Enter") << "search"
                                                          << "=bet Return Tab Tab Tab Return"
                                                          << "main:beta page links:- list:shown search:shown";
  // Escape hides the search. The list then has the keyboard, and Return opens its selected first
  // row, alpha.
  QTest::newRow("Esc ends the search, the list keeps the keyboard") << "search"
                                                                    << "Escape Return"
                                                                    << "main:alpha page links:- list:shown search:-";
}

void TestExplainWindows::keyboardActions() {
  QFETCH(QString, window);
  QFETCH(QString, keys);
  WindowFixture fx;
  openForKeys(fx, window);
  // The whole key string is sent at once, and only the windows left at the end are compared.
  pressKeys(keys);
  QTEST(shownWindows(fx.program->viewers()), "shown");
}

// QTEST_MAIN builds the application and runs every test slot. The .moc include is needed because
// the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestExplainWindows)
#include "tst_explainwindows.moc"
