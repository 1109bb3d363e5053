#pragma once
#include <QList>
#include <QObject>
#include <QSize>

#include "editor/answereditor.h"
#include "problems/ui/answerfield.h"

class QKeyEvent;

// The answer fields of the practice window: an answer editor of their own
// (the page's editor and its fields stay as they are) shown by answer
// fields, with the page's keys and the keypad's commands.  Everything the
// window does with the editor and the field widget goes through here.
class PracticeFields : public QObject {
  Q_OBJECT
 public:
  PracticeFields(MessageService& messages, QWidget* parent);
  ~PracticeFields() override;

  // New fields of these sizes (twips), each empty, the first current.
  void setFields(const QList<QSize>& sizesTwips);
  int count() const { return static_cast<int>(fields_.size()); }
  FieldSurface* field(int i) const { return fields_.value(i); }
  QList<CellContent> answer(int i) const { return editor_.answer(i); }
  int current() const { return editor_.currentField(); }
  void select(int i);
  bool fractionsAllowed(int i) const { return editor_.fieldOf(i).FractionsAllowed; }
  void focusField(int field);

  // The keypad's commands, on the current field.
  void type(const QString& keyChar) {
    run([&] { editor_.typeChar(keyChar); });
  }
  void normal() {
    run([this] { editor_.SwitchToNormal(); });
  }
  void denominator() {
    run([this] { editor_.SwitchToDenominator(); });
  }
  void numerator() {
    run([this] { editor_.SwitchToNumerator(); });
  }
  void exponent() {
    run([this] { editor_.ToggleExponent(); });
  }
  void deleteChar() {
    run([this] { editor_.DeleteChar(); });
  }
  void clear() {
    run([this] { editor_.ClearField(); });
  }

 signals:
  void commitAsked();              // Enter in a field
  void answerChanged(int field);   // the field shows another answer
  void positionShown(Position p);  // "普通", "分母" or "分子" now

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  template <typename F>
  void run(F command) {
    command();
    for (FieldSurface* f : fields_) f->paintPending();
  }
  void connectEditor();
  bool fieldVisible(int field) const;
  void pressKey(int field, const QKeyEvent& k);
  QWidget* parent_;
  AnswerEditor editor_;
  QList<AnswerField*> fields_;
};
