// The document builder: RTF tokens to a QTextDocument.
#include "platform/rtf/rtfreader.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "platform/codepage.h"
#include "platform/rtf/rtfequation.h"
#include "platform/rtf/rtfpictures.h"
#include "platform/rtf/rtftokenizer.h"
#include "platform/twips.h"

namespace {

// Text raised (1) or lowered (-1) by \up or \dn rather than set as a
// superscript or subscript.
constexpr int kRaisedProperty = QTextFormat::UserProperty + 1;
// A drawn equation's text on one line ("3/2"), kept on its picture.
constexpr int kEquationProperty = QTextFormat::UserProperty + 2;
// Caps the cells kept from one row definition; endCell also stops moving past column 63, so any
// further cells in a row run together in the last column.
constexpr int kMaxColumns = 64;

// Where the words and bytes of the current group go. Skip drops everything until the group closes,
// and closeGroup then restores the parent's destination.
enum class Dest { Text, Skip, FontTable, ColourTable, Picture, Shape, ShapeName, ShapeValue, FieldInstruction };

// Which kind of character the text that follows is: \loch, \hich or
// \dbch.  Associated properties (\af, \ab, \ai, \afs) belong to a kind.
enum Kind { kLow = 0, kHigh = 1, kDouble = 2 };

enum class Raise : uint8_t { None, Super, Sub };

// The character formatting of one group. It is copied onto the stack at each brace and compared
// with == when the group closes, to tell whether the pending run must be written first.
struct CharState {
  int font = 0;
  // 24 half-points: 12-point text until \fs says otherwise.
  int halfPoints = 24;
  bool bold = false, italic = false, strike = false, hidden = false, caps = false, smallCaps = false;
  QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
  bool underlineWords = false;
  Raise raise = Raise::None;
  int offset = 0;  // \up (positive) and \dn (negative), in half-points
  int fg = 0, bg = 0;
  int shadeFg = 0, shadeBg = 0, shading = -1;  // \chcfpat, \chcbpat, \chshdng
  int uc = 1;
  int kind = kLow;
  bool rtl = false;  // associated properties after \rtlch belong to right-to-left text
  // Indexed by Kind; -1 means no \af was given, so runFont uses font.
  std::array<int, 3> aFont{-1, -1, -1};
  std::array<int, 3> aHalfPoints{0, 0, 0};
  // -1 unset, 0 off, 1 on; charFormat falls back to bold or italic while unset.
  std::array<int8_t, 3> aBold{-1, -1, -1};
  std::array<int8_t, 3> aItalic{-1, -1, -1};
  bool operator==(const CharState&) const = default;
};

// Paragraph formatting, reset by \pard. Lengths are in twips; blockFormat clamps negative margins
// to 0 but keeps a negative first-line indent.
struct ParaState {
  Qt::Alignment align = Qt::AlignLeft;
  int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
  // While set, ensurePlace sends text into the current table cell; once cleared, the next text
  // leaves the table.
  bool inTable = false;
  // shading -1 means no share given, so shade() gives only the background colour.
  int shadeFg = 0, shadeBg = 0, shading = -1;  // \cfpat, \cbpat, \shading
  QList<QTextOption::Tab> tabs;
  QTextOption::TabType tabType = QTextOption::LeftTab;
};

// The whole state saved on '{' and restored on '}'.
struct Group {
  CharState ch;
  ParaState para;
  Dest dest = Dest::Text;
  // Set by \field and inherited by its inner groups; when the outermost field group closes into a
  // parent without it, the field's equation or macro button text is shown.
  bool field = false;  // inside a \field group
};

// codePageOf and endFontEntry prefer a known cpg, then the charset's code page, then the
// document's \ansicpg.
struct Font {
  QString name;
  int charset = 1;
  int cpg = 0;  // \cpg: an explicit code page
};

// Width in twips, drawn as at least one pixel when on.
struct Border {
  bool on = false;
  int width = 15;  // twips
  int colour = 0;
};

// right is an absolute edge; columnWidths turns successive edges into widths.
struct CellDef {
  int right = 0;  // \cellx: the cell's right edge, twips
  Border top, left, bottom, right_;
  int shadeFg = 0, shadeBg = 0, shading = -1;  // \clcfpat, \clcbpat, \clshdng
};

// Reset by \trowd. Cell properties gather in next and move into cells at each \cellx.
struct RowDef {
  int left = 0, gap = 0;  // \trleft, \trgaph
  Border top, left_, bottom, right, insideH, insideV;
  std::vector<CellDef> cells;
  CellDef next;  // the cell being defined until its \cellx
};

// Which border the following \brdr words change. \clbrdrt and the like set it; \pard, \trowd and
// \cellx clear it.
enum class BorderTarget {
  None,
  Paragraph,
  CellTop,
  CellLeft,
  CellBottom,
  CellRight,
  RowTop,
  RowLeft,
  RowBottom,
  RowRight,
  RowInsideH,
  RowInsideV
};

// Reads RTF in one pass: token() dispatches each token by the current destination. Text bytes
// gather undecoded in bytes_, are decoded into pendingText_ by flushBytes, and are inserted with
// the current format by flushRun whenever the character state is about to change.
class Builder {
 public:
  // in_ is kept by reference, so the data must outlive the Builder. The cursor starts at the
  // document's beginning.
  Builder(const QByteArray& in, QTextDocument* doc, const RtfOptions& opt)
      : tokens_(in), in_(in), doc_(doc), opt_(opt), cur_(doc) {}

  RtfResult run() {
    RtfResult result;
    // Only the signature decides ok; the tokens are read either way.
    result.ok = in_.startsWith("{\\rtf");
    // The whole build is one edit block with undo off, so the insertions leave no undo history.
    doc_->setUndoRedoEnabled(false);
    cur_.beginEditBlock();
    for (RtfToken t = tokens_.next(); t.kind != RtfToken::End; t = tokens_.next()) token(t);
    // Text after the last \par is still pending here; without these two calls it and its paragraph
    // format would be lost.
    flushRun();
    applyBlockFormat();
    cur_.endEditBlock();
    // Unclosed groups are noted only for input that began as RTF.
    if (!stack_.empty() && result.ok) skipped_.push_back({RtfSkipped::Unclosed, 0, {}});
    result.warning = warning_;
    result.skipped = std::move(skipped_);
    return result;
  }

 private:
  // groupStart_ tells whether a control word opens its group ("{\fonttbl", "{\*\dest"); every
  // other token clears it first.
  void token(const RtfToken& t) {
    switch (t.kind) {
      case RtfToken::GroupOpen: openGroup(); break;
      case RtfToken::GroupClose: closeGroup(); break;
      case RtfToken::Word: {
        const bool first = groupStart_;
        groupStart_ = false;
        controlWord(t.word, t.hasParam, t.param, first);
        break;
      }
      case RtfToken::Symbol: {
        const bool first = groupStart_;
        groupStart_ = false;
        symbol(t.ch, first);
        break;
      }
      // A \'hh byte is marked escaped, so textByte keeps it even when it is a control character.
      case RtfToken::Byte:
        groupStart_ = false;
        textByte(t.ch, true);
        break;
      case RtfToken::Text:
        groupStart_ = false;
        textBytes(t.word);
        break;
      // Raw \bin data counts only inside a picture; a chunk that would pass maxPictureBytes is
      // dropped and the picture marked too big.
      case RtfToken::Binary:
        groupStart_ = false;
        if (st_.dest == Dest::Picture) {
          if (pict_.data.size() + t.word.size() <= opt_.maxPictureBytes)
            pict_.data += t.word;
          else
            pict_.tooBig = true;
        }
        break;
      case RtfToken::End: break;
    }
  }

  void openGroup() {
    ucSkip_ = 0;
    // Past the depth limit a brace is only counted in overflow_, so the deepest group's state
    // carries on and the matching closes are absorbed; the warning is given once.
    if (static_cast<int>(stack_.size()) >= opt_.maxGroupDepth) {
      ++overflow_;
      if (warning_.isEmpty()) {
        warning_ = QStringLiteral("groups nested too deeply");
        skipped_.push_back({RtfSkipped::DeepGroups, 0, {}});
      }
      return;
    }
    // The new group starts as a copy of its parent.
    stack_.push_back(st_);
    groupStart_ = true;
  }

  void closeGroup() {
    ucSkip_ = 0;
    // Braces absorbed at the depth limit are balanced before any real group is closed.
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (stack_.empty()) return;  // unbalanced: the extra brace is ignored
    const Dest closing = st_.dest;
    const Group& parent = stack_.back();
    // A picture is finished when its outermost picture group closes, and shown only in running
    // text or as a shape's "pib" value.
    if (closing == Dest::Picture && parent.dest != Dest::Picture)
      finishPicture(parent.dest == Dest::Text || (parent.dest == Dest::ShapeValue && shapeName_ == "pib"));
    // The last font entry may close without its ';'.
    if (closing == Dest::FontTable) endFontEntry();
    if (closing == Dest::FieldInstruction && parent.dest != Dest::FieldInstruction)
      fieldInstruction_ = fieldText_ + codepage::decode(ansiCpg_, fieldBytes_);
    // A field group that closes without its result having drawn it: the pending equation or macro
    // button text is shown now.
    if (closing == Dest::Text && st_.field && !parent.field) showFieldWithoutResult();
    if (closing == Dest::ShapeName && parent.dest != Dest::ShapeName) shapeName_ = shapeNameBytes_.trimmed();
    // The inner group's pending text is written in its own format before the parent's state
    // returns.
    if (!(parent.ch == st_.ch)) flushRun();
    // Restoring the parent: its destination, table flag and formats come back together.
    st_ = parent;
    stack_.pop_back();
    groupStart_ = false;
  }

  // Control symbols: escaped characters, spacing marks and the \* destination marker.
  void symbol(char c, bool first) {
    switch (c) {
      case '*':
        // A \* that opens its group makes the group skipped unless controlWord recognises the word
        // that follows.
        if (first) st_.dest = Dest::Skip;
        pendingStar_ = true;
        starFirst_ = first;
        return;
      case '\\':
      case '{':
      // Escaped braces and backslashes are literal text; being printable, they pass the
      // control-character test.
      case '}': textByte(c, false); return;
      // Non-breaking space, then non-breaking hyphen.
      case '~': text(QString(QChar(0x00A0))); return;
      case '_': text(QString(QChar(0x2011))); return;
      // A backslash before a line break ends the paragraph, as \par does.
      case '\r':
      case '\n': paragraph(); return;
      case '\t': text(QStringLiteral("\t")); return;
      default: return;
    }
  }

  // ---- control words ----
  void controlWord(QByteArrayView w, bool has, int n, bool first) {
    // The word after \*: three destinations are read and override the Skip the star set.
    if (pendingStar_) {
      pendingStar_ = false;
      // Known destinations marked with \*: the picture for word processors
      // that read shapes, and a shape's own description.
      if (w == "shppict") {
        // The stack top is the parent's saved state, so the picture group takes the parent's
        // destination, Text in running text.
        st_.dest = stack_.empty() ? Dest::Text : stack_.back().dest;
        return;
      }
      if (w == "fldinst") {
        // starFirst_ is used because the \* took the group's first place.
        fieldInstruction(starFirst_);
        return;
      }
      // Only a shape directly in text has its description read.
      if (w == "shpinst" && !stack_.empty() && stack_.back().dest == Dest::Text) {
        st_.dest = Dest::Shape;
        return;
      }
    }
    // A skipped group ignores every word, including \par and formatting.
    if (st_.dest == Dest::Skip) return;
    if (st_.dest == Dest::Picture) {
      picture(w, has, n);
      return;
    }
    if (st_.dest == Dest::Shape || st_.dest == Dest::ShapeName || st_.dest == Dest::ShapeValue) {
      shapeWord(w, first);
      return;
    }
    if (w == "fldinst") {
      fieldInstruction(first);
      return;
    }
    // A new field forgets any earlier field's instruction.
    if (w == "field") {
      st_.field = true;
      fieldInstruction_.reset();
    } else if (w == "fldrslt") {
      // The result is shown as written, unless the field is an equation
      // the reader draws itself.
      takeEquation();
      // takeEquation parses the finished instruction; with a drawable equation the result group is
      // skipped and equation_ waits until the field group closes, where showFieldWithoutResult
      // draws it.
      if (equation_ && first) st_.dest = Dest::Skip;
      fieldInstruction_.reset();
    }
    // These destinations are skipped only when their word opens the group.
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
      // colourSeen_ lets an entry with no colour words come out as the invalid "automatic" colour.
      colourSeen_ = false;
      return;
    }
    if (w == "pict") {
      // Text typed before the picture is inserted before it.
      flushRun();
      st_.dest = Dest::Picture;
      pict_ = {};
      return;
    }
    if (w == "shp") {
      // Each shape starts unshown; its picture or text box sets the flag.
      shapeShown_ = false;
      return;
    }
    if (w == "shprslt") {
      // The shape's fallback: skipped when the shape itself was shown.
      if (first && shapeShown_) st_.dest = Dest::Skip;
      return;
    }
    if (st_.dest == Dest::FontTable) {
      fontTableWord(w, has, n);
      return;
    }
    if (st_.dest == Dest::ColourTable) {
      // Colour words are clamped to 0–255; the comma operator also marks the entry as having a
      // colour.
      if (w == "red") red_ = std::clamp(n, 0, 255), colourSeen_ = true;
      if (w == "green") green_ = std::clamp(n, 0, 255), colourSeen_ = true;
      if (w == "blue") blue_ = std::clamp(n, 0, 255), colourSeen_ = true;
      return;
    }
    // Formatting words are tried in turn; what none of them claims is a break or special character
    // below.
    if (characterWord(w, has, n)) return;
    if (paragraphWord(w, has, n)) return;
    if (tableWord(w, has, n)) return;
    // Page and section breaks become paragraph breaks.
    if (w == "par" || w == "page" || w == "sect")
      paragraph();
    else if (w == "line")
      text(QString(QChar::LineSeparator));
    else if (w == "tab")
      text(QStringLiteral("\t"));
    else if (w == "emdash")
      text(QStringLiteral("—"));
    else if (w == "endash")
      text(QStringLiteral("–"));
    else if (w == "emspace")
      text(QString(QChar(0x2003)));
    else if (w == "enspace")
      text(QString(QChar(0x2002)));
    else if (w == "bullet")
      text(QStringLiteral("•"));
    else if (w == "lquote")
      text(QStringLiteral("‘"));
    else if (w == "rquote")
      text(QStringLiteral("’"));
    else if (w == "ldblquote")
      text(QStringLiteral("“"));
    else if (w == "rdblquote")
      text(QStringLiteral("”"));
    else if (w == "ansicpg" && has)
      ansiCpg_ = codepage::known(n) ? n : 1252;
    else if (w == "deff" && has)
      deff_ = n, st_.ch.font = n;
    else if (w == "u" && has) {
      flushBytes();
      // Only text shows it: in a font name or a field's instruction it is not text.
      const QChar c(static_cast<char16_t>(n < 0 ? n + 65536 : n));
      if (st_.dest == Dest::Text && !st_.ch.hidden) pendingText_ += c;
      // An equation's instruction holds mathematics written this way (a minus sign).
      if (st_.dest == Dest::FieldInstruction && fieldText_.size() < 1024) {
        fieldText_ += codepage::decode(ansiCpg_, fieldBytes_) + c;
        fieldBytes_.clear();
      }
      ucSkip_ = st_.ch.uc;
    }
  }

  // Character formatting; true when the word was one.
  bool characterWord(QByteArrayView w, bool has, int n) {
    CharState& ch = st_.ch;
    const CharState before = ch;
    // A word with no parameter, or with a non-zero one, turns on; \b0 turns off.
    const bool on = !has || n != 0;
    auto underline = [&](QTextCharFormat::UnderlineStyle style, bool words = false) {
      ch.underline = on ? style : QTextCharFormat::NoUnderline;
      ch.underlineWords = on && words;
    };
    if (w == "plain") {
      const CharState old = ch;
      ch = CharState{};
      ch.font = deff_;
      ch.uc = old.uc;
    } else if (w == "b")
      ch.bold = on;
    else if (w == "i")
      ch.italic = on;
    else if (w == "strike" || w == "striked")
      ch.strike = on;
    else if (w == "v")
      ch.hidden = on;
    else if (w == "caps")
      ch.caps = on;
    else if (w == "scaps")
      ch.smallCaps = on;
    else if (w == "ul" || w == "uldb" || w == "ulth")
      underline(QTextCharFormat::SingleUnderline);
    else if (w == "ulw")
      underline(QTextCharFormat::SingleUnderline, true);
    else if (w == "uld" || w == "ulthd")
      underline(QTextCharFormat::DotLine);
    else if (w == "uldash" || w == "ulthdash" || w == "ulldash" || w == "ulthldash")
      underline(QTextCharFormat::DashUnderline);
    else if (w == "uldashd" || w == "ulthdashd")
      underline(QTextCharFormat::DashDotLine);
    else if (w == "uldashdd" || w == "ulthdashdd")
      underline(QTextCharFormat::DashDotDotLine);
    else if (w == "ulwave" || w == "ulhwave" || w == "ululdbwave")
      underline(QTextCharFormat::WaveUnderline);
    else if (w == "ulnone")
      ch.underline = QTextCharFormat::NoUnderline, ch.underlineWords = false;
    else if (w == "super")
      ch.raise = on ? Raise::Super : Raise::None;
    else if (w == "sub")
      ch.raise = on ? Raise::Sub : Raise::None;
    else if (w == "nosupersub")
      ch.raise = Raise::None, ch.offset = 0;
    else if (w == "up")
      ch.offset = has ? std::clamp(n, 0, 1000) : 6;
    else if (w == "dn")
      ch.offset = -(has ? std::clamp(n, 0, 1000) : 6);
    else if (w == "fs" && has)
      ch.halfPoints = std::clamp(n, 2, 3276);
    else if (w == "f" && has)
      ch.font = n;
    else if (w == "cf" && has)
      ch.fg = n;
    else if ((w == "cb" || w == "highlight" || w == "chcbpat") && has)
      ch.bg = n;
    else if (w == "chcfpat" && has)
      ch.shadeFg = n;
    else if (w == "chshdng" && has)
      ch.shading = std::clamp(n, 0, 10000);
    else if (w == "uc" && has)
      ch.uc = std::clamp(n, 0, 16);
    else if (w == "loch")
      ch.kind = kLow, ch.rtl = false;
    else if (w == "hich")
      ch.kind = kHigh, ch.rtl = false;
    else if (w == "dbch")
      ch.kind = kDouble, ch.rtl = false;
    else if (w == "rtlch")
      ch.rtl = true;
    else if (w == "ltrch")
      ch.rtl = false;
    else if (w == "af" && has) {
      // Associated properties after \rtlch are not kept; only left-to-right kinds store them.
      if (!ch.rtl) ch.aFont[ch.kind] = n;
    } else if (w == "afs" && has) {
      if (!ch.rtl) ch.aHalfPoints[ch.kind] = std::clamp(n, 2, 3276);
    } else if (w == "ab") {
      if (!ch.rtl) ch.aBold[ch.kind] = on;
    } else if (w == "ai") {
      if (!ch.rtl) ch.aItalic[ch.kind] = on;
    } else {
      return false;
    }
    // The state is swapped back for a moment so flushRun writes pending text in the old format:
    // "ab\b cd" gives "ab" plain and "cd" bold.
    if (!(before == ch)) {
      // The run typed so far keeps the format it was typed in.
      const CharState now = ch;
      ch = before;
      flushRun();
      ch = now;
    }
    return true;
  }

  // Paragraph formatting; true when the word was one.
  bool paragraphWord(QByteArrayView w, bool has, int n) {
    ParaState& p = st_.para;
    // \pard also clears the border target, so following \brdr words no longer apply to the
    // previous paragraph.
    if (w == "pard") {
      p = ParaState{};
      borderTarget_ = BorderTarget::None;
    } else if (w == "qc")
      p.align = Qt::AlignHCenter;
    else if (w == "ql")
      p.align = Qt::AlignLeft;
    else if (w == "qr")
      p.align = Qt::AlignRight;
    else if (w == "qj")
      p.align = Qt::AlignJustify;
    else if ((w == "li" || w == "lin") && has)
      p.li = n;
    else if ((w == "ri" || w == "rin") && has)
      p.ri = n;
    else if (w == "fi" && has)
      p.fi = n;
    else if (w == "sb" && has)
      p.sb = n;
    else if (w == "sa" && has)
      p.sa = n;
    else if (w == "intbl")
      p.inTable = true;
    else if (w == "cbpat" && has)
      p.shadeBg = n;
    else if (w == "cfpat" && has)
      p.shadeFg = n;
    else if (w == "shading" && has)
      p.shading = std::clamp(n, 0, 10000);
    else if (w == "tqr")
      p.tabType = QTextOption::RightTab;
    else if (w == "tqc")
      p.tabType = QTextOption::CenterTab;
    else if (w == "tqdec")
      p.tabType = QTextOption::DelimiterTab;
    else if ((w == "tx" || w == "tb") && has) {
      // At most 64 tab stops per paragraph. Each \tx or \tb uses up the pending tab type:
      // \tqr\tx5000\tx1000 gives a right tab, then a left one.
      if (p.tabs.size() < 64) {
        // Positions are clamped to 0–200000 twips; a decimal tab aligns on '.'.
        QTextOption::Tab tab(twipsToPixels(std::clamp(n, 0, 200000)), p.tabType,
                             p.tabType == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
        p.tabs.append(tab);
      }
      p.tabType = QTextOption::LeftTab;
    } else if (w == "brdrt" || w == "brdrb" || w == "brdrl" || w == "brdrr" || w == "box") {
      // Paragraph borders become the target only so that later \brdr words change no cell or row
      // border.
      borderTarget_ = BorderTarget::Paragraph;
    } else {
      return false;
    }
    return true;
  }

  // Table rows, cells and borders; true when the word was one.
  bool tableWord(QByteArrayView w, bool has, int n) {
    if (w == "trowd") {
      // Text of the previous row is written before its definition is replaced.
      flushRun();
      rowDef_ = RowDef{};
      borderTarget_ = BorderTarget::None;
    } else if (w == "trleft" && has)
      rowDef_.left = n;
    else if (w == "trgaph" && has)
      rowDef_.gap = std::clamp(n, 0, 10000);
    else if (w == "cellx") {
      // Definitions past kMaxColumns are dropped, though the next cell still starts fresh. A
      // \cellx without a parameter keeps next's right edge.
      if (rowDef_.cells.size() < kMaxColumns) {
        rowDef_.next.right = has ? n : rowDef_.next.right;
        rowDef_.cells.push_back(rowDef_.next);
      }
      rowDef_.next = CellDef{};
      borderTarget_ = BorderTarget::None;
    } else if (w == "clcbpat" && has)
      rowDef_.next.shadeBg = n;
    else if (w == "clcfpat" && has)
      rowDef_.next.shadeFg = n;
    else if (w == "clshdng" && has)
      rowDef_.next.shading = std::clamp(n, 0, 10000);
    else if (w == "clbrdrt")
      borderTarget_ = BorderTarget::CellTop;
    else if (w == "clbrdrl")
      borderTarget_ = BorderTarget::CellLeft;
    else if (w == "clbrdrb")
      borderTarget_ = BorderTarget::CellBottom;
    else if (w == "clbrdrr")
      borderTarget_ = BorderTarget::CellRight;
    else if (w == "trbrdrt")
      borderTarget_ = BorderTarget::RowTop;
    else if (w == "trbrdrl")
      borderTarget_ = BorderTarget::RowLeft;
    else if (w == "trbrdrb")
      borderTarget_ = BorderTarget::RowBottom;
    else if (w == "trbrdrr")
      borderTarget_ = BorderTarget::RowRight;
    else if (w == "trbrdrh")
      borderTarget_ = BorderTarget::RowInsideH;
    else if (w == "trbrdrv")
      borderTarget_ = BorderTarget::RowInsideV;
    else if (w.startsWith("brdr"))
      borderWord(w, has, n);
    else if (w == "cell" || w == "nestcell")
      endCell();
    else if (w == "row" || w == "nestrow")
      endRow();
    else
      return false;
    return true;
  }

  // Applies a border word to the border that borderTarget_ selects.
  void borderWord(QByteArrayView w, bool has, int n) {
    Border* b = nullptr;
    switch (borderTarget_) {
      case BorderTarget::CellTop: b = &rowDef_.next.top; break;
      case BorderTarget::CellLeft: b = &rowDef_.next.left; break;
      case BorderTarget::CellBottom: b = &rowDef_.next.bottom; break;
      case BorderTarget::CellRight: b = &rowDef_.next.right_; break;
      case BorderTarget::RowTop: b = &rowDef_.top; break;
      case BorderTarget::RowLeft: b = &rowDef_.left_; break;
      case BorderTarget::RowBottom: b = &rowDef_.bottom; break;
      case BorderTarget::RowRight: b = &rowDef_.right; break;
      case BorderTarget::RowInsideH: b = &rowDef_.insideH; break;
      case BorderTarget::RowInsideV: b = &rowDef_.insideV; break;
      default: return;  // paragraph borders are not drawn
    }
    if (w == "brdrw") {
      // Widths are clamped to 0–255 twips.
      if (has) b->width = std::clamp(n, 0, 255);
    } else if (w == "brdrcf") {
      if (has) b->colour = n;
    } else if (w == "brdrnone" || w == "brdrnil" || w == "brdrtbl") {
      b->on = false;
    } else if (w != "brdrsp" && w != "brdrframe") {
      b->on = true;  // any line style: \brdrs, \brdrdb, \brdrth, \brdrdot…
    }
  }

  void fontTableWord(QByteArrayView w, bool has, int n) {
    // A new \f entry first finishes the previous one's name; a repeated number replaces the
    // earlier entry.
    if (w == "f" && has) {
      endFontEntry();
      fontDef_ = n;
      fonts_[n] = Font{};
    } else if (w == "fcharset" && has && fontDef_ >= 0) {
      fonts_[fontDef_].charset = n;
    } else if (w == "cpg" && has && fontDef_ >= 0) {
      fonts_[fontDef_].cpg = n;
    }
  }

  // Inside a shape: its picture property ("pib") and its text box are shown.
  void shapeWord(QByteArrayView w, bool first) {
    // Shape words count only when they open their group.
    if (!first) return;
    if (w == "sn") {
      st_.dest = Dest::ShapeName;
      shapeNameBytes_.clear();
    } else if (w == "sv") {
      st_.dest = Dest::ShapeValue;
    } else if (w == "pict" && st_.dest == Dest::ShapeValue) {
      flushRun();
      st_.dest = Dest::Picture;
      pict_ = {};
    } else if (w == "shptxt") {
      // The text box is read as ordinary text and marks the shape as shown, so its fallback is
      // skipped.
      st_.dest = Dest::Text;
      shapeShown_ = true;
    }
  }

  // A field's instruction is read only for the fields that show something
  // without a result: a macro button shows its display text (word
  // processors' templates use them as placeholders, "[Click here]").
  void fieldInstruction(bool first) {
    // The instruction is read only in a field directly in text; anywhere else it is skipped.
    if (!first || stack_.empty() || stack_.back().dest != Dest::Text) {
      st_.dest = Dest::Skip;
      return;
    }
    st_.dest = Dest::FieldInstruction;
    fieldBytes_.clear();
    fieldText_.clear();
  }

  // An equation field's instruction, read when its result begins (or the
  // field ends without one); one that cannot be drawn is noted and its
  // result shown.
  void takeEquation() {
    // Fields whose instruction's first word is not EQ are left to their result.
    if (!fieldInstruction_ || !isEquationField(*fieldInstruction_)) return;
    equation_ = parseEquation(*fieldInstruction_);
    // Equation fields are numbered in the order read; a failed one is noted with this number, its
    // trimmed instruction and a paragraph number counted from 1.
    ++equations_;
    if (!equation_)
      skipped_.push_back(
          {RtfSkipped::EquationUnread, equations_, fieldInstruction_->trimmed(), cur_.block().blockNumber() + 1});
  }

  // Writes an equation as runs: text as typed, raised and lowered parts as offset runs, fractions
  // as pictures.
  void insertEquation(const EqList& list) {
    for (const EqNode& n : list) {
      switch (n.kind) {
        case EqNode::Text: text(n.text); break;
        case EqNode::Up:
        case EqNode::Down: {
          flushRun();
          const CharState saved = st_.ch;
          st_.ch.raise = Raise::None;
          st_.ch.offset = (n.kind == EqNode::Up ? 2 : -2) * n.points;
          // A zero shift still moves one half-point, so the run keeps its raised or lowered mark.
          if (st_.ch.offset == 0) st_.ch.offset = n.kind == EqNode::Up ? 1 : -1;
          insertEquation(n.a);
          flushRun();
          // The saved state returns only after the shifted text has been written in it.
          st_.ch = saved;
          break;
        }
        case EqNode::Fraction: insertFraction(n); break;
      }
    }
  }

  // A fraction is a picture drawn in the run's font and colour, set so
  // that its bar lies at the middle of the line's text.
  void insertFraction(const EqNode& n) {
    flushRun();
    // Hidden text draws no fraction.
    if (st_.ch.hidden) return;
    const QTextCharFormat run = charFormat(st_.ch);
    const QFont font = run.font();
    // Drawn at a density clamped to 0.25–8, in the run's font and foreground colour.
    const DrawnFraction d = drawFraction(n, font, run.foreground().color(), std::clamp(opt_.pictureDensity, 0.25, 8.0));
    // Each fraction gets its own resource name: rtfeq1, rtfeq2, and so on.
    const QString name = QStringLiteral("rtfeq%1").arg(++fractions_);
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), d.image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(d.size.width());
    f.setHeight(d.size.height());
    f.setFont(font);
    f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    // documentText reads this instead of an image placeholder.
    f.setProperty(kEquationProperty, equationText({n}));
    ensurePlace();
    cur_.insertImage(f);
  }

  void showFieldWithoutResult() {
    // An equation still pending from the result, or readable now, is drawn in place of the field.
    takeEquation();
    if (equation_) {
      fieldInstruction_.reset();
      // equation_ is emptied before drawing, so it cannot be drawn again at a later field's end.
      const EqList eq = std::move(*equation_);
      equation_.reset();
      insertEquation(eq);
      flushRun();
      return;
    }
    if (!fieldInstruction_) return;
    // The text after the macro's name and one whitespace: "MACROBUTTON NoMacro [Click here]" shows
    // "[Click here]".
    static const QRegularExpression macroButton(
        QStringLiteral("^\\s*MACROBUTTON\\s+\\S+\\s?(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = macroButton.match(*fieldInstruction_);
    fieldInstruction_.reset();
    if (m.hasMatch()) text(m.captured(1));
  }

  // Destinations never shown; each is skipped only when its word opens the group.
  static bool isSkippedDestination(QByteArrayView w) {
    static const char* const names[] = {"stylesheet",
                                        "info",
                                        "header",
                                        "headerl",
                                        "headerr",
                                        "headerf",
                                        "footer",
                                        "footerl",
                                        "footerr",
                                        "footerf",
                                        "nonshppict",
                                        "listtable",
                                        "listoverridetable",
                                        "rsidtbl",
                                        "generator",
                                        "xmlnstbl",
                                        "themedata",
                                        "colorschememapping",
                                        "latentstyles",
                                        "datastore",
                                        "fldinst",
                                        "pntxta",
                                        "pntxtb",
                                        "objdata",
                                        "ftnsep",
                                        "ftnsepc",
                                        "ftncn",
                                        "aftnsep",
                                        "revtbl",
                                        "filetbl",
                                        "footnote",
                                        "annotation",
                                        "atnid",
                                        "atnauthor",
                                        "xe",
                                        "tc",
                                        "template",
                                        "userprops",
                                        "docvar",
                                        "pgdsctbl",
                                        "panose",
                                        "falt",
                                        "bkmkstart",
                                        "bkmkend",
                                        "mmathPr",
                                        "wgrffmtfilter",
                                        "pn",
                                        "listpicture",
                                        "fontemb",
                                        "fontfile"};
    for (const char* n : names)
      if (w == n) return true;
    return false;
  }

  // ---- text ----
  void textBytes(QByteArrayView bytes) {
    if (st_.dest == Dest::Skip) return;
    qsizetype i = 0;
    if (ucSkip_ > 0) {
      const qsizetype skip = std::min<qsizetype>(ucSkip_, bytes.size());
      ucSkip_ -= static_cast<int>(skip);
      i = skip;
    }
    // In running text, unescaped line breaks and other control bytes are dropped; tabs stay.
    if (st_.dest == Dest::Text) {
      for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x20 || bytes[i] == '\t') bytes_ += bytes[i];
      return;
    }
    // Other destinations take each byte as unescaped; the fallback has already been skipped, so it
    // is not counted again.
    for (; i < bytes.size(); ++i) textByte(bytes[i], false, false);
  }

  void textByte(char c, bool escaped, bool counted = true) {
    if (st_.dest == Dest::Skip) return;
    if (counted && ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    switch (st_.dest) {
      case Dest::Picture: pictureByte(c); return;
      case Dest::FontTable:
        // An unescaped ';' ends the font entry; names are cut at 256 bytes.
        if (c == ';' && !escaped)
          endFontEntry();
        else if (fontName_.size() < 256)
          fontName_ += c;
        return;
      case Dest::ColourTable:
        // A ';' ends a colour entry; an entry with no colour words is stored invalid, which
        // colour() and its callers treat as the default.
        if (c == ';') {
          colours_.push_back(colourSeen_ ? QColor(red_, green_, blue_) : QColor());
          red_ = green_ = blue_ = 0;
          colourSeen_ = false;
        }
        return;
      case Dest::ShapeName:
        if (shapeNameBytes_.size() < 64) shapeNameBytes_ += c;
        return;
      case Dest::FieldInstruction:
        if (fieldBytes_.size() < 1024) fieldBytes_ += c;
        return;
      case Dest::Text:
        // Escaped control bytes are kept; unescaped ones are line breaks in the file.
        if (!escaped && static_cast<unsigned char>(c) < 0x20 && c != '\t') return;
        bytes_ += c;
        return;
      default: return;
    }
  }

  void text(const QString& s) {
    // Characters given by words (dashes, quotes, tabs) count only in running text, after earlier
    // bytes are decoded, and never as hidden text.
    if (st_.dest != Dest::Text) return;
    flushBytes();
    if (!st_.ch.hidden) pendingText_ += s;
  }

  // The font that text of the current kind is drawn in.
  int runFont(const CharState& ch) const {
    // Low characters use \f; high and double-byte ones use their \af when given.
    return ch.kind != kLow && ch.aFont[ch.kind] >= 0 ? ch.aFont[ch.kind] : ch.font;
  }

  int codePageOf(int font) const {
    auto it = fonts_.find(font);
    // A font missing from the table decodes with the document's code page.
    if (it == fonts_.end()) return ansiCpg_;
    if (it->second.cpg > 0 && codepage::known(it->second.cpg)) return it->second.cpg;
    const int cp = codepage::ofCharset(it->second.charset);
    return cp > 0 ? cp : ansiCpg_;
  }

  // Invalid bytes decode as U+FFFD; the count is kept per code page.
  void noteUndecodable(int codePage, const QString& text) {
    // One entry per code page, its number summing every U+FFFD decoded with it.
    const int n = static_cast<int>(text.count(QChar(0xFFFD)));
    if (n == 0) return;
    const QString cp = QString::number(codePage);
    for (RtfSkipped& s : skipped_)
      if (s.kind == RtfSkipped::Undecodable && s.detail == cp) {
        s.number += n;
        return;
      }
    skipped_.push_back({RtfSkipped::Undecodable, n, cp});
  }

  static QString pictureFormatName(PictureKind kind) {
    switch (kind) {
      case PictureKind::Png: return QStringLiteral("PNG");
      case PictureKind::Jpeg: return QStringLiteral("JPEG");
      case PictureKind::Dib: return QStringLiteral("DIB");
      case PictureKind::Wmf: return QStringLiteral("WMF");
      case PictureKind::Emf: return QStringLiteral("EMF");
      case PictureKind::Other:
      case PictureKind::None: break;
    }
    return QStringLiteral("?");
  }

  // Code page 932 leaves the single byte 0xA0 undefined; word processors
  // show it as a space (it is left, for instance, after a \u whose
  // fallback, a two-byte character, is longer than \uc says).  A 0xA0
  // that is the second byte of a character stays as it is.
  static QByteArray lone932BytesAsSpaces(QByteArray bytes) {
    // A lead byte (0x81–0x9F, 0xE0–0xFC) takes the next byte with it: 0x82 0xA0 stays a character,
    // a lone 0xA0 becomes a space.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < bytes.size())
        ++i;
      else if (b == 0xA0)
        bytes[i] = ' ';
    }
    return bytes;
  }

  void flushBytes() {
    if (bytes_.isEmpty()) return;
    // Bytes are decoded with the code page of the font in force now, so a font change must flush
    // first, as characterWord does; hidden bytes are dropped.
    if (!st_.ch.hidden) {
      const int cp = codePageOf(runFont(st_.ch));
      const QString text = codepage::decode(cp, cp == 932 ? lone932BytesAsSpaces(bytes_) : bytes_);
      noteUndecodable(cp, text);
      pendingText_ += text;
    }
    bytes_.clear();
  }

  QColor colour(int index) const {
    // Index 0 and entries without a colour are invalid, so callers use their default colour.
    if (index > 0 && index < static_cast<int>(colours_.size()) && colours_[index].isValid()) return colours_[index];
    return {};
  }

  // Shading: the pattern colour over the background colour by a share in
  // hundredths of a percent; only a background colour when no share is given.
  std::optional<QColor> shade(int fgIndex, int bgIndex, int shading) const {
    const QColor bg = colour(bgIndex);
    if (shading < 0) return bg.isValid() ? std::optional<QColor>(bg) : std::nullopt;
    // No pattern colour means black; no background means white.
    const QColor fg = colour(fgIndex).isValid() ? colour(fgIndex) : QColor(Qt::black);
    const QColor under = bg.isValid() ? bg : QColor(Qt::white);
    // Worked number: shading 2500 with black over white gives 0 × 0.25 + 255 × 0.75 ≈ 191 for each
    // channel.
    const double s = shading / 10000.0;
    auto mix = [s](int a, int b) { return static_cast<int>(std::lround(a * s + b * (1 - s))); };
    return QColor(mix(fg.red(), under.red()), mix(fg.green(), under.green()), mix(fg.blue(), under.blue()));
  }

  QTextCharFormat charFormat(const CharState& ch) const {
    QTextCharFormat f;
    // No family is set for a font that is not in the table, or that has no name.
    auto it = fonts_.find(runFont(ch));
    if (it != fonts_.end() && !it->second.name.isEmpty()) f.setFontFamilies({it->second.name});
    const bool other = ch.kind != kLow;
    // Associated size, bold and italic apply only to high and double-byte text, and only when set.
    const int halfPoints = other && ch.aHalfPoints[ch.kind] > 0 ? ch.aHalfPoints[ch.kind] : ch.halfPoints;
    const bool bold = other && ch.aBold[ch.kind] >= 0 ? ch.aBold[ch.kind] > 0 : ch.bold;
    const bool italic = other && ch.aItalic[ch.kind] >= 0 ? ch.aItalic[ch.kind] > 0 : ch.italic;
    f.setFontPointSize(halfPoints / 2.0);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setUnderlineStyle(ch.underline);
    f.setFontStrikeOut(ch.strike);
    if (ch.caps)
      f.setFontCapitalization(QFont::AllUppercase);
    else if (ch.smallCaps)
      f.setFontCapitalization(QFont::SmallCaps);
    // \super, \sub or the offset's sign chooses script alignment.
    if (ch.raise == Raise::Super || ch.offset > 0) {
      f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (ch.raise == Raise::Sub || ch.offset < 0) {
      f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }
    if (ch.offset != 0 && ch.raise == Raise::None) {
      // Raised or lowered by so many half-points at the full size.
      f.setVerticalAlignment(QTextCharFormat::AlignNormal);
      f.setBaselineOffset(100.0 * ch.offset / halfPoints);
      f.setProperty(kRaisedProperty, ch.offset > 0 ? 1 : -1);
    }
    const QColor fg = colour(ch.fg);
    f.setForeground(fg.isValid() ? fg : QColor(Qt::black));
    // \cb, \highlight or \chcbpat wins; otherwise character shading is laid over white.
    const std::optional<QColor> bg =
        ch.bg > 0 ? std::optional<QColor>(colour(ch.bg)) : shade(ch.shadeFg, 0, ch.shading);
    if (bg && bg->isValid()) f.setBackground(*bg);
    if (opt_.noAntialias) f.setFontStyleStrategy(QFont::NoAntialias);
    return f;
  }

  void flushRun() {
    flushBytes();
    if (pendingText_.isEmpty()) return;
    // The cursor is placed (into a cell, or out of a table) before the text goes in.
    ensurePlace();
    const QTextCharFormat format = charFormat(st_.ch);
    // "ab  cd" is inserted as "ab" underlined, "  " plain and "cd" underlined.
    if (st_.ch.underlineWords) {
      // Words underlined, the spaces between them not.
      QTextCharFormat space = format;
      space.setUnderlineStyle(QTextCharFormat::NoUnderline);
      qsizetype start = 0;
      for (qsizetype i = 0; i <= pendingText_.size(); ++i) {
        const bool end = i == pendingText_.size();
        if (!end && (pendingText_[i] == u' ') == (pendingText_[start] == u' ')) continue;
        if (i > start)
          cur_.insertText(pendingText_.mid(start, i - start), pendingText_[start] == u' ' ? space : format);
        start = i;
      }
    } else {
      cur_.insertText(pendingText_, format);
    }
    pendingText_.clear();
  }

  QTextBlockFormat blockFormat() const {
    QTextBlockFormat f;
    const ParaState& p = st_.para;
    f.setAlignment(p.align);
    // Margins are clamped at 0; the first-line indent may be negative for a hanging indent.
    f.setLeftMargin(twipsToPixels(std::max(0, p.li)));
    f.setRightMargin(twipsToPixels(std::max(0, p.ri)));
    f.setTextIndent(twipsToPixels(p.fi));
    f.setTopMargin(twipsToPixels(std::max(0, p.sb)));
    f.setBottomMargin(twipsToPixels(std::max(0, p.sa)));
    if (const std::optional<QColor> bg = shade(p.shadeFg, p.shadeBg, p.shading)) f.setBackground(*bg);
    if (!p.tabs.isEmpty()) f.setTabPositions(p.tabs);
    return f;
  }

  void applyBlockFormat() { cur_.setBlockFormat(blockFormat()); }

  // The ended paragraph takes its format, and the new block starts with the same formats until its
  // own \par or the end applies them again.
  void paragraph() {
    if (st_.dest != Dest::Text) return;
    flushRun();
    ensurePlace();
    applyBlockFormat();
    cur_.insertBlock(blockFormat(), charFormat(st_.ch));
  }

  // ---- tables ----
  // Text goes into the current cell of the current row; a row opens with
  // its first content or cell mark, so empty cells keep their place.
  void ensurePlace() {
    // A table row opens on its first content or cell mark. After a \cell, the cursor moves to the
    // next cell, widening the table when the mark passes its last column.
    if (st_.para.inTable) {
      if (!rowOpen_) openRow();
      if (cellMoved_) {
        if (col_ >= table_->columns()) appendColumns(col_ - table_->columns() + 1);
        cur_ = table_->cellAt(row_, col_).firstCursorPosition();
        cellMoved_ = false;
      }
    } else if (table_) {
      leaveTable();
    }
  }

  void openRow() {
    // A row with no \cellx still gets one column.
    const int columns = std::max(1, static_cast<int>(rowDef_.cells.size()));
    if (!table_) {
      QTextTableFormat format;
      format.setBorder(0);
      format.setBorderCollapse(true);
      format.setCellSpacing(0);
      // Cell padding comes from \trgaph, at least one pixel.
      format.setCellPadding(std::max(1.0, twipsToPixels(rowDef_.gap)));
      format.setAlignment(Qt::AlignLeft);
      format.setLeftMargin(twipsToPixels(std::max(0, rowDef_.left)));
      const QList<QTextLength> widths = columnWidths(columns);
      if (!widths.isEmpty()) format.setColumnWidthConstraints(widths);
      // The table is created at the first row, with widths and left margin from that row's
      // definition; later rows only add columns and set cell formats.
      table_ = cur_.insertTable(1, columns, format);
      row_ = 0;
    } else {
      table_->appendRows(1);
      ++row_;
      // A later row with more cells widens the table.
      if (columns > table_->columns()) appendColumns(columns - table_->columns());
    }
    col_ = 0;
    rowOpen_ = true;
    cellMoved_ = false;
    applyRowFormat();
    cur_ = table_->cellAt(row_, 0).firstCursorPosition();
  }

  // Column widths from the row definition's cell edges, one per column:
  // columns the definition does not reach take what room is left.
  QList<QTextLength> columnWidths(int columns) const {
    // With \trleft0, \cellx2000 and \cellx5000, the widths are twipsToPixels(2000) and
    // twipsToPixels(3000).
    QList<QTextLength> widths;
    int left = rowDef_.left;
    for (const CellDef& c : rowDef_.cells) {
      if (widths.size() == columns) break;
      // An edge not right of the previous one still gives one twip.
      widths << QTextLength(QTextLength::FixedLength, twipsToPixels(std::max(1, c.right - left)));
      left = c.right;
    }
    // With no definition, no constraints: the table keeps Qt's own widths.
    if (widths.isEmpty()) return widths;
    while (widths.size() < columns) widths << QTextLength();
    return widths;
  }

  // Columns added at the right.  Qt inserts into the width list at the new
  // column's index and writes past its end when the list is shorter than the
  // table, so the list is first made as long as the table.
  void appendColumns(int count) {
    // Widens the table from the right, keeping its width list at least as long as the table.
    QTextTableFormat format = table_->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    if (!widths.isEmpty() && widths.size() < table_->columns()) {
      while (widths.size() < table_->columns()) widths << QTextLength();
      format.setColumnWidthConstraints(widths);
      table_->setFormat(format);
    }
    table_->appendColumns(count);
  }

  // Borders and shading of the open row's cells, as its definition says.
  void applyRowFormat() {
    // Borders and shading go only on cells both defined and present in the table.
    if (!table_) return;
    const int n = static_cast<int>(rowDef_.cells.size());
    for (int i = 0; i < std::min(n, table_->columns()); ++i) {
      const CellDef& c = rowDef_.cells[static_cast<size_t>(i)];
      QTextTableCellFormat f;
      // A side uses the cell's own border when on, else the given row border; a border that is off
      // is drawn with no width or style.
      auto side = [&](const Border& own, const Border& row, auto setWidth, auto setStyle, auto setBrush) {
        const Border& b = own.on ? own : row;
        (f.*setWidth)(b.on ? std::max(1.0, twipsToPixels(b.width)) : 0.0);
        (f.*setStyle)(b.on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        const QColor colourOf = colour(b.colour);
        (f.*setBrush)(QBrush(colourOf.isValid() ? colourOf : QColor(Qt::black)));
      };
      // Top and bottom use the row's outer border when on, else its inside horizontal border.
      side(c.top, rowDef_.top.on ? rowDef_.top : rowDef_.insideH, &QTextTableCellFormat::setTopBorder,
           &QTextTableCellFormat::setTopBorderStyle, &QTextTableCellFormat::setTopBorderBrush);
      side(c.bottom, rowDef_.bottom.on ? rowDef_.bottom : rowDef_.insideH, &QTextTableCellFormat::setBottomBorder,
           &QTextTableCellFormat::setBottomBorderStyle, &QTextTableCellFormat::setBottomBorderBrush);
      // The first cell's left side takes the row's left border, and the last defined cell's right
      // side takes its right border; every other side uses the inside vertical border.
      side(c.left, i == 0 ? rowDef_.left_ : rowDef_.insideV, &QTextTableCellFormat::setLeftBorder,
           &QTextTableCellFormat::setLeftBorderStyle, &QTextTableCellFormat::setLeftBorderBrush);
      side(c.right_, i == n - 1 ? rowDef_.right : rowDef_.insideV, &QTextTableCellFormat::setRightBorder,
           &QTextTableCellFormat::setRightBorderStyle, &QTextTableCellFormat::setRightBorderBrush);
      if (const std::optional<QColor> bg = shade(c.shadeFg, c.shadeBg, c.shading)) f.setBackground(*bg);
      table_->cellAt(row_, i).setFormat(f);
    }
  }

  void leaveTable() {
    // The cursor goes just past the table; table_ is only a pointer into the document, which keeps
    // the table.
    cur_.setPosition(table_->lastPosition() + 1);
    table_ = nullptr;
    rowOpen_ = false;
  }

  void endCell() {
    flushRun();
    // A cell mark outside a table with no row open is ignored.
    if (!st_.para.inTable && !rowOpen_) return;
    // A cell mark before any content opens the row, with the table flag forced on for that call,
    // so an empty cell keeps its place.
    if (!table_ || !rowOpen_) {
      const bool inTable = st_.para.inTable;
      st_.para.inTable = true;
      ensurePlace();
      st_.para.inTable = inTable;
    }
    // The next text goes into the next cell.
    if (col_ < kMaxColumns - 1) ++col_;  // beyond that, cells run together in the last column
    cellMoved_ = true;
  }

  void endRow() {
    flushRun();
    if (!rowOpen_) return;
    // A first row defined only at its end gets its widths now, widening the table to the
    // definition.
    if (row_ == 0 && table_->format().columnWidthConstraints().isEmpty() && !rowDef_.cells.empty()) {
      // The first row was defined only at its end.
      if (static_cast<int>(rowDef_.cells.size()) > table_->columns())
        appendColumns(static_cast<int>(rowDef_.cells.size()) - table_->columns());
      QTextTableFormat format = table_->format();
      format.setColumnWidthConstraints(columnWidths(table_->columns()));
      table_->setFormat(format);
    }
    // The row's format is applied again because a definition may come just before the row's end.
    applyRowFormat();  // a definition may come again just before the row's end
    rowOpen_ = false;
  }

  // ---- font and colour tables ----
  void endFontEntry() {
    // The name is decoded with the font's code page when known, else its charset's; a result of 0
    // or less, or 42, uses the document's code page.
    if (fontDef_ >= 0 && !fontName_.isEmpty()) {
      const Font& font = fonts_[fontDef_];
      int cp = font.cpg > 0 && codepage::known(font.cpg) ? font.cpg : codepage::ofCharset(font.charset);
      if (cp <= 0 || cp == 42) cp = ansiCpg_;
      fonts_[fontDef_].name = codepage::decode(cp, fontName_).trimmed();
    }
    fontName_.clear();
  }

  // ---- pictures ----
  struct Pict {
    // Picture words gathered until the group closes.
    PictureKind kind = PictureKind::None;
    // Goal sizes in twips; scales in percent.
    int picw = 0, pich = 0, goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
    QByteArray data;
    // A first hex digit waiting for its pair, or -1.
    int nibble = -1;
    bool tooBig = false;
  };

  void picture(QByteArrayView w, bool has, int n) {
    if (w == "pngblip")
      pict_.kind = PictureKind::Png;
    else if (w == "jpegblip")
      pict_.kind = PictureKind::Jpeg;
    else if (w == "dibitmap")
      pict_.kind = PictureKind::Dib;
    else if (w == "wmetafile")
      pict_.kind = PictureKind::Wmf;
    else if (w == "emfblip")
      pict_.kind = PictureKind::Emf;
    else if (w == "macpict" || w == "pmmetafile" || w == "wbitmap")
      pict_.kind = PictureKind::Other;
    else if (w == "picw" && has)
      pict_.picw = n;
    else if (w == "pich" && has)
      pict_.pich = n;
    else if (w == "picwgoal" && has)
      pict_.goalW = n;
    else if (w == "pichgoal" && has)
      pict_.goalH = n;
    else if (w == "picscalex" && has)
      pict_.scaleX = std::clamp(n, 1, 10000);
    else if (w == "picscaley" && has)
      pict_.scaleY = std::clamp(n, 1, 10000);
  }

  // Hex digits in pairs: "4A" gives the byte 0x4A; spaces, line breaks and other non-hex
  // characters are skipped.
  void pictureByte(char c) {
    const int v = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (v < 0 || pict_.tooBig) return;
    if (pict_.nibble < 0) {
      pict_.nibble = v;
      return;
    }
    // At the limit the picture is marked too big and its data dropped; later digits are ignored.
    if (pict_.data.size() >= opt_.maxPictureBytes) {
      pict_.tooBig = true;
      pict_.data.clear();
      return;
    }
    pict_.data += static_cast<char>(pict_.nibble * 16 + v);
    pict_.nibble = -1;
  }

  // The picture's own size in logical pixels, before scaling: its goal
  // size, else the metafile's extent (hundredths of a millimetre), else
  // the bitmap's pixels.
  QSizeF naturalSize(const QImage& bitmap) const {
    // With picw 2540 (hundredths of a millimetre), a metafile is 2540 × 96 / 2540 = 96 pixels
    // wide.
    if (pict_.goalW > 0 && pict_.goalH > 0) return QSizeF(twipsToPixels(pict_.goalW), twipsToPixels(pict_.goalH));
    if (pict_.kind == PictureKind::Wmf || pict_.kind == PictureKind::Emf)
      return QSizeF(pict_.picw * 96.0 / 2540.0, pict_.pich * 96.0 / 2540.0);
    if (!bitmap.isNull()) return QSizeF(bitmap.size());
    return QSizeF(twipsToPixels(pict_.picw), twipsToPixels(pict_.pich));
  }

  void finishPicture(bool show) {
    // Pictures outside text or a shape's "pib" value are dropped unread.
    if (!show) return;
    const int limit = opt_.maxPicturePixels;
    QImage image;
    // Metafiles are decoded later, once their drawn size is known.
    if (!pict_.tooBig && pict_.kind != PictureKind::Wmf) image = decodePicture(pict_.kind, pict_.data, {}, limit);
    QSizeF size = naturalSize(image);
    size = QSizeF(size.width() * pict_.scaleX / 100.0, size.height() * pict_.scaleY / 100.0);
    // Scaled by \picscalex and \picscaley, capped at maxPicturePixels a side; an empty size
    // becomes 16 by 16.
    size = size.boundedTo(QSizeF(limit, limit));
    if (size.width() < 1 || size.height() < 1) size = QSizeF(16, 16);
    if (pict_.kind == PictureKind::Wmf && !pict_.tooBig) {
      // Drawn at the screen's (or the printer's) density, to stay sharp.
      const double density = std::clamp(opt_.pictureDensity, 0.25, 8.0);
      // A 100 × 50 picture at density 2 is drawn at 200 × 100 device pixels.
      const QSize pixels(std::min(limit, static_cast<int>(std::ceil(size.width() * density))),
                         std::min(limit, static_cast<int>(std::ceil(size.height() * density))));
      image = decodePicture(PictureKind::Wmf, pict_.data, pixels, limit);
    }
    // An unread picture shows a frame of its size and is noted, numbered as this picture will be.
    if (image.isNull()) {
      image = emptyFrame(size.toSize().expandedTo(QSize(2, 2)));
      skipped_.push_back({pict_.tooBig ? RtfSkipped::PictureTooLarge : RtfSkipped::PictureUnread, pictures_ + 1,
                          pictureFormatName(pict_.kind)});
    }
    // Names run rtfpict1, rtfpict2, and so on, in insertion order.
    const QString name = QStringLiteral("rtfpict%1").arg(++pictures_);
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(size.width());
    f.setHeight(size.height());
    ensurePlace();
    cur_.insertImage(f);
    // The stack top is the parent's saved state; a picture in a shape's value marks the shape as
    // shown, so its fallback is skipped.
    if (stack_.size() > 1 && stack_[stack_.size() - 1].dest == Dest::ShapeValue) shapeShown_ = true;
  }

  RtfTokenizer tokens_;
  // A reference to the caller's data; only its start is checked.
  const QByteArray& in_;
  QTextDocument* doc_;
  RtfOptions opt_;
  // Moved into table cells and back out of tables as text is placed.
  QTextCursor cur_;
  std::vector<Group> stack_;
  Group st_;
  // Braces absorbed past the depth limit, still to be closed.
  int overflow_ = 0;
  bool groupStart_ = false;
  bool pendingStar_ = false;
  bool starFirst_ = false;  // the \* opened its group
  int ucSkip_ = 0;
  // Set by \ansicpg; an unknown code page gives 1252.
  int ansiCpg_ = 1252;
  int deff_ = 0;
  std::map<int, Font> fonts_;
  // The font entry being read, -1 before the first \f.
  int fontDef_ = -1;
  QByteArray fontName_;
  // Indexed as \cf and the like count, from 0.
  std::vector<QColor> colours_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colourSeen_ = false;
  // Text bytes not yet decoded.
  QByteArray bytes_;
  // Decoded text not yet inserted.
  QString pendingText_;
  Pict pict_;
  int pictures_ = 0;
  QByteArray shapeNameBytes_, shapeName_;
  bool shapeShown_ = false;
  RowDef rowDef_;
  BorderTarget borderTarget_ = BorderTarget::None;
  // The open table, or null outside tables.
  QTextTable* table_ = nullptr;
  int row_ = 0, col_ = 0;
  // rowOpen_: a row has been added and not ended; cellMoved_: the next text goes to col_.
  bool rowOpen_ = false, cellMoved_ = false;
  QString warning_;
  std::vector<RtfSkipped> skipped_;
  QByteArray fieldBytes_;
  QString fieldText_;                        // the instruction before fieldBytes_, up to its last \u character
  std::optional<QString> fieldInstruction_;  // of the field being read, until its result
  std::optional<EqList> equation_;           // of the field being read, drawn when it ends
  int equations_ = 0;                        // equation fields read
  int fractions_ = 0;                        // fractions drawn
};

// ---- the text of a document, for tools ----

const QTextDocument* doc(const QTextFrame* frame) { return frame->document(); }

// The text of a block as runs at a height: 0 on the line, 1 raised, -1
// lowered.
struct TextRun {
  // Text at one height: 0 on the line, 1 raised, -1 lowered.
  QString text;
  int raised = 0;
};

// Adds a fragment's text to the runs, merging it with the last run when they share a height.
void addFragment(const QTextFragment& f, std::vector<TextRun>* runs) {
  const QTextCharFormat format = f.charFormat();
  int raised = 0;
  if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
    raised = 1;
  else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
    raised = -1;
  else if (format.hasProperty(kRaisedProperty))
    raised = format.intProperty(kRaisedProperty);
  QString t;
  if (format.isImageFormat()) {
    // Pictures count as being on the line; each image character becomes the equation's text or a
    // placeholder with its rounded width and height.
    raised = 0;
    const QTextImageFormat image = format.toImageFormat();
    for (int i = 0; i < f.length(); ++i)
      t += image.hasProperty(kEquationProperty)
               ? image.stringProperty(kEquationProperty)
               : QStringLiteral("[図 %1×%2]").arg(qRound(image.width())).arg(qRound(image.height()));
  } else {
    t = f.text();
    // Line separators from \line become line breaks.
    t.replace(QChar::LineSeparator, u'\n');
  }
  if (!runs->empty() && runs->back().raised == raised)
    runs->back().text += t;
  else
    runs->push_back({t, raised});
}

// Runs ["x" at 0, "2" raised] give "x^2"; a raised "10" gives "x^{10}".
QString blockText(const QTextBlock& block) {
  std::vector<TextRun> runs;
  for (auto it = block.begin(); !it.atEnd(); ++it) addFragment(it.fragment(), &runs);
  QString out;
  for (const TextRun& r : runs) {
    if (r.raised != 0) out += r.raised > 0 ? u'^' : u'_';
    out += r.raised != 0 && r.text.size() != 1 ? u'{' + r.text + u'}' : r.text;
  }
  return out;
}

// The lines of the text; `lineOf`, when given, gets the line (from 0) of
// each block by its number.
void frameText(QTextFrame* frame, QStringList* lines, QHash<int, int>* lineOf = nullptr) {
  // Tables become one line per row, cells separated by tabs and a cell's paragraphs joined by
  // spaces; other frames are walked in turn.
  for (auto it = frame->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* child = it.currentFrame()) {
      if (auto* table = qobject_cast<QTextTable*>(child)) {
        // A table always follows a paragraph of its own; an empty one is
        // not part of the text.
        const QTextBlock before = doc(table)->findBlock(table->firstPosition() - 1);
        if (!lines->isEmpty() && lines->last().isEmpty() && before.isValid() && before.text().isEmpty()) {
          lines->removeLast();
          if (lineOf) lineOf->insert(before.blockNumber(), static_cast<int>(lines->size()));
        }
        for (int r = 0; r < table->rows(); ++r) {
          QStringList cells;
          for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A merged cell's text is taken once, at its first row and column.
            if (cell.row() != r || cell.column() != c) continue;  // part of a merged cell
            QStringList parts;
            for (auto ci = cell.begin(); !ci.atEnd(); ++ci)
              if (ci.currentBlock().isValid()) {
                parts << blockText(ci.currentBlock());
                if (lineOf) lineOf->insert(ci.currentBlock().blockNumber(), static_cast<int>(lines->size()));
              }
            cells << parts.join(u' ');
          }
          *lines << cells.join(u'\t');
        }
      } else {
        frameText(child, lines, lineOf);
      }
    } else if (it.currentBlock().isValid()) {
      if (lineOf) lineOf->insert(it.currentBlock().blockNumber(), static_cast<int>(lines->size()));
      *lines << blockText(it.currentBlock());
    }
  }
}

}  // namespace

RtfResult readRtf(const QByteArray& data, QTextDocument* doc, const RtfOptions& options) {
  // The document is cleared first, so it holds only this input.
  doc->clear();
  Builder builder(data, doc, options);
  return builder.run();
}

RtfResult readRtfFile(const QString& path, QTextDocument* doc, const RtfOptions& options) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // A file that cannot be opened leaves an empty document and its error as the warning.
    doc->clear();
    return RtfResult{false, file.errorString(), {}};
  }
  return readRtf(file.readAll(), doc, options);
}

QString documentText(const QTextDocument* doc) {
  QStringList lines;
  frameText(doc->rootFrame(), &lines);
  return lines.join(u'\n');
}

int documentTextLine(const QTextDocument* doc, int position) {
  QStringList lines;
  QHash<int, int> lineOf;
  frameText(doc->rootFrame(), &lines, &lineOf);
  const QTextBlock block = doc->findBlock(position);
  return block.isValid() ? lineOf.value(block.blockNumber(), 0) + 1 : 1;
}
