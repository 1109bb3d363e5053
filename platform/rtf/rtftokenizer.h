#pragma once
#include <QByteArray>
#include <QByteArrayView>

// Splits RTF into groups, control words, control symbols, escaped bytes,
// runs of plain text and \bin data.  Views point into the input, which
// must outlive the tokens.  Any input tokenizes: an over-long control word
// is cut at 32 letters, parameters are clamped, a truncated escape is
// dropped and \bin never reads past the end.
struct RtfToken {
  enum Kind { End, GroupOpen, GroupClose, Word, Symbol, Byte, Text, Binary };
  Kind kind = End;
  QByteArrayView word;  // Word: the letters; Text and Binary: the bytes
  bool hasParam = false;
  int param = 0;
  char ch = 0;  // Symbol: the character after the backslash; Byte: the byte of \'hh
};

class RtfTokenizer {
 public:
  explicit RtfTokenizer(const QByteArray& in) : in_(in) {}
  RtfToken next();
  qsizetype position() const { return pos_; }

 private:
  void controlWord(RtfToken& t);
  const QByteArray& in_;
  qsizetype pos_ = 0;
};
