#pragma once
#include <QString>

// Everything the explanations say to the student in a message box.
namespace explainmessages {

// The explanation index file is not beside the program.
inline const QString kIndexMissing = QStringLiteral("KwoData2 のファイルが有りません。");
// A document the index does not hold, or whose file is not there.
inline const QString kMissingDocument = QStringLiteral("無償版では、これ以上の説明資料は含まれていません。");
// The main viewer is asked for the document it showed last (Yes / No).
inline const QString kShowAgain = QStringLiteral("今、この前に表示した説明と同じものです。再度表示しますか？");
// One document more than a chain of link viewers may open.
inline const QString kLinkLimit = QStringLiteral("２０件表示してます。\r\n\r\nこれ以上は説明資料を表示出来ません。");
// The content medium is not there when the item list is built.
inline const QString kWrongMedium = QStringLiteral("正しい CD-ROM が入っていますか？");

}  // namespace explainmessages
