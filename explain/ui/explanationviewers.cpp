/*
 * Manages the explanation windows: one main viewer, a base link viewer opened from it, and a chain
 * of linked viewers opened from link viewers. Releasing the button on a link-coloured word turns
 * it into RequestedDocument, which is located through the index. It then opens in a fresh base
 * viewer when clicked in the main viewer, or in a new linked viewer when clicked in a link viewer.
 * Pointer moves sample the display's link colour from the main viewer's swatch and show the hand
 * cursor over link pixels.
 */
#include "explain/ui/explanationviewers.h"

#include <QPrinter>
#include <algorithm>

#include "explain/linkword.h"
#include "explain/messages.h"
#include "explain/ui/explainwidgets.h"
#include "platform/ui/cursorfile.h"
#include "platform/ui/printer.h"
#include "platform/ui/widgets.h"

ExplanationViewers::ExplanationViewers(ExplainServices& services) : s_(services) {}

ExplanationViewers::~ExplanationViewers() {
  for (auto& w : LinkedViewers) delete w.data();
  delete base_.data();
  delete main_.data();
}

LinkViewer* ExplanationViewers::topViewer() const {
  for (int i = LinkedViewers.size() - 1; i >= 0; --i)
    if (LinkedViewers[i]) return LinkedViewers[i];
  return base_;
}

// Places a viewer in twips; a negative left counts from the screen's right
// edge, and the height is the screen's less the given amount.
void ExplanationViewers::place(ViewerWindow* w, int leftTwips, int topTwips, int widthTwips,
                               int heightFromScreenTwips) {
  const QRect screen = ui::screenRect();
  // A left of -9100 places the frame 9100 twips short of the screen's right edge; the height
  // leaves the given number of twips of the screen unused.
  w->placeFrame(QRect(ui::px(leftTwips < 0 ? pixelsToTwips(screen.width()) + leftTwips : leftTwips), ui::px(topTwips),
                      ui::px(widthTwips), screen.height() - ui::px(heightFromScreenTwips)));
}

void ExplanationViewers::ShowExplanation() {
  // Asking again for the document shown last needs a Yes before it reloads.
  if (RequestedDocument == LastShownDocument &&
      s_.messages.show(explainmessages::kShowAgain, MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  const QString path =
      s_.index.LocateDocument(RequestedDocument, s_.storage.programFolder(), s_.storage.contentRoot(), s_.messages);
  if (path.isEmpty()) return;
  showInMain(path, RequestedDocument);
}

void ExplanationViewers::ShowDocumentFile(const QString& path) { showInMain(path, path); }

void ExplanationViewers::showInMain(const QString& path, const QString& shownAs) {
  if (!main_) {
    main_ = new ExplanationViewer(*this, s_);
    s_.registerWindow(main_);
  }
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
  // LastShownDocument changes only when the view is visible and the file was handed to it.
  if (main_->view()->isVisible()) {
    main_->view()->loadFile(path);
    LastShownDocument = shownAs;
  }
  s_.hooks.setBusy(false);
}

void ExplanationViewers::CloseLinkedViewers() {
  // Entries are nulled but the list keeps its length; LinkedViewerCount itself is not changed
  // here.
  if (LinkedViewerCount > 0) {
    for (auto& w : LinkedViewers) {
      if (w) w->close();
      w = nullptr;
    }
  }
  if (base_) base_->close();
}

void ExplanationViewers::pointerMoved(RichTextView* view, QPoint pos, bool inMain) {
  if (LoadingDocument) return;
  if (inMain && main_) {
    const QRect screen = ui::screenRect();
    const int frameWidth = main_->frameGeometry().width();
    // The main viewer is pulled back so that its frame ends at the screen's right edge.
    if (main_->x() + frameWidth > screen.width()) main_->move(screen.width() - frameWidth, main_->y());
    // The swatch as the display draws it: the link colour of this screen.
    const int sampled = pixelColour(main_->swatchImage(), QPoint(roundEvenPixel(250), roundEvenPixel(170)));
    // A sample outside the swatch image gives -1, and the fixed link colour is used instead.
    LinkColour = sampled < 0 ? kLinkColour : sampled;
  }
  QCursor hand(Qt::PointingHandCursor);
  const bool link = linkUnderPointer(view->shownImage(), pos, LinkColour);
  if (link) {
    ui::loadCursorFile(s_.storage.programFolder() + QStringLiteral("/H_point.cur"), &hand, view->devicePixelRatioF());
    view->viewport()->setCursor(hand);
  } else {
    view->viewport()->setCursor(Qt::ArrowCursor);
  }
}

void ExplanationViewers::buttonReleased(RichTextView* view, bool inMain) {
  DocumentColours colours(view->document());
  const QTextCursor c = view->textCursor();
  // The selection, or the character before the caret when nothing is selected, must be entirely in
  // the link colour.
  if (colours.selectionColour(c.selectionStart(), c.selectionEnd()) != kLinkColour) return;
  const std::optional<QString> word = linkWordAt(colours, c.hasSelection() ? c.selectionStart() : c.position(), inMain);
  if (!word) return;
  QTextCursor caret = view->textCursor();
  caret.clearSelection();
  view->setTextCursor(caret);
  RequestedDocument = *word + QStringLiteral(".rtf");
  const QString path =
      s_.index.LocateDocument(RequestedDocument, s_.storage.programFolder(), s_.storage.contentRoot(), s_.messages);
  if (path.isEmpty()) return;
  if (inMain)
    followFromMain(path);
  else
    followFromLinked(path);
}

void ExplanationViewers::loadInto(RichTextView* view, const QString& path) {
  // pointerMoved ignores the pointer while this flag is set.
  LoadingDocument = true;
  view->loadFile(path);
  LoadingDocument = false;
}

void ExplanationViewers::followFromMain(const QString& path) {
  // Following a link from the main viewer always starts a new chain: the old windows close, the
  // counts reset, and a new base viewer takes the document.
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
  base_->activateWindow();
  if (base_->isVisible()) base_->view()->setFocus();
  loadInto(base_->view(), path);
  s_.hooks.setBusy(false);
}

void ExplanationViewers::followFromLinked(const QString& path) {
  // LinkChainCount counts the linked viewers opened since the last follow from the main viewer, so
  // the 21st request shows the limit message instead.
  if (LinkChainCount >= 20) {
    s_.messages.show(explainmessages::kLinkLimit);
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
  w->activateWindow();
  w->view()->viewport()->update();
  if (w->isVisible()) w->view()->setFocus();
  loadInto(w->view(), path);
  LinkedViewerCount += 1;
  s_.hooks.setBusy(false);
}

void ExplanationViewers::printDocument(RichTextView* view) {
  // Metafile pictures are drawn again at the printer's resolution for the job.
  const double density = std::clamp(s_.printer.printer().resolution() / 96.0, 1.0, 8.0);
  const auto shown = view->redrawPictures(density);
  s_.printer.printDocument(view, QStringLiteral("説明"));
  view->restorePictures(shown);
}

void ExplanationViewers::activateBelow(LinkViewer* closing) {
  QWidget* below = nullptr;
  // The focus goes to the newest visible linked viewer other than the closing one, else to the
  // base viewer, else to the main viewer.
  for (int i = LinkedViewers.size() - 1; i >= 0 && !below; --i)
    if (LinkedViewers[i] && LinkedViewers[i] != closing && LinkedViewers[i]->isVisible()) below = LinkedViewers[i];
  if (!below && base_ && base_ != closing && base_->isVisible()) below = base_;
  if (!below && main_ && main_->isVisible()) below = main_;
  if (below) below->activateWindow();
}
