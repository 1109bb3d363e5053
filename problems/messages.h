/*
 * Holds the fixed Japanese texts that the problem page and marking show. They are inline constants
 * plus small builders that splice a path, a count or a reason into a template with QString::arg,
 * or append a joined list after a header. problemsmsg covers message boxes, the history button's
 * caption and the reasons a data file is reported unreadable. markingmsg covers what is written
 * beside a field and how the class report names each Outcome. Nothing here keeps state; each
 * builder returns a new string.
 */
#pragma once
#include <QString>
#include <QStringList>

// What the problem page says: its message boxes, the history button's
// caption, and the reasons a data file (answer keys, answer states, saved
// answers, counters) is reported as unreadable.
namespace problemsmsg {

// ---- message boxes ----
inline const QString kBlankPending = QStringLiteral("いま消した部分に、何か数・文字などを、先に入力してください。");
inline const QString kNoAnswerStateFile = QStringLiteral("DKファイルがありません。");
// The name is appended straight after the sentence, with no separator or placeholder.
inline QString noAnswerKeyFile(const QString& name) {
  return QStringLiteral("ＤＡファイルがありません。ＣＤ－ＲＯＭは正しいものが入っていますか？") + name;
}
// The problems are listed one per line after a blank line; an empty list leaves the header ending
// in its two newlines.
inline QString fileProblems(const QStringList& problems) {
  return QStringLiteral(
             "次のファイルに読めないところがありました。読めたところだけを使います。\n"
             "先生に知らせてください。\n\n") +
         problems.join(u'\n');
}
// Same shape as fileProblems: a fixed header, a blank line, then one failure per line.
inline QString answerNotSaved(const QStringList& failures) {
  return QStringLiteral(
             "解答をファイルに保存できませんでした。\n"
             "答え合わせはしましたが、この解答は記録されていません。\n"
             "ディスクの空きや、書き込みができるかを確かめてください。\n\n") +
         failures.join(u'\n');
}
// arg fills %1 in the literal alone, before the failures are appended, so a "%" followed by a
// digit inside a failure text is never taken as a placeholder.
inline QString answerSavedRecordsNot(const QString& savedPath, const QStringList& failures) {
  return QStringLiteral(
             "解答は次のファイルに保存しました。\n%1\n"
             "ただし、そのあとの記録（解答の数や○の印）を書き込めませんでした。\n"
             "ディスクの空きや、書き込みができるかを確かめてください。\n\n")
             .arg(savedPath) +
         failures.join(u'\n');
}
// `most` is the cap shown to the student, e.g. 50 gives "（50 個まで）".
inline QString tooManySavedAnswers(int most) {
  return QStringLiteral("この欄にはもう解答を記録できません（%1 個まで）").arg(most);
}
inline const QString kResetQuestion =
    QStringLiteral("今までの解答を全て削除して、\r\n最初の状態にしてもよろしいですか？");
// The error text follows on its own line after the fixed sentence.
inline QString resetNotSaved(const QString& error) {
  return QStringLiteral("初期化の記録を保存できませんでした。\n") + error;
}

// ---- the history button ----
inline QString historyButton(int step) { return QStringLiteral("経過 %1").arg(step); }

// ---- unreadable data files ----
inline QString badLine(const QString& path, int line, const QString& why) {
  // Builds "path: N 行目: why", e.g. ("a.txt", 3, kEmpty) gives "a.txt: 3 行目: 空です".
  return QStringLiteral("%1: %2 行目: %3").arg(path).arg(line).arg(why);
}
// `count` is how many further problems were left out of the list.
inline QString moreProblems(qsizetype count) { return QStringLiteral("ほか %1 件").arg(count); }
// Uses the multi-argument arg overload, which fills %1 and %2 in one pass, so a path that contains
// "%2" is not expanded again.
inline QString inFile(const QString& path, const QString& why) { return QStringLiteral("%1: %2").arg(path, why); }
// `found` is the number of values read and `wanted` the number the line should hold.
inline QString valueCount(qsizetype found, int wanted) {
  return QStringLiteral("値が %1 個あります（%2 個のはずです）").arg(found).arg(wanted);
}
inline const QString kNotOneCharacter = QStringLiteral("一つの文字ではありません");
inline const QString kControlCharacter = QStringLiteral("NUL などの制御文字があります");
// The word is cut to its first 20 characters, so a long unreadable line does not swell the
// message; unknownRule and unknownOutcome do the same.
inline QString unknownKind(const QString& word) {
  return QStringLiteral("位置「%1」がわかりません").arg(word.left(20));
}
// Names the three words ruleOfWord accepts and says the field falls back to cell-for-cell
// comparison, as MarkRule::Exact does.
inline QString unknownRule(const QString& word) {
  return QStringLiteral(
             "採点のしかた「%1」がわかりません（exact、value、form "
             "のどれかです）。この欄は答えのファイルと一字ずつ比べます")
      .arg(word.left(20));
}
inline const QString kNoMark = QStringLiteral("採点の結果（結果の語と、知らせた文）ではありません");
inline const QString kUnreadableExponentFlag = QStringLiteral("指数の印が読めません");
inline const QString kUnreadableNumber = QStringLiteral("数が読めません");
// The allowed range shown is 0 to `most`, both included.
inline QString keyCountOutOfRange(int count, int most) {
  return QStringLiteral("答えの数 %1 は 0 から %2 までではありません").arg(count).arg(most);
}
inline QString tooFewLines(const QString& path, qsizetype found, int wanted) {
  return QStringLiteral("%1: %2 行しかありません（%3 行いります）").arg(path).arg(found).arg(wanted);
}
inline const QString kEmpty = QStringLiteral("空です");
// Two overloads: one for a message that already names the file, one that prefixes the path.
inline QString tooManyLines(qsizetype count) { return QStringLiteral("%1 行は多すぎます").arg(count); }
inline QString tooManyLines(const QString& path, qsizetype count) {
  return QStringLiteral("%1: %2 行は多すぎます").arg(path).arg(count);
}
inline QString notThreeNumbers(const QString& path, int line) {
  return QStringLiteral("%1: %2 行目: 三つの数ではありません").arg(path).arg(line);
}
// The number is taken as long long, so a value beyond int range is still shown as read.
inline QString numberTooLarge(const QString& path, int line, long long number) {
  return QStringLiteral("%1: %2 行目: 数 %3 は大きすぎます").arg(path).arg(line).arg(number);
}
// The counters file, when it cannot be what numbers the next answers: each
// field goes on after its newest saved answer found.
inline QString countersLost(const QString& path) {
  // countersLost, countersEmpty and countersLow share one trailing explanation: numbering goes on
  // after the newest saved answer found.
  return QStringLiteral("%1: ありません（解答の番号は、見つかった一番新しい解答の次から続けます）").arg(path);
}
inline QString countersEmpty(const QString& path) {
  return QStringLiteral("%1: 空です（解答の番号は、見つかった一番新しい解答の次から続けます）").arg(path);
}
inline QString countersLow(const QString& path) {
  return QStringLiteral(
             "%1: 数が保存された解答より小さくなっています（解答の番号は、見つかった一番新しい解答の次から続けます）")
      .arg(path);
}
// The practice window.
inline QString practiceNotSaved(const QString& error) {
  // The error follows a blank line after the fixed text.
  return QStringLiteral(
             "練習の解答を記録できませんでした。答え合わせはしました。\n"
             "ディスクの空きや、書き込みができるかを確かめてください。\n\n") +
         error;
}
// The practice file.
inline const QString kNotPracticeFile = QStringLiteral("練習の記録のファイルではありません");
inline const QString kUnreadableTime = QStringLiteral("日時が読めません");
inline QString unknownOutcome(const QString& word) {
  return QStringLiteral("採点の結果「%1」がわかりません").arg(word.left(20));
}
// Built by concatenation, not arg, so the folder name is shown exactly as given.
inline QString cannotMakeFolder(const QString& folder) { return folder + QStringLiteral(": フォルダーを作れません"); }

}  // namespace problemsmsg

// What marking tells the student beside the field, and how the class report
// names each outcome.
namespace markingmsg {
inline const QString kRight = QStringLiteral("正解です。");
// `form` is the name of a form, as the kFormOf texts below give it, e.g. kFormOfLine gives
// "値は正しいですが、ｙ＝ａｘ＋ｂの形で答えましょう。".
inline QString otherForm(const QString& form) {
  return QStringLiteral("値は正しいですが、%1の形で答えましょう。").arg(form);
}
inline const QString kFormOfLine = QStringLiteral("ｙ＝ａｘ＋ｂ");
inline const QString kFormOfFraction = QStringLiteral("分数（または小数）");
inline const QString kFormOfWholeNumber = QStringLiteral("整数");
inline const QString kFormOfExpression = QStringLiteral("整理した式");
inline const QString kSlopeUpsideDown = QStringLiteral("傾きの分母と分子が逆です。");
inline const QString kSlopeSign = QStringLiteral("傾きの符号が違います。");
inline const QString kInterceptWrong = QStringLiteral("切片が違います。");
inline const QString kSlopeWrong = QStringLiteral("傾きが違います。");
inline const QString kSwapped = QStringLiteral("傾きと切片が入れかわっています。");
inline const QString kNotANumber = QStringLiteral("数で答えましょう。");
inline const QString kWrong = QStringLiteral("まだ正しくありません。");
// The reason is appended after the full-width colon.
inline QString unreadable(const QString& reason) { return QStringLiteral("式として読めません：") + reason; }
// kUndefined, kTooLarge and kExponentNotWhole each say why an answer could not be checked.
inline const QString kUndefined = QStringLiteral("0 でわる計算があるので、値が決まりません。");
inline const QString kTooLarge = QStringLiteral("数や指数が大きすぎて、確かめられません。");
inline const QString kExponentNotWhole = QStringLiteral("指数が整数でないので、確かめられません。");

// The outcomes as the class report names them.
inline const QString kNameRight = QStringLiteral("正解");
// With kNameRight above, these twelve names follow the Outcome values one for one, in the enum's
// order.
inline const QString kNameOtherForm = QStringLiteral("値は正しいが形が違う");
inline const QString kNameSlopeUpsideDown = QStringLiteral("傾きの分母と分子が逆");
inline const QString kNameSlopeSign = QStringLiteral("傾きの符号が違う");
inline const QString kNameInterceptWrong = QStringLiteral("切片が違う");
inline const QString kNameSlopeWrong = QStringLiteral("傾きが違う");
inline const QString kNameSwapped = QStringLiteral("傾きと切片が入れかわり");
inline const QString kNameNotANumber = QStringLiteral("数で答えていない");
inline const QString kNameWrong = QStringLiteral("その他の誤り");
inline const QString kNameEmpty = QStringLiteral("空欄");
inline const QString kNameUnreadable = QStringLiteral("式として読めない");
inline const QString kNameNotDecided = QStringLiteral("確かめられない");
}  // namespace markingmsg
