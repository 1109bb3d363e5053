/*
 * Searches the item list for a text and shows the matching item, with lamps and a caption that
 * tell where the search stands. Every button and the Enter key first change the SearchState in
 * state_; showState() then repaints only what differs from shown_, the state last painted. A
 * search finds its stopping row at once with searchItems over the list window's items, and walk()
 * then steps the lamps and the selection through the rows it passed, with processEvents after each
 * step so the student can watch. Row changes made in the list by other means reach state_ through
 * selected(), which lets searching on begin at the chosen row.
 */
#include "explain/ui/itemsearchdialog.h"

#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>

#include "explain/itemlist.h"
#include "explain/ui/explainwidgets.h"
#include "explain/ui/explanationviewers.h"
#include "explain/ui/itemlistwindow.h"
#include "platform/drawsurface.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/fonts.h"
#include "platform/ui/widgets.h"

using explainui::enterButton;
using explainui::kFixedDialog;

namespace {
// Falls back to an empty caption for any value outside the three cases.
QString captionOf(SearchCaption c) {
  switch (c) {
    case SearchCaption::Start: return QStringLiteral("検索（開始）");
    case SearchCaption::Continue: return QStringLiteral("検索（続行）");
    case SearchCaption::Finished: return QStringLiteral("検索（終了）");
  }
  return {};
}
}  // namespace

ItemSearchDialog::ItemSearchDialog(ExplainServices& services, ItemListWindow& list)
    : QWidget(nullptr, kFixedDialog), s_(services), list_(list) {
  setObjectName(QStringLiteral("Kensa2"));
  setWindowTitle(QStringLiteral("検索指定"));
  setFont(ui::windowFont());
  ui::setBackground(this, rgb::kGrey);
  setFixedSize(ui::px(6750), ui::px(2550));
  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("Picture1"));
  strip->setGeometry(ui::rect(240, 180, 6255, 615));
  ui::setBackground(strip, rgb::kGrey);
  auto* label = new QLabel(QStringLiteral("検索文字を入力→"), strip);
  label->setGeometry(ui::rect(120, 120, 2355, 315));
  label->setFont(ui::largeFont());
  searchText_ = new QLineEdit(strip);
  searchText_->setObjectName(QStringLiteral("Text1"));
  searchText_->setGeometry(ui::rect(2580, 60, 3495, 435));
  searchText_->setFont(ui::largeFont());
  searchText_->setToolTip(QStringLiteral("ここに、調べたい項目を記入してください。"));
  searchText_->setAccessibleName(QStringLiteral("検索文字"));
  // Enter in the text box is caught here and starts or continues a search.
  searchText_->installEventFilter(this);
  searchButton_ = enterButton(this, QStringLiteral("Command2"), captionOf(SearchCaption::Start), 240, 960, 1935, 375);
  searchButton_->setToolTip(QStringLiteral("検索を開始、または、続行します"));
  fromTopButton_ =
      enterButton(this, QStringLiteral("Command1"), QStringLiteral("最初から検索"), 240, 1440, 1935, 435, 12);
  fromTopButton_->setToolTip(QStringLiteral("最初から検索し直します。"));
  newTextButton_ = enterButton(this, QStringLiteral("Command3"), QStringLiteral("再文字入力"), 240, 1980, 1935, 435);
  newTextButton_->setToolTip(QStringLiteral("新しい項目の検索を始めます。"));
  hitLamp_ = enterButton(this, QStringLiteral("Command6_0"), QStringLiteral("ヒット"), 2340, 960, 1155, 675);
  hitLamp_->setToolTip(QStringLiteral("検索項目に当り（ヒット）しました。"));
  noneLamp_ =
      enterButton(this, QStringLiteral("Command6_1"), QStringLiteral("　なし　（終了）"), 2340, 1680, 1155, 735);
  noneLamp_->setToolTip(QStringLiteral("以上、検索項目は有りません。"));
  // The two lamps tell a search's result: a screen reader reads whether
  // each is lit.
  ui::exposeAsIndicator(hitLamp_);
  ui::exposeAsIndicator(noneLamp_);
  noneLamp_->setAccessibleName(QStringLiteral("なし（終了）"));
  showButton_ = enterButton(this, QStringLiteral("Command5"), QStringLiteral(" 説　明 表　示"), 3600, 960, 1335, 1455);
  showButton_->setToolTip(QStringLiteral("説明を表示します。"));
  endButton_ = enterButton(this, QStringLiteral("Command4"), QStringLiteral("検索終了"), 5040, 960, 1575, 1455);
  endButton_->setToolTip(QStringLiteral("終了します。"));

  connect(searchButton_, &QPushButton::clicked, this, &ItemSearchDialog::searchOn);
  // The from-top lamp follows the button while it is held; the search itself runs on clicked,
  // after the release.
  connect(fromTopButton_, &QPushButton::pressed, this, [this] {
    state_.fromTopPressed();
    showState();
  });
  connect(fromTopButton_, &QPushButton::released, this, [this] {
    state_.fromTopReleased();
    showState();
  });
  connect(fromTopButton_, &QPushButton::clicked, this, &ItemSearchDialog::searchFromTop);
  connect(newTextButton_, &QPushButton::released, this, &ItemSearchDialog::startNewText);
  connect(showButton_, &QPushButton::clicked, this, &ItemSearchDialog::showSelectedItem);
  // The hit lamp is a button too: pressing it shows the found item, as the show button does.
  connect(hitLamp_, &QPushButton::clicked, this, &ItemSearchDialog::showSelectedItem);
  connect(endButton_, &QPushButton::clicked, this, &ItemSearchDialog::endSearch);

  // A row chosen by other means than a search is no longer where one stopped.
  connect(list_.list(), &QListWidget::currentRowChanged, this, [this](int row) { state_.selected(row); });

  // Beside the item list when the screen has room, else at its right edge.
  const QRect screen = ui::screenRect(this);
  // The list window sits at x 0, since build() moved it there before making this dialog. For
  // example, on a 1920-wide screen with an 800-wide list and a 600-wide dialog, 1920 > 1400, so
  // the dialog's left edge is the list window's width; on a 1280-wide screen the dialog goes to
  // 1280 − 600 = 680. It is always centred vertically.
  const int left = screen.width() > list_.list()->width() + width() ? list_.width() : screen.width() - width();
  move(left, (screen.height() - height()) / 2);
  searchText_->clear();
}

// Gives nullptr for a value outside the enum.
QPushButton* ItemSearchDialog::lampButton(SearchLamp lamp) const {
  switch (lamp) {
    case SearchLamp::FromTop: return fromTopButton_;
    case SearchLamp::Search: return searchButton_;
    case SearchLamp::NewText: return newTextButton_;
    case SearchLamp::End: return endButton_;
    case SearchLamp::Show: return showButton_;
    case SearchLamp::Hit: return hitLamp_;
    case SearchLamp::None: return noneLamp_;
  }
  return nullptr;
}

// Treats each index of lit as the SearchLamp with that value. A lamp that changed is repainted and
// its indicator state updated, so a screen reader reads the same lit state that is painted.
void ItemSearchDialog::showState() {
  for (std::size_t i = 0; i < kSearchLamps; ++i)
    if (state_.lit[i] != shown_.lit[i]) {
      QPushButton* b = lampButton(static_cast<SearchLamp>(i));
      ui::showLamp(b, state_.lit[i]);
      ui::setIndicatorLit(b, state_.lit[i]);
    }
  if (state_.caption != shown_.caption) searchButton_->setText(captionOf(state_.caption));
  // From here on the copy is the painted state that later calls compare against.
  shown_ = state_;
}

void ItemSearchDialog::opened() {
  state_.opened();
  showState();
}

void ItemSearchDialog::endSearch() {
  hide();
  // The keyboard goes back to the list.
  if (list_.isVisible()) {
    list_.activateWindow();
    list_.list()->setFocus();
  }
}

void ItemSearchDialog::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  if (searchText_->isVisible()) searchText_->setFocus();
  // The text box takes the keyboard with its cursor after the text.
  if (!searchText_->text().isEmpty()) searchText_->setText(searchText_->text());
}

// Enter is consumed, so the text box never handles it. The state decides whether this Enter
// restarts from the top or searches on; from the top the search button takes focus after the
// search, when searching on it takes focus before.
bool ItemSearchDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == searchText_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      state_.enterPressed();
      showState();
      s_.hooks.processEvents();
      if (state_.restartFromTop) {
        searchFromTop();
        if (searchButton_->isVisible()) searchButton_->setFocus();
      } else {
        if (searchButton_->isVisible()) searchButton_->setFocus();
        searchOn();
      }
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

// With an empty text nothing is walked and the keyboard goes back to the text box.
void ItemSearchDialog::searchOn() {
  state_.searchingOn();
  showState();
  s_.hooks.processEvents();
  const QString text = searchText_->text();
  if (!text.isEmpty())
    walkOn(text);
  else if (searchText_->isVisible())
    searchText_->setFocus();
}

void ItemSearchDialog::searchFromTop() {
  // Selecting row 0 first is itself a row change that reaches state_.selected before the state is
  // set to search from the top.
  if (list_.list()->count() > 0) list_.list()->setCurrentRow(0);
  state_.searchingFromTop();
  showState();
  s_.hooks.processEvents();
  const QString text = searchText_->text();
  if (!text.isEmpty())
    walkFromTop(text);
  else if (searchText_->isVisible())
    searchText_->setFocus();
  s_.hooks.processEvents();
  if (searchButton_->isVisible()) searchButton_->setFocus();
}

// Also returns the selection to the first row, so searching on with the new text begins there.
void ItemSearchDialog::startNewText() {
  searchText_->clear();
  if (searchText_->isVisible()) searchText_->setFocus();
  state_.newText();
  showState();
  s_.hooks.processEvents();
  if (list_.list()->count() > 0) list_.list()->setCurrentRow(0);
}

void ItemSearchDialog::showSelectedItem() {
  QListWidgetItem* item = list_.list()->currentItem();
  // Where a search ran to the end without a match, the selection only shows
  // where it stopped: that item is no answer to the search.
  if (item && !item->text().isEmpty() && !state_.missed(list_.list()->currentRow())) {
    s_.viewers().RequestedDocument = keyOfItem(item->text());
    s_.viewers().ShowExplanation();
    state_.shown();
    showState();
  } else if (searchText_->isVisible()) {
    searchText_->setFocus();
  }
}

// Walks rows from "from" up to the stop that searchItems found, lighting the lamps row by row. For
// example, with stop {3, true} and from 2, row 2 is examined as a miss, then row 3 as the hit: it
// is selected, the walk breaks, and stopped(3, true) is recorded.
void ItemSearchDialog::walk(const QString& text, int from, bool searchingOn) {
  QListWidget* list = list_.list();
  const int count = list_.itemCount();
  // Where the walk stops is known at once; the walk itself shows the lamps
  // and the selection item by item.
  const ItemSearchStop stop = searchItems(list_.items(), text, from, count);
  // Clears the recorded stop before the walk, so rows selected during the walk are not taken for a
  // search's stop.
  state_.stopped(-1, false);
  for (int i = from; i <= stop.item; ++i) {
    const bool hit = stop.hit && i == stop.item;
    state_.examined(i, count, hit, searchingOn);
    showState();
    // Reaching the last row ends the grey shown while walking and leaves that row selected,
    // whether or not it matched.
    if (i >= count - 1) ui::setBackground(list->viewport(), rgb::kWhite);
    if (i >= count - 1 || hit) list->setCurrentRow(i);
    s_.hooks.processEvents();
    if (hit) break;
  }
  state_.stopped(stop.item, stop.hit);
}

// The viewport is grey and the program busy for the whole walk; both are undone afterwards.
void ItemSearchDialog::walkFromTop(const QString& text) {
  QListWidget* list = list_.list();
  s_.hooks.setBusy(true);
  ui::setBackground(list->viewport(), rgb::kGrey);
  walk(text, 0, false);
  s_.hooks.setBusy(false);
  ui::setBackground(list->viewport(), rgb::kWhite);
}

// Continues from the current row, or from where the state says the last stop was, towards the end
// of the list.
void ItemSearchDialog::walkOn(const QString& text) {
  QListWidget* list = list_.list();
  const int count = list_.itemCount();
  const int a = list->currentRow();
  s_.hooks.setBusy(true);
  ui::setBackground(list->viewport(), rgb::kGrey);
  // Searching on goes past the item the last search stopped at; an item
  // selected otherwise (the first one when the list opens, one the student
  // chose) has not been examined yet, so the search begins with it.
  const int from = state_.startRow(a);
  // If the start is past the last row (for example 5 in a 5-item list), there is nothing to walk:
  // the "nothing left" lamps are lit and the selection stays at the current row.
  if (from <= count - 1) {
    walk(text, from, true);
  } else {
    state_.nothingLeft();
    showState();
    if (a >= 0) list->setCurrentRow(a);
    // The current row is recorded as a stop, and as a hit if its item still contains the text.
    state_.stopped(a, a >= 0 && a < list_.items().size() && list_.items()[a].contains(text));
  }
  s_.hooks.setBusy(false);
  ui::setBackground(list->viewport(), rgb::kWhite);
}

void ItemSearchDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    // Esc runs the end button's handler, as a click on "検索終了" would.
    endButton_->click();
    return;
  }
  QWidget::keyPressEvent(e);
}
