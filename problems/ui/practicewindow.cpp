/*
 * Builds the practice window: question text, a figure, a grid of answer rows, an on-screen keypad,
 * and buttons to mark the answer, get another variant, show the solution, or enter a variant
 * number. The window starts with an empty 0..1 figure and no fields until showVariant builds a
 * variant from a question and a seed and rebuilds the rows. Marking compares the current field's
 * cells with the variant's keys, shows ○ and the feedback, and records the attempt. It also
 * remembers the marked cells, so a later change to that field clears the mark. Each field's spoken
 * answer is kept in its kSpokenAnswer property and announced whenever it changes.
 */
#include "problems/ui/practicewindow.h"

#include <QAccessible>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/drawsurface.h"
#include "platform/ui/fonts.h"
#include "platform/ui/widgets.h"
#include "problems/messages.h"
#include "problems/practicedrawing.h"
#include "problems/practicesolution.h"
#include "problems/ui/answerfieldaccessible.h"
#include "problems/ui/figures.h"
#include "problems/ui/practicefields.h"
#include "problems/ui/problempage.h"

namespace {
// The page's fields that each question's variant fields look like.
QList<int> pageFieldsOf(int question) {
  // Question 4, and any number not listed, gets four fields. Question 3 gives page fields 2 and 3,
  // so two rows.
  switch (question) {
    case 1: return {0};
    case 2: return {1};
    case 3: return {2, 3};
    default: return {4, 5, 6, 7};
  }
}

// Indexed by question − 1 when a variant is shown, so the question must be 1 to 4.
const char16_t* const kQuestionNumbers[] = {u"（１）", u"（２）", u"（３）", u"（４）"};
}  // namespace

PracticeWindow::PracticeWindow(PracticeServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(std::move(services)) {
  setObjectName(QStringLiteral("frmRenshu"));
  setWindowTitle(QStringLiteral("練習"));
  // Without delete-on-close, closing only hides the window, so the same instance can be shown
  // again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  installAnswerFieldAccessibility();  // the fields are read as the page's are
  auto* layout = new QVBoxLayout(this);

  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("practiceText"));
  text_->setWordWrap(true);
  text_->setFont(ui::font(ui::kMincho, 10.5));
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setFocusPolicy(Qt::StrongFocus);  // a screen reader's user reads it by Tab
  text_->setMinimumWidth(ui::px(8000));
  layout->addWidget(text_);

  // An empty 0..1 drawing stands in until the first variant replaces it through setDrawing.
  figure_ = GraphFigure::practice(practice::Drawing{0, 1, 0, 1, {}, {}}, this);
  figure_->setObjectName(QStringLiteral("practiceFigure"));
  figure_->setFixedSize(ui::px(4200), ui::px(3600));
  layout->addWidget(figure_, 0, Qt::AlignHCenter);

  fields_ = new PracticeFields(s_.messages, this);
  connect(fields_, &PracticeFields::commitAsked, this, [this] { write(); });
  connect(fields_, &PracticeFields::answerChanged, this, [this](int f) { answerChanged(f); });
  rows_ = new QGridLayout;
  layout->addLayout(rows_);
  layout->addWidget(buildKeypad());

  auto* buttons = new QHBoxLayout;
  // A helper that makes one button with the common font, connects it to its action, and adds it to
  // the row.
  const auto button = [&](const char* name, const QString& caption, auto action) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(ui::font(ui::kPGothic, 10.5, true));
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
    return b;
  };
  write_ = button("practiceWrite", QStringLiteral("書き込み"), [this] { write(); });
  another_ = button("practiceAnother", QStringLiteral("もう一問"), [this] { another(); });
  solution_ = button("practiceSolution", QStringLiteral("解き方"), [this] { showSolution(); });
  buttons->addStretch();
  auto* seedName = new QLabel(QStringLiteral("番号"), this);
  seedName->setFont(ui::font(ui::kPGothic, 8));
  seed_ = new QLineEdit(this);
  seed_->setObjectName(QStringLiteral("practiceSeed"));
  seed_->setFont(ui::font(ui::kPGothic, 8));
  seed_->setFixedWidth(ui::px(1200));
  // At most nine digits always fit in a quint32, so toUInt below fails only when the box is empty.
  seed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,9}")), seed_));
  seed_->setAccessibleName(QStringLiteral("問題の番号"));
  seed_->setToolTip(QStringLiteral("この番号を入れて Enter を押すと、同じ問題が出ます。"));
  seedName->setBuddy(seed_);
  connect(seed_, &QLineEdit::returnPressed, this, [this] {
    bool ok = false;
    const quint32 seed = seed_->text().toUInt(&ok);
    // The typed number regenerates the current question, so the same number gives the same variant
    // again.
    if (ok) showVariant(v_.question, seed);
  });
  buttons->addWidget(seedName);
  buttons->addWidget(seed_);
  layout->addLayout(buttons);
}

QWidget* PracticeWindow::buildKeypad() {
  auto* pad = new QWidget(this);
  pad->setObjectName(QStringLiteral("practiceKeypad"));
  auto* grid = new QGridLayout(pad);
  grid->setSpacing(2);
  struct Key {
    const char* name;
    const char* caption;
    const char* spoken;  // "" when the caption says it
    std::function<void(PracticeFields*)> action;
  };
  // Each digit or sign key is a closure that types its literal into the current field.
  const auto typed = [](const char* c) { return [c](PracticeFields* f) { f->type(QString::fromUtf8(c)); }; };
  const Key keys[] = {
      {"key7", "7", "", typed("7")},
      {"key8", "8", "", typed("8")},
      {"key9", "9", "", typed("9")},
      {"keyX", "x", "", typed("x")},
      {"keyPlus", "+", "たす", typed("+")},
      {"keyNormal", "普通", "", [](PracticeFields* f) { f->normal(); }},
      {"keyDenominator", "分母", "", [](PracticeFields* f) { f->denominator(); }},
      {"key4", "4", "", typed("4")},
      {"key5", "5", "", typed("5")},
      {"key6", "6", "", typed("6")},
      {"key0", "0", "", typed("0")},
      {"keyMinus", "-", "ひく", typed("-")},
      {"keyBack", "１字消し", "", [](PracticeFields* f) { f->deleteChar(); }},
      {"keyNumerator", "分子", "", [](PracticeFields* f) { f->numerator(); }},
      {"key1", "1", "", typed("1")},
      {"key2", "2", "", typed("2")},
      {"key3", "3", "", typed("3")},
      {"keyPoint", ".", "小数点", typed(".")},
      {"keyClear", "全消し", "", [](PracticeFields* f) { f->clear(); }},
  };
  int i = 0;
  for (const Key& k : keys) {
    auto* b = new QPushButton(QString::fromUtf8(k.caption), pad);
    b->setObjectName(QString::fromLatin1(k.name));
    b->setFont(ui::font(ui::kPGothic, 10.5, true));
    // A click leaves the keyboard in the field; a screen reader presses it all the same.
    b->setFocusPolicy(Qt::NoFocus);
    // An empty spoken string leaves the accessible name to the caption. Only +, − and . get a
    // spoken word.
    if (*k.spoken) b->setAccessibleName(QString::fromUtf8(k.spoken));
    const auto action = k.action;
    // The action is copied into the connection because the keys array ends with this function.
    connect(b, &QPushButton::clicked, this, [this, action] { action(fields_); });
    // There are seven keys to a row. Key 7 starts row 1, and the 19 keys fill rows 0 to 2, with
    // five in the last row.
    grid->addWidget(b, i / 7, i % 7);
    ++i;
  }
  return pad;
}

// Gives 1 to 99999, always inside what the number box accepts.
quint32 PracticeWindow::freshSeed() { return QRandomGenerator::global()->bounded(1u, 100000u); }

void PracticeWindow::showVariant(int question, quint32 seed) {
  v_ = practice::generate(question, seed);
  // The number and the rows follow the question the generated variant reports.
  const QString number = QString::fromUtf16(kQuestionNumbers[v_.question - 1]);
  text_->setText(number + QStringLiteral("　") + v_.text);
  figure_->setDrawing(practice::drawingOf(v_));
  figure_->setAccessibleName(number + QStringLiteral("の図"));
  seed_->setText(QString::number(seed));

  // The rows of fields: label, field, ○, and marking's words.
  for (QList<QLabel*>* list : {&labels_, &marks_, &feedback_}) {
    // The old labels, marks and feedback are deleted here. The old fields are deleted by
    // setFields.
    qDeleteAll(*list);
    list->clear();
  }
  QList<QSize> sizes;
  for (int f : pageFieldsOf(v_.question)) sizes << ProblemPage::fieldSizeTwips(f);
  fields_->setFields(sizes);
  // There is one empty slot per field: nothing is marked yet.
  marked_ = QList<std::optional<QList<CellContent>>>(sizes.size());
  // Rows are built only where the variant and the editor both have a field.
  for (int i = 0; i < v_.fields.size() && i < fields_->count(); ++i) {
    auto* label = new QLabel(v_.fields[i].label, this);
    label->setFont(ui::font(ui::kMincho, 10.5, true));
    FieldSurface* field = fields_->field(i);
    field->setFixedSize(ui::px(sizes[i].width()), ui::px(sizes[i].height()));
    field->setAccessibleName(number + QStringLiteral(" ") + v_.fields[i].label);
    auto* mark = new QLabel(QStringLiteral("○"), this);
    mark->setFont(ui::font(ui::kPMincho, 20, true));
    ui::setTextColour(mark, rgb::kRed);
    mark->setAccessibleName(QStringLiteral("正解"));
    // The ○ stays hidden until write finds this field right.
    mark->setVisible(false);
    auto* said = new QLabel(this);
    said->setObjectName(QStringLiteral("practiceFeedback_%1").arg(i));
    said->setFont(ui::font(ui::kPGothic, 9.75, true));
    rows_->addWidget(label, i, 0);
    rows_->addWidget(field, i, 1);
    rows_->addWidget(mark, i, 2);
    rows_->addWidget(said, i, 3);
    rows_->setColumnStretch(3, 1);
    labels_ << label;
    marks_ << mark;
    feedback_ << said;
  }
  // Tab: the question, each field, the buttons, the number.
  QWidget* previous = text_;
  for (int i = 0; i < fields_->count(); ++i) {
    setTabOrder(previous, fields_->field(i));
    previous = fields_->field(i);
  }
  for (QWidget* w : {static_cast<QWidget*>(write_), static_cast<QWidget*>(another_), static_cast<QWidget*>(solution_),
                     static_cast<QWidget*>(seed_)}) {
    setTabOrder(previous, w);
    previous = w;
  }
  // The first field becomes current. Focus moves to it only if the window is on the screen.
  fields_->select(0);
  if (isVisible()) fields_->focusField(0);
}

void PracticeWindow::another() { showVariant(v_.question, freshSeed()); }

void PracticeWindow::write() {
  const int i = fields_->current();
  // Does nothing when the current field has no matching variant field.
  if (i < 0 || i >= v_.fields.size()) return;
  const QList<CellContent> cells = fields_->answer(i);
  const Marking m = markAnswer(v_.fields[i].keys, cells);
  marks_[i]->setVisible(m.right());
  feedback_[i]->setText(m.feedback);
  ui::setTextColour(feedback_[i], m.right() ? rgb::kRed : rgb::kNavy);
  // The marked cells are kept so answerChanged can tell when the student edits after marking.
  marked_[i] = cells;
  FieldSurface* field = fields_->field(i);
  field->setAccessibleDescription(m.feedback);
  // The description change is announced so a screen reader speaks the feedback.
  QAccessibleEvent changed(field, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);

  const ReadResult read = readAnswer(cells);
  // The recorded answer is empty when the cells cannot be read as an expression.
  const practice::Attempt attempt{QDateTime::currentDateTime(),
                                  v_.seed,
                                  v_.question,
                                  i,
                                  read.ok() ? plainText(*read.expression) : QString(),
                                  m.outcome};
  const FileResult saved = s_.records.add(attempt);
  // A failed save is only reported; the mark shown on the screen stays.
  if (!saved) s_.messages.show(problemsmsg::practiceNotSaved(saved.error));
  // The focus goes back to the field, because clicking 書き込み took it away.
  fields_->focusField(i);
}

void PracticeWindow::answerChanged(int field) {
  if (FieldSurface* surface = fields_->field(field)) {
    // What a screen reader says of the field, and says again after each key.
    const QString before = surface->property(kSpokenAnswer).toString();
    const QString now = spokenAnswer(fields_->answer(field));
    if (now != before) {
      surface->setProperty(kSpokenAnswer, now);
      // The event carries both texts, so assistive tools can speak just what changed.
      QAccessibleTextUpdateEvent text(surface, 0, before, now);
      QAccessible::updateAccessibility(&text);
    }
  }
  // Returns when the field is unmarked or shows the marked cells again. For example, if "3" was
  // marked and the student types and then deletes back to "3", the mark stays.
  if (field < 0 || field >= marked_.size() || !marked_[field] || *marked_[field] == fields_->answer(field)) return;
  // The words and the ○ were said of another answer.
  marked_[field].reset();
  marks_[field]->setVisible(false);
  feedback_[field]->clear();
  fields_->field(field)->setAccessibleDescription(QString());
}

void PracticeWindow::showSolution() {
  // The solution is shown only if a handler was supplied.
  if (s_.showSolution) s_.showSolution(practice::solutionRtf(v_));
}

void PracticeWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Closing only hides the window, since delete-on-close is off.
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
