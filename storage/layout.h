#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The names of every folder and file the program reads or writes, and the
// readers of the names that carry numbers, in one place.  The program, the
// class report and the content checker all name and recognise the files
// through these; the names on disk never change (files saved by earlier
// versions rely on them).
namespace layout {

// ---- the program folder and the content medium ----

inline const QString kDataFolder = QStringLiteral("data");  // answer states and keys; a student's answer states
inline const QString kModeFileName = QStringLiteral("CDFD.dat");
inline const QString kIndexFileName = QStringLiteral("KwoData2.dat");  // the explanation index
// "data/CDFD.dat" below the program folder: where the content and the
// student's data are.
QString modeFile(const QString& programFolder);
QString indexFile(const QString& programFolder);
// The content beside the program, and the label it counts as.
inline const QString kLocalContentFolder = QStringLiteral("CDROM");
inline const QString kLocalContentLabel = QStringLiteral("MAB2TEL");
// A content disc's volume label as the drive reports it (in capitals).
bool isContentLabel(const QString& label);
// The student's removable disk's volume label (in capitals).
inline const QString kStudentDiskLabel = QStringLiteral("KWO");
// How many times a medium is looked for before the student may only cancel.
constexpr int kMediumTries = 3;

// The installed files of a page, in the data folders: answer states, keys
// (one file per key alternative when a field has more than one), marking rules.
QString answerStateFileName(int page);
QString keyFileName(int page, int field, int alternative, int keyCount);
QString ruleFileName(int page);
// A key file's name: its page, field (counted from 1 as in the name) and
// alternative (0 when the name has none); false for any other name.
bool parseKeyFileName(const QString& name, int* page, int* field1, int* alternative);

// ---- the per-user root and the student's place ----

// Under the documents folder; every file of a student goes below it.
inline const QString kUserRootName = QStringLiteral("KwoSoft2");
// A student's folder under the root: "d" and his number, as typed.
QString studentFolderName(const QString& number);
// The number a student's folder name carries ("d" and at least one more
// character); nullopt for any other name.
std::optional<QString> studentNumberOfFolder(const QString& name);
// A folder of a class root that is a student's: "d" and digits only, so
// that a class folder named "data" or "d3kumi" is never taken for one.
bool isNumberedStudentFolder(const QString& name);
// In the student's folder (or at his disk's root): answer states, saved
// answers with their marks and counters, and a folder kept for versions.
inline const QString kRecordsFolder = QStringLiteral("kaitou");
inline const QString kVersionFolder = QStringLiteral("Version");

// ---- the records of written answers ----

// The counters of the saved answers, one line "page field count" each.
inline const QString kCountersName = QStringLiteral("YKNo_242.dat");

// The student's practice attempts, beside his saved answers.
inline const QString kPracticeRecordsName = QStringLiteral("Rs242_practice.dat");
// The highest number a field's saved answers reach.
constexpr int kMaxSavedAnswer = 999999;
// "Yk242_<page>_<field>_<number>.dat": one written answer.
QString savedAnswerName(int page, int field, int number);
// "Ym242_<page>_<field>_<number>.dat": what marking said of it.
QString savedMarkName(int page, int field, int number);
// A folder listing's filter that keeps the saved answers (and perhaps more:
// each name is still read with parseSavedAnswerName).
QStringList savedAnswerFilter();
// Reads a saved answer's or mark's name as the program writes it (its
// letters in any case, the numbers without leading zeros); false for any
// other name or a number out of range.
bool parseSavedAnswerName(const QString& name, int* page, int* field, int* number);
bool parseSavedMarkName(const QString& name, int* page, int* field, int* number);

// ---- the running copies' work folders ----

// Each running copy's folder under the root: "<computer>-<pid>-<tag>",
// made under ".new-" and that name first, holding the lock file "lock"
// and the owner record beside the work files.
inline const QString kCopiesFolder = QStringLiteral("KWOWork");
QString copyFolderName(const QString& computer, qint64 pid, const QString& tag);
inline const QString kMakingPrefix = QStringLiteral(".new-");
inline const QString kCopyLockName = QStringLiteral("lock");
inline const QString kOwnerFileName = QStringLiteral("owner.txt");
// Who has a student number open, under the copies' folder: "d<number>.lock".
QString studentLockName(const QString& number);
// Held while a copy recovers the old shared work folders.
inline const QString kSharedLockName = QStringLiteral("shared.lock");
// The single pair of work folders that earlier versions shared, under the root.
inline const QString kLegacyWorkFolder = QStringLiteral("KWOTemp");
inline const QString kLegacyRecordsFolder = kRecordsFolder;
// The probe file a write test makes and removes at once.
inline const QString kProbePrefix = QStringLiteral("KwoTest_");

// ---- rescued work ----

// Under the root: work that could not reach its student's folder, one folder
// each "<tag>_<moment>" ("_2", "_3" ... when the name is taken), the tag
// being the student's folder name, or "unknown".
inline const QString kRescueFolder = QStringLiteral("KwoRescue");
inline const QString kUnknownOwnerTag = QStringLiteral("unknown");
// The moment in the names of rescue folders.
inline const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");
QString rescueFolderName(const QString& tag, const QString& stamp, int repeat = 1);
// A rescue folder's name: its tag and moment; false for any other name.
bool parseRescueFolderName(const QString& name, QString* tag, QString* stamp);

}  // namespace layout
