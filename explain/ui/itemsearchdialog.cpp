#include "explain/ui/itemsearchdialog.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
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

ItemSearchDialog::ItemSearchDialog(ExplainServices& services, ItemListWindow& list)
    : QWidget(nullptr, kFixedDialog), s_(services), list_(list) {
  setObjectName(QStringLiteral("Kensa2"));
  setWindowTitle(QStringLiteral("検索指定"));
  setFont(ui::font(ui::kPMincho, 9));
  ui::setBackground(this, rgb::kGrey);
  setFixedSize(ui::px(6750), ui::px(2550));
  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("Picture1"));
  strip->setGeometry(ui::rect(240, 180, 6255, 615));
  ui::setBackground(strip, rgb::kGrey);
  auto* label = new QLabel(QStringLiteral("検索文字を入力→"), strip);
  label->setGeometry(ui::rect(120, 120, 2355, 315));
  label->setFont(ui::font(ui::kPMincho, 14.25, true));
  searchText_ = new QLineEdit(strip);
  searchText_->setObjectName(QStringLiteral("Text1"));
  searchText_->setGeometry(ui::rect(2580, 60, 3495, 435));
  searchText_->setFont(ui::font(ui::kPMincho, 14.25, true));
  searchText_->setToolTip(QStringLiteral("ここに、調べたい項目を記入してください。"));
  searchText_->setAccessibleName(QStringLiteral("検索文字"));
  searchText_->installEventFilter(this);
  connect(searchText_, &QLineEdit::textChanged, this, [this](const QString& t) { SearchText = t; });
  searchOnButton_ = enterButton(this, QStringLiteral("Command2"), QStringLiteral("検索（開始）"), 240, 960, 1935, 375);
  searchOnButton_->setToolTip(QStringLiteral("検索を開始、または、続行します"));
  QPushButton* c1 =
      enterButton(this, QStringLiteral("Command1"), QStringLiteral("最初から検索"), 240, 1440, 1935, 435, 12);
  c1->setToolTip(QStringLiteral("最初から検索し直します。"));
  QPushButton* c3 = enterButton(this, QStringLiteral("Command3"), QStringLiteral("再文字入力"), 240, 1980, 1935, 435);
  c3->setToolTip(QStringLiteral("新しい項目の検索を始めます。"));
  QPushButton* hit = enterButton(this, QStringLiteral("Command6_0"), QStringLiteral("ヒット"), 2340, 960, 1155, 675);
  hit->setToolTip(QStringLiteral("検索項目に当り（ヒット）しました。"));
  QPushButton* none =
      enterButton(this, QStringLiteral("Command6_1"), QStringLiteral("　なし　（終了）"), 2340, 1680, 1155, 735);
  none->setToolTip(QStringLiteral("以上、検索項目は有りません。"));
  // The two lamps tell a search's result: a screen reader reads whether
  // each is lit.
  ui::exposeAsIndicator(hit);
  ui::exposeAsIndicator(none);
  none->setAccessibleName(QStringLiteral("なし（終了）"));
  QPushButton* show =
      enterButton(this, QStringLiteral("Command5"), QStringLiteral(" 説　明 表　示"), 3600, 960, 1335, 1455);
  show->setToolTip(QStringLiteral("説明を表示します。"));
  QPushButton* end = enterButton(this, QStringLiteral("Command4"), QStringLiteral("検索終了"), 5040, 960, 1575, 1455);
  end->setToolTip(QStringLiteral("終了します。"));

  connect(searchOnButton_, &QPushButton::clicked, this, &ItemSearchDialog::pressSearch);
  connect(c1, &QPushButton::pressed, this, [this] {
    lamp(QStringLiteral("Command1"), true);
    lamp(QStringLiteral("Command2"), false);
    lamp(QStringLiteral("Command3"), false);
  });
  connect(c1, &QPushButton::released, this, [this] {
    lamp(QStringLiteral("Command2"), true);
    lamp(QStringLiteral("Command1"), false);
    lamp(QStringLiteral("Command3"), false);
  });
  connect(c1, &QPushButton::clicked, this, &ItemSearchDialog::pressFromTop);
  connect(c3, &QPushButton::released, this, &ItemSearchDialog::pressNewText);
  connect(show, &QPushButton::clicked, this, &ItemSearchDialog::pressShow);
  connect(hit, &QPushButton::clicked, this, &ItemSearchDialog::pressShow);
  connect(end, &QPushButton::clicked, this, [this] {
    hide();
    // The keyboard goes back to the list.
    if (list_.isVisible()) {
      list_.activateWindow();
      list_.list()->setFocus();
    }
  });

  // A row chosen by other means than a search is no longer where one stopped.
  connect(list_.list(), &QListWidget::currentRowChanged, this, [this](int row) {
    if (row != stoppedAt_) stoppedAt_ = -1;
  });

  // Beside the item list when the screen has room, else at its right edge.
  const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
  const int left = screen.width() > list_.list()->width() + width() ? list_.width() : screen.width() - width();
  move(left, (screen.height() - height()) / 2);
  searchText_->clear();
}

QPushButton* ItemSearchDialog::button(const QString& name) const { return findChild<QPushButton*>(name); }

void ItemSearchDialog::lamp(const QString& name, bool lit) {
  if (QPushButton* b = button(name)) {
    ui::setBackground(b, lit ? rgb::kLightYellow : rgb::kGrey);
    ui::setIndicatorLit(b, lit);
  }
}

void ItemSearchDialog::greyAll() {
  for (const char* n : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6_0", "Command6_1"})
    lamp(QString::fromLatin1(n), false);
}

void ItemSearchDialog::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  if (searchText_->isVisible()) searchText_->setFocus();
  if (!SearchText.isEmpty()) searchText_->setText(SearchText);
}

bool ItemSearchDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == searchText_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      lamp(QStringLiteral("Command2"), true);
      lamp(QStringLiteral("Command1"), false);
      lamp(QStringLiteral("Command3"), false);
      s_.hooks.processEvents();
      if (RestartFromTop) {
        pressFromTop();
        if (searchOnButton_->isVisible()) searchOnButton_->setFocus();
      } else {
        if (searchOnButton_->isVisible()) searchOnButton_->setFocus();
        pressSearch();
      }
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void ItemSearchDialog::pressSearch() {
  lamp(QStringLiteral("Command5"), false);
  lamp(QStringLiteral("Command2"), true);
  lamp(QStringLiteral("Command1"), false);
  lamp(QStringLiteral("Command3"), false);
  s_.hooks.processEvents();
  searchOnButton_->setText(QStringLiteral("検索（続行）"));
  if (!SearchText.isEmpty())
    sMojiKensaZ(SearchText, list_.ListItemCount);
  else if (searchText_->isVisible())
    searchText_->setFocus();
  RestartFromTop = false;
}

void ItemSearchDialog::pressFromTop() {
  if (list_.list()->count() > 0) list_.list()->setCurrentRow(0);
  searchOnButton_->setText(QStringLiteral("検索（続行）"));
  s_.hooks.processEvents();
  if (!SearchText.isEmpty())
    sMojiKensa(SearchText, list_.ListItemCount);
  else if (searchText_->isVisible())
    searchText_->setFocus();
  lamp(QStringLiteral("Command5"), false);
  s_.hooks.processEvents();
  RestartFromTop = false;
  if (searchOnButton_->isVisible()) searchOnButton_->setFocus();
}

void ItemSearchDialog::pressNewText() {
  SearchText.clear();
  searchText_->clear();
  if (searchText_->isVisible()) searchText_->setFocus();
  for (const char* n : {"Command4", "Command5", "Command6_0", "Command6_1"}) lamp(QString::fromLatin1(n), false);
  s_.hooks.processEvents();
  RestartFromTop = true;
  lamp(QStringLiteral("Command3"), true);
  lamp(QStringLiteral("Command1"), false);
  lamp(QStringLiteral("Command2"), false);
  if (list_.list()->count() > 0) list_.list()->setCurrentRow(0);
  searchOnButton_->setText(QStringLiteral("検索（開始）"));
}

void ItemSearchDialog::pressShow() {
  QListWidgetItem* item = list_.list()->currentItem();
  // Where a search ran to the end without a match, the selection only shows
  // where it stopped: that item is no answer to the search.
  const bool missed = stoppedAt_ >= 0 && list_.list()->currentRow() == stoppedAt_ && !stoppedOnHit_;
  if (item && !item->text().isEmpty() && !missed) {
    s_.viewers().RequestedDocument = keyOfItem(item->text());
    s_.viewers().ShowExplanation();
    lamp(QStringLiteral("Command5"), true);
  } else if (searchText_->isVisible()) {
    searchText_->setFocus();
  }
}

void ItemSearchDialog::searchLoop(const QString& kensakuMoji, int from, int ListMax, bool fromContinue) {
  QListWidget* list = list_.list();
  // Where the walk stops is known at once; the walk itself shows the lamps
  // and the selection item by item.
  const ItemSearchStop stop = searchItems(list_.items(), kensakuMoji, from, ListMax);
  stoppedAt_ = -1;
  for (int i = from; i <= stop.item; ++i) {
    const bool hit = stop.hit && i == stop.item;
    if (i < ListMax - 1) {
      lamp(QStringLiteral("Command4"), false);
      lamp(QStringLiteral("Command6_1"), false);
      lamp(QStringLiteral("Command6_0"), false);
    } else {
      lamp(QStringLiteral("Command4"), true);
      lamp(QStringLiteral("Command6_1"), true);
      lamp(QStringLiteral("Command6_0"), false);
      if (fromContinue) lamp(QStringLiteral("Command2"), false);
      ui::setBackground(list->viewport(), rgb::kWhite);
      list->setCurrentRow(i);
      searchOnButton_->setText(QStringLiteral("検索（終了）"));
    }
    s_.hooks.processEvents();
    if (hit) {
      lamp(QStringLiteral("Command6_0"), true);
      lamp(QStringLiteral("Command6_1"), false);
      list->setCurrentRow(i);
      s_.hooks.processEvents();
      break;
    }
    if (i < ListMax - 1) {
      lamp(QStringLiteral("Command6_1"), false);
      lamp(QStringLiteral("Command6_0"), false);
      s_.hooks.processEvents();
    }
  }
  noteStop(stop.item, stop.hit);
}

void ItemSearchDialog::noteStop(int row, bool hit) {
  stoppedAt_ = row;
  stoppedOnHit_ = hit;
}

void ItemSearchDialog::sMojiKensa(const QString& kensakuMoji, int ListMax) {
  QListWidget* list = list_.list();
  s_.hooks.setBusy(true);
  ui::setBackground(list->viewport(), rgb::kGrey);
  searchLoop(kensakuMoji, 0, ListMax, false);
  s_.hooks.setBusy(false);
  ui::setBackground(list->viewport(), rgb::kWhite);
}

void ItemSearchDialog::sMojiKensaZ(const QString& kensakuMoji, int ListMax) {
  QListWidget* list = list_.list();
  const int a = list->currentRow();
  s_.hooks.setBusy(true);
  ui::setBackground(list->viewport(), rgb::kGrey);
  // Searching on goes past the item the last search stopped at; an item
  // selected otherwise (the first one when the list opens, one the student
  // chose) has not been examined yet, so the search begins with it.
  const int from = a >= 0 && a == stoppedAt_ ? a + 1 : std::max(a, 0);
  if (from <= ListMax - 1) {
    searchLoop(kensakuMoji, from, ListMax, true);
  } else {
    lamp(QStringLiteral("Command4"), true);
    lamp(QStringLiteral("Command6_1"), true);
    lamp(QStringLiteral("Command6_0"), false);
    lamp(QStringLiteral("Command2"), false);
    searchOnButton_->setText(QStringLiteral("検索（終了）"));
    if (a >= 0) list->setCurrentRow(a);
    noteStop(a, a >= 0 && a < list_.items().size() && list_.items()[a].contains(kensakuMoji));
  }
  s_.hooks.setBusy(false);
  ui::setBackground(list->viewport(), rgb::kWhite);
}

void ItemSearchDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    button(QStringLiteral("Command4"))->click();
    return;
  }
  QWidget::keyPressEvent(e);
}
