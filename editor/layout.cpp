// Laying out a field's cells and drawing them.
//
// A fraction is stored denominator first and drawn stacked over a bar on
// y = 0 and 1, the narrower part centred on the wider one:
//
//        1 0          numerator line   y = -57
//       ─────         bar              y = 0, 1
//         2           denominator line y = 12
//
// Every position follows from fixed widths (26 a character, 16 an
// exponent); nothing is measured.  A character after a fraction starts 8
// units right of the fraction's wider part.
#include <cmath>

#include "editor/answereditor.h"
#include "editor/fielddrawing.h"
#include "platform/drawsurface.h"
#include "platform/fieldfacts.h"

// Rounds under the current rounding mode, by default to nearest with halves going to the even
// neighbour: 12.5 gives 12, 13.5 gives 14.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// At 3012 twips wide and fieldfacts::kHeightTwips high, both scales are 1, giving scaleWidth 320,
// scaleHeight 140, scaleTop -70 and startX 20. With fractions allowed, baseY is -24.
FieldGeometry fieldGeometry(int widthTwips, int heightTwips) {
  FieldGeometry g;
  g.scaleX = static_cast<float>(widthTwips) / 3012.0f;
  g.scaleY = static_cast<float>(heightTwips) / static_cast<float>(fieldfacts::kHeightTwips);
  g.scaleWidth = roundEven(320.0f * g.scaleX);
  g.scaleHeight = roundEven(140.0f * g.scaleY);
  g.scaleTop = -70.0f * g.scaleY;
  g.startX = roundEven(10.0f * g.scaleX) + 10;
  g.fractionsAllowed = g.scaleY > 0.9f;
  g.baseY = roundEven(-30.0f * g.scaleY) + (g.fractionsAllowed ? 6 : 0);
  return g;
}

// Only the field's stored geometry changes here; its cells keep their positions until layOut runs
// again with the new start and base line.
void AnswerEditor::setFieldGeometry(int field, int widthTwips, int heightTwips) {
  FieldGeometry g = fieldGeometry(widthTwips, heightTwips);
  FieldState& fp = fields_[field];
  fp.FieldScaleX = g.scaleX;
  fp.FieldScaleY = g.scaleY;
  fp.FractionsAllowed = g.fractionsAllowed;
  fp.FieldStartX = g.startX;
  fp.FieldBaseY = g.baseY;
}

namespace {
// A cell's line, size and font size from its kind and whether it is an
// exponent.
void place(const FieldState& fp, AnswerCell& c, CellKind kind, bool exponent) {
  // Fraction parts sit on fixed lines; only normal cells follow the field's base line, and an
  // exponent rises above whichever line applies.
  int line = fp.FieldBaseY;
  if (kind == CellKind::Denominator) line = caretline::kDenominator;
  if (kind == CellKind::Numerator) line = caretline::kNumerator;
  c.Y = exponent ? line - caretline::kExponentRise : line;
  c.Width = exponent ? cellwidth::kExponent : cellwidth::kCharacter;
  c.Height = exponent ? caretline::kExponentHeight : caretline::kHeight;
  c.FontSize = exponent ? fieldfacts::kExponentFontPoints : fieldfacts::kFontPoints;
  if (!exponent && (c.Char == u"×" || c.Char == u"÷")) c.FontSize = fieldfacts::kSignFontPoints;
}
}  // namespace

void AnswerEditor::layOutField() { layOut(editing()); }

// Positions the cells left to right. k counts the fractions closed so far and names the slot in
// the fraction tables being filled.
void layOut(FieldState& fp) {
  fp.NumeratorStart.fill(0);
  fp.DenominatorStart.fill(0);
  fp.FractionLeftX.fill(0);
  fp.NumeratorWidth.fill(0);
  fp.DenominatorWidth.fill(0);
  fp.FractionIndex = 0;
  int& k = fp.FractionIndex;
  // Slot writes beyond the table are skipped: insertion refuses a 17th
  // fraction, and a loaded file must not write past the slots either.
  auto slotOk = [&] { return k >= 0 && k <= kMaxSlot; };
  const int n = fp.CharCount;

  for (int i = 0; i < n; ++i) {
    AnswerCell& c = fp.cells[i];
    // A first cell that is normal or a denominator starts at FieldStartX and is placed at full
    // size, whatever its IsExponent says.
    if (i == 0) {
      if (c.Kind == CellKind::Normal) {
        c.X = fp.FieldStartX;
        place(fp, c, CellKind::Normal, false);
      } else if (c.Kind == CellKind::Denominator) {
        c.X = fp.FieldStartX;
        place(fp, c, CellKind::Denominator, false);
        if (slotOk()) {
          fp.DenominatorWidth[k] = c.Width;
          fp.FractionLeftX[k] = c.X;
        }
      }
      continue;
    }
    const AnswerCell& prev = fp.cells[i - 1];
    if (c.Kind == CellKind::Denominator) {
      c.X = prev.X + prev.Width;
      place(fp, c, CellKind::Denominator, c.IsExponent);
      // The width and left edge are rebuilt by walking back over the run of denominator cells
      // ending here, so DenominatorStart ends on the run's first cell.
      if (slotOk()) {
        fp.DenominatorWidth[k] = 0;
        for (int j = i; j >= 0 && fp.cells[j].Kind == CellKind::Denominator; --j) {
          fp.DenominatorStart[k] = j;
          fp.FractionLeftX[k] = fp.cells[j].X;
          fp.DenominatorWidth[k] += fp.cells[j].Width;
        }
      }
    } else if (c.Kind == CellKind::Numerator) {
      c.X = prev.X + prev.Width;
      place(fp, c, CellKind::Numerator, c.IsExponent);
      if (!slotOk()) continue;
      fp.NumeratorWidth[k] = 0;
      for (int j = i; j >= 0 && fp.cells[j].Kind == CellKind::Numerator; --j) {
        fp.NumeratorStart[k] = j;
        fp.NumeratorWidth[k] += fp.cells[j].Width;
      }
      // This is redone for each numerator cell, so the centring follows the numerator as it grows.
      const int ns = fp.NumeratorStart[k];
      const int nw = fp.NumeratorWidth[k], dw = fp.DenominatorWidth[k];
      const int left = fp.FractionLeftX[k];
      // The narrower part is centred on the wider one. A denominator "10" (52) under a numerator
      // "1" (26) puts the numerator at left + 13. A numerator "10" over "2" keeps the numerator at
      // left and moves the denominator to left + 13.
      if (nw < dw) {
        fp.cells[ns].X = roundEven(left + dw / 2.0 - nw / 2.0);
        for (int j = ns + 1; j <= i; ++j) fp.cells[j].X = fp.cells[j - 1].X + fp.cells[j - 1].Width;
      } else {
        fp.cells[ns].X = left;
        for (int j = ns + 1; j <= i; ++j) fp.cells[j].X = fp.cells[j - 1].X + fp.cells[j - 1].Width;
        const int ds = fp.DenominatorStart[k];
        fp.cells[ds].X = roundEven(left + nw / 2.0 - dw / 2.0);
        for (int j = ds + 1; j <= ns - 1; ++j) fp.cells[j].X = fp.cells[j - 1].X + fp.cells[j - 1].Width;
      }
    } else if (c.Kind == CellKind::Normal) {
      // A normal cell after a numerator closes the fraction, so the next fraction fills the next
      // slot.
      if (prev.Kind == CellKind::Numerator) ++k;
      if (c.IsExponent) {
        c.X = prev.X + prev.Width;
        place(fp, c, CellKind::Normal, true);
      } else if (prev.Kind == CellKind::Numerator) {
        // The cell starts 8 units past the numerator, and each earlier cell whose right edge lies
        // past the running position moves it to 8 past that edge. For example, a numerator ending
        // at 159 gives 167, and a denominator ending at 172 makes it 180.
        int a = prev.X + prev.Width + 8;
        for (int j = i - 1; j >= 0; --j) {
          int edge = fp.cells[j].X + fp.cells[j].Width;
          if (edge > a) a = edge + 8;
        }
        c.X = a;
        place(fp, c, CellKind::Normal, false);
      } else {
        c.X = prev.X + prev.Width;
        place(fp, c, CellKind::Normal, false);
      }
    }
  }

  for (int i = 0; i < n; ++i) fp.caret[i] = {fp.cells[i].X, fp.cells[i].Y, fp.cells[i].Height};
  // The entry after the last cell takes that cell's kind and exponent state, with its caret at the
  // cell's right edge. An empty field resets it to a normal cell at the field's start.
  if (n == 0) {
    fp.cells[0].Kind = CellKind::Normal;
    fp.cells[0].IsExponent = false;
    fp.caret[0] = {fp.FieldStartX, fp.FieldBaseY, caretline::kHeight};
  } else {
    const AnswerCell& last = fp.cells[n - 1];
    fp.cells[n].Kind = last.Kind;
    fp.cells[n].IsExponent = last.IsExponent;
    fp.caret[n] = {last.X + last.Width, last.Y, last.Height};
  }
}

void drawField(const FieldState& fp, DrawSurface& s) {
  s.clear();
  for (int i = 0; i < fp.CharCount; ++i) {
    const AnswerCell& c = fp.cells[i];
    if (!c.Char.isEmpty()) {
      const ushort code = c.Char.at(0).unicode();
      // Only the first UTF-16 unit is tested; codes outside 48–57 and 65–122 count as signs and
      // are drawn blue.
      const bool symbol = code > 122 || code < 48 || (code >= 58 && code <= 64);
      // Codes above 122 are drawn 8 units left of the cell, except the stored comma "|", which is
      // drawn as "," in place.
      const int printX = (code > 122 && c.Char != u"|") ? c.X - 8 : c.X;
      s.setFont(fieldfacts::kFontFamily, true, c.FontSize);
      s.setColor(symbol ? rgb::kBlue : rgb::kBlack);
      s.printText(printX, c.Y, c.Char == u"|" ? QStringLiteral(",") : c.Char);
      s.setColor(rgb::kBlack);
    }
    // Each fraction cell draws the bar two units thick across its own width, so a fraction's bar
    // spans its wider part.
    if (c.Kind == CellKind::Numerator || c.Kind == CellKind::Denominator) {
      s.drawLine(c.X, 0, c.X + c.Width, 0);
      s.drawLine(c.X, 1, c.X + c.Width, 1);
    }
  }
}
