/*
 * Builds and reads the program's file and folder names. Names carrying numbers are made with
 * QString::arg and read back with anchored regular expressions, so only a whole name of the
 * expected form is accepted. Key, answer and mark names are matched case-insensitively. Saved
 * answers and marks share one pattern builder and one range check. Each parser's expression is a
 * static local, compiled on first use.
 */
#include "storage/layout.h"

#include <QRegularExpression>
#include <algorithm>

namespace layout {

namespace {
// A number as the program writes it into a name: digits without a leading zero.
const QString kNumber = QStringLiteral("(0|[1-9]\\d{0,8})");

// %2 appears three times, giving capture groups 1–3 for page, field and number; "Yk242_3_12_7.dat"
// matches, "Yk242_03_12_7.dat" does not, because of the leading zero.
QRegularExpression numberedName(const QString& prefix) {
  return QRegularExpression(QStringLiteral("^%1_%2_%2_%2\\.dat$").arg(prefix, kNumber),
                            QRegularExpression::CaseInsensitiveOption);
}

bool parseNumbered(const QRegularExpression& re, const QString& name, int* page, int* field, int* number) {
  const QRegularExpressionMatch m = re.match(name);
  if (!m.hasMatch()) return false;
  // Each group has at most nine digits, so toLongLong cannot overflow and the range test runs on
  // the true value before the narrowing to int.
  const long long p = m.captured(1).toLongLong(), f = m.captured(2).toLongLong(), n = m.captured(3).toLongLong();
  // Page and field must be 0–99 and the number 1–kMaxSavedAnswer: "Yk242_1_1_0.dat" or a page of
  // 100 returns false with the outputs left untouched.
  if (p > 99 || f > 99 || n < 1 || n > kMaxSavedAnswer) return false;
  *page = int(p);
  *field = int(f);
  *number = int(n);
  return true;
}
}  // namespace

// Parts are joined with '/' on every platform.
QString modeFile(const QString& programFolder) { return programFolder + u'/' + kDataFolder + u'/' + kModeFileName; }

QString indexFile(const QString& programFolder) { return programFolder + u'/' + kDataFolder + u'/' + kIndexFileName; }

bool isContentLabel(const QString& label) {
  // Exact, case-sensitive comparison against three labels, one of them the local content's.
  return label == u"Mab2Tel" || label == kLocalContentLabel || label == u"MABTEL";
}

QString answerStateFileName(int page) { return QStringLiteral("DK242_%1.dat").arg(page); }

QString keyFileName(int page, int field, int alternative, int keyCount) {
  // The field is written one higher than given: page 5, field 0 gives "DA242_5_1"; with keyCount 2
  // and alternative 1 the name becomes "DA242_5_1_1.dat", with keyCount 1 "DA242_5_1.dat".
  QString name = QStringLiteral("DA242_%1_%2").arg(page).arg(field + 1);
  if (keyCount != 1) name += QStringLiteral("_%1").arg(alternative);
  return name + QStringLiteral(".dat");
}

QString ruleFileName(int page) { return QStringLiteral("DR242_%1.dat").arg(page); }

bool parseKeyFileName(const QString& name, int* page, int* field1, int* alternative) {
  // Unlike the saved-answer names, leading zeros are accepted, no range is checked, and the field
  // is returned as written, counted from 1.
  static const QRegularExpression re(QStringLiteral("^DA242_(\\d{1,9})_(\\d{1,9})(?:_(\\d{1,9}))?\\.dat$"),
                                     QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(name);
  if (!m.hasMatch()) return false;
  *page = m.captured(1).toInt();
  *field1 = m.captured(2).toInt();
  *alternative = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  return true;
}

QString studentFolderName(const QString& number) { return QStringLiteral("d") + number; }

std::optional<QString> studentNumberOfFolder(const QString& name) {
  // Only the leading "d" and a non-empty rest are checked: "d3kumi" yields "3kumi", "d" alone
  // yields nullopt.
  if (name.size() < 2 || !name.startsWith(u'd')) return std::nullopt;
  return name.mid(1);
}

bool isNumberedStudentFolder(const QString& name) {
  // "d123" passes; "d" and "d12a" do not, and only ASCII digits count.
  return name.size() > 1 && name.startsWith(u'd') &&
         std::all_of(name.begin() + 1, name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString savedAnswerName(int page, int field, int number) {
  return QStringLiteral("Yk242_%1_%2_%3.dat").arg(page).arg(field).arg(number);
}

QString savedMarkName(int page, int field, int number) {
  return QStringLiteral("Ym242_%1_%2_%3.dat").arg(page).arg(field).arg(number);
}

QStringList savedAnswerFilter() { return {QStringLiteral("Yk242_*")}; }

bool parseSavedAnswerName(const QString& name, int* page, int* field, int* number) {
  static const QRegularExpression re = numberedName(QStringLiteral("Yk242"));
  return parseNumbered(re, name, page, field, number);
}

bool parseSavedMarkName(const QString& name, int* page, int* field, int* number) {
  static const QRegularExpression re = numberedName(QStringLiteral("Ym242"));
  return parseNumbered(re, name, page, field, number);
}

QString copyFolderName(const QString& computer, qint64 pid, const QString& tag) {
  return QStringLiteral("%1-%2-%3").arg(computer).arg(pid).arg(tag);
}

QString studentLockName(const QString& number) { return studentFolderName(number) + QStringLiteral(".lock"); }

QString rescueFolderName(const QString& tag, const QString& stamp, int repeat) {
  const QString name = tag + u'_' + stamp;
  // The first folder has no suffix: repeat 1 gives "tag_stamp", repeat 3 gives "tag_stamp_3".
  return repeat > 1 ? name + u'_' + QString::number(repeat) : name;
}

bool parseRescueFolderName(const QString& name, QString* tag, QString* stamp) {
  // The stamp is eight digits, a dash and six digits, the shape kStampFormat writes; a trailing
  // "_N" suffix is matched but not returned, and the greedy tag may itself contain underscores.
  static const QRegularExpression re(QStringLiteral("^(.+)_(\\d{8}-\\d{6})(?:_[1-9]\\d*)?$"));
  const QRegularExpressionMatch m = re.match(name);
  if (!m.hasMatch()) return false;
  *tag = m.captured(1);
  *stamp = m.captured(2);
  return true;
}

}  // namespace layout
