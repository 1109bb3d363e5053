#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

// Equation fields ("EQ" field instructions) as word processors write
// mathematics: \f(a,b) a stacked fraction, \s\up n(x) text raised by n
// points, \s\do n(x) text lowered by n points.  \, \( \) and \\ stand for
// the character itself.  Other switches are not drawn: the field then
// shows its result as written.
struct EqNode {
  enum Kind { Text, Fraction, Up, Down };
  Kind kind = Text;
  QString text;              // Text
  int points = 0;            // Up, Down: how far, in points
  std::vector<EqNode> a, b;  // Fraction: numerator a, denominator b; Up, Down: the text moved
};
using EqList = std::vector<EqNode>;

// Is the instruction an equation field (its first word EQ)?
bool isEquationField(const QString& instruction);
// The equation an instruction draws; nothing when it is no equation field
// or uses a switch that is not drawn, or when its brackets do not match.
std::optional<EqList> parseEquation(const QString& instruction);
// The equation on one line, for tools and for reading aloud: "3/2",
// "(x+1)/2", "x^2", "x_1".
QString equationText(const EqList& eq);

// A stacked fraction drawn in a font and a colour at a density (device
// pixels per logical pixel): the numerator centred over the bar and the
// denominator under it.  `bar` is the bar's distance from the top in
// logical pixels.
struct DrawnFraction {
  QImage image;  // of size × density pixels, its device pixel ratio the density
  QSizeF size;   // logical pixels
  double bar = 0;
};
DrawnFraction drawFraction(const EqNode& fraction, const QFont& font, const QColor& colour, double density);
