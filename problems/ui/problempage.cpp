#include "problems/ui/problempage.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QRegularExpression>

#include "editor/expression.h"
#include "platform/fieldfacts.h"
#include "platform/ui/cursorfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"
#include "platform/ui/widgets.h"
#include "problems/ui/allcorrectdialog.h"
#include "problems/ui/answerfieldaccessible.h"
#include "problems/ui/figures.h"

namespace {
struct FieldPlace {
  int left, top, width;
  bool markOnPage;
  int markX, markY;
};
// Field places in twips; a mark either stands on the page or inside its field.
constexpr FieldPlace kFieldPlaces[ProblemPage::kFields] = {
    {3000, 2940, 2355, true, 2100, 3180}, {1860, 4680, 2355, true, 660, 4860},  {1560, 7440, 1095, false, 540, -60},
    {3720, 7440, 1155, false, 600, -60},  {2700, 9240, 2355, true, 2040, 9360}, {2700, 10260, 2355, true, 2040, 10380},
    {3180, 11880, 1515, false, 960, -60}, {5040, 11880, 1515, false, 900, -60}};
constexpr int kFieldHeight = fieldfacts::kHeightTwips;
// The top of each field's row with its answer label ("答　直線ＣＰの式" stands above field 0).
constexpr int kRowTop[ProblemPage::kFields] = {2820, 4680, 7440, 7440, 9240, 10260, 11880, 11880};

// The question each field answers (an index into the question areas) and
// the name a screen reader gives the field: the question's number and the
// words around the field on the page.
constexpr int kQuestionOfField[ProblemPage::kFields] = {0, 1, 2, 2, 3, 3, 3, 3};
constexpr const char* kFieldNames[ProblemPage::kFields] = {"（１） 直線ＣＰの式 ｙ＝",   "（２） ｍ＝",
                                                           "（３） ≦ｂ≦ の左",           "（３） ≦ｂ≦ の右",
                                                           "（４） 直線（ａ） ｙ＝",     "（４） 直線（ｂ） ｙ＝",
                                                           "（４） 交点Ｐの座標 ｘ座標", "（４） 交点Ｐの座標 ｙ座標"};

struct Area {
  int left, top, width, height;
};
constexpr Area kAreas[4] = {
    {660, 540, 4575, 2115}, {720, 3900, 7875, 675}, {660, 5580, 4575, 1695}, {720, 8580, 4575, 615}};

struct Text {
  int left, top, width;  // width 0: one line
  const char* text;
};
constexpr Text kTexts[] = {
    {240, 180, 0, "[5] 次の問いに答えなさい。"},
    {120, 660, 0, "（１）"},
    {660, 660, 4635,
     "右図のグラフで、点Ｐは三角形ＡＢＣの辺ＡＢ上にあって、三角形ＡＣＰと三角形ＢＣＰの面積が等しくなるとき直線ＣＰの"
     "式を求めなさい。"},
    {660, 1980, 4635, "なお、各点の座標は、点Ａ（－１，０）点Ｂ（５，０）、点Ｃ（０，３）である。"},
    {540, 2820, 0, "答　直線ＣＰの式"},
    {2160, 3240, 0, "　ｙ＝"},
    {120, 3900, 0, "（２）　"},
    {720, 3960, 7995,
     "３点、Ａ（３，４）、Ｂ（２，２）、Ｃ（ｍ，－２）が一直線上にある時、点Ｃのｘ座標　ｍ　を求めなさい。"},
    {780, 4980, 0, "答　ｍ＝"},
    {120, 5580, 0, "（３）"},
    {660, 5580, 4575, "右の図のように、直線ｙ＝ａｘ＋ｂ　は点Ｐ（２，３）を通る。この時、ａ　が"},
    {1440, 6300, 0, "－２≦ａ≦１"},
    {720, 6720, 4455, "の範囲であると、ｂの値はどのような範囲にあるか。"},
    {780, 7680, 0, "答"},
    {2760, 7680, 0, "≦ｂ≦"},
    {180, 8580, 4935, "（４）　右のグラフの２本の直線の式を書　　　　きなさい。"},
    {840, 9480, 0, "直線（ａ）　ｙ＝"},
    {840, 10500, 0, "直線（ｂ）　ｙ＝"},
    {840, 11400, 0, "次に，この２本の直線の交点の座標を求めなさい。"},
    {840, 12180, 0, "交点Ｐの座標は （"},
    {4800, 12180, 0, "，"},
    {6660, 12180, 0, "）"},
};
}  // namespace

QSize ProblemPage::fieldSizeTwips(int i) { return QSize(kFieldPlaces[i].width, kFieldHeight); }

QString ProblemPage::fieldName(int i) { return i >= 0 && i < kFields ? QString::fromUtf8(kFieldNames[i]) : QString(); }

QString ProblemPage::fieldReading(int i) const {
  return i >= 0 && i < kFields ? spokenAnswer(s_.editor.answer(i)) : QString();
}

void ProblemPage::explainCurrentQuestion() {
  const int field = s_.editor.currentField();
  if (field >= 0 && field < kFields && s_.explain) s_.explain(kQuestionOfField[field]);
}

void ProblemPage::answerDrawn(int field) {
  if (field >= 0 && field < kFields && feedbackAnswer_[field] && *feedbackAnswer_[field] != s_.editor.answer(field))
    clearFeedback(field);
  announceAnswer(field);
}

QString ProblemPage::fieldDescription(int i) const {
  if (i < 0 || i >= kFields) return {};
  if (feedbackAnswer_[i]) return feedback_[i]->text();
  return markShown(i) ? QStringLiteral("正解") : QString();
}

void ProblemPage::descriptionChanged(int field) {
  QAccessibleEvent changed(fields_[field], QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

void ProblemPage::showFeedback(int field, const Marking& marking) {
  if (field < 0 || field >= kFields) return;
  QLabel* label = feedback_[field];
  label->setText(marking.feedback);
  ui::setTextColour(label, marking.right() ? rgb::kRed : rgb::kNavy);
  label->adjustSize();
  label->raise();
  label->show();
  feedbackAnswer_[field] = s_.editor.answer(field);
  descriptionChanged(field);
}

void ProblemPage::clearFeedback(int field) {
  if (!feedbackAnswer_[field]) return;
  feedbackAnswer_[field].reset();
  feedback_[field]->clear();
  feedback_[field]->hide();
  descriptionChanged(field);
}

void ProblemPage::announceAnswer(int field) {
  if (field < 0 || field >= kFields) return;
  // Reading the answer costs nothing worth saving, but without a listener
  // nobody needs it; what was last said is unknown again.
  if (!QAccessible::isActive()) {
    announced_[field].reset();
    return;
  }
  const QString now = fieldReading(field);
  const QString before = announced_[field].value_or(QString());
  if (announced_[field] && before == now) return;
  announced_[field] = now;
  QAccessibleTextUpdateEvent text(fields_[field], 0, before, now);
  QAccessible::updateAccessibility(&text);
  QAccessibleValueChangeEvent value(fields_[field], now);
  QAccessible::updateAccessibility(&value);
}

ProblemPage::ProblemPage(PageServices services, Keypad* keypad, QWidget* parent)
    : QWidget(parent), s_(std::move(services)), keypad_(keypad) {
  setObjectName(QStringLiteral("Form5"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFont(ui::largeFont());
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  resize(ui::px(9190), ui::px(13135));
  installAnswerFieldAccessibility();

  buildTexts();
  buildFigures();

  for (int k = 0; k < 4; ++k) {
    auto* a = new QLabel(this);
    a->setObjectName(QStringLiteral("Label22_%1").arg(k));
    a->setGeometry(ui::rect(kAreas[k].left, kAreas[k].top, kAreas[k].width, kAreas[k].height));
    a->setAttribute(Qt::WA_TranslucentBackground);
    a->setMouseTracking(true);
    a->installEventFilter(this);
    // A click on the question opens its explanation; so do F1 and the menu.
    a->setAccessibleName(QStringLiteral("（%1）の説明").arg(QChar(static_cast<char16_t>(u'１' + k))));
    areas_[k] = a;
    // 「もう一問」: a variant of this question with other numbers, at the area's top right.
    QPushButton* more = ui::pushButton(this, QStringLiteral("practice_%1").arg(k), QStringLiteral("もう一問"),
                                       kAreas[k].left + kAreas[k].width - 1080, kAreas[k].top - 300, 1080, 285, 9);
    more->setAccessibleName(QStringLiteral("（%1）のもう一問").arg(QChar(static_cast<char16_t>(u'１' + k))));
    connect(more, &QPushButton::clicked, this, [this, k] {
      if (s_.practice) s_.practice(k + 1);
    });
  }

  for (int i = 0; i < kFields; ++i) {
    const FieldPlace& fp = kFieldPlaces[i];
    auto* f = new AnswerField(s_.editor, i, this);
    f->setObjectName(QStringLiteral("Picture1_%1").arg(i));
    f->setGeometry(ui::rect(fp.left, fp.top, fp.width, kFieldHeight));
    f->setMouseTracking(true);
    f->installEventFilter(this);
    f->setQuickPut(s_.quickPut);
    connect(f, &FieldSurface::clicked, this, [this, i] { chooseField(i); });
    connect(f, &AnswerField::submitted, this, &ProblemPage::writeAnswer);
    fields_[i] = f;

    auto* image = new QLabel(f);
    image->setObjectName(QStringLiteral("Image1_%1").arg(i));
    image->setGeometry(ui::rect(0, 0, 375, 255));
    image->setFrameShape(QFrame::Box);
    image->setLineWidth(1);
    image->setScaledContents(true);  // the frame stays visible around the picture
    image->hide();
    overlays_[i] = image;

    auto* mark = new QLabel(QStringLiteral("○"), fp.markOnPage ? static_cast<QWidget*>(this) : f);
    mark->setObjectName(QStringLiteral("Label1_%1").arg(i));
    mark->setFont(ui::font(ui::kPMincho, 26.25, true));
    ui::setTextColour(mark, rgb::kRed);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->adjustSize();
    mark->move(ui::px(fp.markX), ui::px(fp.markY));
    mark->setAccessibleName(QStringLiteral("正解"));
    mark->hide();
    marks_[i] = mark;

    // Marking's words stand just under the field, a note over whatever is
    // there until the answer changes.
    auto* said = new QLabel(this);
    said->setObjectName(QStringLiteral("Feedback_%1").arg(i));
    said->setFont(ui::font(ui::kPGothic, 9.75, true));
    said->setFrameShape(QFrame::Box);
    said->setMargin(1);
    ui::setBackground(said, rgb::kLightYellow);
    said->setAttribute(Qt::WA_TransparentForMouseEvents);
    said->move(ui::px(fp.left), ui::px(fp.top + kFieldHeight));
    said->hide();
    feedback_[i] = said;
  }

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("labTitle"));
  title_->setGeometry(ui::rect(5760, 120, 2640, 255));
  title_->setFrameShape(QFrame::Box);
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(ui::font(ui::kPMincho, 9.75));

  allCorrectTimer_.setObjectName(QStringLiteral("Timer1"));
  allCorrectTimer_.setSingleShot(true);
  connect(&allCorrectTimer_, &QTimer::timeout, this, [this] { timerTick(); });

  connectEditor();
  s_.problems.setView(this);
}

ProblemPage::~ProblemPage() {
  s_.editor.disconnect(this);
  s_.editor.setPageShown(nullptr);
  s_.problems.setView(nullptr);
}

void ProblemPage::connectEditor() {
  AnswerEditor& ed = s_.editor;
  ed.setPageShown([this] { return isVisible(); });
  connect(&ed, &AnswerEditor::fieldChanged, this, &ProblemPage::showFieldChanged);
  connect(&ed, &AnswerEditor::caretMoved, this, &ProblemPage::showCaretMoved);
  connect(&ed, &AnswerEditor::caretLeft, this, &ProblemPage::moveCaret);
  connect(&ed, &AnswerEditor::fieldSelected, this, &ProblemPage::fieldChosen);
  connect(&ed, &AnswerEditor::focusWanted, this, [this](int f) {
    if (fieldVisible(f)) focusField(f);
  });
  connect(&ed, &AnswerEditor::fieldCleared, this, [this](int f) { setMark(f, false); });
  if (!keypad_) return;
  connect(&ed, &AnswerEditor::positionShown, this, [this](Position p) { keypad_->lightPosition(p); });
  connect(&ed, &AnswerEditor::exponentShown, this, [this](bool e) { keypad_->setExponentPicture(e); });
  connect(&ed, &AnswerEditor::clearEnded, this, [this] { keypad_->setClearButtonGrey(); });
}

void ProblemPage::showFieldChanged(int f) {
  if (f < 0 || f >= kFields) return;
  AnswerField* field = fields_[f];
  field->redraw();
  answerDrawn(f);
  field->restartCaret();
  if (fieldVisible(f)) focusField(f);
  // The redraw with its caret is complete: on the screen before the rest
  // of the edit (its undo step) is done.
  field->finishRedraw();
}

void ProblemPage::showCaretMoved(int f) {
  if (f >= 0 && f < kFields) fields_[f]->restartCaret();
}

void ProblemPage::moveCaret(int from, int to) {
  if (from >= 0 && from < kFields) fields_[from]->hideCaret();
  if (to != from && to >= 0 && to < kFields) fields_[to]->startBlinking();
}

void ProblemPage::fieldChosen(int index) {
  s_.problems.HistoryStep[index][kProblemPage] = 1;
  setHistoryButton(QStringLiteral("経過 0"));
  if (keypad_) keypad_->setFractionButtonsVisible(s_.editor.fieldOf(index).FractionsAllowed);
  if (fieldVisible(index)) focusField(index);
}

void ProblemPage::chooseField(int index) { s_.editor.SelectField(index); }

void ProblemPage::submitAnswer() {
  const int f = s_.editor.currentField();
  if (f >= 0 && f < kFields) fields_[f]->submit();
}

void ProblemPage::writeAnswer(int) { s_.problems.CommitAnswer(); }

void ProblemPage::buildTexts() {
  bool first = true;
  for (const Text& t : kTexts) {
    auto* label = new QLabel(QString::fromUtf8(t.text), this);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setTextColour(label, first ? rgb::kBlue : rgb::kBlack);
    first = false;
    label->move(ui::px(t.left), ui::px(t.top));
    if (t.width > 0) {
      label->setWordWrap(true);
      label->setFixedWidth(ui::px(t.width));
      label->setFixedHeight(label->heightForWidth(ui::px(t.width)));
    } else {
      label->adjustSize();
    }
  }
}

void ProblemPage::buildFigures() {
  GraphFigure* f1 = GraphFigure::question1(this);
  f1->setObjectName(QStringLiteral("Picture2"));
  f1->setGeometry(ui::rect(5520, 720, 3435, 2550));
  GraphFigure* f3 = GraphFigure::question3(this);
  f3->setObjectName(QStringLiteral("Picture3"));
  f3->setGeometry(ui::rect(5520, 4740, 3150, 3570));
  GraphFigure* f4 = GraphFigure::question4(this);
  f4->setObjectName(QStringLiteral("Picture4"));
  f4->setGeometry(ui::rect(5520, 8640, 2565, 2640));
  // What a student who cannot see the figures is told about them: only what
  // is true of every case a figure stands for (the line of (3) is one of
  // many, rising or falling).
  const std::pair<GraphFigure*, const char*> described[] = {
      {f1, "三角形ＡＢＣ（点Ａ（－１，０）、点Ｂ（５，０）、点Ｃ（０，３））と、点Ｃと辺ＡＢ上の点Ｐを通る直線"},
      {f3, "点Ｐ（２，３）を通る直線 ｙ＝ａｘ＋ｂ（ａは－２以上１以下。図の直線はその一つの例）"},
      {f4, "点（０，１）と点（３，４）を通る直線（ａ）、点（０，５）と点（３，０）を通る直線（ｂ）、その交点Ｐ"}};
  const char* figureNames[] = {"（１）の図", "（３）の図", "（４）の図"};
  for (int k = 0; k < 3; ++k) {
    described[k].first->setAccessibleName(QString::fromUtf8(figureNames[k]));
    described[k].first->setAccessibleDescription(QString::fromUtf8(described[k].second));
  }
}

void ProblemPage::SetUpPage() {
  AnswerEditor& ed = s_.editor;
  move(0, 0);
  setFixedHeight(ui::px(11880 + kFieldHeight + 400));
  for (AnswerField* f : fields_) f->hide();
  QCursor hand(Qt::PointingHandCursor);
  ui::loadCursorFile(s_.programFolder + QStringLiteral("/H_point.cur"), &hand, devicePixelRatioF());
  for (QLabel* a : areas_) a->setCursor(hand);
  ed.setPage(kProblemPage, kFields);
  ed.setCaretEnabled(true);
  PrepareFields();
  s_.problems.ReadAnswerStates();
  title_->setText(kApplicationTitle + QStringLiteral("   %1").arg(kProblemPage));
  if (s_.loaded) s_.loaded();
  allCorrectTimer_.setInterval(2000);
  allCorrectTimer_.start();
}

void ProblemPage::PrepareFields() {
  setFixedWidth(ui::px(pixelsToTwips(640) - 410));
  QList<QSize> sizes;
  for (int i = 0; i < kFields; ++i) sizes << fieldSizeTwips(i);
  s_.editor.PrepareFields(sizes);
  for (int i = 0; i < kFields; ++i) {
    FieldGeometry g = fieldGeometry(sizes[i].width(), sizes[i].height());
    fields_[i]->setUserScale(0, g.scaleTop, g.scaleWidth, g.scaleHeight);
  }
  for (QLabel* m : marks_) m->hide();
}

void ProblemPage::OpenProblemPage() {
  AnswerEditor& ed = s_.editor;
  s_.hooks.setBusy(true);
  ed.setCaretEnabled(false);
  s_.hooks.processEvents();
  if (keypad_) {
    keypad_->applyStripTicks();
    s_.hooks.processEvents();
    keypad_->lightPageButton();
  }
  show();
  move(x(), 0);
  ed.setPage(kProblemPage, kFields);
  s_.problems.LoadAnswerKeys();
  for (AnswerField* f : fields_) f->show();
  s_.problems.RestoreAnswers();
  // The caret blinks in the field the student writes in from the start.
  fields_[ed.currentField()]->startBlinking();
  // Restoring draws every field with an answer, the page following the
  // field drawn; the page opens at its top, and the current field scrolls
  // it only as far as that field must be in sight.
  if (keypad_) {
    keypad_->bringIntoSight(QRect(0, 0, 1, 1), QRect(0, 0, 1, 1));
    if (fieldVisible(ed.currentField())) focusField(ed.currentField());
  }
  s_.hooks.setBusy(false);
  ed.setCaretEnabled(true);
  if (keypad_) keypad_->enableHistory();
}

void ProblemPage::timerTick() {
  if (std::all_of(std::begin(marks_), std::end(marks_), [](QLabel* m) { return !m->isHidden(); })) showAllCorrect();
  allCorrectTimer_.stop();
  allCorrectTimer_.setInterval(0);
}

bool ProblemPage::pageVisible() const { return isVisible(); }
bool ProblemPage::fieldVisible(int field) const { return field >= 0 && field < kFields && fields_[field]->isVisible(); }
void ProblemPage::focusField(int field) {
  if (field < 0 || field >= kFields) return;
  fields_[field]->setFocus(Qt::OtherFocusReason);
  if (!keypad_) return;
  // The field the student types into is always in sight, with the answer's
  // label left of it or above it where the window is tall enough.
  const QRect f = fields_[field]->geometry();
  const QRect row(QPoint(0, std::min(f.top(), ui::px(kRowTop[field]))), f.bottomRight());
  keypad_->bringIntoSight(f, row);
}

void ProblemPage::setMark(int field, bool shown) {
  if (field < 0 || field >= kFields || marks_[field]->isHidden() != shown) return;
  marks_[field]->setVisible(shown);
  // The mark is part of the field's description ("正解").
  descriptionChanged(field);
}
bool ProblemPage::markShown(int field) const { return field >= 0 && field < kFields && !marks_[field]->isHidden(); }
void ProblemPage::clearFieldDrawing(int field) {
  if (field < 0 || field >= kFields) return;
  fields_[field]->clear();
  clearFeedback(field);
  announceAnswer(field);
}
void ProblemPage::showAllCorrect() {
  // The page's timer may tick while the window of a commit is still up:
  // one congratulation at a time.
  if (allCorrectOpen_) return;
  allCorrectOpen_ = true;
  AllCorrectDialog msg(window());
  msg.exec();
  allCorrectOpen_ = false;
}
void ProblemPage::setHistoryButton(const QString& caption) {
  if (keypad_) keypad_->setHistoryCaption(caption);
}
void ProblemPage::setHistoryButtonColour(quint32 rgb) {
  if (keypad_) keypad_->setHistoryColour(rgb);
}

int ProblemPage::fieldIndex(QObject* o) const {
  for (int i = 0; i < kFields; ++i)
    if (fields_[i] == o) return i;
  return -1;
}

void ProblemPage::setAreaBorder(int lit) {
  for (int k = 0; k < 4; ++k) areas_[k]->setFrameShape(k == lit ? QFrame::Box : QFrame::NoFrame);
}

void ProblemPage::mouseMoveEvent(QMouseEvent* e) {
  // A move over a question area reaches the page too (the area passes it
  // on): the area keeps its border, every other place clears it.
  int lit = -1;
  for (int k = 0; k < 4; ++k)
    if (areas_[k]->geometry().contains(e->position().toPoint())) lit = k;
  setAreaBorder(lit);
  QWidget::mouseMoveEvent(e);
}

void ProblemPage::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  if (s_.returnFocus) s_.returnFocus();
}

void ProblemPage::pressKey(int i, const QKeyEvent& k) {
  AnswerEditor& ed = s_.editor;
  // The page sees the key first: it notes the modifiers.
  ed.pageKeyModifiers(k.modifiers() & Qt::ControlModifier, k.modifiers() & Qt::ShiftModifier);
  ed.fieldKeyDown(fieldKeyOf(k.key()), k.isAutoRepeat());
  if (k.key() == Qt::Key_Tab || k.key() == Qt::Key_Backtab) return;
  if (ed.undoRedoKey(k.key())) {  // undo and redo act on the press
    paintPendingFields();
    return;
  }
  if (!k.text().isEmpty() && fieldKeyOf(k.key()) == FieldKey::Other && ed.fieldKeyPress(k.text())) fields_[i]->submit();
  paintPendingFields();
}

void ProblemPage::paintPendingFields() {
  for (AnswerField* f : fields_)
    if (f) f->paintPending();
}

bool ProblemPage::eventFilter(QObject* watched, QEvent* e) {
  for (int k = 0; k < 4; ++k) {
    if (watched != areas_[k]) continue;
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) setAreaBorder(k);
    if (e->type() == QEvent::MouseButtonRelease) {
      if (s_.explain) s_.explain(k);
    }
    return false;
  }
  const int i = fieldIndex(watched);
  if (i < 0) return QWidget::eventFilter(watched, e);
  AnswerEditor& ed = s_.editor;
  switch (e->type()) {
    case QEvent::ShortcutOverride: {
      // A character typed into a field is the field's, never a window
      // shortcut (those take F keys, Ctrl or Alt): saying so spares the
      // look-up among the window's shortcuts on every character.
      auto* k = static_cast<QKeyEvent*>(e);
      if (!typesIntoField(*k)) break;
      e->accept();
      return true;
    }
    case QEvent::KeyPress: pressKey(i, *static_cast<QKeyEvent*>(e)); return true;
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->isAutoRepeat()) return true;
      ed.pageKeyModifiers(k->modifiers() & Qt::ControlModifier, k->modifiers() & Qt::ShiftModifier);
      ed.fieldKeyUp(i, fieldKeyOf(k->key()));
      paintPendingFields();
      return true;
    }
    case QEvent::FocusIn:
      if (keypad_) keypad_->setFractionButtonsVisible(ed.fieldOf(i).FractionsAllowed);
      break;
    case QEvent::Enter:
    case QEvent::MouseMove:
      fields_[i]->setToolTip(
          i == ed.currentField() ? QString() : QStringLiteral("この問題を選ぶなら、ここをクリックしてください。"));
      setAreaBorder(-1);
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, e);
}

void ProblemPage::print(Printer& printer) {
  if (!isVisible()) return;
  const int last = s_.editor.lastField();
  for (int i = 0; i <= last; ++i) {
    AnswerField* f = field(i);
    if (!f->isVisible()) continue;
    // The field's drawing calls again, recorded: on paper an answer is
    // text and lines like the question around it, not a screen's pixels.
    QLabel* drawn = overlay(i);
    QPicture picture;
    {
      QPainter recorder(&picture);
      f->paintDrawing(recorder);
    }
    // Inside the overlay's frame, the drawing stands where it stands in the field.
    const int frame = drawn->frameWidth();
    picture.setBoundingRect(f->rect().adjusted(frame, frame, -frame, -frame));
    drawn->setPicture(picture);
    drawn->resize(f->size());
    drawn->show();
    f->setBorder(false);
    f->setDrawingShown(false);
  }
  // The 「もう一問」 buttons are the screen's, not the page's.
  const QList<QPushButton*> more = findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^practice_")));
  for (QPushButton* b : more) b->hide();
  // Recorded as drawing calls, so text stays text on paper.
  QPicture picture;
  {
    QPainter recorder(&picture);
    render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  for (QPushButton* b : more) b->show();
  printer.printPicture(picture, size(), QStringLiteral("ページ"));
  for (int i = 0; i <= last; ++i) {
    overlay(i)->hide();
    field(i)->setBorder(true);
    field(i)->setDrawingShown(true);
  }
}
