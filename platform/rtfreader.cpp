/*
 * Builds a QTextDocument from RTF by scanning the bytes itself: step() dispatches braces, control
 * words, control symbols and plain bytes. Each '{' pushes the current Group (character state,
 * paragraph state, destination) onto stack_ and each '}' restores it, so formatting and
 * destinations revert at the group's end. Text bytes gather in bytes_, are decoded into
 * pendingText_ by flushBytes, and reach the cursor as one formatted run through flushRun whenever
 * the character state changes, a paragraph ends, or a picture or table cell comes. Font and colour
 * tables, picture data and table position live in members that later runs consult.
 */
#include "rtfreader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <map>
#include <vector>

#include "codepage.h"

namespace {

// Where bytes and control words go now; Skip discards everything until the group that set it
// closes.
enum class Dest { Text, Skip, FontTable, ColourTable, Picture };

struct CharState {
  int font = 0;
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false;
  int fg = 0, bg = 0;
  int uc = 1;
  bool operator==(const CharState&) const = default;
};

// Indents and spacing are in twips, as written in the document.
struct ParaState {
  Qt::Alignment align = Qt::AlignLeft;
  int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
  bool inTable = false;
};

struct Group {
  CharState ch;
  ParaState para;
  Dest dest = Dest::Text;
};

struct Font {
  QString name;
  int charset = 1;
};

enum class PictKind { None, Png, Jpeg, Dib, Metafile };

// Bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of the same
// value.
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

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  Reader(const QByteArray& in, QTextDocument* doc, const RtfOptions& opt)
      : in_(in), doc_(doc), opt_(opt), cur_(doc) {}

  // ok only reports whether the input starts with "{\rtf"; the bytes are read either way. Undo is
  // off and all edits form one block.
  RtfResult run() {
    RtfResult result;
    result.ok = in_.startsWith("{\\rtf");
    doc_->setUndoRedoEnabled(false);
    cur_.beginEditBlock();
    while (pos_ < in_.size()) step();
    flushRun();
    // paragraph() formats a block only when it ends, so the last paragraph gets its format here.
    applyBlockFormat();
    cur_.endEditBlock();
    result.warning = warning_;
    return result;
  }

 private:
  // ---- the input ----
  void step() {
    const char c = in_[pos_];
    if (c == '{') {
      ++pos_;
      openGroup();
    } else if (c == '}') {
      ++pos_;
      closeGroup();
    } else if (c == '\\') {
      ++pos_;
      control();
    } else if (c == '\r' || c == '\n') {
      ++pos_;
    } else {
      ++pos_;
      textByte(c);
    }
  }

  void openGroup() {
    ucSkip_ = 0;
    // Past the limit nothing is pushed: overflow_ counts these braces so their closing braces are
    // absorbed in closeGroup, and the content stays in the parent's state.
    if (static_cast<int>(stack_.size()) >= opt_.maxGroupDepth) {
      ++overflow_;
      if (warning_.isEmpty()) warning_ = QStringLiteral("groups nested too deeply");
      return;
    }
    stack_.push_back(st_);
    groupStart_ = true;
  }

  void closeGroup() {
    ucSkip_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (stack_.empty()) return;  // unbalanced: ignore the extra brace
    const Dest closing = st_.dest;
    const Group parent = stack_.back();
    // A picture is finished only when its outermost picture group closes, and shown only inside
    // text.
    if (closing == Dest::Picture && parent.dest != Dest::Picture) finishPicture(parent.dest == Dest::Text);
    // Finishes a font entry that ends without ';'.
    if (closing == Dest::FontTable) endFontEntry();
    // Flushed before restoring, so text typed inside the group keeps the group's format.
    if (!(parent.ch == st_.ch)) flushRun();
    st_ = parent;
    stack_.pop_back();
    groupStart_ = false;
  }

  void control() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      symbol(c);
      return;
    }
    qsizetype start = pos_;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && pos_ - start < 32) ++pos_;
    const QByteArray word = in_.mid(start, pos_ - start);
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;  // over-long word
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
        std::isdigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
      negative = true;
      ++pos_;
    }
    int digits = 0;
    while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
      if (digits < 10) param = param * 10 + (in_[pos_] - '0');
      ++digits;
      ++pos_;
      hasParam = true;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    param = std::clamp<long long>(negative ? -param : param, -2000000000LL, 2000000000LL);
    // groupStart_ marks the first control in a group, which destinations such as \* and skipped
    // tables need; every control clears it.
    const bool first = groupStart_;
    groupStart_ = false;
    controlWord(word, hasParam, static_cast<int>(param), first);
  }

  void symbol(char c) {
    const bool first = groupStart_;
    groupStart_ = false;
    switch (c) {
      case '\'': {
        int hi = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
        int lo = pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
        if (hi < 0 || lo < 0) {
          pos_ += (hi >= 0) ? 1 : 0;  // a truncated escape: drop it
          return;
        }
        pos_ += 2;
        textByte(static_cast<char>(hi * 16 + lo), true);
        return;
      }
      case '*':
        // \* makes the group skipped only as its first control; pendingStar_ lets the next word
        // override that.
        if (first) st_.dest = Dest::Skip;
        pendingStar_ = true;
        return;
      case '\\':
      case '{':
      case '}':
        textByte(c);
        return;
      case '~': text(QString(QChar(0x00A0))); return;
      case '_': text(QString(QChar(0x2011))); return;
      // An optional hyphen is dropped.
      case '-': return;
      case '\r':
      // A backslash before a line end ends a paragraph.
      case '\n': paragraph(); return;
      case '\t': text(QStringLiteral("\t")); return;
      default: return;
    }
  }

  // ---- control words ----
  void controlWord(const QByteArray& w, bool has, int n, bool first) {
    // A destination marked with \* that the reader does not know is skipped.
    if (pendingStar_) {
      pendingStar_ = false;
      if (w == "shppict") {
        // "{\*\shppict" takes its parent's destination, so the picture inside is read instead of
        // skipped.
        st_.dest = stack_.empty() ? Dest::Text : stack_.back().dest;
        return;
      }
    }
    if (st_.dest == Dest::Skip) return;
    if (st_.dest == Dest::Picture) {
      picture(w, has, n);
      return;
    }
    // Only a word that opens its group names a destination.
    if (first && isSkippedDestination(w)) {
      st_.dest = Dest::Skip;
      return;
    }
    if (w == "fonttbl") {
      st_.dest = Dest::FontTable;
      return;
    }
    if (w == "colortbl") {
      st_.dest = Dest::ColourTable;
      colourSeen_ = false;
      return;
    }
    if (w == "pict") {
      // Text before the picture ends in its own run; pict_ starts empty.
      flushRun();
      st_.dest = Dest::Picture;
      pict_ = {};
      return;
    }
    if (st_.dest == Dest::FontTable) {
      if (w == "f" && has) {
        // The previous entry is finished before a new font number begins, and fonts_[n] restarts
        // with charset 1.
        endFontEntry();
        fontDef_ = n;
        fonts_[n] = Font{};
      } else if (w == "fcharset" && has && fontDef_ >= 0) {
        fonts_[fontDef_].charset = n;
      }
      return;
    }
    if (st_.dest == Dest::ColourTable) {
      // Components are clamped to 0..255; colourSeen_ marks that this entry gave one.
      if (w == "red") red_ = std::clamp(n, 0, 255), colourSeen_ = true;
      if (w == "green") green_ = std::clamp(n, 0, 255), colourSeen_ = true;
      if (w == "blue") blue_ = std::clamp(n, 0, 255), colourSeen_ = true;
      return;
    }
    // Text destination.
    CharState& ch = st_.ch;
    // Kept to compare with after the word, for the flush at the end.
    CharState before = ch;
    if (w == "ansicpg" && has) ansiCpg_ = n;
    else if (w == "deff" && has) deff_ = n, ch.font = n;
    else if (w == "plain") ch = CharState{deff_, 24, false, false, false, false, 0, 0, ch.uc};
    else if (w == "b") ch.bold = !has || n != 0;
    else if (w == "i") ch.italic = !has || n != 0;
    else if (w == "ul") ch.underline = !has || n != 0;
    else if (w == "ulnone") ch.underline = false;
    else if (w == "strike") ch.strike = !has || n != 0;
    else if (w == "fs" && has) ch.halfPoints = std::clamp(n, 2, 3276);
    else if (w == "f" && has) ch.font = n;
    else if (w == "cf" && has) ch.fg = n;
    else if ((w == "cb" || w == "highlight") && has) ch.bg = n;
    else if (w == "uc" && has) ch.uc = std::clamp(n, 0, 16);
    else if (w == "u" && has) {
      flushBytes();
      pendingText_ += QChar(static_cast<char16_t>(n < 0 ? n + 65536 : n));
      ucSkip_ = ch.uc;
      return;
    } else if (w == "par" || w == "page") paragraph();
    else if (w == "pard") st_.para = ParaState{};
    else if (w == "line") text(QString(QChar::LineSeparator));
    else if (w == "tab") text(QStringLiteral("\t"));
    else if (w == "qc") st_.para.align = Qt::AlignHCenter;
    else if (w == "ql") st_.para.align = Qt::AlignLeft;
    else if (w == "qr") st_.para.align = Qt::AlignRight;
    else if (w == "qj") st_.para.align = Qt::AlignJustify;
    else if (w == "li" && has) st_.para.li = n;
    else if (w == "ri" && has) st_.para.ri = n;
    else if (w == "fi" && has) st_.para.fi = n;
    else if (w == "sb" && has) st_.para.sb = n;
    else if (w == "sa" && has) st_.para.sa = n;
    else if (w == "emdash") text(QStringLiteral("—"));
    else if (w == "endash") text(QStringLiteral("–"));
    else if (w == "bullet") text(QStringLiteral("•"));
    else if (w == "lquote") text(QStringLiteral("‘"));
    else if (w == "rquote") text(QStringLiteral("’"));
    else if (w == "ldblquote") text(QStringLiteral("“"));
    else if (w == "rdblquote") text(QStringLiteral("”"));
    else if (w == "intbl") st_.para.inTable = true;
    else if (w == "trowd") newRowDefinition();
    else if (w == "cellx") ++rowCells_;
    else if (w == "cell") endCell();
    else if (w == "row") endRow();
    else if (w == "bin" && has) pos_ = std::min(in_.size(), pos_ + std::max(0, n));
    if (!(before == ch)) {
      // The run typed so far keeps the format it was typed in.
      CharState now = ch;
      // flushRun formats with st_.ch, so the old state is back for a moment: "ab\b c" inserts "ab"
      // plain and starts "c" bold.
      ch = before;
      flushRun();
      ch = now;
    }
  }

  // The caller checks these only for the first word of a group.
  static bool isSkippedDestination(const QByteArray& w) {
    static const char* const names[] = {
        "stylesheet", "info",      "header",      "headerl",   "headerr",    "headerf",   "footer",
        "footerl",    "footerr",   "footerf",     "nonshppict", "listtable", "listoverridetable",
        "rsidtbl",    "generator", "xmlnstbl",    "themedata", "colorschememapping", "latentstyles",
        "datastore",  "fldinst",   "pntext",      "pntxta",    "pntxtb",     "objdata",   "ftnsep",
        "ftnsepc",    "ftncn",     "aftnsep",     "revtbl",    "filetbl",    "footnote",  "annotation",
        "atnid",      "atnauthor", "xe",          "tc",        "template",   "userprops", "docvar",
        "pgdsctbl",   "panose",    "falt",        "bkmkstart", "bkmkend",    "mmathPr",   "wgrffmtfilter"};
    for (const char* n : names)
      if (w == n) return true;
    return false;
  }

  // ---- text ----
  void textByte(char c, bool escaped = false) {
    if (st_.dest == Dest::Skip) return;
    if (ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    if (st_.dest == Dest::Picture) {
      pictureByte(c);
      return;
    }
    if (st_.dest == Dest::FontTable) {
      // An unescaped ';' ends the entry; escaped bytes, even ';', join the name.
      if (c == ';' && !escaped)
        endFontEntry();
      else
        fontName_ += c;
      return;
    }
    if (st_.dest == Dest::ColourTable) {
      if (c == ';') {
        // An entry with no component, such as the empty first one in "{\colortbl;", stores an
        // invalid QColor.
        colours_.push_back(colourSeen_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        colourSeen_ = false;
      }
      return;
    }
    // Plain control bytes other than tab are not text; escaped ones are kept.
    if (!escaped && static_cast<unsigned char>(c) < 0x20 && c != '\t') return;
    bytes_ += c;
  }

  void text(const QString& s) {
    if (st_.dest != Dest::Text) return;
    // Pending bytes are decoded first so they stay before s.
    flushBytes();
    pendingText_ += s;
  }

  // Charset 128 selects code page 932; any other charset, and a font not in the table, uses the
  // \ansicpg value.
  int codePageOf(int font) const {
    auto it = fonts_.find(font);
    const int charset = it == fonts_.end() ? 1 : it->second.charset;
    if (charset == 128) return 932;
    if (charset == 0 || charset == 1) return ansiCpg_;
    return ansiCpg_;
  }

  void flushBytes() {
    if (bytes_.isEmpty()) return;
    // Bytes are decoded together, so a double-byte character split across escapes joins; any page
    // but 932 goes through decode1252.
    pendingText_ += codePageOf(st_.ch.font) == 932 ? cp932::decode(bytes_) : decode1252(bytes_);
    bytes_.clear();
  }

  // Every run gets a full explicit format; colour index 0, out of range or invalid gives black
  // text and no background.
  QTextCharFormat charFormat(const CharState& ch) const {
    QTextCharFormat f;
    auto it = fonts_.find(ch.font);
    if (it != fonts_.end() && !it->second.name.isEmpty()) f.setFontFamilies({it->second.name});
    f.setFontPointSize(ch.halfPoints / 2.0);
    f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(ch.italic);
    f.setFontUnderline(ch.underline);
    f.setFontStrikeOut(ch.strike);
    if (ch.fg > 0 && ch.fg < static_cast<int>(colours_.size()) && colours_[ch.fg].isValid())
      f.setForeground(colours_[ch.fg]);
    else
      f.setForeground(Qt::black);
    if (ch.bg > 0 && ch.bg < static_cast<int>(colours_.size()) && colours_[ch.bg].isValid())
      f.setBackground(colours_[ch.bg]);
    if (opt_.noAntialias) f.setFontStyleStrategy(QFont::NoAntialias);
    return f;
  }

  void flushRun() {
    flushBytes();
    if (pendingText_.isEmpty()) return;
    // Moves the cursor into or out of a table before inserting.
    ensurePlace();
    cur_.insertText(pendingText_, charFormat(st_.ch));
    pendingText_.clear();
  }

  QTextBlockFormat blockFormat() const {
    QTextBlockFormat f;
    const ParaState& p = st_.para;
    // Twips to pixels: \li720 becomes a 48-pixel left margin. Margins below zero become zero,
    // while the first-line indent may stay negative.
    constexpr double kTwipsPerPixel = 15.0;
    f.setAlignment(p.align);
    f.setLeftMargin(std::max(0, p.li) / kTwipsPerPixel);
    f.setRightMargin(std::max(0, p.ri) / kTwipsPerPixel);
    f.setTextIndent(p.fi / kTwipsPerPixel);
    f.setTopMargin(std::max(0, p.sb) / kTwipsPerPixel);
    f.setBottomMargin(std::max(0, p.sa) / kTwipsPerPixel);
    return f;
  }

  void applyBlockFormat() { cur_.setBlockFormat(blockFormat()); }

  void paragraph() {
    if (st_.dest != Dest::Text) return;
    flushRun();
    ensurePlace();
    // The block just ended takes the current paragraph state; the new block starts with the same
    // format.
    applyBlockFormat();
    cur_.insertBlock(blockFormat(), charFormat(st_.ch));
  }

  // ---- tables ----
  void newRowDefinition() {
    flushRun();
    rowCells_ = 0;
    // After \row, the next text in the table starts a new row.
    if (table_ && rowEnded_) newRow_ = true;
  }

  void ensurePlace() {
    if (st_.para.inTable) {
      if (!table_) {
        // The table starts at the first text in a cell, with as many columns as \cellx counted, at
        // least one.
        table_ = cur_.insertTable(1, std::max(1, rowCells_));
        row_ = col_ = 0;
        rowEnded_ = newRow_ = false;
        cur_ = table_->cellAt(0, 0).firstCursorPosition();
      } else if (newRow_ || rowEnded_) {
        table_->appendRows(1);
        ++row_;
        col_ = 0;
        newRow_ = rowEnded_ = false;
        cur_ = table_->cellAt(row_, 0).firstCursorPosition();
      } else if (cellMoved_) {
        // A row with more cells than the table has columns widens the table.
        if (col_ >= table_->columns()) table_->appendColumns(col_ - table_->columns() + 1);
        cur_ = table_->cellAt(row_, col_).firstCursorPosition();
      }
      cellMoved_ = false;
    } else if (table_) {
      // Leaving the table moves the cursor to just after it.
      cur_.setPosition(table_->lastPosition() + 1);
      table_ = nullptr;
    }
  }

  void endCell() {
    flushRun();
    // An empty first cell still creates the table, so its \cell counts.
    if (!table_) {
      if (!st_.para.inTable) return;
      ensurePlace();
    }
    ++col_;
    cellMoved_ = true;
  }

  void endRow() {
    flushRun();
    if (table_) rowEnded_ = true;
  }

  // ---- font and colour tables ----
  void endFontEntry() {
    // An entry with an empty name or no number leaves the font unnamed.
    if (fontDef_ >= 0 && !fontName_.isEmpty()) {
      const int charset = fonts_[fontDef_].charset;
      // Code page 932 is used when the font's charset is 128 or the document's \ansicpg is 932.
      QString name = charset == 128 || ansiCpg_ == 932 ? cp932::decode(fontName_) : decode1252(fontName_);
      fonts_[fontDef_].name = name.trimmed();
    }
    fontName_.clear();
  }

  // ---- pictures ----
  struct Pict {
    PictKind kind = PictKind::None;
    int picw = 0, pich = 0, goalW = 0, goalH = 0;
    QByteArray data;
    // The first hex digit of a pair, or -1 when none is waiting.
    int nibble = -1;
    bool tooBig = false;
  };

  void picture(const QByteArray& w, bool has, int n) {
    if (w == "pngblip") pict_.kind = PictKind::Png;
    else if (w == "jpegblip") pict_.kind = PictKind::Jpeg;
    else if (w == "dibitmap") pict_.kind = PictKind::Dib;
    else if (w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "pmmetafile") pict_.kind = PictKind::Metafile;
    else if (w == "picw" && has) pict_.picw = n;
    else if (w == "pich" && has) pict_.pich = n;
    else if (w == "picwgoal" && has) pict_.goalW = n;
    else if (w == "pichgoal" && has) pict_.goalH = n;
    else if (w == "bin" && has) {
      // Raw bytes are kept while within the byte limit, else the picture is marked too big; pos_
      // moves past them in both cases so they are never read as text.
      qsizetype len = std::min<qsizetype>(std::max(0, n), in_.size() - pos_);
      if (pict_.data.size() + len <= opt_.maxPictureBytes) pict_.data += in_.mid(pos_, len);
      else pict_.tooBig = true;
      pos_ += len;
    }
  }

  void pictureByte(char c) {
    int v = hexValue(c);
    // Non-hex bytes, such as the spaces and line ends between hex digits, are ignored.
    if (v < 0 || pict_.tooBig) return;
    if (pict_.nibble < 0) {
      pict_.nibble = v;
      return;
    }
    // At the limit the data is dropped at once, so a huge picture never fills memory.
    if (pict_.data.size() >= opt_.maxPictureBytes) {
      pict_.tooBig = true;
      pict_.data.clear();
      return;
    }
    pict_.data += static_cast<char>(pict_.nibble * 16 + v);
    pict_.nibble = -1;
  }

  QImage decodePicture() {
    // Metafiles and unread pictures give a null image and are drawn as an empty frame.
    if (pict_.tooBig || pict_.kind == PictKind::None || pict_.kind == PictKind::Metafile) return {};
    QByteArray bytes = pict_.data;
    const char* format = pict_.kind == PictKind::Png ? "png" : pict_.kind == PictKind::Jpeg ? "jpeg" : "bmp";
    if (pict_.kind == PictKind::Dib) {
      // A device-independent bitmap lacks the file header the reader wants.
      if (bytes.size() < 40) return {};
      const auto le32 = [&](int at) {
        return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8 | quint32(uchar(bytes[at + 2])) << 16 |
               quint32(uchar(bytes[at + 3])) << 24;
      };
      // The bit count sits 14 bytes into the header and the colours-used field 32 bytes in.
      const quint32 headerSize = le32(0);
      const int bits = uchar(bytes[14]) | uchar(bytes[15]) << 8;
      quint32 colours = le32(32);
      // Zero colours used means a full palette: 8 bits gives 256.
      if (colours == 0 && bits <= 8) colours = 1u << bits;
      if (colours > 256) return {};
      // Pixels start after the 14-byte file header, the info header and four bytes per palette
      // entry: a 40-byte header with 256 colours gives 14 + 40 + 1024 = 1078.
      const quint32 offset = 14 + headerSize + colours * 4;
      QByteArray file("BM");
      const quint32 size = 14 + bytes.size();
      // File size, a zero reserved field and the pixel offset, each little-endian.
      for (quint32 v : {size, 0u, offset})
        for (int i = 0; i < 4; ++i) file += char((v >> (8 * i)) & 0xFF);
      bytes = file + bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The size is read from the header before decoding, so an oversized image is never decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > opt_.maxPicturePixels || size.height() > opt_.maxPicturePixels) return {};
    return reader.read();
  }

  void finishPicture(bool show) {
    if (!show) return;
    QImage image = decodePicture();
    // Shown at its goal size (twips) when given, else at its own size.
    QSizeF goal(pict_.goalW / 15.0, pict_.goalH / 15.0);
    if (goal.width() <= 0 || goal.height() <= 0)
      goal = image.isNull() ? QSizeF(pict_.picw / 15.0, pict_.pich / 15.0) : QSizeF(image.size());
    goal = goal.boundedTo(QSizeF(opt_.maxPicturePixels, opt_.maxPicturePixels));
    // A size under one pixel becomes 16×16.
    if (goal.width() < 1 || goal.height() < 1) goal = QSizeF(16, 16);
    if (image.isNull()) {
      // A metafile (or a picture that cannot be read): an empty frame.
      image = QImage(goal.toSize(), QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      p.setPen(Qt::gray);
      p.drawRect(0, 0, image.width() - 1, image.height() - 1);
    }
    // Each picture gets its own name, rtfpict1, rtfpict2 and so on, which the image format refers
    // to.
    const QString name = QStringLiteral("rtfpict%1").arg(++pictures_);
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(goal.width());
    f.setHeight(goal.height());
    ensurePlace();
    cur_.insertImage(f);
  }

  // Bound to the caller's bytes, which must outlive the reader.
  const QByteArray& in_;
  QTextDocument* doc_;
  RtfOptions opt_;
  QTextCursor cur_;
  qsizetype pos_ = 0;
  std::vector<Group> stack_;
  Group st_;
  // Braces opened past the depth limit whose closing braces are still to come.
  int overflow_ = 0;
  bool groupStart_ = false;
  bool pendingStar_ = false;
  int ucSkip_ = 0;
  int ansiCpg_ = 1252;
  int deff_ = 0;
  std::map<int, Font> fonts_;
  // The font number being defined, -1 before any.
  int fontDef_ = -1;
  QByteArray fontName_;
  std::vector<QColor> colours_;
  // The colour entry being read, reset at each ';'.
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colourSeen_ = false;
  QByteArray bytes_;
  QString pendingText_;
  Pict pict_;
  int pictures_ = 0;
  QTextTable* table_ = nullptr;
  int row_ = 0, col_ = 0, rowCells_ = 0;
  // rowEnded_ after \row, newRow_ after a following \trowd, cellMoved_ after \cell; ensurePlace
  // acts on them at the next text.
  bool rowEnded_ = false, newRow_ = false, cellMoved_ = false;
  QString warning_;
};

}  // namespace

RtfResult readRtf(const QByteArray& data, QTextDocument* doc, const RtfOptions& options) {
  // The document is emptied before reading, so it holds only what this input gives.
  doc->clear();
  Reader reader(data, doc, options);
  return reader.run();
}

RtfResult readRtfFile(const QString& path, QTextDocument* doc, const RtfOptions& options) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    doc->clear();
    // A file that cannot be opened leaves an empty document and reports the error as the warning.
    return RtfResult{false, file.errorString()};
  }
  return readRtf(file.readAll(), doc, options);
}
