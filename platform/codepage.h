#pragma once
#include <QByteArray>
#include <QString>

// Japanese data files are written in Windows code page 932.  glibc's "CP932"
// keeps 0x5C as the backslash and 0x817C as the full-width minus, unlike
// its "SHIFT_JIS", so every data file goes through these two calls.
namespace cp932 {

// True when the converter is available on this machine (checked at start).
bool available();

// Decodes a whole buffer; ok is false when a byte sequence is invalid
// (the invalid bytes then come out as U+FFFD).
QString decode(const QByteArray& bytes, bool* ok = nullptr);

// Encodes text; ok is false when a character has no code page 932 form
// (it is then written as "?").
QByteArray encode(const QString& text, bool* ok = nullptr);

}  // namespace cp932

// Windows code pages by number, for documents that name theirs (1252,
// 1251, 936, 10000 and the others glibc's iconv knows).
namespace codepage {

// True when bytes in that code page can be decoded here.
bool known(int codePage);

// Decodes bytes in a Windows code page; an unknown code page is read as
// 1252.  Invalid bytes come out as U+FFFD.  42 is the Symbol font's own
// encoding (Greek letters and mathematical signs).
QString decode(int codePage, const QByteArray& bytes);

// The code page of an RTF font character set (\fcharset); 0 when the
// character set names none (the document's default then applies).
int ofCharset(int charset);

}  // namespace codepage
