/*
 * Owns a separate AnswerEditor for the practice window and keeps a list of AnswerField widgets in
 * step with it. Editor signals reach the matching field by index, and indexes out of range are
 * ignored. Keypad commands and key events act on the editor through run, which then lets every
 * field paint what is pending. An event filter on each field turns its key and focus events into
 * editor calls, so typing is handled by the editor and not by the field widget.
 */
#include "problems/ui/practicefields.h"

#include <QKeyEvent>

PracticeFields::PracticeFields(MessageService& messages, QWidget* parent)
    : QObject(parent), parent_(parent), editor_(messages) {
  connectEditor();
}

PracticeFields::~PracticeFields() {
  // Disconnecting and clearing the visibility callback keeps the editor, destroyed after this
  // body, from calling back into a half-destroyed object.
  editor_.disconnect(this);
  editor_.setPageShown(nullptr);
}

void PracticeFields::connectEditor() {
  // The editor asks through this callback whether the window is shown.
  editor_.setPageShown([this] { return parent_->isVisible(); });
  connect(&editor_, &AnswerEditor::fieldChanged, this, [this](int f) {
    if (f < 0 || f >= count()) return;
    AnswerField* field = fields_[f];
    // The order matters. The redraw clears the cell area first. answerChanged then lets the window
    // update the spoken text. The caret restarts on the new layout, and finishRedraw puts
    // everything on the screen at the end.
    field->redraw();
    emit answerChanged(f);
    field->restartCaret();
    if (fieldVisible(f)) focusField(f);
    field->finishRedraw();
  });
  connect(&editor_, &AnswerEditor::caretMoved, this, [this](int f) {
    if (f >= 0 && f < count()) fields_[f]->restartCaret();
  });
  connect(&editor_, &AnswerEditor::caretLeft, this, [this](int from, int to) {
    if (from >= 0 && from < count()) fields_[from]->hideCaret();
    // The new field's timer starts only when the caret actually moved to another field.
    if (to != from && to >= 0 && to < count()) fields_[to]->startBlinking();
  });
  connect(&editor_, &AnswerEditor::fieldSelected, this, [this](int f) {
    if (fieldVisible(f)) focusField(f);
  });
  connect(&editor_, &AnswerEditor::focusWanted, this, [this](int f) {
    if (fieldVisible(f)) focusField(f);
  });
  connect(&editor_, &AnswerEditor::fieldCleared, this, [this](int f) { emit answerChanged(f); });
  connect(&editor_, &AnswerEditor::positionShown, this, [this](Position p) { emit positionShown(p); });
}

void PracticeFields::setFields(const QList<QSize>& sizesTwips) {
  // The old field widgets are deleted, which also removes them from the window's layout.
  qDeleteAll(fields_);
  fields_.clear();
  editor_.setPage(kProblemPage, static_cast<int>(sizesTwips.size()));
  editor_.PrepareFields(sizesTwips);
  for (int i = 0; i < sizesTwips.size(); ++i) {
    auto* f = new AnswerField(editor_, i, parent_);
    f->setObjectName(QStringLiteral("practiceField_%1").arg(i));
    f->setFocusPolicy(Qt::StrongFocus);  // Tab reaches each field
    // From here on, key and focus events for the field go to eventFilter first.
    f->installEventFilter(this);
    const FieldGeometry g = fieldGeometry(sizesTwips[i].width(), sizesTwips[i].height());
    f->setUserScale(0, g.scaleTop, g.scaleWidth, g.scaleHeight);
    connect(f, &FieldSurface::clicked, this, [this, i] { select(i); });
    connect(f, &AnswerField::submitted, this, [this] { emit commitAsked(); });
    fields_ << f;
  }
  editor_.setCaretEnabled(true);
  // Blinking starts on whichever field the editor made current. The empty check keeps the index
  // valid.
  if (!fields_.isEmpty()) fields_[editor_.currentField()]->startBlinking();
}

void PracticeFields::select(int i) {
  // If the editor refuses the selection, the focus stays where it is.
  if (i < 0 || i >= count() || !editor_.SelectField(i)) return;
  if (fieldVisible(i)) focusField(i);
}

bool PracticeFields::fieldVisible(int field) const {
  return field >= 0 && field < count() && fields_[field]->isVisible();
}
void PracticeFields::focusField(int field) {
  if (field >= 0 && field < count()) fields_[field]->setFocus(Qt::OtherFocusReason);
}

void PracticeFields::pressKey(int field, const QKeyEvent& k) {
  // Ctrl and Shift are handed over before the key, so the editor sees them for this very press.
  editor_.pageKeyModifiers(k.modifiers() & Qt::ControlModifier, k.modifiers() & Qt::ShiftModifier);
  editor_.fieldKeyDown(fieldKeyOf(k.key()), k.isAutoRepeat());
  run([&] {
    if (editor_.undoRedoKey(k.key())) return;  // undo and redo act on the press
    // A true result from fieldKeyPress makes the field emit submitted, which becomes commitAsked
    // and then the window's write.
    if (!k.text().isEmpty() && fieldKeyOf(k.key()) == FieldKey::Other && editor_.fieldKeyPress(k.text()))
      fields_[field]->submit();
  });
}

bool PracticeFields::eventFilter(QObject* watched, QEvent* e) {
  // Compared as objects: a field being destroyed is no longer an AnswerField.
  int i = -1;
  // All fields are checked, and a later match would replace an earlier one.
  for (int k = 0; k < count(); ++k)
    if (static_cast<QObject*>(fields_[k]) == watched) i = k;
  if (i < 0) return QObject::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::ShortcutOverride:
      // Accepting the override for typing keys keeps window shortcuts from taking them. For
      // example, "x" is accepted here, while Ctrl+Z falls through.
      if (!typesIntoField(*static_cast<QKeyEvent*>(e))) break;
      e->accept();
      return true;
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      // Tab and Shift+Tab go on through the window; Esc is the window's.
      if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape) break;
      pressKey(i, *k);
      return true;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      // Auto-repeat releases are swallowed, so fieldKeyUp gets only the real release.
      if (k->isAutoRepeat()) return true;
      editor_.pageKeyModifiers(k->modifiers() & Qt::ControlModifier, k->modifiers() & Qt::ShiftModifier);
      run([&] { editor_.fieldKeyUp(i, fieldKeyOf(k->key())); });
      return true;
    }
    case QEvent::FocusIn:
      // The keyboard's field is the editor's current one.
      if (i != current()) editor_.SelectField(i);
      break;
    default: break;
  }
  return QObject::eventFilter(watched, e);
}
