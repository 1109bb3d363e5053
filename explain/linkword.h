#pragma once
#include <QChar>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <cmath>
#include <optional>

#include "platform/twips.h"

class QTextDocument;

// Line and paragraph breaks, and the marks that begin and end a table.
bool isBreak(QChar c);

// Colours are packed as blue * 65536 + green * 256 + red; a link word is
// drawn in dark red, 128.
constexpr int kLinkColour = 128;
// No single character colour: before the first character, after a line or
// paragraph break, or a selection of mixed colours.
constexpr int kNoColour = -1;
inline int packColour(int r, int g, int b) { return b * 65536 + g * 256 + r; }

// What link finding reads of a document view.  colourBefore(p) is the
// colour an empty selection at p reports: that of character p - 1, or
// kNoColour when there is none (at the start of the document) or it is a
// line or paragraph break, which is never part of a link.
class TextColours {
 public:
  virtual ~TextColours() = default;
  virtual int length() const = 0;
  virtual QChar charAt(int i) const = 0;
  virtual int colourBefore(int pos) const = 0;
};

// A QTextDocument seen that way.
class DocumentColours : public TextColours {
 public:
  explicit DocumentColours(const QTextDocument* doc) : doc_(doc) {}
  int length() const override;
  QChar charAt(int i) const override;
  int colourBefore(int pos) const override;
  // The colour of a selection: one colour, or -1 when it mixes colours.
  int selectionColour(int start, int end) const;

 private:
  const QTextDocument* doc_;
};

// The link word around a click that left the caret at `caret`: nullopt
// when the character before the caret is not in the link colour.  The word
// is found by walking back (at most 20 steps, stopping at a space, a line
// or paragraph break, or before position 1) and counting forward (at most
// 20).  In the main viewer a count of 0 does not end the count.  A word
// never holds a line or paragraph break.
std::optional<QString> linkWordAt(const TextColours& text, int caret, bool mainViewer);

// A piece of text, from `start` up to (not including) `end`.
struct TextRange {
  int start = 0;
  int end = 0;
  bool operator==(const TextRange&) const = default;
};

// The link words of a text in reading order, for reaching them by
// keyboard: runs of characters in the link colour, ended by a character in
// another colour, a space (ordinary or full-width) or a line or paragraph
// break, none of which is part of a word.
QList<TextRange> linkWordRanges(const TextColours& text);

// The link pointer's probes on an image of the view: a pixel within 8 of
// the link colour somewhere on the row 20 pixels either side of the
// pointer, and on the column 20 pixels below it.
bool linkUnderPointer(const QImage& view, QPoint pixel, int linkColour);
// The packed colour of an image pixel (logical pixels), -1 outside.
int pixelColour(const QImage& image, QPoint pixel);

// A probe position given in twips, in whole pixels (halves to even).
inline int roundEvenPixel(int twips) {
  const double v = twipsToPixels(twips);
  const double r = std::nearbyint(v);
  return static_cast<int>(r);
}
