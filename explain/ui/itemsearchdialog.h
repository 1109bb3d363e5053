#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "explain/searchstate.h"
#include "explain/ui/explainservices.h"

class ItemListWindow;

// The item search: finds list items containing a text, from the top or on
// from the selected item, with its lamps and captions.
class ItemSearchDialog : public QWidget {
  Q_OBJECT
 public:
  ItemSearchDialog(ExplainServices& services, ItemListWindow& list);

  QLineEdit* text() const { return searchText_; }
  const SearchState& state() const { return state_; }
  // What the buttons do.
  void searchOn();          // "検索（開始）", "検索（続行）"
  void searchFromTop();     // "最初から検索"
  void startNewText();      // "再文字入力" (on its release)
  void showSelectedItem();  // " 説　明 表　示", "ヒット"
  // The list opens the window: every lamp out.
  void opened();

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;  // Esc: "検索終了"
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // Shows the state: the lamps and the search button's caption.
  void showState();
  QPushButton* lampButton(SearchLamp lamp) const;
  void walk(const QString& text, int from, bool searchingOn);
  void walkFromTop(const QString& text);
  void walkOn(const QString& text);
  void endSearch();  // "検索終了": the keyboard goes back to the list

  ExplainServices& s_;
  ItemListWindow& list_;
  SearchState state_;
  SearchState shown_;  // what the lamps and caption show
  QLineEdit* searchText_;
  QPushButton* searchButton_;
  QPushButton* fromTopButton_;
  QPushButton* newTextButton_;
  QPushButton* hitLamp_;
  QPushButton* noneLamp_;
  QPushButton* showButton_;
  QPushButton* endButton_;
};
