#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <array>

#include "explain/ui/explainservices.h"
class ItemSearchDialog;

// Does a document key belong in the item list?  Question keys ("F…"),
// keys beginning with K, k, "[" or "［" or "解答", and keys without
// ".rtf" are left out.
bool itemPasses(const QString& key);

// The explanation item list: the sorted names of the documents beside the
// program and on the content medium, built once when the window is made.
class ItemListWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ItemListWindow(ExplainServices& services);
  bool CheckSameFile(const QString& name) const;
  void FileLoad();
  void showFromMenu();  // the menu "項目の検索"
  QListWidget* list() const { return list_; }
  ItemSearchDialog* search() const { return search_; }
  int ListItemCount = 0;
  QPushButton* searchButton() const { return searchButton_; }
  QPushButton* endButton() const { return endButton_; }
  QPushButton* printButton() const { return print_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void build();
  void addFolder(const QString& folder, bool local, int& n);
  ExplainServices& s_;
  std::array<QString, 3001> LocalItemNames;
  QWidget* strip_;
  QPushButton* searchButton_;
  QPushButton* print_;
  QPushButton* endButton_;
  QListWidget* list_;
  ItemSearchDialog* search_ = nullptr;
};
