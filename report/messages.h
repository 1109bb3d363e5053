#pragma once
#include <QString>

// What the class report command says on its error output: the usage, what
// is wrong with its arguments, and what it could not read or write.  The
// report's own headings stay with the CSV and PDF writers.
namespace reportmsg {

inline const QString kUsage = QStringLiteral(
    "使い方: ichiji --report [フォルダー] [--csv ファイル] [--pdf ファイル] [--summary]\n"
    "  フォルダー   生徒のフォルダー（d と番号）が並ぶフォルダー、または一人の生徒のフォルダーやディスク\n"
    "               （省略すると、このコンピューターで使うフォルダー）\n"
    "  --csv ファイル  生徒と解答欄ごとに一行の表（UTF-8、表計算ソフトで開けます）\n"
    "  --summary    CSV のあとに、生徒ごとに一行の集計を加えます（--csv と使います）\n"
    "  --pdf ファイル  印刷用の一覧表（A4）\n"
    "  --csv も --pdf もないときは、集計を画面に出します。\n");

// ---- what is wrong with the arguments ----
inline QString optionTwice(const QString& option) { return option + QStringLiteral(" が二度あります"); }
inline QString noFileName(const QString& option) { return option + QStringLiteral(" のあとにファイル名がありません"); }
inline QString emptyFileName(const QString& option) { return option + QStringLiteral(" のファイル名が空です"); }
inline QString unknownOption(const QString& arg) { return QStringLiteral("知らないオプションです: ") + arg; }
inline QString secondFolder(const QString& arg) { return QStringLiteral("フォルダーは一つだけ書きます: ") + arg; }
inline const QString kSummaryNeedsCsv = QStringLiteral("--summary は --csv と一緒に使います");
inline const QString kSameCsvAndPdf = QStringLiteral("CSV と PDF に同じファイルは使えません");

// ---- the start of each error line; the line goes on with the place ----
inline const QString kWriteOutside = QStringLiteral("報告は読むフォルダーの外に書いてください: ");
inline const QString kKeysUnreadable = QStringLiteral("答えのファイルが読めません（正解は数えていません）: ");
inline const QString kUnreadable = QStringLiteral("読めません: ");
inline const QString kFileLeftOut = QStringLiteral("読めないファイル（集計に入れていません）: ");
inline const QString kCannotWrite = QStringLiteral("書き込めません: ");

// ---- folders that cannot be read ----
inline QString noFolder(const QString& folder) { return folder + QStringLiteral(": フォルダーがありません"); }
inline QString notAFolder(const QString& folder) { return folder + QStringLiteral(": フォルダーではありません"); }
inline QString folderUnreadable(const QString& folder) { return folder + QStringLiteral(": フォルダーを読めません"); }
inline QString noStudents(const QString& folder) {
  return folder + QStringLiteral(": 生徒のフォルダー（d と番号の名前のフォルダー）がありません");
}

}  // namespace reportmsg
