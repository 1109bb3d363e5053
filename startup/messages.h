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
// The medium mode file cannot be used; the program ends.
inline QString modeFileDamaged(const QString& path, int line, const QString& why) {
  return QStringLiteral(
             "設定ファイルが壊れています。\n%1: %2 行目: %3\n"
             "この「１次関数」を一度アンインストールしてから、その後、再度インストールして見てください。")
      .arg(path)
      .arg(line)
      .arg(why);
}
// `error` names the file and what went wrong.
inline QString modeFileUnreadable(const QString& error) {
  return QStringLiteral(
             "設定ファイルが読めません。\n%1\n"
             "この「１次関数」を一度アンインストールしてから、その後、再度インストールして見てください。")
      .arg(error);
}
inline const QString kModeFileEmpty = QStringLiteral("空です");
inline const QString kModeFileNul = QStringLiteral("NUL 文字があります");
inline const QString kModeFileNotCp932 = QStringLiteral("シフトJIS（コードページ 932）の文字でないバイトがあります");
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
