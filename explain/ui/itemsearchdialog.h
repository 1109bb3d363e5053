#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "explain/ui/explainservices.h"

class ItemListWindow;

// The item search: finds list items containing a text, from the top or on
// from the selected item, with its lamps and captions.
class ItemSearchDialog : public QWidget {
  Q_OBJECT
 public:
  ItemSearchDialog(ExplainServices& services, ItemListWindow& list);
  void sMojiKensa(const QString& kensakuMoji, int ListMax);
  void sMojiKensaZ(const QString& kensakuMoji, int ListMax);
  QString SearchText;
  bool RestartFromTop = false;

  QLineEdit* text() const { return searchText_; }
  QPushButton* button(const QString& name) const;
  void pressSearch();   // Command2
  void pressFromTop();  // Command1
  void pressNewText();  // Command3 (mouse up)
  void pressShow();     // Command5
  void greyAll();

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;  // Esc: "検索終了"
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void lamp(const QString& name, bool lit);
  void searchLoop(const QString& kensakuMoji, int from, int ListMax, bool fromContinue);
  void noteStop(int row, bool hit);
  ExplainServices& s_;
  ItemListWindow& list_;
  QLineEdit* searchText_;
  QPushButton* searchOnButton_;
  int stoppedAt_ = -1;         // the row the last search stopped at, while it stays selected
  bool stoppedOnHit_ = false;  // and whether that row matched
};
