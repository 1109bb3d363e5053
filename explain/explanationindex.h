#pragma once
#include <QList>
#include <QString>
#include <array>

#include "platform/services.h"

struct IndexEntry {
  QString Key;       // document key: a name followed by ".rtf"
  QString FileName;  // the file's name in an explanation folder
};

// The explanation index: document keys to file names, read once at start.
class ExplanationIndex {
 public:
  static constexpr int kEntries = 3001;

  // Reads data/KwoData2.dat below the program folder; says so when missing.
  void LoadExplanationIndex(const QString& programFolder, MessageService& messages);
  // Fills the table from index text (pairs of key and file name).
  void loadFromText(const QString& text);

  QString FindDocumentFile(const QString& key) const;
  // The key of a file name; names on disk are matched without regard to
  // letter case, an exact match first.
  QString FindDocumentKey(const QString& file) const;
  // The full path of the document, the program's own folder before the
  // content medium; "" (after the message) when there is none.  The file
  // name is matched without regard to letter case, and must name one
  // ordinary file that lies, links followed, inside an explanation folder.
  QString LocateDocument(const QString& key, const QString& programFolder, const QString& contentRoot,
                         MessageService& messages) const;

  const IndexEntry& entry(int i) const { return entries_[i]; }

 private:
  std::array<IndexEntry, kEntries> entries_{};
};

// A line of the index that cannot be read as a key and a file name.
struct IndexDamage {
  int line = 0;  // from 1
  QString why;
};
// The damaged lines of the index file's bytes: NUL bytes, bytes that are
// no character of code page 932, an unclosed quotation mark, other than two
// values.  Blank lines are no damage.
QList<IndexDamage> indexDamage(const QByteArray& bytes);

// The explanation folder below a root ("Kwofile", any letter case); "" when none.
QString explanationFolder(const QString& root);

// Does the file, symbolic links followed, lie directly inside one of the
// folders (also resolved)?  A document may never open anything else.
bool resolvesInside(const QString& path, const QStringList& folders);
