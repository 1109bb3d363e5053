/*
 * Builds the window that lists the explanation items and passes the student's choice of one to the
 * viewers. The constructor lays out a strip of three buttons over a list and connects them;
 * build() then makes the search dialog and fills the list from the index model, first with the
 * documents beside the program and then, once the medium is checked, with those on it. Each button
 * press sets a lamp flag, and showLamps() repaints only the lamps that changed. A click or a
 * completed Enter on the list sets the viewers' RequestedDocument from the current item and asks
 * them to show it.
 */
#include "explain/ui/itemlistwindow.h"

#include <QKeyEvent>

#include "explain/explanationindex.h"
#include "explain/itemlist.h"
#include "explain/messages.h"
#include "explain/ui/explainwidgets.h"
#include "explain/ui/explanationviewers.h"
#include "explain/ui/itemsearchdialog.h"
#include "platform/drawsurface.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"
#include "platform/ui/widgets.h"

using explainui::enterButton;
using explainui::kFixedDialog;

ItemListWindow::ItemListWindow(ExplainServices& services)
    : QWidget(nullptr, kFixedDialog), s_(services), model_(services.index) {
  setObjectName(QStringLiteral("KenSa"));
  setWindowTitle(QStringLiteral("検索"));
  setFont(ui::windowFont());
  setFixedSize(ui::px(6015), ui::px(7575));
  strip_ = new QWidget(this);
  strip_->setObjectName(QStringLiteral("Picture1"));
  strip_->setGeometry(ui::rect(60, 60, 5835, 735));
  ui::setBackground(strip_, 0x004000);
  auto* caption = new QLabel(QStringLiteral("項目リスト"), strip_);
  caption->setObjectName(QStringLiteral("Label1"));
  caption->setGeometry(ui::rect(120, 120, 1755, 435));
  caption->setAlignment(Qt::AlignCenter);
  caption->setFont(ui::font(ui::kPMincho, 15.75, true));
  ui::setTextColour(caption, 0x00FFFF);
  searchButton_ = enterButton(strip_, QStringLiteral("Command1_1"), QStringLiteral("検索"), 2040, 60, 1035, 555);
  print_ = enterButton(strip_, QStringLiteral("Command2"), QStringLiteral("印刷"), 3120, 60, 1035, 555);
  endButton_ = enterButton(strip_, QStringLiteral("Command1_0"), QStringLiteral("リスト終了"), 4200, 60, 1515, 555);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setGeometry(ui::rect(0, 840, 5835, 6615));
  list_->setFont(ui::largeFont());
  list_->setAccessibleName(QStringLiteral("項目リスト"));
  // The list shows the model's order as it is: the search walks the same
  // order, so the widget must not sort it again by a collation of its own.
  list_->setSortingEnabled(false);
  // The viewport gets the mouse releases that open an item; the list itself gets the Enter
  // presses, releases and focus loss that eventFilter pairs up.
  list_->viewport()->installEventFilter(this);
  list_->installEventFilter(this);

  // Lights only the search lamp, then shows the dialog with an empty text box; opened() puts out
  // every dialog lamp, and processEvents lets the new lamps paint at once.
  connect(searchButton_, &QPushButton::released, this, [this] {
    lamps_.search = true;
    lamps_.end = false;
    showLamps();
    search_->show();
    search_->raise();
    search_->activateWindow();
    if (search_->text()->isVisible()) search_->text()->setFocus();
    search_->text()->clear();
    search_->opened();
    s_.hooks.processEvents();
  });
  // Esc reaches this too, through keyPressEvent's click(), which emits released; the search dialog
  // is hidden together with the list.
  connect(endButton_, &QPushButton::released, this, [this] {
    lamps_.end = true;
    lamps_.search = false;
    showLamps();
    if (list_->isVisible()) list_->setFocus();
    hide();
    search_->hide();
    s_.hooks.processEvents();
  });
  // The print lamp stays lit while the lines are gathered and printed, then goes out;
  // processEvents paints it before the work starts.
  connect(print_, &QPushButton::released, this, [this] {
    lamps_.print = true;
    showLamps();
    s_.hooks.processEvents();
    QStringList lines;
    // Stepping the selection through each row makes it move down the list as lines are gathered,
    // and every row change also reaches the search dialog through its currentRowChanged
    // connection; itemCount_ is the row count taken when the list was built.
    for (int i = 0; i < itemCount_; ++i) {
      list_->setCurrentRow(i);
      lines << list_->item(i)->text();
    }
    s_.printer.printLines(lines, QStringLiteral("項目リスト"));
    if (list_->count() > 0) list_->setCurrentRow(0);
    lamps_.print = false;
    showLamps();
    s_.hooks.processEvents();
  });
  // Must run after list_ exists: the search dialog's constructor reads the list's width and
  // connects to its row changes.
  build();
}

void ItemListWindow::build() {
  move(0, 0);
  search_ = new ItemSearchDialog(s_, *this);
  s_.registerWindow(search_);
  search_->hide();
  // Program documents are added before the media are detected again; if the content label is
  // wrong, the message is shown and endNow() is called before any medium document is added.
  model_.addProgramDocuments(s_.storage.programFolder(), s_.storage.contentRoot());
  s_.storage.RedetectMedia();
  if (!Storage::IsContentLabel(s_.storage.contentLabel())) {
    s_.messages.show(explainmessages::kWrongMedium);
    s_.end.endNow();
  }
  model_.addMediumDocuments(s_.storage.programFolder(), s_.storage.contentRoot());
  // The model's items are kept as a copy in items_ for the search, and the row count is fixed here
  // for both printing and searching.
  items_ = model_.items();
  list_->addItems(items_);
  itemCount_ = list_->count();
}

// Each pair ties a button to its Lamps flag by member pointer. For example, with lamps_ {search =
// true} against shownLamps_ all false, only the search button is repainted.
void ItemListWindow::showLamps() {
  const std::pair<QPushButton*, bool Lamps::*> lamps[] = {
      {searchButton_, &Lamps::search}, {print_, &Lamps::print}, {endButton_, &Lamps::end}};
  for (const auto& [button, lit] : lamps)
    if (lamps_.*lit != shownLamps_.*lit) ui::showLamp(button, lamps_.*lit);
  shownLamps_ = lamps_;
}

void ItemListWindow::openSelectedItem() {
  QListWidgetItem* item = list_->currentItem();
  // Without a current item the key is taken from an empty text.
  s_.viewers().RequestedDocument = keyOfItem(item ? item->text() : QString());
  s_.hooks.setBusy(true);
  // Lets the busy state show before ShowExplanation, which may take time to load the document.
  s_.hooks.processEvents();
  s_.viewers().ShowExplanation();
  s_.hooks.setBusy(false);
}

void ItemListWindow::showFromMenu() {
  s_.hooks.setBusy(true);
  show();
  raise();
  activateWindow();
  enterPressedInList_ = false;  // an Enter still held belongs to the menu
  list_->setFocus();            // Enter opens the selected item
  // Every lamp goes out: lamps_ is cleared and showLamps() repaints the ones still lit.
  lamps_ = {};
  showLamps();
  if (list_->count() > 0) list_->setCurrentRow(0);
  s_.hooks.setBusy(false);
}

bool ItemListWindow::eventFilter(QObject* o, QEvent* e) {
  // A mouse release anywhere in the viewport opens whichever row is current, which the press just
  // selected.
  if (o == list_->viewport() && e->type() == QEvent::MouseButtonRelease) openSelectedItem();
  // Enter on the main keys or the keypad opens the item on its release, but
  // only when its press came to the list too: the release of the Enter
  // that chose the menu command opening the list is not the student's
  // choice of an item.
  if (o == list_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Auto-repeats are ignored, so holding Enter neither sets the flag again nor opens an item
    // more than once.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat()) {
      if (e->type() == QEvent::KeyPress) {
        enterPressedInList_ = true;
      } else if (enterPressedInList_) {
        enterPressedInList_ = false;
        openSelectedItem();
      }
    }
  }
  // A press whose release happens after the list lost focus must not count on a later return.
  if (o == list_ && e->type() == QEvent::FocusOut) enterPressedInList_ = false;
  // The events are never consumed here, so the list still handles them normally.
  return QWidget::eventFilter(o, e);
}

void ItemListWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Keeps a margin of px(60) on the left and top, and the list just below the strip, whatever the
  // window's size.
  strip_->setGeometry(ui::px(60), ui::px(60), width() - ui::px(180), strip_->height());
  list_->setGeometry(ui::px(60), strip_->height() + ui::px(120), width() - ui::px(180),
                     height() - strip_->height() - ui::px(120));
}

void ItemListWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    // click() emits released, so this runs the same handler as pressing "リスト終了".
    endButton_->click();
    return;
  }
  QWidget::keyPressEvent(e);
}
