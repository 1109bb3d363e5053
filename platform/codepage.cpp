#include "codepage.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace cp932 {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts in one pass; an invalid input unit is replaced and skipped.
  QByteArray run(const char* in, size_t inLeft, size_t unit, const QByteArray& replacement,
                 bool* ok) {
    if (ok) *ok = true;
    QByteArray out;
    if (!valid()) {
      if (ok) *ok = false;
      return out;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> buf(inLeft * 4 + 16);
    char* src = const_cast<char*>(in);
    while (inLeft > 0) {
      char* dst = buf.data();
      size_t outLeft = buf.size();
      size_t r = iconv(cd_, &src, &inLeft, &dst, &outLeft);
      out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        if (ok) *ok = false;
        out.append(replacement);
        size_t skip = std::min(unit, inLeft);
        src += skip;
        inLeft -= skip;
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool available() {
  Converter probe("UTF-16LE", "CP932");
  return probe.valid();
}

QString decode(const QByteArray& bytes, bool* ok) {
  thread_local Converter conv("UTF-16LE", "CP932");
  static const QByteArray replacement("\xFD\xFF", 2);  // U+FFFD in UTF-16LE
  QByteArray utf16 = conv.run(bytes.constData(), static_cast<size_t>(bytes.size()), 1, replacement, ok);
  return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray encode(const QString& text, bool* ok) {
  thread_local Converter conv("CP932", "UTF-16LE");
  return conv.run(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2,
                  2, QByteArray("?"), ok);
}

}  // namespace cp932
