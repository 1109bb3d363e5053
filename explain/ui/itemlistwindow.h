#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "explain/itemlist.h"
#include "explain/ui/explainservices.h"
class ItemSearchDialog;

// The explanation item list: the sorted names of the documents beside the
// program and on the content medium, built once when the window is made.
class ItemListWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ItemListWindow(ExplainServices& services);
  bool CheckSameFile(const QString& name) const { return model_.CheckSameFile(name); }
  void openSelectedItem();  // a click or Enter on an item
  void showFromMenu();      // the menu "項目の検索"
  QListWidget* list() const { return list_; }
  // The items as listed, for the search.
  const QStringList& items() const { return items_; }
  ItemSearchDialog* search() const { return search_; }
  int itemCount() const { return itemCount_; }
  QPushButton* searchButton() const { return searchButton_; }
  QPushButton* endButton() const { return endButton_; }
  QPushButton* printButton() const { return print_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;  // Esc: "リスト終了"
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void build();
  // The strip's lamps: the button last pressed of "検索" and "リスト終了",
  // and "印刷" while the list prints.
  struct Lamps {
    bool search = false;
    bool print = false;
    bool end = false;
    bool operator==(const Lamps&) const = default;
  };
  void showLamps();
  Lamps lamps_;
  Lamps shownLamps_;
  ExplainServices& s_;
  ItemListModel model_;
  QStringList items_;
  QWidget* strip_;
  QPushButton* searchButton_;
  QPushButton* print_;
  QPushButton* endButton_;
  QListWidget* list_;
  ItemSearchDialog* search_ = nullptr;
  int itemCount_ = 0;
  bool enterPressedInList_ = false;  // an Enter pressed in the list, not yet released
};
