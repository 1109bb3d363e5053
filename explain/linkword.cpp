/*
 * Finds link words in an explanation by colour. TextColours gives the colour of the character
 * before each position, and DocumentColours reads it from a QTextDocument. linkWordAt and
 * linkWordRanges walk those colours to find the clicked word or every word. pixelColour and
 * linkUnderPointer instead probe a drawn image of the view to choose the pointer cursor.
 */
#include "explain/linkword.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {
int pack(const QColor& c) { return packColour(c.red(), c.green(), c.blue()); }
}  // namespace

// characterCount includes the document's final paragraph separator, which is left out here.
int DocumentColours::length() const { return doc_->characterCount() - 1; }

QChar DocumentColours::charAt(int i) const {
  if (i < 0 || i >= length()) return QChar();
  return doc_->characterAt(i);
}

int DocumentColours::colourBefore(int pos) const {
  pos = std::clamp(pos, 0, length());
  // A cursor at the start of a block reports the format of the character
  // after it; the character before is a break (or nothing).
  if (pos == 0 || isBreak(doc_->characterAt(pos - 1))) return kNoColour;
  QTextCursor c(const_cast<QTextDocument*>(doc_));
  c.setPosition(pos);
  if (c.atBlockStart()) return kNoColour;
  return pack(c.charFormat().foreground().color());
}

int DocumentColours::selectionColour(int start, int end) const {
  if (start == end) return colourBefore(start);
  // -2 marks that no character has been seen yet. Each character from start to end - 1 is read as
  // colourBefore of the position after it, so start 3 and end 6 read characters 3, 4 and 5.
  int colour = -2;
  for (int p = std::min(start, end) + 1; p <= std::max(start, end); ++p) {
    int c = colourBefore(p);
    if (colour == -2)
      colour = c;
    else if (c != colour)
      return kNoColour;
  }
  return colour;
}

bool isBreak(QChar c) {
  switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x000B:
    case 0x000C:
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
    case 0xFDD0:  // beginning of a table or frame
    case 0xFDD1:  // end of a table or frame
      return true;
    default: return false;
  }
}

std::optional<QString> linkWordAt(const TextColours& text, int caret, bool mainViewer) {
  // The character before `pos` is in the link colour and is not a break.
  auto linkBefore = [&](int pos) { return text.colourBefore(pos) == kLinkColour && !isBreak(text.charAt(pos - 1)); };
  if (text.colourBefore(caret) != kLinkColour) return std::nullopt;
  int s = caret;
  for (int step = 0; step < 20; ++step) {
    // Each step moves s back one and checks character s. A space or break puts s just after it,
    // and a character s - 1 outside the link colour leaves s on the word's first character.
    if (s <= 1) break;
    --s;
    const QChar ch = text.charAt(s);
    if (ch == u' ' || ch == QChar(0x3000) || isBreak(ch)) {
      ++s;
      break;
    }
    if (!linkBefore(s)) break;
  }
  int length = 0;
  bool found = false;
  // linkBefore(s + j) tests character s + j - 1, so the first failing j gives the length. The
  // count does not stop at spaces in the link colour, and a run of 20 or more link characters
  // gives length 0 and an empty word.
  for (int j = 1; j <= 20; ++j) {
    if (!linkBefore(s + j)) {
      length = j - 1;
      if (length == 0 && mainViewer) continue;
      found = true;
      break;
    }
  }
  if (!found) length = 0;
  QString word;
  for (int i = s; i < s + length && i < text.length() && !isBreak(text.charAt(i)); ++i) word += text.charAt(i);
  return word;
}

QList<TextRange> linkWordRanges(const TextColours& text) {
  QList<TextRange> words;
  int start = -1;
  for (int i = 0; i <= text.length(); ++i) {
    const QChar ch = text.charAt(i);
    const bool inWord = i < text.length() && ch != u' ' && ch != QChar(0x3000) && !isBreak(ch) &&
                        text.colourBefore(i + 1) == kLinkColour;
    if (inWord && start < 0) start = i;
    if (!inWord && start >= 0) {
      words.append({start, i});
      start = -1;
    }
  }
  return words;
}

int pixelColour(const QImage& image, QPoint pixel) {
  const qreal dpr = image.devicePixelRatio();
  const QPoint p(qRound(pixel.x() * dpr), qRound(pixel.y() * dpr));
  if (!image.valid(p)) return -1;
  const QRgb c = image.pixel(p);
  return packColour(qRed(c), qGreen(c), qBlue(c));
}

bool linkUnderPointer(const QImage& view, QPoint pixel, int linkColour) {
  auto matches = [&](QPoint p) {
    const int v = pixelColour(view, p);
    // Packed values are compared as plain numbers, so with link colour 128 the accepted range 120
    // to 136 admits only red 120 to 136 with no green or blue.
    return v >= 0 && v >= linkColour - 8 && v <= linkColour + 8;
  };
  bool across = false;
  for (int dx = -20; dx <= 20 && !across; ++dx) across = matches(pixel + QPoint(dx, 0));
  if (!across) return false;
  for (int dy = 0; dy <= 20; ++dy)
    if (matches(pixel + QPoint(0, dy))) return true;
  return false;
}
