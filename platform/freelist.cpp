/*
 * Reads the program's comma- and line-separated values one at a time from a position in the text,
 * and writes values and lines back in the same format.
 */
#include "platform/freelist.h"

namespace {
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }
}  // namespace

void FreeListReader::skipBlanks() {
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
}

// Looks ahead with a local index, so pos_ does not move.
bool FreeListReader::atEnd() {
  qsizetype p = pos_;
  while (p < text_.size() && (isBlank(text_[p]) || isLineEnd(text_[p]))) ++p;
  return p >= text_.size();
}

QString FreeListReader::next() {
  // A value never starts on a line end left over from the previous line.
  while (pos_ < text_.size() && (isBlank(text_[pos_]) || isLineEnd(text_[pos_]))) ++pos_;
  if (pos_ >= text_.size()) return {};
  QString value;
  if (text_[pos_] == u'"') {
    // A doubled quote inside a quoted value stands for one quote.
    qsizetype p = pos_ + 1;
    for (;;) {
      qsizetype close = text_.indexOf(u'"', p);
      // With no closing quote the value runs to the end of the text.
      if (close < 0) close = text_.size();
      value += QStringView(text_).mid(p, close - p);
      // Example: for "a""b",x the first closing quote is followed by a quote, so a and one quote
      // are kept and the search goes on; the next is followed by a comma, giving a"b.
      if (close + 1 < text_.size() && text_[close + 1] == u'"') {
        value += u'"';
        p = close + 2;
        continue;
      }
      pos_ = close + 1;
      break;
    }
    while (pos_ < text_.size() && text_[pos_] != u',' && !isLineEnd(text_[pos_])) ++pos_;
  } else {
    qsizetype start = pos_;
    while (pos_ < text_.size() && text_[pos_] != u',' && !isLineEnd(text_[pos_])) ++pos_;
    value = text_.mid(start, pos_ - start);
    while (!value.isEmpty() && isBlank(value.back())) value.chop(1);
  }
  // Consume one separator: a comma, or one line end (CR LF counts as one).
  if (pos_ < text_.size()) {
    if (text_[pos_] == u',') {
      ++pos_;
    } else if (text_[pos_] == u'\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == u'\n') ++pos_;
    } else if (text_[pos_] == u'\n') {
      ++pos_;
    }
  }
  return value;
}

long long FreeListReader::nextNumber(bool* ok) {
  while (pos_ < text_.size() && (isBlank(text_[pos_]) || isLineEnd(text_[pos_]) || text_[pos_] == u',')) ++pos_;
  qsizetype start = pos_;
  while (pos_ < text_.size() && !isBlank(text_[pos_]) && !isLineEnd(text_[pos_]) && text_[pos_] != u',') ++pos_;
  bool converted = false;
  // An empty or non-numeric token gives converted false and a result of 0, but the token is still
  // consumed.
  long long value = text_.mid(start, pos_ - start).toLongLong(&converted);
  if (ok) *ok = converted;
  return converted ? value : 0;
}

QString FreeListReader::quoted(const QString& value) {
  QString out = value;
  out.replace(u'"', QLatin1String("\"\""));
  return u'"' + out + u'"';
}

QStringList splitLines(const QString& text) {
  QStringList lines = text.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  // A trailing line end leaves an empty last element that is dropped: "a\r\nb\r\n" gives a and b,
  // and "" gives no lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString joinCrLf(const QStringList& lines) {
  QString out;
  for (const QString& line : lines) {
    out += line;
    out += QLatin1String("\r\n");
  }
  return out;
}
