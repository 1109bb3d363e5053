#include "mainwindow/ui/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImageReader>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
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
    p.fillRect(QRectF(0, 0, 18, 20), ui::colour(ui::kLampOut));  // the key's face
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
}  // namespace

MainWindow::MainWindow(MainWindowServices services) : s_(std::move(services)) {
  ui::installAccessibility();
  setObjectName(QStringLiteral("MDIForm1"));
  setWindowTitle(QStringLiteral("中２数学 １次関数問題"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFont(ui::windowFont());

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const quint32 menuColour = QApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF;
  strips_[0] = makeStrip(QStringLiteral("Picture1"), 555, menuColour, 9435, 530);
  strips_[1] = makeStrip(QStringLiteral("Picture2"), 540, rgb::kGrey, 9435, 495);
  strips_[2] = makeStrip(QStringLiteral("Picture3"), 1020, menuColour, 9435, 915);
  for (const Strip& s : strips_) layout->addWidget(s.strip);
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
  state_.pageLit = true;
  showKeypad();
}

MainWindow::Strip MainWindow::makeStrip(const QString& name, int heightTwips, quint32 background, int panelW,
                                        int panelH) {
  auto* strip = new QWidget;
  strip->setObjectName(name);
  strip->setFixedHeight(ui::px(heightTwips));
  ui::setBackground(strip, background);
  auto* panel = new QWidget(strip);
  panel->setObjectName(name + QStringLiteral("_panel"));
  panel->setFixedSize(ui::px(panelW), ui::px(panelH));
  ui::setBackground(panel, rgb::kDarkTeal);
  strip->installEventFilter(this);
  return {strip, panel};
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  // A strip keeps its keypad panel centred across its width.
  if (e->type() == QEvent::Resize)
    for (const Strip& s : strips_)
      if (watched == s.strip) s.panel->move((s.strip->width() - s.panel->width()) / 2, 0);
  return QMainWindow::eventFilter(watched, e);
}

void MainWindow::buildKeypad() {
  for (const KeyRow& key : keypadKeys()) {
    const QString character = QString::fromUtf8(key.character);
    QPushButton* b =
        ui::wrappingButton(strips_[static_cast<int>(key.strip)].panel, QString::fromLatin1(key.name),
                           QString::fromUtf8(key.caption), key.x, key.y, key.w, key.h, key.pointSize, key.bold);
    b->setFocusPolicy(Qt::NoFocus);  // the answer field keeps the keyboard
    if (key.tip) b->setToolTip(QString::fromUtf8(key.tip));
    if (key.spoken) b->setAccessibleName(QString::fromUtf8(key.spoken));
    switch (key.role) {
      case KeyRole::OtherPage: b->setEnabled(false); [[fallthrough]];
      case KeyRole::Blank:
        // No caption and no action: a screen reader skips them.
        ui::hideFromAssistiveTechnology(b);
        continue;
      case KeyRole::Character:
        b->setProperty("keyChar", character);
        if (const QString spoken = spokenKeyName(character); !spoken.isEmpty()) b->setAccessibleName(spoken);
        if (character == QLatin1String(kCommaCharacter)) {
          b->setIcon(commaIcon());
          b->setIconSize(QSize(18, 20));
        }
        break;
      case KeyRole::Page: pageKey_ = b; break;
      case KeyRole::History: historyKey_ = b; break;
      case KeyRole::Quit: quitKey_ = b; break;
      case KeyRole::Normal: normalKey_ = b; break;
      case KeyRole::Denominator: denominatorKey_ = b; break;
      case KeyRole::Numerator: numeratorKey_ = b; break;
      case KeyRole::Exponent: exponentKey_ = b; break;
      case KeyRole::ClearAll: clearKey_ = b; break;
      case KeyRole::Commit: commitKey_ = b; break;
      default: break;
    }
    connect(b, &QPushButton::clicked, this, [this, role = key.role, character] { keyPressed(role, character); });
  }
}

void MainWindow::keyPressed(KeyRole role, const QString& character) {
  AnswerEditor& ed = s_.editor;
  switch (role) {
    case KeyRole::Page:
      if (page_) page_->openPage();
      break;
    case KeyRole::History:
      // An earlier answer would replace the field while a blank waits in it.
      if (!ed.refuseWhileBlank()) s_.problems.ShowAnswerHistory();
      break;
    case KeyRole::Quit: close(); break;
    case KeyRole::Character: ed.typeChar(character); break;
    case KeyRole::Left: ed.MoveLeft(); break;
    case KeyRole::Up: ed.MoveUp(); break;
    case KeyRole::Down: ed.MoveDown(); break;
    case KeyRole::Right: ed.MoveRight(); break;
    case KeyRole::Normal: ed.SwitchToNormal(); break;
    case KeyRole::Denominator: ed.SwitchToDenominator(); break;
    case KeyRole::Numerator: ed.SwitchToNumerator(); break;
    case KeyRole::Exponent: ed.ToggleExponent(); break;
    case KeyRole::ClearAll:
      state_.clearLit = true;
      showKeypad();
      ed.ClearField();
      break;
    case KeyRole::DeleteChar: ed.DeleteChar(); break;
    case KeyRole::Commit:
      if (page_) page_->submitAnswer();
      break;
    case KeyRole::OtherPage:
    case KeyRole::Blank: break;
  }
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setFont(ui::windowFont());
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
  item(file, "keika_1", "経過", [this] { historyKey_->click(); });
  file->addSeparator();
  item(file, "sepkaki", "書き込み", [this] { commitKey_->click(); });
  file->addSeparator();
  item(file, "syokika", "初期化", [this] { s_.problems.ResetAnswers(); });
  file->addSeparator();
  item(file, "owari", "終了", [this] { close(); });
  spacer(file);

  QMenu* view = menu("hyouji0", "表示");
  view->addSeparator();
  mainStripTick_ = item(view, "aruph3", "主ボタン", [this] { toggleMainStrip(); });
  view->addSeparator();
  letterStripTick_ = item(view, "arupha", "文字数字ボタン", [this] { toggleLetterStrip(); });
  view->addSeparator();
  symbolStripTick_ = item(view, "graph4", "特殊文字類入力", [this] { toggleSymbolStrip(); });
  // Qt flips the tick before the handler runs, as the toggles expect.
  for (QAction* a : {mainStripTick_, letterStripTick_, symbolStripTick_}) {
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

QWidget* MainWindow::strip(int n) const { return strips_[n - 1].strip; }

void MainWindow::load() {
  const QRect area = ui::screenRect();
  const int width = ui::px(9600);
  resize(width, area.height() - ui::px(400));
  move(area.x() + (area.width() - width) / 2, area.y());
  s_.hooks.processEvents();

  page_ = s_.makePage(this, this);
  scroll_->setWidget(page_->widget());
  page_->setUpPage();
  s_.hooks.processEvents();

  for (int f = 0; f <= s_.editor.lastField(); ++f) s_.problems.HistoryStep[f][s_.editor.page()] = 1;
  show();
  fitOuterHeight();
  page_->widget()->show();
  pageKey_->click();
}

void MainWindow::applyStripTicks() {
  // The layout stacks the strips in their order; a visible main strip
  // above puts the letters strip right under it, else at the top.
  strips_[1].strip->setVisible(letterStripTick_->isChecked());
  strips_[2].strip->setVisible(symbolStripTick_->isChecked());
  if (centralWidget()->layout()) centralWidget()->layout()->activate();
}

void MainWindow::toggleMainStrip() {
  strips_[0].strip->setVisible(mainStripTick_->isChecked());
  centralWidget()->layout()->activate();
}

void MainWindow::toggleLetterStrip() {
  strips_[1].strip->setVisible(letterStripTick_->isChecked());
  centralWidget()->layout()->activate();
}

void MainWindow::toggleSymbolStrip() {
  strips_[2].strip->setVisible(symbolStripTick_->isChecked());
  centralWidget()->layout()->activate();
}

void MainWindow::showKeypad() {
  if (state_.pageLit != shown_.pageLit) ui::showLamp(pageKey_, state_.pageLit);
  if (state_.quitLit != shown_.quitLit) ui::showLamp(quitKey_, state_.quitLit);
  if (state_.clearLit != shown_.clearLit)
    ui::setBackground(clearKey_, state_.clearLit ? rgb::kLightOrange : ui::kLampOut);
  if (state_.position != shown_.position) {
    const std::pair<QPushButton*, Position> keys[] = {
        {normalKey_, Position::Normal}, {denominatorKey_, Position::Denominator}, {numeratorKey_, Position::Numerator}};
    for (const auto& [key, position] : keys) {
      ui::showLamp(key, state_.position == position);
      describeLit(key, state_.position == position);
    }
  }
  if (state_.exponent && state_.exponent != shown_.exponent) {
    const bool exponent = *state_.exponent;
    const QString file = s_.programFolder + (exponent ? QStringLiteral("/sisuu2.bmp") : QStringLiteral("/sisuu.bmp"));
    // With its double-size picture beside it, sharp on dense screens.
    const QIcon icon = ui::pictureIcon(file);
    exponentKey_->setIcon(icon);
    if (!icon.isNull()) exponentKey_->setIconSize(QImageReader(file).size());
    // Without the picture the button still tells the position in words.
    exponentKey_->setText(icon.isNull() ? (exponent ? QStringLiteral("指数中") : QStringLiteral("指数")) : QString());
    exponentKey_->setProperty("exponentPicture", exponent ? QStringLiteral("sisuu2.bmp") : QStringLiteral("sisuu.bmp"));
    describeLit(exponentKey_, exponent);
  }
  if (state_.fractionKeys != shown_.fractionKeys) {
    denominatorKey_->setVisible(state_.fractionKeys);
    numeratorKey_->setVisible(state_.fractionKeys);
  }
  if (state_.historyCaption != shown_.historyCaption) historyKey_->setText(state_.historyCaption);
  if (state_.historyColour != shown_.historyColour) ui::setBackground(historyKey_, state_.historyColour);
  if (state_.historyEnabled != shown_.historyEnabled) historyKey_->setEnabled(state_.historyEnabled);
  shown_ = state_;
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
  const QRect area = ui::screenRect(this);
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
  state_.quitLit = true;
  showKeypad();
  const bool end = s_.runExit ? s_.runExit() : true;
  state_.quitLit = false;
  showKeypad();
  if (!end) {
    e->ignore();
    return;
  }
  closing_ = true;
  if (s_.unloadWindows) s_.unloadWindows();
  e->accept();
  QCoreApplication::quit();
}

void MainWindow::lightPageButton() {
  state_.pageLit = true;
  showKeypad();
}

void MainWindow::enableHistory() {
  state_.historyEnabled = true;
  showKeypad();
}

void MainWindow::lightPosition(Position p) {
  state_.position = p;
  showKeypad();
}

void MainWindow::setExponentPicture(bool exponent) {
  state_.exponent = exponent;
  showKeypad();
}

void MainWindow::setFractionButtonsVisible(bool visible) {
  state_.fractionKeys = visible;
  showKeypad();
}

void MainWindow::setClearButtonGrey() {
  state_.clearLit = false;
  showKeypad();
}

void MainWindow::setHistoryCaption(const QString& caption) {
  state_.historyCaption = caption;
  showKeypad();
}

void MainWindow::setHistoryColour(quint32 rgb) {
  state_.historyColour = rgb;
  showKeypad();
}
