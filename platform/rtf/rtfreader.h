#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

class QTextDocument;

// Reads RTF as word processors write it into a QTextDocument, built
// through one QTextCursor with explicit formats (so a paragraph's leading
// U+3000 survives).  Bytes in \'hh escapes and plain text are collected per
// run and decoded with the code page of the run's font (\cpg or \fcharset,
// else \ansicpg), so a double-byte character may be split across escapes.
// The tokenizer (rtftokenizer.h) and the pictures (rtfpictures.h) live
// apart; this file builds the document.  Malformed or hostile input never crashes, hangs or
// exhausts memory: the document holds what could be read.
struct RtfOptions {
  // Draw text without antialiasing, so link colours reach the screen
  // exactly (the link pointer compares pixels).
  bool noAntialias = false;
  int maxGroupDepth = 512;               // deeper groups are read as plain text of their parent
  qsizetype maxPictureBytes = 16 << 20;  // larger pictures are shown as an empty frame
  int maxPicturePixels = 4096;           // per side
  // Device pixels per logical pixel for pictures drawn by the reader
  // (metafiles): the screen's ratio, or the printer's when printing.
  double pictureDensity = 1.0;
};

// Something of a document the reader could not show as written.
struct RtfSkipped {
  enum Kind {
    DeepGroups,       // groups nested deeper than the limit, read as plain text
    Unclosed,         // the document ends before its last group is closed
    PictureTooLarge,  // a picture beyond the byte limit, shown as an empty frame
    PictureUnread,    // a picture that could not be drawn (an unknown or damaged format)
    Undecodable,      // bytes that are no character of their code page (shown as U+FFFD)
    EquationUnread,   // an equation field the reader cannot draw (its result is shown)
  };
  Kind kind;
  int number = 0;     // the picture's or equation field's number in document order; the count of characters
  QString detail;     // the picture's format; the code page; the equation field's instruction
  int paragraph = 0;  // an equation field's paragraph, counted from 1 (tables' cells count)
};

struct RtfResult {
  bool ok = false;  // false: not RTF at all (the text was still shown)
  QString warning;  // what was skipped or repaired, for diagnostics
  std::vector<RtfSkipped> skipped;
};

RtfResult readRtf(const QByteArray& data, QTextDocument* doc, const RtfOptions& options = {});
RtfResult readRtfFile(const QString& path, QTextDocument* doc, const RtfOptions& options = {});

// The text a document holds, for tools: one line per paragraph, a table
// row per line with its cells separated by tabs, a picture as "[図 W×H]"
// (logical pixels), superscript as "^{…}" and subscript as "_{…}" (one
// character without the braces: "x^2", "x_1"), a fraction drawn from an
// equation field on one line ("3/2", "(x+1)/2").
QString documentText(const QTextDocument* doc);
// The line of documentText (from 1) that holds the character at `position`.
int documentTextLine(const QTextDocument* doc, int position);
