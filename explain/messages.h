#pragma once
#include <QString>

// Everything the explanations say to the student in a message box.
namespace explainmessages {

// The explanation index file is not beside the program.
inline const QString kIndexMissing = QStringLiteral("KwoData2 のファイルが有りません。");
// The index file is there but cannot be read (`error` names it and why).
inline QString indexUnreadable(const QString& error) {
  return QStringLiteral("説明の索引（KwoData2）が読めません。説明資料は開けません。\n") + error;
}
// A damaged line of the index; what reads is used.
inline QString indexDamaged(const QString& path, int line, const QString& why, qsizetype more) {
  QString s = QStringLiteral(
                  "説明の索引（KwoData2）に読めない行があります。読めたところだけを使います。\n"
                  "先生に知らせてください。\n\n%1: %2 行目: %3")
                  .arg(path)
                  .arg(line)
                  .arg(why);
  if (more > 0) s += QStringLiteral("\nほか %1 行").arg(more);
  return s;
}
inline const QString kIndexNul = QStringLiteral("NUL 文字があります");
inline const QString kIndexNotCp932 = QStringLiteral("シフトJIS（コードページ 932）の文字でないバイトがあります");
inline const QString kIndexOpenQuote = QStringLiteral("引用符 \" が閉じていません");
inline QString indexValueCount(qsizetype count) {
  return QStringLiteral("値が %1 個あります（キーとファイル名の 2 個のはずです）").arg(count);
}
// A document the index does not hold, or whose file is not there.
inline const QString kMissingDocument = QStringLiteral("無償版では、これ以上の説明資料は含まれていません。");
// The main viewer is asked for the document it showed last (Yes / No).
inline const QString kShowAgain = QStringLiteral("今、この前に表示した説明と同じものです。再度表示しますか？");
// One document more than a chain of link viewers may open.
inline const QString kLinkLimit = QStringLiteral("２０件表示してます。\r\n\r\nこれ以上は説明資料を表示出来ません。");
// The content medium is not there when the item list is built.
inline const QString kWrongMedium = QStringLiteral("正しい CD-ROM が入っていますか？");

}  // namespace explainmessages
