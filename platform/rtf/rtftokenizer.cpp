/*
 * Turns RTF bytes into tokens one at a time, scanning from pos_ over the input it holds by
 * reference. next() returns braces, control symbols, \'hh bytes and runs of plain text itself, and
 * hands control words to controlWord. Line ends are skipped, and a backslash at the very end
 * yields an End token. controlWord keeps up to 32 letters, reads an optional minus and digits,
 * eats one delimiting space and turns \bin into a Binary token over the bytes that follow.
 */
#include "platform/rtf/rtftokenizer.h"

#include <algorithm>

namespace {
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

RtfToken RtfTokenizer::next() {
  RtfToken t;
  const qsizetype size = in_.size();
  const char* data = in_.constData();
  while (pos_ < size) {
    const char c = data[pos_];
    switch (c) {
      case '{':
        ++pos_;
        t.kind = RtfToken::GroupOpen;
        return t;
      case '}':
        ++pos_;
        t.kind = RtfToken::GroupClose;
        return t;
      case '\r':
      case '\n':
        ++pos_;  // line ends in RTF are not text
        continue;
      case '\\': {
        ++pos_;
        if (pos_ >= size) return t;
        const char s = data[pos_];
        if (isLetter(s)) {
          controlWord(t);
          return t;
        }
        ++pos_;
        if (s == '\'') {
          // A missing or non-hex digit yields -1 here, so "\'4" at the end gives hi 4, lo -1.
          const int hi = pos_ < size ? hexValue(data[pos_]) : -1;
          const int lo = pos_ + 1 < size ? hexValue(data[pos_ + 1]) : -1;
          if (hi < 0 || lo < 0) {
            // Only a valid first digit is skipped: "\'zz" skips nothing and "zz" comes back as
            // text.
            pos_ += hi >= 0 ? 1 : 0;  // a truncated escape: dropped
            continue;
          }
          pos_ += 2;
          t.kind = RtfToken::Byte;
          t.ch = static_cast<char>(hi * 16 + lo);
          return t;
        }
        t.kind = RtfToken::Symbol;
        t.ch = s;
        return t;
      }
      default: {
        const qsizetype start = pos_;
        // The run stops at any character the switch handles, so "ab\par" gives Text "ab" and never
        // an empty run.
        while (pos_ < size && data[pos_] != '{' && data[pos_] != '}' && data[pos_] != '\\' && data[pos_] != '\r' &&
               data[pos_] != '\n')
          ++pos_;
        t.kind = RtfToken::Text;
        t.word = QByteArrayView(data + start, pos_ - start);
        return t;
      }
    }
  }
  return t;
}

void RtfTokenizer::controlWord(RtfToken& t) {
  const qsizetype size = in_.size();
  const char* data = in_.constData();
  const qsizetype start = pos_;
  while (pos_ < size && isLetter(data[pos_]) && pos_ - start < 32) ++pos_;
  t.kind = RtfToken::Word;
  t.word = QByteArrayView(data + start, pos_ - start);
  while (pos_ < size && isLetter(data[pos_])) ++pos_;  // an over-long word: the rest is dropped
  bool negative = false;
  // A minus counts only before a digit, so "\li-x" has no parameter and leaves the minus unread.
  if (pos_ + 1 < size && data[pos_] == '-' && isDigit(data[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  long long param = 0;
  int digits = 0;
  while (pos_ < size && isDigit(data[pos_])) {
    // Only ten digits accumulate, so the sum fits in long long: "\fs99999999999" gives 9999999999,
    // then clamped to 2000000000.
    if (digits < 10) param = param * 10 + (data[pos_] - '0');
    ++digits;
    ++pos_;
    t.hasParam = true;
  }
  if (pos_ < size && data[pos_] == ' ') ++pos_;
  t.param = static_cast<int>(std::clamp<long long>(negative ? -param : param, -2000000000LL, 2000000000LL));
  if (t.word == "bin" && t.hasParam) {
    // Binary data follows: that many bytes, never past the end.
    const qsizetype length = std::min<qsizetype>(std::max(0, t.param), size - pos_);
    t.kind = RtfToken::Binary;
    t.word = QByteArrayView(data + pos_, length);
    pos_ += length;
  }
}
