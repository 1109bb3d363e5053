/*
 * Fixed Japanese texts of the answer editor, held as inline constants so each is one object across
 * every file that includes this header. The first group is shown in the editing commands' message
 * boxes. The second group and the four functions are the reasons the expression reader gives. The
 * functions put a character or sign in the place of %1 through QString::arg.
 */
#pragma once
#include <QString>

// What the answer editor says to the student: the message boxes of its
// commands, and the reasons the expression reader gives for an answer it
// cannot read.
namespace editormsg {

// ---- message boxes of the editing commands ----
inline const QString kBlankPending = QStringLiteral("今消した部分に、何か数・文字などを、入力してください。");
// Says the same as kBlankPending with "先に" (first) added. Then, after a blank line made by the two
// CR-LF pairs, it offers clearing everything with 全消し.
inline const QString kBlankPendingOnDelete = QStringLiteral(
    "いま消した部分に、何か数・文字などを、先に入力してください。\r\n\r\n"
    "または、「全消し」で全体を消して下さい。");
inline const QString kTooManyChars = QStringLiteral("一つの答えには、５０文字までしか入力できません。");
inline const QString kTooManyFractions = QStringLiteral("一つの答えには、分数は１６個までしか入力できません。");
inline const QString kHalfWidthOnly = QStringLiteral("半角の数字、または文字を入力して下さい。");
inline const QString kFinishFractionFirst = QStringLiteral("分数を先に書き上げて下さい。");
inline const QString kNoNumeratorToDenominator = QStringLiteral("分子から分母への移動は出来ません。書き直して下さい。");
// The same request as kDenominatorFirst, led by the warning mark "注意！".
inline const QString kDenominatorFirstWarning = QStringLiteral("注意！　分母から先に書いて下さい。");
inline const QString kDenominatorFirst = QStringLiteral("分母から先に書いて下さい。");
inline const QString kNoExponentFirst = QStringLiteral("注意！　指数から書き始める事は出来ません。");
inline const QString kClearQuestion = QStringLiteral("今の解答を消してもよろしいですか？");

// ---- why an answer does not read as an expression ----
inline const QString kNothingWritten = QStringLiteral("答えが書かれていません。");
inline const QString kCloseWithoutOpen = QStringLiteral("閉じかっこ「)」に合う開きかっこがありません。");
// A general reason: from this point on, the answer cannot be read as an expression.
inline const QString kUnreadableFromHere = QStringLiteral("ここから先が式として読めません。");
inline const QString kFractionWithoutNumerator = QStringLiteral("分数に分子がありません。");
inline const QString kNumeratorWithoutDenominator = QStringLiteral("分子の前に分母がありません。");
inline const QString kUnreadableFractionPosition = QStringLiteral("文字の位置（普通・分母・分子）が読めません。");
inline const QString kExponentWithoutBase = QStringLiteral("指数の前に、数・文字・かっこがありません。");
inline const QString kUnreadableExponentPosition = QStringLiteral("文字の位置（普通・指数）が読めません。");
inline const QString kNoDigitBeforePoint = QStringLiteral("小数点の前に数字がありません。");
inline const QString kNoDigitAfterPoint = QStringLiteral("小数点の後に数字がありません。");
inline const QString kTwoPoints = QStringLiteral("小数点が二つあります。");
inline const QString kBlankLeft = QStringLiteral("消した後の空いた所が残っています。");
inline const QString kEmptyPart = QStringLiteral("何も書かれていない所があります。");
inline const QString kNoTimesBeforeNumber = QStringLiteral("数の前に「×」がありません。");
inline const QString kEmptyParentheses = QStringLiteral("かっこの中に何も書かれていません。");
inline const QString kOpenNotClosed = QStringLiteral("開きかっこ「(」が閉じていません。");
inline const QString kTwoOperators = QStringLiteral("演算の記号が二つ続いています。");
inline const QString kNothingAfterOperator = QStringLiteral("演算の記号の後に、数・文字がありません。");
inline const QString kNothingBeforeClose = QStringLiteral("閉じかっこ「)」の前に、数・文字がありません。");
// Takes a whole stored character as a QString; the three functions below take a single QChar sign.
inline QString notInExpressions(const QString& ch) { return QStringLiteral("「%1」は式には使えません。").arg(ch); }
inline QString nothingAfter(QChar sign) { return QStringLiteral("「%1」の後に、数・文字がありません。").arg(sign); }
inline QString nothingBefore(QChar sign) { return QStringLiteral("「%1」の前に、数・文字がありません。").arg(sign); }
// Says there is no expression before the sign, where nothingBefore says there is no number or
// letter.
inline QString noExpressionBefore(QChar sign) { return QStringLiteral("「%1」の前に、式がありません。").arg(sign); }

}  // namespace editormsg
