/*
 * Converts bytes in Windows code pages to QString, and code page 932 both ways, always through
 * iconv to or from UTF-16LE. The cp932 functions use one thread_local converter for each
 * direction. codepage::decode chooses the route by number: 932 goes to the cp932 decoder and 42 to
 * the Symbol-font table. 1252, non-positive numbers and code pages iconv refuses are read through
 * a fixed 1252 table. Every other code page goes through a thread_local cache of converters keyed
 * by number. ofCharset turns RTF \fcharset values into the numbers decode takes.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <vector>

namespace cp932 {

// Owns one iconv descriptor. Copying is deleted so that the descriptor is closed only once. A
// failed iconv_open leaves (iconv_t)-1, which valid() checks before every use.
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
  QByteArray run(const char* in, size_t inLeft, size_t unit, const QByteArray& replacement, bool* ok) {
    if (ok) *ok = true;
    QByteArray out;
    if (!valid()) {
      if (ok) *ok = false;
      return out;
    }
    // Resets the descriptor's shift state, so a reused thread_local converter carries nothing over
    // from its previous input.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Room for 4 output bytes per input byte plus 16; decoding 10 bytes gives 56. If a pass still
    // fills it, iconv reports E2BIG and the loop runs again with the buffer emptied.
    std::vector<char> buf(inLeft * 4 + 16);
    char* src = const_cast<char*>(in);
    while (inLeft > 0) {
      char* dst = buf.data();
      size_t outLeft = buf.size();
      size_t r = iconv(cd_, &src, &inLeft, &dst, &outLeft);
      // What the pass wrote is kept before the error is looked at, so text converted ahead of an
      // invalid unit is not lost.
      out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
      if (r == static_cast<size_t>(-1)) {
        // E2BIG only means the buffer is full; src and inLeft already point past what was
        // converted.
        if (errno == E2BIG) continue;
        if (ok) *ok = false;
        out.append(replacement);
        // An invalid or truncated sequence is skipped one unit at a time: 1 byte when decoding, 2
        // (one UTF-16 code unit) when encoding. The skip is clamped to what is left, so inLeft
        // cannot wrap below zero.
        size_t skip = std::min(unit, inLeft);
        src += skip;
        inLeft -= skip;
      }
    }
    // Some converters hold back the last character in case a combining mark
    // follows (code pages 1255 and 1258); the end of the input lets it go.
    char* dst = buf.data();
    size_t outLeft = buf.size();
    iconv(cd_, nullptr, nullptr, &dst, &outLeft);
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - outLeft));
    return out;
  }

 private:
  iconv_t cd_;
};

// Opens a throwaway converter only to see whether iconv accepts the pair; the destructor closes it
// again.
bool available() {
  Converter probe("UTF-16LE", "CP932");
  return probe.valid();
}

QString decode(const QByteArray& bytes, bool* ok) {
  // Each thread opens its own descriptor on its first call, because run changes the descriptor's
  // state.
  thread_local Converter conv("UTF-16LE", "CP932");
  static const QByteArray replacement("\xFD\xFF", 2);  // U+FFFD in UTF-16LE
  QByteArray utf16 = conv.run(bytes.constData(), static_cast<size_t>(bytes.size()), 1, replacement, ok);
  // Each UTF-16 code unit is two bytes, so the length in QChars is half the byte count.
  return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray encode(const QString& text, bool* ok) {
  thread_local Converter conv("CP932", "UTF-16LE");
  // The string's UTF-16 code units are handed over as bytes, two per unit, and a unit with no code
  // page 932 form is skipped as a whole.
  return conv.run(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2, 2, QByteArray("?"),
                  ok);
}

}  // namespace cp932

namespace codepage {
namespace {

// Bytes below 0x80 and from 0xA0 up keep their value as the code point, so 0xE9 becomes U+00E9;
// only 0x80 to 0x9F are looked up in the table.
QString decode1252(const QByteArray& bytes) {
  static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    out += (u >= 0x80 && u < 0xA0) ? QChar(high[u - 0x80]) : QChar(u);
  }
  return out;
}

// The Symbol font's encoding: ASCII punctuation and digits stay, letters
// are Greek, and the upper half holds mathematical signs.
char16_t symbolChar(unsigned char c) {
  static const char16_t low[0x60] = {
      // 0x20 - 0x3F
      0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212,
      0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
      0x003C, 0x003D, 0x003E, 0x003F,
      // 0x40 - 0x5F
      0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C,
      0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
      0x2234, 0x005D, 0x22A5, 0x005F,
      // 0x60 - 0x7F
      0xF8E5, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
      0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B,
      0x007C, 0x007D, 0x223C, 0x0020};
  static const char16_t high[0x60] = {
      // 0xA0 - 0xBF
      0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
      0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
      0x2026, 0x23D0, 0x23AF, 0x21B5,
      // 0xC0 - 0xDF
      0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286,
      0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
      0x21D0, 0x21D1, 0x21D2, 0x21D3,
      // 0xE0 - 0xFF
      0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8,
      0x23A9, 0x23AA, 0xFFFD, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6,
      0x23AB, 0x23AC, 0x23AD, 0xFFFD};
  // 0x20 to 0x7F index low from 0x20, so 0x41 reads low[0x21]; 0xA0 to 0xFF index high from 0xA0.
  // Control bytes below 0x20 pass through unchanged, and 0x80 to 0x9F become U+FFFD.
  if (c >= 0x20 && c < 0x80) return low[c - 0x20];
  if (c >= 0xA0) return high[c - 0xA0];
  return c < 0x20 ? c : 0xFFFD;
}

// The Windows code pages a document may name, by their iconv names: those
// whose iconv name is not "CP" and the number here, the rest (437, 850, 936,
// 1250 ...) as "CP<number>", which iconv knows or refuses (then the text is
// read as 1252).
QByteArray iconvName(int codePage) {
  switch (codePage) {
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 20932: return "EUC-JP";
    case 10029: return "MAC-CENTRALEUROPE";
    case 20936: return "GB2312";
    case 50220:
    case 50221:
    case 50222: return "ISO-2022-JP";
    case 51932: return "EUC-JP";
    case 51936: return "EUC-CN";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default:
      // 28591 to 28606 name ISO-8859 parts by their offset, so 28595 gives "ISO-8859-5"; 28600 to
      // 28602 fall through to the "CP" form.
      if (codePage >= 28591 && codePage <= 28606 && codePage != 28600 && codePage != 28601 && codePage != 28602)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
      // Unicode's own code pages (1200, 1201, 12000, 12001, 65000) are never
      // the bytes of \' escapes.
      if (codePage <= 0 || codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 ||
          codePage == 65000)
        return {};
      // 1251 gives "CP1251"; whether iconv accepts a name shows only when converter opens it.
      return "CP" + QByteArray::number(codePage);
  }
}

// One converter per code page, opened on first use.
cp932::Converter* converter(int codePage) {
  // Each thread keeps its own map and descriptors.
  thread_local std::map<int, std::unique_ptr<cp932::Converter>> converters;
  const QByteArray name = iconvName(codePage);
  if (name.isEmpty()) return nullptr;
  auto it = converters.find(codePage);
  if (it == converters.end()) {
    // A document naming many numbers opens no more than a handful.
    if (converters.size() >= 64) return nullptr;
    auto conv = std::make_unique<cp932::Converter>("UTF-16LE", name.constData());
    // A refused name is still cached, as a null entry, so iconv_open is not tried again for that
    // number.
    if (!conv->valid()) conv.reset();
    it = converters.emplace(codePage, std::move(conv)).first;
  }
  return it->second.get();
}

}  // namespace

bool known(int codePage) {
  // 1252, 932 and 42 are decoded without the converter cache, so they count as known whatever
  // iconv offers. Any other positive number is known only when converter gets a valid descriptor,
  // which also caches it.
  return codePage == 1252 || codePage == 932 || codePage == 42 || (codePage > 0 && converter(codePage));
}

QString decode(int codePage, const QByteArray& bytes) {
  // 932 goes through the cp932 decoder's own converter rather than the cache.
  if (codePage == 932) return cp932::decode(bytes);
  if (codePage == 42) {
    QString out;
    out.reserve(bytes.size());
    // One character per byte, so the result is as long as the input.
    for (char c : bytes) out += QChar(symbolChar(static_cast<unsigned char>(c)));
    return out;
  }
  // 1252, 0 and negative numbers never reach iconv. A number with no converter also falls to the
  // 1252 table.
  cp932::Converter* conv = codePage == 1252 || codePage <= 0 ? nullptr : converter(codePage);
  if (!conv) return decode1252(bytes);
  static const QByteArray replacement("\xFD\xFF", 2);
  // A unit of 1 byte turns each invalid byte into one U+FFFD; the caller is not told of errors.
  const QByteArray utf16 = conv->run(bytes.constData(), static_cast<size_t>(bytes.size()), 1, replacement, nullptr);
  return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

// RTF \fcharset values map to code pages; 128 gives 932, and 2 gives 42, which decode reads
// through symbolChar. Any other value gives 0, and decode reads 0 as 1252.
int ofCharset(int charset) {
  switch (charset) {
    case 0: return 1252;
    case 2: return 42;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
  }
}

}  // namespace codepage
