#pragma once
#include <QString>

// What start-up and the exit say: the questions for the discs and for
// ending, and what became of the answers that could not be saved.
namespace startupmsg {

// ---- start-up ----
inline const QString kNoCodePage = QStringLiteral("日本語の文字コード（CP932）が使えません。");
inline const QString kNoStudentNumber = QStringLiteral("生徒番号を入れてください！");
inline QString cannotSaveAnswers(const QString& documents) {
  return QStringLiteral("書き込みのできるドキュメントのフォルダーがありません") +
         (documents.isEmpty() ? QString() : QStringLiteral("（") + documents + QStringLiteral("）")) +
         QStringLiteral("。\n今回の解答は保存されません。答え合わせはできます。");
}
// A link that leads out of the student's places: this run saves nothing.
inline QString linkNothingSaved(const QString& linkMessage) {
  return linkMessage + QStringLiteral("\n今回の解答は保存されません。答え合わせはできます。");
}
inline const QString kContentDiscQuestion = QStringLiteral("正しい　CD-ROM が入っていますか・？");
// Asked at start-up and again at the exit.
inline const QString kStudentDiskQuestion = QStringLiteral("正しい　フロッピ-デイスク が入っていますか・？");

// ---- the exit ----
inline const QString kExitQuestion = QStringLiteral("「問題」を終了してもよろしいですか？");
inline const QString kNotSaved = QStringLiteral("データの保存ができませんでした。終了します。");
inline QString keptAfterNotSaved(const QString& rescueFolder) {
  return QStringLiteral("\n\n今回の解答は、次のフォルダーに残してあります。\n") + rescueFolder +
         QStringLiteral("\n先生に知らせてください。");
}
inline QString notAllSaved(const QString& rescueFolder) {
  return QStringLiteral("保存できなかった解答があります。\n次のフォルダーに残してあります。\n") + rescueFolder +
         QStringLiteral("\n先生に知らせてください。");
}

}  // namespace startupmsg
