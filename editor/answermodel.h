#pragma once
#include <QString>
#include <array>
#include <cassert>

// The answer field model: every field of the page holds its answer as a
// row of character cells, each with its input position.  The bounds are
// those of the program's tables: the problem page's eight fields, 51 cells
// a field (50 characters and the pending cell), 16 fractions a field.

// Where a cell's character sits: on the field's line, in a fraction's
// denominator or in its numerator.  None is the kind of a cell that holds no
// character and no position yet: a cell the reset cleared, or a key's cell
// past the key's end.  It never matches a written cell's kind.
enum class CellKind { None, Normal, Denominator, Numerator };

// Pages and fields as saved files name them (pages 0..10, fields 0..47);
// the editor holds one page.
constexpr int kMaxPage = 10;
constexpr int kMaxField = 47;
constexpr int kMaxCell = 50;   // cells 0..50; 50 is the pending cell at most
constexpr int kMaxChars = 50;  // characters a field holds
constexpr int kMaxSlot = 15;   // fraction slots 0..15
constexpr int kProblemPage = 5;
constexpr int kProblemFields = 8;            // the answer fields of the problem page
constexpr int kPageFields = kProblemFields;  // the fields the editor holds

struct AnswerCell {
  QString Char;  // one character; "" empty; " " a blank left by a repairing deletion
  CellKind Kind = CellKind::None;
  bool IsExponent = false;
  int X = 0;  // derived by the layout, in field units
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int FontSize = 0;
};

struct CaretEntry {
  int x = 0;
  int y = 0;
  int height = 0;
  bool operator==(const CaretEntry&) const = default;
};

// One field, whole: its cells with their places, the caret's place at
// each cell, its user scale, its fractions as last laid out, the cursor,
// and the pending blank and half steps (which belong to the field being
// edited).  Every editing command acts on one of these; undo puts one back.
struct FieldState {
  std::array<AnswerCell, kMaxCell + 1> cells{};
  int CharCount = 0;
  std::array<CaretEntry, kMaxCell + 1> caret{};
  int FieldStartX = 0;
  int FieldBaseY = 0;
  float FieldScaleX = 0;
  float FieldScaleY = 0;
  bool FractionsAllowed = false;
  // Per fraction slot, derived by the layout: the parts' widths, where
  // each part starts and the fraction's left edge; FractionIndex is the
  // slot of the last fraction laid out.
  std::array<int, kMaxSlot + 1> NumeratorWidth{};
  std::array<int, kMaxSlot + 1> DenominatorWidth{};
  std::array<int, kMaxSlot + 1> NumeratorStart{};
  std::array<int, kMaxSlot + 1> DenominatorStart{};
  std::array<int, kMaxSlot + 1> FractionLeftX{};
  int FractionIndex = 0;
  int cursor = 0;
  bool replacePending = false;  // a deletion left a blank to fill
  bool leftHalfStep = false;
  bool rightHalfStep = false;
};

// The field's user scale, from its size in twips.
struct FieldGeometry {
  float scaleX = 0, scaleY = 0;
  int scaleWidth = 0, scaleHeight = 0;
  float scaleTop = 0;
  int startX = 0, baseY = 0;
  bool fractionsAllowed = false;
};

// Whole numbers are rounded to the nearest, halves to the even neighbour.
int roundEven(double v);
FieldGeometry fieldGeometry(int widthTwips, int heightTwips);

// Lays out the field's cells: every cell's place, size and font size, the
// fraction slots and the caret's place at every cell and at the end follow
// from the cells' characters, kinds and exponents alone (and the field's
// scale).  Nothing else is read or written.
void layOut(FieldState& field);

// The lines cells and the caret sit on, in field units (y grows downwards;
// a normal character sits on the field's own base line), and the caret's
// heights.  An exponent sits 5 units above its line.
namespace caretline {
constexpr int kDenominator = 12;
constexpr int kDenominatorExponent = 7;
constexpr int kNumerator = -57;
constexpr int kNumeratorExponent = -62;
constexpr int kExponentRise = 5;
constexpr int kHeight = 50;          // beside a character
constexpr int kExponentHeight = 32;  // beside an exponent
}  // namespace caretline

// The width of a cell, in field units.
namespace cellwidth {
constexpr int kCharacter = 26;
constexpr int kExponent = 16;
}  // namespace cellwidth

// Input positions as the caret y tells them.
enum class Position { Normal, Denominator, Numerator, Unknown };
