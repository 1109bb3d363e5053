#pragma once
#include <QString>
#include <QStringList>
#include <array>

class ExplanationIndex;

// Does a document key belong in the item list?  Question keys ("F…"),
// keys beginning with K, k, "[" or "［" or "解答", and keys without
// ".rtf" are left out.
bool itemPasses(const QString& key);
// The item a listed key shows: the key's text before its first ".rtf".
QString itemOfKey(const QString& key);
// The document key an item of the list opens.
QString keyOfItem(const QString& item);

// The items of the explanation item list: the documents the index names
// in the explanation folder beside the program, then those on the content
// medium, gathered once.  A name taken from beside the program is not
// taken again from the medium; names found twice in one folder stay
// twice.  Gathering stops once more than 3000 listed files were seen.
class ItemListModel {
 public:
  static constexpr int kMaxNames = 3001;

  explicit ItemListModel(const ExplanationIndex& index) : index_(index) {}
  // The folders are found below the program folder and the content root;
  // a file must lie, links followed, directly in one of the two.
  void addProgramDocuments(const QString& programFolder, const QString& contentRoot);
  void addMediumDocuments(const QString& programFolder, const QString& contentRoot);
  // Is the name among those taken from beside the program?
  bool CheckSameFile(const QString& name) const;
  // The items in the list's order: ascending in the user's language (in
  // Japanese, kanji by their reading), equal items in the order gathered.
  // The list shows them in this order and the search walks this order.
  QStringList items() const;

 private:
  void addFolder(const QString& programFolder, const QString& contentRoot, bool local);
  const ExplanationIndex& index_;
  std::array<QString, kMaxNames> LocalItemNames;
  QStringList items_;
  int seen_ = 0;  // listed files of both folders, taken or not
};

// A text as the item search compares it: digits however written (１, 1,
// 一) as one, katakana (full or half width) as hiragana.  Letters keep
// their case and width.
QString searchSpelling(const QString& text);

// Where a search walking the items from `from` to `count` - 1 stops: at the
// first item holding the text (compared as searchSpelling writes both;
// letters case- and width-sensitive; the unit's terms also in their
// readings, so that かたむき finds 傾き), else at the last item; at -1 when
// the walk has no item to examine.
struct ItemSearchStop {
  int item = -1;
  bool hit = false;
};
ItemSearchStop searchItems(const QStringList& items, const QString& text, int from, int count);
