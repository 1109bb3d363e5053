/*
 * Builds the explanation windows and the link mechanism joining them: one main viewer, a base link
 * viewer opened from it, and a stack of link viewers opened from link viewers. ExplanationViewers
 * holds every window through QPointer, and each window deletes itself on close, so closed ones
 * read as null. pointerMoved picks the cursor by probing drawn pixels against a colour sampled
 * from the main viewer's swatch. buttonReleased turns a click on a link word into a "<word>.rtf"
 * document and opens it. Printing swaps in sharper pictures for the job and then puts the shown
 * ones back.
 */
#include "explain/ui/viewers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include "explain/linkword.h"
#include "platform/drawsurface.h"
#include "platform/rtf/rtfreader.h"
#include "platform/ui/printer.h"
#include "platform/ui/widgets.h"

namespace {
constexpr quint32 kStripColour = 0x004040;

// Returns the primary screen's geometry as Qt reports it, or a fixed 1024×768 rectangle when there
// is no primary screen; place multiplies its width by kTwipsPerPixel where it needs twips.
QRect screenTwips() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// The thickness of a window's frame: its own once shown, else that of a
// shown window with an ordinary frame (the window manager gives them all
// the same), else none.
QMargins frameMarginsOf(QWidget* w) {
  if (w->isVisible() && w->windowHandle()) return w->windowHandle()->frameMargins();
  // Only a visible top-level of plain Qt::Window type without FramelessWindowHint qualifies, and
  // the first such window found is used.
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == w || !other->isVisible() || !other->windowHandle() || other->windowType() != Qt::Window ||
        (other->windowFlags() & Qt::FramelessWindowHint))
      continue;
    return other->windowHandle()->frameMargins();
  }
  return {};
}
}  // namespace

// ---------------------------------------------------------------- RichTextView

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::white);
  setPalette(p);
  connect(document(), &QTextDocument::contentsChanged, this, [this] { dirty_ = true; });
}

bool RichTextView::loadFile(const QString& path) {
  RtfOptions options;
  options.noAntialias = true;                    // link colours reach the screen exactly
  options.pictureDensity = devicePixelRatioF();  // metafiles sharp on a dense screen
  path_ = path;
  RtfResult r = readRtfFile(path, document(), options);
  moveCursor(QTextCursor::Start);
  dirty_ = true;
  return r.ok;
}

QList<std::pair<QUrl, QImage>> RichTextView::redrawPictures(double density) {
  QList<std::pair<QUrl, QImage>> replaced;
  QFile file(path_);
  if (path_.isEmpty() || !file.open(QIODevice::ReadOnly)) return replaced;
  const QByteArray data = file.readAll();
  if (!data.contains("\\wmetafile")) return replaced;  // nothing the reader draws itself
  QTextDocument again;
  RtfOptions options;
  options.pictureDensity = density;
  readRtf(data, &again, options);
  // The reader names pictures in document order, so the names match.
  for (int i = 1;; ++i) {
    const QUrl name(QStringLiteral("rtfpict%1").arg(i));
    const QVariant shown = document()->resource(QTextDocument::ImageResource, name);
    const QVariant sharp = again.resource(QTextDocument::ImageResource, name);
    if (!shown.isValid() || !sharp.isValid()) break;
    replaced.append({name, shown.value<QImage>()});
    document()->addResource(QTextDocument::ImageResource, name, sharp);
  }
  return replaced;
}

void RichTextView::restorePictures(const QList<std::pair<QUrl, QImage>>& pictures) {
  for (const auto& [name, image] : pictures) document()->addResource(QTextDocument::ImageResource, name, image);
  if (!pictures.isEmpty()) viewport()->update();
}

const QImage& RichTextView::shownImage() {
  if (dirty_ || image_.isNull()) {
    image_ = viewport()->grab().toImage();
    dirty_ = false;
  }
  return image_;
}

void RichTextView::mouseMoveEvent(QMouseEvent* e) {
  QTextEdit::mouseMoveEvent(e);
  emit pointerMoved(e->position().toPoint());
}

void RichTextView::mouseReleaseEvent(QMouseEvent* e) {
  QTextEdit::mouseReleaseEvent(e);
  dirty_ = true;  // a selection changes what is drawn
  emit buttonReleased();
}

void RichTextView::resizeEvent(QResizeEvent* e) {
  QTextEdit::resizeEvent(e);
  dirty_ = true;
}

void RichTextView::scrollContentsBy(int dx, int dy) {
  QTextEdit::scrollContentsBy(dx, dy);
  dirty_ = true;
}

// ---------------------------------------------------------------- ViewerWindow

ViewerWindow::ViewerWindow(ExplanationViewers& viewers, ExplainServices& services, const QString& name, bool isMain,
                           QSize window, QRect strip, QRect view)
    : QWidget(nullptr, Qt::Window), viewers_(viewers), s_(services) {
  setObjectName(name);
  setWindowTitle(QStringLiteral(" 説明"));
  // Closing deletes the window; once it is deleted, the QPointers that ExplanationViewers holds
  // read null.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(ui::font(ui::kPMincho, 9));
  resize(ui::px(window.width()), ui::px(window.height()));
  strip_ = new QWidget(this);
  strip_->setObjectName(QStringLiteral("Picture1"));
  strip_->setGeometry(ui::rect(strip.x(), strip.y(), strip.width(), strip.height()));
  ui::setBackground(strip_, kStripColour);
  view_ = new RichTextView(this);
  view_->setObjectName(QStringLiteral("RichTextBox1"));
  view_->setGeometry(ui::rect(view.x(), view.y(), view.width(), view.height()));
  connect(view_, &RichTextView::pointerMoved, this,
          [this, isMain](QPoint p) { viewers_.pointerMoved(view_, p, isMain); });
  connect(view_, &RichTextView::buttonReleased, this, [this, isMain] { viewers_.buttonReleased(view_, isMain); });
}

QPushButton* ViewerWindow::stripButton(const QString& name, const QString& caption, int x, int y, int w, int h) {
  QPushButton* b = ui::pushButton(strip_, name, caption, x, y, w, h, 14.25);
  b->setFocusPolicy(Qt::NoFocus);  // the document keeps the keyboard
  return b;
}

// Records the frame and the margins assumed, then sizes the client area to the frame less the
// margins. A 600×800 frame with margins 1, 30, 1, 1 (left, top, right, bottom) gives a 598×769
// client.
void ViewerWindow::placeFrame(const QRect& frame) {
  frame_ = frame;
  margins_ = frameMarginsOf(this);
  move(frame.topLeft());  // a top-level window moves by its frame
  resize(frame.width() - margins_.left() - margins_.right(), frame.height() - margins_.top() - margins_.bottom());
}

void ViewerWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The window manager may frame the window only after it is shown.
  QTimer::singleShot(0, this, [this] {
    // Runs after pending events. The window is placed again only if the margins differ from those
    // assumed and it still sits where placeFrame put it, so a window moved since then is left
    // alone.
    if (!frame_.isNull() && frameMarginsOf(this) != margins_ && pos() == frame_.topLeft()) placeFrame(frame_);
  });
}

void ViewerWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  strip_->setGeometry(0, 0, width(), strip_->height());
  view_->setGeometry(0, strip_->height(), width(), height() - strip_->height());
}

// ---------------------------------------------------------------- ExplanationViewer

ExplanationViewer::ExplanationViewer(ExplanationViewers& viewers, ExplainServices& services)
    : ViewerWindow(viewers, services, QStringLiteral("frmRtf1"), true, QSize(9015, 8325), QRect(0, 60, 8835, 615),
                   QRect(0, 720, 8835, 6315)) {
  print_ = stripButton(QStringLiteral("Command1"), QStringLiteral("印刷"), 4800, 60, 1575, 435);
  back_ = stripButton(QStringLiteral("Command2"), QStringLiteral("もどる"), 6480, 60, 1575, 435);
  // A small read-only text box with a fixed base colour, grabbed by swatchImage so pointerMoved
  // can read that colour as this screen draws it.
  swatch_ = new QTextEdit(strip_);
  swatch_->setObjectName(QStringLiteral("RichTextBox2"));
  swatch_->setGeometry(ui::rect(8100, 60, 615, 435));
  swatch_->setReadOnly(true);
  swatch_->setFrameShape(QFrame::NoFrame);
  swatch_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  swatch_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette sp = swatch_->palette();
  sp.setColor(QPalette::Base, QColor(128, 0, 0));
  swatch_->setPalette(sp);
  swatch_->setToolTip(QStringLiteral("パソコン動作自動設定の窓です。"));
  swatch_->viewport()->installEventFilter(this);
  // Print lights up and back greys. processEvents lets the colours show before printDocument runs,
  // and print greys again once it returns.
  connect(print_, &QPushButton::clicked, this, [this] {
    ui::setBackground(print_, rgb::kLightYellow);
    ui::setBackground(back_, rgb::kGrey);
    s_.hooks.processEvents();
    viewers_.printDocument(view_);
    ui::setBackground(print_, rgb::kGrey);
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    ui::setBackground(back_, rgb::kLightYellow);
    ui::setBackground(print_, rgb::kGrey);
    s_.hooks.processEvents();
    close();
  });
  // A new main viewer starts with no stacked link viewers counted.
  viewers_.LinkedViewerCount = 0;
}

bool ExplanationViewer::eventFilter(QObject* o, QEvent* e) {
  // Presses and double-clicks are swallowed, so the swatch never takes focus from them; the
  // document view gets focus instead when it is visible.
  if (o == swatch_->viewport() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
    if (view_->isVisible()) view_->setFocus();
    return true;
  }
  return QWidget::eventFilter(o, e);
}

const QImage& ExplanationViewer::swatchImage() {
  // Grabbed once and kept until changeEvent or resizeEvent clears it.
  if (swatchImage_.isNull()) swatchImage_ = swatch_->grab().toImage();
  return swatchImage_;
}

void ExplanationViewer::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  swatchImage_ = QImage();  // palette, screen or state changed: sample again
}

void ExplanationViewer::resizeEvent(QResizeEvent* e) {
  ViewerWindow::resizeEvent(e);
  swatchImage_ = QImage();
}

void ExplanationViewer::closeEvent(QCloseEvent* e) {
  // Closing the main viewer closes every link viewer first, then focus goes back to the page.
  viewers_.CloseLinkedViewers();
  QWidget::closeEvent(e);
  s_.returnFocusToPage();
  s_.hooks.processEvents();
}

// ---------------------------------------------------------------- LinkViewer

LinkViewer::LinkViewer(ExplanationViewers& viewers, ExplainServices& services)
    : ViewerWindow(viewers, services, QStringLiteral("frmRtf2"), false, QSize(9000, 8415), QRect(0, 0, 8860, 675),
                   QRect(0, 720, 8865, 7515)) {
  print_ = stripButton(QStringLiteral("Command1"), QStringLiteral("印刷"), 60, 60, 1455, 495);
  end_ = stripButton(QStringLiteral("Command3"), QStringLiteral("表示終了"), 4860, 60, 1935, 495);
  backOne_ = stripButton(QStringLiteral("Command2"), QStringLiteral("一つもどる"), 6840, 60, 1935, 495);
  printButtonTimer_.setObjectName(QStringLiteral("Timer1"));
  // Returns both buttons to grey and stops the timer, so each print click gives one reset.
  connect(&printButtonTimer_, &QTimer::timeout, this, [this] {
    ui::setBackground(print_, rgb::kGrey);
    ui::setBackground(backOne_, rgb::kGrey);
    printButtonTimer_.stop();
  });
  connect(print_, &QPushButton::clicked, this, [this] {
    ui::setBackground(print_, rgb::kLightYellow);
    ui::setBackground(backOne_, rgb::kGrey);
    s_.hooks.processEvents();
    // Started before printing so the reset comes 3000 ms after the click, once the event loop runs
    // again.
    printButtonTimer_.start(3000);
    viewers_.printDocument(view_);
  });
  connect(backOne_, &QPushButton::clicked, this, [this] {
    ui::setBackground(backOne_, rgb::kLightYellow);
    ui::setBackground(print_, rgb::kGrey);
    s_.hooks.processEvents();
    close();
  });
  // Closes the whole stack and the base viewer, this window included.
  connect(end_, &QPushButton::clicked, this, [this] { viewers_.CloseLinkedViewers(); });
}

// ---------------------------------------------------------------- ExplanationViewers

const QString ExplanationViewers::kLimitMessage =
    QStringLiteral("２０件表示してます。\r\n\r\nこれ以上は説明資料を表示出来ません。");

ExplanationViewers::ExplanationViewers(ExplainServices& services) : s_(services) {}

ExplanationViewers::~ExplanationViewers() {
  // Windows already deleted leave null pointers, for which delete does nothing.
  for (auto& w : LinkedViewers) delete w.data();
  delete base_.data();
  delete main_.data();
}

LinkViewer* ExplanationViewers::topViewer() const {
  // Returns the newest slot whose window still exists. Closed windows leave null slots, and with
  // none left the base viewer, itself possibly null, is returned.
  for (int i = LinkedViewers.size() - 1; i >= 0; --i)
    if (LinkedViewers[i]) return LinkedViewers[i];
  return base_;
}

// Places a viewer in twips; a negative left counts from the screen's right
// edge, and the height is the screen's less the given amount.
void ExplanationViewers::place(ViewerWindow* w, int leftTwips, int topTwips, int widthTwips,
                               int heightFromScreenTwips) {
  // A left of -9100 becomes the screen width in twips less 9100, so the frame starts 9100 twips
  // from the right edge. The height is the screen height less the given twips in pixels.
  const QRect screen = screenTwips();
  w->placeFrame(QRect(ui::px(leftTwips < 0 ? screen.width() * kTwipsPerPixel + leftTwips : leftTwips), ui::px(topTwips),
                      ui::px(widthTwips), screen.height() - ui::px(heightFromScreenTwips)));
}

void ExplanationViewers::ShowExplanation() {
  // Asking again for the document last shown needs a Yes to the prompt; any other answer leaves
  // everything as it is.
  if (RequestedDocument == LastShownDocument &&
      s_.messages.show(QStringLiteral("今、この前に表示した説明と同じものです。再度表示しますか？"),
                       MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  const QString path =
      s_.index.LocateDocument(RequestedDocument, s_.storage.ProgramFolder, s_.storage.ContentRoot, s_.messages);
  if (path.isEmpty()) return;
  if (!main_) {
    main_ = new ExplanationViewer(*this, s_);
    s_.registerWindow(main_);
  }
  // A minimized main viewer is restored, and events are processed, before it is placed.
  if (main_->windowState() & Qt::WindowMinimized) {
    main_->setWindowState(main_->windowState() & ~Qt::WindowMinimized);
    s_.hooks.processEvents();
  }
  s_.hooks.setBusy(true);
  place(main_, -9100, 200, 9000, 600);
  main_->show();
  main_->raise();
  main_->activateWindow();
  main_->view()->setFocus();
  // The file is loaded and recorded as last shown only when the view is visible after show.
  if (main_->view()->isVisible()) {
    main_->view()->loadFile(path);
    LastShownDocument = RequestedDocument;
  }
  s_.hooks.setBusy(false);
}

void ExplanationViewers::CloseLinkedViewers() {
  // Each stacked window is closed and its slot nulled, but the list keeps its length and
  // LinkedViewerCount is left unchanged; followFromMain resets both.
  if (LinkedViewerCount > 0) {
    for (auto& w : LinkedViewers) {
      if (w) w->close();
      w = nullptr;
    }
  }
  if (base_) base_->close();
}

void ExplanationViewers::pointerMoved(RichTextView* view, QPoint pos, bool inMain) {
  // loadInto sets LoadingDocument, so moves during a load are ignored.
  if (LoadingDocument) return;
  if (inMain && main_) {
    const QRect screen = screenTwips();
    // The main viewer's frame is pulled left when its right edge passes the screen's.
    const int frameWidth = main_->frameGeometry().width();
    if (main_->x() + frameWidth > screen.width()) main_->move(screen.width() - frameWidth, main_->y());
    // The swatch as the display draws it: the link colour of this screen.
    const int sampled = pixelColour(main_->swatchImage(), QPoint(roundEvenPixel(250), roundEvenPixel(170)));
    // A negative sample falls back to kLinkColour; link viewers use whatever the main viewer last
    // sampled.
    LinkColour = sampled < 0 ? kLinkColour : sampled;
  }
  // hand starts as Qt's pointing hand and is passed to loadCursorFile along with the cursor file
  // in the program folder and the view's pixel ratio.
  QCursor hand(Qt::PointingHandCursor);
  const bool link = linkUnderPointer(view->shownImage(), pos, LinkColour);
  if (link) {
    ui::loadCursorFile(s_.storage.ProgramFolder + QStringLiteral("/H_point.cur"), &hand, view->devicePixelRatioF());
    view->viewport()->setCursor(hand);
  } else {
    view->viewport()->setCursor(Qt::ArrowCursor);
  }
}

void ExplanationViewers::buttonReleased(RichTextView* view, bool inMain) {
  DocumentColours colours(view->document());
  const QTextCursor c = view->textCursor();
  // The click counts only if the selected range, or the caret position when nothing is selected,
  // has the document colour kLinkColour. It is compared with the constant, not with the sampled
  // LinkColour.
  if (colours.selectionColour(c.selectionStart(), c.selectionEnd()) != kLinkColour) return;
  // The word is looked up from the selection's start, or from the caret when nothing is selected.
  const std::optional<QString> word = linkWordAt(colours, c.hasSelection() ? c.selectionStart() : c.position(), inMain);
  if (!word) return;
  QTextCursor caret = view->textCursor();
  caret.clearSelection();
  view->setTextCursor(caret);
  RequestedDocument = *word + QStringLiteral(".rtf");
  const QString path =
      s_.index.LocateDocument(RequestedDocument, s_.storage.ProgramFolder, s_.storage.ContentRoot, s_.messages);
  if (path.isEmpty()) return;
  // A click in the main viewer replaces the whole stack; a click in a link viewer stacks another
  // window.
  if (inMain)
    followFromMain(path);
  else
    followFromLinked(path);
}

void ExplanationViewers::loadInto(RichTextView* view, const QString& path) {
  LoadingDocument = true;
  view->loadFile(path);
  LoadingDocument = false;
}

void ExplanationViewers::followFromMain(const QString& path) {
  // Every open link viewer and the old base are closed, the slot list is emptied and both counters
  // are zeroed before the new base opens.
  CloseLinkedViewers();
  LinkedViewerCount = 0;
  LinkedViewers.clear();
  s_.hooks.setBusy(true);
  LinkChainCount = 0;
  base_ = new LinkViewer(*this, s_);
  s_.registerWindow(base_);
  place(base_, 50, 400, 9000, 1000);
  base_->view()->viewport()->update();
  base_->show();
  base_->raise();
  if (base_->isVisible()) base_->view()->setFocus();
  loadInto(base_->view(), path);
  s_.hooks.setBusy(false);
}

void ExplanationViewers::followFromLinked(const QString& path) {
  // LinkChainCount counts windows stacked since the last follow from the main viewer, and closing
  // one does not lower it. After twenty, a further link shows the limit message and opens nothing.
  if (LinkChainCount >= 20) {
    s_.messages.show(kLimitMessage);
    return;
  }
  s_.hooks.setBusy(true);
  LinkChainCount += 1;
  while (LinkedViewers.size() <= LinkedViewerCount) LinkedViewers.append(nullptr);
  auto* w = new LinkViewer(*this, s_);
  s_.registerWindow(w);
  LinkedViewers[LinkedViewerCount] = w;
  place(w, 50, 400, 9000, 1000);
  w->show();
  w->raise();
  w->view()->viewport()->update();
  if (w->isVisible()) w->view()->setFocus();
  loadInto(w->view(), path);
  // The count rises only after the load, so the next window takes the following slot.
  LinkedViewerCount += 1;
  s_.hooks.setBusy(false);
}

void ExplanationViewers::printDocument(RichTextView* view) {
  // Metafile pictures are drawn again at the printer's resolution for the job.
  const double density = std::clamp(s_.printer.printer().resolution() / 96.0, 1.0, 8.0);
  const auto shown = view->redrawPictures(density);
  s_.printer.printDocument(view, QStringLiteral("説明"));
  // The pictures shown before printing are put back in the view.
  view->restorePictures(shown);
}
