#include "problems/ui/practicefields.h"

#include <QKeyEvent>

namespace {
FieldKey keyOf(int key) {
  switch (key) {
    case Qt::Key_Left: return FieldKey::Left;
    case Qt::Key_Right: return FieldKey::Right;
    case Qt::Key_Up: return FieldKey::Up;
    case Qt::Key_Down: return FieldKey::Down;
    case Qt::Key_Insert: return FieldKey::Insert;
    case Qt::Key_Backspace: return FieldKey::Backspace;
    case Qt::Key_F6: return FieldKey::F6;
    default: return FieldKey::Other;
  }
}
bool typedCharacter(const QKeyEvent& k) {
  return !k.text().isEmpty() && k.text().at(0).isPrint() && keyOf(k.key()) == FieldKey::Other &&
         !(k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
}  // namespace

PracticeFields::PracticeFields(MessageService& messages, QWidget* parent)
    : QObject(parent), parent_(parent), editor_(messages) {
  editor_.setView(this);
  caret_.setInterval(500);
  connect(&caret_, &QTimer::timeout, this, [this] { run([this] { editor_.CaretTick(); }); });
}

PracticeFields::~PracticeFields() { editor_.setView(nullptr); }

void PracticeFields::setFields(const QList<QSize>& sizesTwips) {
  qDeleteAll(fields_);
  fields_.clear();
  for (int i = 0; i < sizesTwips.size(); ++i) {
    auto* f = new FieldSurface(parent_);
    f->setObjectName(QStringLiteral("practiceField_%1").arg(i));
    f->setFocusPolicy(Qt::StrongFocus);  // Tab reaches each field
    f->installEventFilter(this);
    connect(f, &FieldSurface::clicked, this, [this, i] { select(i); });
    fields_ << f;
  }
  editor_.CurrentPage = kProblemPage;
  editor_.LastField[kProblemPage] = static_cast<int>(sizesTwips.size()) - 1;
  editor_.CurrentField[kProblemPage] = 0;
  editor_.CaretEnabled = true;
  editor_.PrepareFields(sizesTwips);
  for (int i = 0; i < sizesTwips.size(); ++i) {
    const FieldGeometry g = fieldGeometry(sizesTwips[i].width(), sizesTwips[i].height());
    fields_[i]->setUserScale(0, g.scaleTop, g.scaleWidth, g.scaleHeight);
  }
}

void PracticeFields::select(int i) {
  if (i < 0 || i >= count() || !editor_.SelectField(i)) return;
  if (fieldVisible(i)) focusField(i);
}

void PracticeFields::type(const QString& keyChar) {
  run([&] {
    editor_.KeyChar = keyChar;
    editor_.InsertChar();
  });
}

bool PracticeFields::pageVisible() const { return parent_->isVisible(); }
bool PracticeFields::fieldVisible(int field) const {
  return field >= 0 && field < count() && fields_[field]->isVisible();
}
void PracticeFields::focusField(int field) {
  if (field >= 0 && field < count()) fields_[field]->setFocus(Qt::OtherFocusReason);
}
void PracticeFields::setCaretTimerEnabled(bool on) {
  if (on && !caret_.isActive()) caret_.start();
  if (!on) caret_.stop();
}

void PracticeFields::pressKey(const QKeyEvent& k) {
  editor_.pageKeyModifiers(k.modifiers() & Qt::ControlModifier, k.modifiers() & Qt::ShiftModifier);
  editor_.fieldKeyDown(keyOf(k.key()), k.isAutoRepeat());
  run([&] {
    if (editor_.undoRedoKey(k.key())) return;  // undo and redo act on the press
    if (!k.text().isEmpty() && keyOf(k.key()) == FieldKey::Other) editor_.fieldKeyPress(k.text());
  });
}

bool PracticeFields::eventFilter(QObject* watched, QEvent* e) {
  const int i = static_cast<int>(fields_.indexOf(static_cast<FieldSurface*>(watched)));
  if (i < 0) return QObject::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::ShortcutOverride:
      if (!typedCharacter(*static_cast<QKeyEvent*>(e))) break;
      e->accept();
      return true;
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      // Tab and Shift+Tab go on through the window; Esc is the window's.
      if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Escape) break;
      pressKey(*k);
      return true;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->isAutoRepeat()) return true;
      editor_.pageKeyModifiers(k->modifiers() & Qt::ControlModifier, k->modifiers() & Qt::ShiftModifier);
      run([&] { editor_.fieldKeyUp(i, keyOf(k->key())); });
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
