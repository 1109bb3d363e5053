#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "problems/practice.h"

// What a variant's figure draws, worked out from its numbers alone: the
// grid's range, each line cut exactly at the edge of the grid, each point
// with its label and where the label stands.  The window paints it and the
// worked solution writes it as a metafile, so the two figures are one.
namespace practice {

enum class Ink { Black, Red, Blue };

// Where a label stands from its point: above or below, right or left.
enum class Place { NorthEast, NorthWest, SouthEast, SouthWest };

struct DrawnLine {
  Rational x1, y1, x2, y2;  // graph units, inside the grid
  Ink ink = Ink::Red;
  QString label;                  // "(a)", or ""
  double labelX = 0, labelY = 0;  // the label's top left corner, graph units
};

struct DrawnPoint {
  Rational x, y;
  Ink ink = Ink::Black;
  bool large = false;  // a named point; grid points are small dots
  QString label;       // "A(-1,0)", "P", or ""
  Place place = Place::NorthEast;
};

struct Drawing {
  int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  QList<DrawnLine> lines;
  QList<DrawnPoint> points;
};

// The drawing of a variant's figure.  Labels are ASCII ("A(-1,0)"), as the
// page's figures write them.  For the question, a point whose coordinates
// are asked for is named without them; for the worked solution (solved)
// with them, and (3) shows the two lines at the ends of the slope's range
// in place of one of the lines between.
Drawing drawingOf(const Variant& v, bool solved = false);

// The drawing as a Windows metafile (placeable header omitted, as RTF
// pictures hold them), with its size in twips: the grid, axes and numbers,
// then the lines and points.  One graph unit is `unitTwips` twips.
struct Metafile {
  QByteArray bytes;
  int widthTwips = 0, heightTwips = 0;
};
Metafile metafileOf(const Drawing& d, int unitTwips = 454);

}  // namespace practice
