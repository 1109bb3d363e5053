#pragma once
#include <QRegularExpression>
#include <QString>

// The names of the student's files and folders, in one place: the folders
// of a student's place, the saved answers and their counters, and the
// moment stamp of rescue folders.
namespace layout {

// A student's place: "d<number>" under the per-user root, or a disk's root.
inline const QString kStudentPrefix = QStringLiteral("d");
inline const QString kDataFolder = QStringLiteral("data");       // answer states
inline const QString kRecordsFolder = QStringLiteral("kaitou");  // saved answers and counters

// The counters of the saved answers, one line "page field count" each.
inline const QString kCountersName = QStringLiteral("YKNo_242.dat");

// The highest number a field's saved answers reach.
constexpr int kMaxSavedAnswer = 999999;

inline QString savedAnswerName(int page, int field, int number) {
  return QStringLiteral("Yk242_%1_%2_%3.dat").arg(page).arg(field).arg(number);
}

// Reads a saved answer's name ("Yk242_<page>_<field>_<number>.dat", any
// letter case); false for any other name or a number out of range.
inline bool parseSavedAnswerName(const QString& name, int* page, int* field, int* number) {
  static const QRegularExpression re(QStringLiteral("^Yk242_(\\d{1,2})_(\\d{1,2})_(\\d{1,9})\\.dat$"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(name);
  if (!m.hasMatch()) return false;
  const long long n = m.captured(3).toLongLong();
  if (n < 1 || n > kMaxSavedAnswer) return false;
  *page = m.captured(1).toInt();
  *field = m.captured(2).toInt();
  *number = int(n);
  return true;
}

// The moment in the names of rescue folders.
inline const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

}  // namespace layout
