/*
 * Holds the fixed texts that main prints before any window or application object exists: the
 * Japanese usage for --help or -h, and the version line.
 */
#pragma once
#include <QString>

// What the program says on the command line, before any window: its usage
// and its version.
namespace appmsg {

// Gives each command-line form with its Japanese description, and ends by noting which options
// need no screen; being an inline variable, every file that includes this header shares one
// definition.
inline const QString kUsage = QStringLiteral(
    "使い方:\n"
    "  ichiji                                 問題のページを開きます（生徒の番号を聞きます）\n"
    "  ichiji --report [フォルダー] [--csv ファイル] [--pdf ファイル] [--summary]\n"
    "                                         クラスの報告（ichiji --report --help で詳しく）\n"
    "  ichiji --check-content [プログラムのフォルダー]\n"
    "                                         説明と答えのファイルを調べます\n"
    "  ichiji --print-text ファイル.rtf        説明の文書から読み取る文字を出します\n"
    "  ichiji --check-practice 数               練習問題をそれぞれの問いについて数だけ作って確かめます\n"
    "  ichiji --help                          この説明を出します\n"
    "  ichiji --version                       バージョンを出します\n"
    "--report, --check-content, --print-text, --check-practice, --help, --version には画面が要りません。\n");

// Each arg fills the lowest remaining placeholder, so major 1, minor 2 and patch 3 give "ichiji
// 1.2.3" and a newline.
inline QString version(int major, int minor, int patch) {
  return QStringLiteral("ichiji %1.%2.%3\n").arg(major).arg(minor).arg(patch);
}

}  // namespace appmsg
