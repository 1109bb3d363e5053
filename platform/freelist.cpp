#include "freelist.h"

namespace {
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }
}  // namespace

void FreeListReader::skipBlanks() {
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
}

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
    qsizetype close = text_.indexOf(u'"', pos_ + 1);
    if (close < 0) close = text_.size();
    value = text_.mid(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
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
  while (pos_ < text_.size() &&
         (isBlank(text_[pos_]) || isLineEnd(text_[pos_]) || text_[pos_] == u','))
    ++pos_;
  qsizetype start = pos_;
  while (pos_ < text_.size() && !isBlank(text_[pos_]) && !isLineEnd(text_[pos_]) &&
         text_[pos_] != u',')
    ++pos_;
  bool converted = false;
  long long value = text_.mid(start, pos_ - start).toLongLong(&converted);
  if (ok) *ok = converted;
  return converted ? value : 0;
}

QString joinCrLf(const QStringList& lines) {
  QString out;
  for (const QString& line : lines) {
    out += line;
    out += QLatin1String("\r\n");
  }
  return out;
}
