#pragma once
#include "editor/answermodel.h"
#include "platform/drawsurface.h"

// Draws the field's cells as they are laid out: every character in the
// field's font (signs in blue, a sign 8 units into the cell before its
// own), a fraction's bar under its numerator and over its denominator.
// The surface is cleared first; the caret is drawn apart (CaretBlink).
void drawField(const FieldState& field, DrawSurface& surface);

// The caret of one field: a blue line shown and hidden in turn.  Erased,
// it leaves the field exactly as it was without it.
class CaretBlink {
 public:
  // One blink: shows the caret at `now`, or hides the one shown.  `running`
  // is false when the blinking is held (the caret is then hidden).
  void tick(const CaretEntry& now, bool running, DrawSurface& s);
  // The caret starts again at `now`: the one shown goes, the new one is shown.
  void restart(const CaretEntry& now, DrawSurface& s) {
    tick(now, false, s);
    tick(now, true, s);
  }
  // Hides the caret shown; the blinking goes on where it was.
  void erase(DrawSurface& s) const;
  const CaretEntry& shown() const { return shown_; }
  // Whether the next blink shows the caret.
  bool showsNext() const { return blinkOn_; }

 private:
  CaretEntry shown_;
  bool blinkOn_ = false;
};
