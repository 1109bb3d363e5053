#pragma once
#include <QString>

// What storage says: its message boxes, the texts of the recovery of work
// left by a program that stopped, and the reasons a work folder's owner
// record is not accepted.
namespace storagemsg {

// ---- message boxes ----
// A symbolic link that leads out of the per-user root: nothing is written
// or moved through it.
inline QString linkLeavesRoot(const QString& link) {
  return link + QStringLiteral(
                    "\nは、解答を保存するフォルダーの外を指すリンクです。"
                    "ここには書き込みません。先生に知らせてください。");
}
// A student number open in another running copy.
inline QString studentOpenElsewhere(const QString& number, const QString& computer, bool thisComputer) {
  const QString where = thisComputer ? QStringLiteral("このコンピューター（%1）の別の「問題」").arg(computer)
                        : computer.isEmpty() ? QStringLiteral("別のコンピューター")
                                             : QStringLiteral("別のコンピューター「%1」").arg(computer);
  return QStringLiteral(
             "番号 %1 は、いま %2で使われています。\n"
             "同じ番号は、一度に一つの場所でしか使えません。そちらを終了してから、もう一度入れてください。")
      .arg(number, where);
}
inline const QString kDataRemoved = QStringLiteral(
    "どれかアンインストールされた際、データが削除されたようです。\n"
    "この「１次関数」を一度アンインストールしてから、その後、再度インストールして見てください。");
inline const QString kBadStudentNumber =
    QStringLiteral("その番号は使えません。\n「/」「\\」などの記号や「.」「..」を使わずに、番号を入れてください。");

// ---- work left by a program that stopped ----
inline const QString kUnknownStudent = QStringLiteral("不明");
inline QString recovered(const QString& number, const QString& folder) {
  return QStringLiteral("前回、「終了」を押さずに止まったときの解答（番号 %1）を、\n次のフォルダーに保存しました。\n%2")
      .arg(number, folder);
}
inline QString recoveredPartly(const QString& rescueFolder) {
  return QStringLiteral("\n\n保存できなかった分は、次のフォルダーに残してあります。\n") + rescueFolder +
         QStringLiteral("\n先生に知らせてください。");
}
inline QString notRecovered(const QString& number, const QString& why, const QString& rescueFolder) {
  return QStringLiteral(
             "前回、「終了」を押さずに止まったときの解答（番号 %1）を、\n"
             "本人のフォルダーに保存できませんでした（%2）。\n次のフォルダーに残してあります。\n%3\n"
             "先生に知らせてください。")
      .arg(number, why, rescueFolder);
}
// A rescue folder whose files could not all be moved into it.
inline QString rescuedPartly(const QString& rescueFolder, const QString& workFolders) {
  return rescueFolder + QStringLiteral("\n（一部は ") + workFolders + QStringLiteral(" に残っています）");
}
inline const QString kRestored = QStringLiteral("以前保存できずに残しておいた解答を、あなたのフォルダーに戻しました。");
inline const QString kNotAllRestored =
    QStringLiteral("残しておいた解答の一部を戻せませんでした。次のフォルダーにあります。\n");

// ---- why a work folder's owner record is not accepted ----
inline const QString kOwnerBadNumber = QStringLiteral("生徒番号が正しくありません");
inline const QString kOwnerFolderOutside = QStringLiteral("保存先が利用者のフォルダーの外です");
inline const QString kOwnerFolderMissing = QStringLiteral("生徒のフォルダーがありません");
inline const QString kOwnerDiskMissing = QStringLiteral("生徒のディスクが入っていません");
inline const QString kOwnerRecordGarbled = QStringLiteral("記録の文字が壊れています");
inline const QString kOwnerRecordCut = QStringLiteral("記録が途中で切れています");
inline const QString kOwnerRecordMissing = QStringLiteral("持ち主の記録がありません");

}  // namespace storagemsg
