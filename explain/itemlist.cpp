/*
 * Builds the explanation item list and its search. addFolder lists one folder's .rtf files and
 * keeps those that resolve inside either explanation folder. It maps each file name to a document
 * key through the index and takes the keys itemPasses allows as item names. The program pass
 * records its names in LocalItemNames so the medium pass can skip them through CheckSameFile;
 * seen_ is shared, so the program pass must run first. searchItems matches on searchSpelling of an
 * item and of its readingOf.
 */
#include "explain/itemlist.h"

#include <QFileInfo>
#include <algorithm>

#include "explain/explanationindex.h"
#include "platform/fileops.h"

namespace {
const QString kRtf = QStringLiteral(".rtf");

// The unit's terms with their readings, longest first so that a term
// inside a longer one (関数 in 一次関数) is read as part of the longer.
// A student who cannot yet write a kanji types its reading.
struct Reading {
  const char16_t* term;
  const char16_t* kana;
};
constexpr Reading kReadings[] = {
    {u"二元一次方程式", u"にげんいちじほうていしき"},
    {u"連立方程式", u"れんりつほうていしき"},
    {u"変化の割合", u"へんかのわりあい"},
    {u"一次関数", u"いちじかんすう"},
    {u"一直線", u"いっちょくせん"},
    {u"三角形", u"さんかくけい"},
    {u"方程式", u"ほうていしき"},
    {u"加減法", u"かげんほう"},
    {u"代入法", u"だいにゅうほう"},
    {u"求め方", u"もとめかた"},
    {u"傾き", u"かたむき"},
    {u"切片", u"せっぺん"},
    {u"中点", u"ちゅうてん"},
    {u"面積", u"めんせき"},
    {u"変域", u"へんいき"},
    {u"交点", u"こうてん"},
    {u"関数", u"かんすう"},
    {u"割合", u"わりあい"},
    {u"直線", u"ちょくせん"},
    {u"比例", u"ひれい"},
    {u"平行", u"へいこう"},
    {u"分数", u"ぶんすう"},
    {u"指数", u"しすう"},
    {u"入力", u"にゅうりょく"},
};

// The item with each known term written in its reading; the item itself
// when it holds none.
QString readingOf(const QString& item) {
  QString out;
  // Greedy from left to right: at each position the first table entry that starts there wins.
  // Because the table is longest first, 一次関数の傾き becomes いちじかんすうのかたむき, with 一次関数 read whole rather
  // than as 一次 plus 関数. An unmatched character is copied and the walk moves on by one.
  for (qsizetype i = 0; i < item.size();) {
    bool matched = false;
    for (const Reading& r : kReadings) {
      const QStringView term(r.term);
      if (QStringView(item).mid(i).startsWith(term)) {
        out += QStringView(r.kana);
        i += term.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += item[i++];
  }
  return out;
}
}  // namespace

bool itemPasses(const QString& key) {
  // A key such as 傾き.rtf passes; F12.rtf, K1.rtf, ［例］.rtf and 解答1.rtf do not, whatever follows
  // them.
  if (key.startsWith(u'F') || key.startsWith(u'K') || key.startsWith(u'k')) return false;
  if (key.startsWith(u'[') || key.startsWith(u'［') || key.startsWith(QStringLiteral("解答"))) return false;
  return key.contains(kRtf);
}

// For a key that passed itemPasses the cut falls at the first .rtf, so 傾き.rtf.rtf gives 傾き.
QString itemOfKey(const QString& key) { return key.left(key.indexOf(kRtf)); }

QString keyOfItem(const QString& item) { return item + kRtf; }

void ItemListModel::addProgramDocuments(const QString& programFolder, const QString& contentRoot) {
  addFolder(programFolder, contentRoot, true);
}

void ItemListModel::addMediumDocuments(const QString& programFolder, const QString& contentRoot) {
  addFolder(programFolder, contentRoot, false);
}

void ItemListModel::addFolder(const QString& programFolder, const QString& contentRoot, bool local) {
  const QStringList folders = {explanationFolder(programFolder), explanationFolder(contentRoot)};
  const QString folder = folders[local ? 0 : 1];
  if (folder.isEmpty()) return;
  for (const QString& path : fileops::listFiles(folder, kRtf)) {
    if (!resolvesInside(path, folders)) continue;  // a link to elsewhere never opens
    const QString key = index_.FindDocumentKey(QFileInfo(path).fileName());
    if (itemPasses(key)) {
      const QString name = itemOfKey(key);
      if (local) {
        items_ << name;
        // Indexed by seen_, which rises with every taken name in the program pass, so local names
        // fill the array from slot 0 without gaps and the first empty slot ends CheckSameFile's
        // scan.
        LocalItemNames[seen_] = name;
      } else if (!CheckSameFile(name)) {
        items_ << name;
      }
      ++seen_;
    }
    if (seen_ >= kMaxNames) break;
  }
}

bool ItemListModel::CheckSameFile(const QString& name) const {
  for (const QString& local : LocalItemNames) {
    if (local == name) return true;
    if (local.isEmpty()) return false;
  }
  return false;
}

QStringList ItemListModel::items() const {
  QStringList sorted = items_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  return sorted;
}

QString searchSpelling(const QString& text) {
  static const QString kanjiDigits = QStringLiteral("〇一二三四五六七八九");
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９') {
      out += QChar(static_cast<char16_t>(u'0' + (u - u'０')));
    } else if (const qsizetype d = kanjiDigits.indexOf(c); d >= 0) {
      out += QChar(static_cast<char16_t>(u'0' + d));
    } else if (u >= 0xFF66 && u <= 0xFF9F) {  // half-width katakana, sound marks apart
      // Each half-width character is widened alone, and a half-width sound mark becomes a
      // combining mark. The NFC pass below then merges that mark into the kana before it, so ｶﾞ
      // ends as ガ and then as が.
      out += QString(c).normalized(QString::NormalizationForm_KC);
    } else {
      out += c;
    }
  }
  out = out.normalized(QString::NormalizationForm_C);  // a sound mark joins its kana
  for (QChar& c : out)
    if (c.unicode() >= u'ァ' && c.unicode() <= u'ヶ') c = QChar(static_cast<char16_t>(c.unicode() - (u'ァ' - u'ぁ')));
  return out;
}

ItemSearchStop searchItems(const QStringList& items, const QString& text, int from, int count) {
  // count is clamped to the list, so a count of 10 over 5 items walks rows up to 4; a start
  // outside 0 to count - 1 returns item -1.
  count = std::min<int>(count, items.size());
  if (from < 0 || from >= count) return {};
  const QString wanted = searchSpelling(text);
  for (int i = from; i < count; ++i)
    if (searchSpelling(items[i]).contains(wanted) || searchSpelling(readingOf(items[i])).contains(wanted))
      return {i, true};
  return {count - 1, false};
}
