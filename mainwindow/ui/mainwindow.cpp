#include "mainwindow/ui/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImageReader>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>

#include "editor/expression.h"
#include "platform/drawsurface.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/fonts.h"
#include "platform/ui/icons.h"
#include "platform/ui/printer.h"
#include "platform/ui/widgets.h"

namespace {
// The comma key shows a picture of a comma instead of a caption, drawn at
// the density of the screen.
QIcon commaIcon() {
  return ui::drawnIcon(QSize(18, 20), [](QPainter& p) {
    p.fillRect(QRectF(0, 0, 18, 20), QColor(192, 192, 192));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(6, 9, 5, 5));
    QPainterPath tail;
    tail.moveTo(10.5, 12);
    tail.quadTo(11, 16, 7, 18);
    tail.lineTo(7.5, 17);
    tail.quadTo(9.5, 15, 8.5, 13);
    p.drawPath(tail);
  });
}

// The menu bar leaves an empty title's room after some titles.  The room
// belongs to the title before it, so that no empty title is reached by the
// arrow keys or read out by a screen reader; it is drawn as empty bar.
class RoomAfterTitles : public QProxyStyle {
 public:
  explicit RoomAfterTitles(QStringList titles) : titles_(std::move(titles)) {}

  QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                         const QWidget* w) const override {
    QSize s = QProxyStyle::sizeFromContents(type, opt, size, w);
    if (type == CT_MenuBarItem) s.rwidth() += room(opt, w);
    return s;
  }
  void drawControl(ControlElement element, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    const int extra = element == CE_MenuBarItem ? room(opt, w) : 0;
    if (extra == 0) return QProxyStyle::drawControl(element, opt, p, w);
    QStyleOptionMenuItem item = *qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
    const QRect gap(item.rect.right() + 1 - extra, item.rect.top(), extra, item.rect.height());
    item.rect.setWidth(item.rect.width() - extra);
    QProxyStyle::drawControl(element, &item, p, w);
    p->save();
    p->setClipRect(gap);
    item.rect = w ? w->rect() : gap;
    item.state = State_None;
    QProxyStyle::drawControl(CE_MenuBarEmptyArea, &item, p, w);
    p->restore();
  }

 private:
  // An empty title's width (the bar sizes it from no contents) and the
  // spacing after it.
  int room(const QStyleOption* opt, const QWidget* w) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
    if (!item || !titles_.contains(item->text)) return 0;
    QStyleOptionMenuItem empty = *item;
    empty.text.clear();
    return baseStyle()->sizeFromContents(CT_MenuBarItem, &empty, QSize(), w).width() +
           baseStyle()->pixelMetric(PM_MenuBarItemSpacing, nullptr, w);
  }
  QStringList titles_;
};

// What a screen reader says for a key whose caption is a sign, an arrow or
// a picture; keys captioned with a letter, a digit or a word say that.
QString spokenKeyName(const QString& keyChar) {
  if (keyChar == u".") return QStringLiteral("小数点");
  return spokenSymbol(keyChar);
}

// A screen reader hears which position key is lit (and whether exponents
// are on) after the key's tooltip.
void describeLit(QPushButton* b, bool lit) {
  if (b) b->setAccessibleDescription(lit ? b->toolTip() + QStringLiteral(" 選択中") : QString());
}

struct CharKey {
  const char* name;
  const char* keyChar;
  double pt;
  bool bold;
};
}  // namespace

MainWindow::MainWindow(MainWindowServices services) : s_(std::move(services)) {
  ui::installAccessibility();
  setObjectName(QStringLiteral("MDIForm1"));
  setWindowTitle(QStringLiteral("中２数学 １次関数問題"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFont(ui::font(ui::kPMincho, 9));

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const quint32 menuColour = QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF;
  strips_[0] = makeStrip(QStringLiteral("Picture1"), 555, menuColour, 9435, 530);
  strips_[1] = makeStrip(QStringLiteral("Picture2"), 540, rgb::kGrey, 9435, 495);
  strips_[2] = makeStrip(QStringLiteral("Picture3"), 1020, menuColour, 9435, 915);
  for (QWidget* s : strips_) layout->addWidget(s);
  scroll_ = new QScrollArea(central);
  scroll_->setObjectName(QStringLiteral("pageArea"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(false);
  scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Base);
  scroll_->verticalScrollBar()->setAccessibleName(QStringLiteral("ページの縦スクロール"));
  scroll_->horizontalScrollBar()->setAccessibleName(QStringLiteral("ページの横スクロール"));
  layout->addWidget(scroll_, 1);
  setCentralWidget(central);

  buildMenus();
  buildKeypad();

  caretTimer_.setObjectName(QStringLiteral("Timer1"));
  caretTimer_.setInterval(500);
  connect(&caretTimer_, &QTimer::timeout, this, [this] { s_.editor.CaretTick(); });
}

QWidget* MainWindow::makeStrip(const QString& name, int heightTwips, quint32 background, int panelW, int panelH) {
  auto* strip = new QWidget;
  strip->setObjectName(name);
  strip->setFixedHeight(ui::px(heightTwips));
  ui::setBackground(strip, background);
  auto* panel = new QWidget(strip);
  panel->setObjectName(name + QStringLiteral("_panel"));
  panel->setFixedSize(ui::px(panelW), ui::px(panelH));
  ui::setBackground(panel, rgb::kDarkTeal);
  strip->installEventFilter(this);
  return strip;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  // A strip keeps its keypad panel centred across its width.
  if (e->type() == QEvent::Resize)
    for (QWidget* s : strips_)
      if (watched == s) {
        QWidget* panel = s->findChild<QWidget*>(s->objectName() + QStringLiteral("_panel"));
        if (panel) panel->move((s->width() - panel->width()) / 2, 0);
      }
  return QMainWindow::eventFilter(watched, e);
}

QPushButton* MainWindow::addButton(QWidget* panel, const QString& name, const QString& caption, int x, int y, int w,
                                   int h, double pt, bool bold) {
  QPushButton* b = ui::wrappingButton(panel, name, caption, x, y, w, h, pt, bold);
  b->setFocusPolicy(Qt::NoFocus);  // the answer field keeps the keyboard
  return b;
}

void MainWindow::addCharButton(QWidget* panel, const QString& name, const QString& keyChar, int x, int y, int w, int h,
                               double pt, bool bold) {
  QString caption = keyChar == u"|" ? QString() : keyChar;
  QPushButton* b = addButton(panel, name, caption, x, y, w, h, pt, bold);
  b->setProperty("keyChar", keyChar);
  const QString spoken = spokenKeyName(keyChar);
  if (!spoken.isEmpty()) b->setAccessibleName(spoken);
  connect(b, &QPushButton::clicked, this, [this, keyChar] { typeChar(keyChar); });
}

void MainWindow::typeChar(const QString& keyChar) {
  s_.editor.KeyChar = keyChar;
  s_.editor.InsertChar();
}

void MainWindow::buildKeypad() {
  QWidget* mainPanel = strips_[0]->findChild<QWidget*>(QStringLiteral("Picture1_panel"));
  QWidget* letters = strips_[1]->findChild<QWidget*>(QStringLiteral("Picture2_panel"));
  QWidget* symbols = strips_[2]->findChild<QWidget*>(QStringLiteral("Picture3_panel"));

  QPushButton* p1 = addButton(mainPanel, QStringLiteral("Command64"), QStringLiteral("Ｐ１"), 60, 60, 1095, 435, 14.25);
  ui::setBackground(p1, rgb::kLightYellow);
  connect(p1, &QPushButton::clicked, this, [this] {
    if (page_) page_->openPage();
  });
  const int blankX[] = {1200, 2340, 3480, 4620};
  // Blank keys have no caption and no action: a screen reader skips them.
  for (int i = 0; i < 4; ++i) {
    QPushButton* blank =
        addButton(mainPanel, QStringLiteral("Command%1").arg(i + 1), {}, blankX[i], 60, 1095, 420, 14.25);
    blank->setEnabled(false);
    ui::hideFromAssistiveTechnology(blank);
  }
  QPushButton* blank65 = addButton(mainPanel, QStringLiteral("Command65"), {}, 5760, 60, 1095, 435, 14.25);
  blank65->setEnabled(false);
  ui::hideFromAssistiveTechnology(blank65);
  QPushButton* history =
      addButton(mainPanel, QStringLiteral("Command5"), QStringLiteral("経過"), 6900, 60, 1215, 420, 14.25);
  history->setToolTip(QStringLiteral("今までの解答の経過を表示します。"));
  connect(history, &QPushButton::clicked, this, [this] {
    // An earlier answer would replace the field while a blank waits in it.
    if (s_.editor.refuseWhileBlank()) return;
    s_.problems.ShowAnswerHistory();
  });
  QPushButton* quit =
      addButton(mainPanel, QStringLiteral("Command6"), QStringLiteral("終了"), 8160, 60, 1215, 420, 14.25);
  connect(quit, &QPushButton::clicked, this, &QWidget::close);

  const CharKey letterKeys[] = {
      {"Command7", "a", 14.25, true},  {"Command8", "b", 14.25, true},  {"Command9", "c", 14.25, true},
      {"Command10", "d", 14.25, true}, {"Command11", "e", 14.25, true}, {"Command12", "f", 14.25, true},
      {"Command13", "g", 14.25, true}, {"Command14", "m", 12, true},    {"Command15", "n", 14.25, true},
      {"Command58", "p", 14.25, true}, {"Command59", "q", 14.25, true}, {"Command16", "x", 14.25, true},
      {"Command17", "y", 14.25, true}, {"Command18", "z", 14.25, true}, {"Command60", "", 14.25, true},
      {"Command25", "0", 14.25, true}, {"Command26", "1", 14.25, true}, {"Command27", "2", 14.25, true},
      {"Command28", "3", 14.25, true}, {"Command29", "4", 14.25, true}, {"Command30", "5", 14.25, true},
      {"Command31", "6", 14.25, true}, {"Command32", "7", 14.25, true}, {"Command33", "8", 14.25, true},
      {"Command34", "9", 14.25, true}, {"Command35", ".", 15.75, true}};
  int k = 0;
  for (const CharKey& key : letterKeys) {
    const int x = 60 + 360 * k++;
    if (*key.keyChar == 0)
      ui::hideFromAssistiveTechnology(addButton(letters, QString::fromLatin1(key.name), {}, x, 60, 315, 375, key.pt));
    else
      addCharButton(letters, QString::fromLatin1(key.name), QString::fromUtf8(key.keyChar), x, 60, 315, 375, key.pt,
                    key.bold);
  }

  const CharKey upper[] = {{"Command37", "{", 14.25, true}, {"Command38", "}", 14.25, true},
                           {"Command50", "≦", 12, true},    {"Command49", "≧", 12, true},
                           {"Command52", ":", 14.25, true}, {"Command57", "∠", 9, true},
                           {"Command44", "±", 9.75, false}, {"Command51", "π", 9.75, false},
                           {"Command61", "|", 14.25, true}, {"Command62", "", 14.25, true}};
  const CharKey lower[] = {{"Command19", "(", 14.25, true}, {"Command20", ")", 14.25, true},
                           {"Command47", "<", 12, true},    {"Command48", ">", 12, true},
                           {"Command36", "=", 14.25, true}, {"Command21", "+", 14.25, true},
                           {"Command22", "-", 14.25, true}, {"Command23", "×", 9.75, false},
                           {"Command24", "÷", 9.75, false}, {"Command63", "", 14.25, true}};
  for (int row = 0; row < 2; ++row) {
    const CharKey* keys = row == 0 ? upper : lower;
    for (int i = 0; i < 10; ++i) {
      const int x = 60 + 420 * i, y = row == 0 ? 60 : 480;
      if (*keys[i].keyChar == 0)
        ui::hideFromAssistiveTechnology(
            addButton(symbols, QString::fromLatin1(keys[i].name), {}, x, y, 375, 375, keys[i].pt));
      else
        addCharButton(symbols, QString::fromLatin1(keys[i].name), QString::fromUtf8(keys[i].keyChar), x, y, 375, 375,
                      keys[i].pt, keys[i].bold);
    }
  }
  QPushButton* comma = button(QStringLiteral("Command61"));
  comma->setIcon(commaIcon());
  comma->setIconSize(QSize(18, 20));

  AnswerEditor& ed = s_.editor;
  auto op = [&](const char* name, const char* caption, int x, int y, int w, int h, double pt, auto action,
                const char* tip) {
    QPushButton* b = addButton(symbols, QString::fromLatin1(name), QString::fromUtf8(caption), x, y, w, h, pt);
    connect(b, &QPushButton::clicked, this, action);
    if (tip) b->setToolTip(QString::fromUtf8(tip));
    return b;
  };
  // The arrows and the exponent key's picture are named in words.
  const std::pair<const char*, const char*> spokenOps[] = {{"Command54", "左へ移動"},
                                                           {"Command53", "上へ移動"},
                                                           {"Command56", "下へ移動"},
                                                           {"Command55", "右へ移動"},
                                                           {"Command42", "指数"}};
  op(
      "Command54", "←", 4260, 60, 495, 795, 12, [&ed] { ed.MoveLeft(); }, nullptr);
  op(
      "Command53", "↑", 4800, 60, 435, 375, 9.75, [&ed] { ed.MoveUp(); }, nullptr);
  op(
      "Command56", "↓", 4800, 480, 435, 375, 9.75, [&ed] { ed.MoveDown(); }, nullptr);
  op(
      "Command55", "→", 5280, 60, 495, 795, 12, [&ed] { ed.MoveRight(); }, nullptr);
  op(
      "Command39", "普通", 5820, 60, 735, 375, 11.25, [&ed] { ed.SwitchToNormal(); },
      "普通 （分数でない） 位置の　数値・文字　入力を行います。");
  op(
      "Command40", "分母", 5820, 480, 735, 375, 11.25, [&ed] { ed.SwitchToDenominator(); },
      "分数の分母位置の　数値・文字　入力を行います。");
  op(
      "Command42", "", 6600, 60, 735, 375, 11.25, [&ed] { ed.ToggleExponent(); }, "各文字の、指数の入力を行います。");
  op(
      "Command41", "分子", 6600, 480, 735, 375, 11.25, [&ed] { ed.SwitchToNumerator(); },
      "分数の分子位置の　数値・文字　入力を行います。");
  op(
      "Command46", "全消し", 7380, 60, 1155, 375, 12,
      [this, &ed] {
        setButtonColour(QStringLiteral("Command46"), rgb::kLightOrange);
        ed.ClearField();
      },
      "今書き込み中の文字を全て消します。");
  op(
      "Command45", "１字消し", 7380, 480, 1155, 375, 12, [&ed] { ed.DeleteChar(); }, "一文字消して、一文字戻ります。");
  op(
      "Command43", "書き込み", 8580, 60, 795, 795, 12, [this] { s_.problems.CommitAnswer(); },
      "解答を、データとして、l書き込み保存します。　エンターキー（リタンキー）と同じです。");
  for (const auto& [name, spoken] : spokenOps)
    button(QString::fromLatin1(name))->setAccessibleName(QString::fromUtf8(spoken));
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setFont(ui::font(ui::kPMincho, 9));
  auto menu = [&](const char* name, const char* title) {
    QMenu* m = bar->addMenu(QString::fromUtf8(title));
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    m->setSeparatorsCollapsible(false);
    return m;
  };
  auto item = [&](QMenu* m, const char* name, const char* caption, auto action) {
    QAction* a = m->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, action);
    return a;
  };
  // Room between two titles, as wide as an empty title.
  QStringList roomAfter;
  auto spacer = [&](QMenu* before) { roomAfter << before->title(); };

  QMenu* file = menu("File", "目　次");
  item(file, "mondai1", "Ｐ１", [] {});
  file->addSeparator();
  QMenu* practice = file->addMenu(QStringLiteral("練習"));
  practice->setObjectName(QStringLiteral("renshu"));
  practice->menuAction()->setObjectName(QStringLiteral("renshu"));
  for (int q = 1; q <= 4; ++q)
    connect(practice->addAction(QStringLiteral("（%1）").arg(QChar(static_cast<char16_t>(u'０' + q)))),
            &QAction::triggered, this, [this, q] {
              if (s_.showPractice) s_.showPractice(q);
            });
  file->addSeparator();
  item(file, "keika_1", "経過", [this] { button(QStringLiteral("Command5"))->click(); });
  file->addSeparator();
  item(file, "sepkaki", "書き込み", [this] { button(QStringLiteral("Command43"))->click(); });
  file->addSeparator();
  item(file, "syokika", "初期化", [this] { s_.problems.ResetAnswers(); });
  file->addSeparator();
  item(file, "owari", "終了", [this] { close(); });
  spacer(file);

  QMenu* view = menu("hyouji0", "表示");
  view->addSeparator();
  QAction* a3 = item(view, "aruph3", "主ボタン", [this] { toggleMainStrip(); });
  view->addSeparator();
  QAction* a1 = item(view, "arupha", "文字数字ボタン", [this] { toggleLetterStrip(); });
  view->addSeparator();
  QAction* g4 = item(view, "graph4", "特殊文字類入力", [this] { toggleSymbolStrip(); });
  // Qt flips the tick before the handler runs, as the toggles expect.
  for (QAction* a : {a3, a1, g4}) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  spacer(view);

  QMenu* print = menu("pri0", "印刷");
  print->addSeparator();
  item(print, "setprinter", "プリンターの設定", [this] { s_.printer.setUpPrinter(this); });
  print->addSeparator();
  item(print, "pri1", "ページ印刷", [this] {
    if (page_) page_->printPage(s_.printer);
  });
  print->addSeparator();
  spacer(print);

  QMenu* search = menu("kensaku1", "検索");
  search->addSeparator();
  item(search, "kensaku2", "項目の検索", [this] { s_.showItemList(); });
  search->addSeparator();
  // The explanation of the question the student is answering, as a click
  // on that question opens it; F1 from anywhere in the window.
  QAction* explain = item(search, "setsumei", "この問題の説明", [this] {
    if (page_) page_->explainCurrentQuestion();
  });
  explain->setShortcut(QKeySequence(Qt::Key_F1));
  explain->setShortcutContext(Qt::WindowShortcut);
  search->addSeparator();
  spacer(search);

  QMenu* version = menu("ver01", "バージョン情報");
  version->addSeparator();
  item(version, "ver11", "バージョン情報", [this] { s_.showAbout(); });
  version->addSeparator();

  auto* style = new RoomAfterTitles(roomAfter);
  style->setParent(this);  // outlives the bar, which uses it to the end
  bar->setStyle(style);

  // F10 opens the first menu, as on other desktops; the arrows go on from there.
  auto* f10 = new QAction(this);
  f10->setObjectName(QStringLiteral("openMenuBar"));
  f10->setShortcut(QKeySequence(Qt::Key_F10));
  f10->setShortcutContext(Qt::WindowShortcut);
  connect(f10, &QAction::triggered, this, [bar, file] { bar->setActiveAction(file->menuAction()); });
  addAction(f10);
}

QPushButton* MainWindow::button(const QString& name) const { return findChild<QPushButton*>(name); }

QWidget* MainWindow::strip(int n) const { return strips_[n - 1]; }

QAction* MainWindow::menuItem(const QString& name) const { return findChild<QAction*>(name); }

void MainWindow::load() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const int width = ui::px(9600);
  resize(width, area.height() - ui::px(400));
  move(area.x() + (area.width() - width) / 2, area.y());
  s_.hooks.processEvents();

  page_ = s_.makePage(this, this);
  scroll_->setWidget(page_->widget());
  page_->setUpPage();
  s_.hooks.processEvents();

  for (int p = 1; p <= 6; ++p)
    for (int f = 0; f <= s_.editor.LastField[p]; ++f) s_.problems.HistoryStep[f][p] = 1;
  for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command65"})
    setButtonColour(QString::fromLatin1(name), rgb::kGrey);
  setButtonColour(QStringLiteral("Command64"), rgb::kLightYellow);
  caretTimer_.start();
  show();
  fitOuterHeight();
  page_->widget()->show();
  button(QStringLiteral("Command64"))->click();
}

void MainWindow::applyStripTicks() {
  // The layout stacks the strips in their order; a visible main strip
  // above puts the letters strip right under it, else at the top.
  strips_[1]->setVisible(menuItem(QStringLiteral("arupha"))->isChecked());
  strips_[2]->setVisible(menuItem(QStringLiteral("graph4"))->isChecked());
  if (centralWidget()->layout()) centralWidget()->layout()->activate();
}

void MainWindow::toggleMainStrip() {
  strips_[0]->setVisible(menuItem(QStringLiteral("aruph3"))->isChecked());
  centralWidget()->layout()->activate();
}

void MainWindow::toggleLetterStrip() {
  strips_[1]->setVisible(menuItem(QStringLiteral("arupha"))->isChecked());
  centralWidget()->layout()->activate();
}

void MainWindow::toggleSymbolStrip() {
  strips_[2]->setVisible(menuItem(QStringLiteral("graph4"))->isChecked());
  centralWidget()->layout()->activate();
}

void MainWindow::setFractionButtonsVisible(bool visible) {
  button(QStringLiteral("Command40"))->setVisible(visible);
  button(QStringLiteral("Command41"))->setVisible(visible);
}

void MainWindow::setButtonColour(const QString& name, quint32 rgb) {
  if (QPushButton* b = button(name)) ui::setBackground(b, rgb);
}

void MainWindow::setExponentPicture(bool exponent) {
  const QString file = s_.programFolder + (exponent ? QStringLiteral("/sisuu2.bmp") : QStringLiteral("/sisuu.bmp"));
  // With its double-size picture beside it, sharp on dense screens.
  const QIcon icon = ui::pictureIcon(file);
  QPushButton* b = button(QStringLiteral("Command42"));
  b->setIcon(icon);
  if (!icon.isNull()) b->setIconSize(QImageReader(file).size());
  // Without the picture the button still tells the position in words.
  b->setText(icon.isNull() ? (exponent ? QStringLiteral("指数中") : QStringLiteral("指数")) : QString());
  b->setProperty("exponentPicture", exponent ? QStringLiteral("sisuu2.bmp") : QStringLiteral("sisuu.bmp"));
  describeLit(b, exponent);
}

void MainWindow::bringIntoSight(const QRect& must, const QRect& wanted) {
  // One axis at a time: the smallest scroll that shows [lo, hi] in a view
  // `size` long, its start first when it cannot show all of it.
  auto scroll = [](QScrollBar* bar, int size, int mustLo, int mustHi, int wantLo, int wantHi) {
    const bool all = wantHi - wantLo <= size;
    const int lo = all ? wantLo : mustLo, hi = all ? wantHi : mustHi;
    int v = bar->value();
    if (hi > v + size) v = hi - size;
    if (lo < v) v = lo;
    bar->setValue(v);
  };
  const QSize view = scroll_->viewport()->size();
  scroll(scroll_->verticalScrollBar(), view.height(), must.top(), must.bottom() + 1, wanted.top(), wanted.bottom() + 1);
  scroll(scroll_->horizontalScrollBar(), view.width(), must.left(), must.right() + 1, wanted.left(),
         wanted.right() + 1);
}

void MainWindow::fitOuterHeight() {
  // The window's outer height, its frame included, leaves 400 twips of the
  // screen free.  The frame is known once the window is shown, on some
  // desktops only when the window manager has framed it (a move follows).
  if (heightFitted_ || !isVisible()) return;
  const int frame = frameGeometry().height() - height();
  if (frame <= 0) return;
  const QRect area = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
  resize(width(), area.height() - ui::px(400) - frame);
  heightFitted_ = true;
}

void MainWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  fitOuterHeight();
}

void MainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // The window cannot stay maximised: it returns to its normal size.
  if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
    QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (closing_) {
    e->accept();
    return;
  }
  setButtonColour(QStringLiteral("Command6"), rgb::kLightYellow);
  const bool end = s_.runExit ? s_.runExit() : true;
  setButtonColour(QStringLiteral("Command6"), rgb::kGrey);
  if (!end) {
    e->ignore();
    return;
  }
  closing_ = true;
  caretTimer_.stop();
  if (s_.unloadWindows) s_.unloadWindows();
  e->accept();
  QCoreApplication::quit();
}

void MainWindow::lightPageButton() {
  setButtonColour(QStringLiteral("Command64"), rgb::kLightYellow);
  for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command65"})
    setButtonColour(QString::fromLatin1(name), rgb::kGrey);
}

void MainWindow::enableHistory() { button(QStringLiteral("Command5"))->setEnabled(true); }

void MainWindow::lightPosition(Position p) {
  const std::pair<const char*, Position> keys[] = {
      {"Command39", Position::Normal}, {"Command40", Position::Denominator}, {"Command41", Position::Numerator}};
  for (const auto& [name, position] : keys) {
    setButtonColour(QString::fromLatin1(name), p == position ? rgb::kLightYellow : rgb::kGrey);
    describeLit(button(QString::fromLatin1(name)), p == position);
  }
}

void MainWindow::setClearButtonGrey() { setButtonColour(QStringLiteral("Command46"), rgb::kGrey); }

void MainWindow::setHistoryCaption(const QString& caption) { button(QStringLiteral("Command5"))->setText(caption); }

void MainWindow::setHistoryColour(quint32 rgb) { setButtonColour(QStringLiteral("Command5"), rgb); }
