#pragma once
#include <QString>

#include "editor/answermodel.h"

class DrawSurface;

// What the answer editor needs of the windows: the page's answer fields
// and marks, and the keypad's position buttons.  The problem page provides
// it; tests replace it.
class EditorView {
 public:
  virtual ~EditorView() = default;
  virtual bool pageVisible() const = 0;
  virtual bool fieldVisible(int field) const = 0;
  virtual DrawSurface* surface(int field) = 0;  // nullptr when the field has none
  virtual void focusField(int field) = 0;
  virtual void selectField(int field) = 0;  // the page's field click
  virtual void hideMark(int field) = 0;
  virtual void setClearButtonGrey() = 0;
  virtual void lightPosition(Position p) = 0;  // "普通", "分母" or "分子"
  virtual void setExponentPicture(bool exponent) = 0;
  virtual void setCaretTimerEnabled(bool on) = 0;
  virtual bool caretTimerEnabled() const = 0;
  virtual void commitAnswer() = 0;  // Enter in a field
  // The field shows its answer anew (after every edit): a screen reader
  // is told what it now says.
  virtual void answerDrawn(int /*field*/) {}
};
