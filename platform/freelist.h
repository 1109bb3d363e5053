#pragma once
#include <QString>
#include <QStringList>

// The free-format list that every data file of the program is read as:
// values are separated by commas or line ends, blanks around an unquoted
// value are not part of it, and a value may be enclosed in double quotes
// (then it may hold commas; whatever follows the closing quote up to the
// next comma or line end is skipped; a doubled quote inside it stands for
// one quote).  Works on decoded text, never on bytes.
class FreeListReader {
 public:
  explicit FreeListReader(QString text) : text_(std::move(text)) {}

  // True once only blanks and line ends remain.
  bool atEnd();
  // The next value; "" at the end.
  QString next();
  // The next value read as a whole number (blanks also separate numbers);
  // ok is false when it is not one.
  long long nextNumber(bool* ok = nullptr);

  // A flag is true exactly when its text is "True".
  static bool isTrue(const QString& value) { return value == QLatin1String("True"); }
  // A value written in quotes, a quote inside it doubled, so that it reads back unchanged.
  static QString quoted(const QString& value);

 private:
  void skipBlanks();
  QString text_;
  qsizetype pos_ = 0;
};

// The lines of a text (CR LF, LF or a lone last line); no empty last line.
QStringList splitLines(const QString& text);

// Joins lines with carriage return and line feed, each line ending with one.
QString joinCrLf(const QStringList& lines);
