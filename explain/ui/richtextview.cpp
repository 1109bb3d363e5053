#include "explain/ui/richtextview.h"

#include <QFile>
#include <QMouseEvent>

#include "platform/rtf/rtfreader.h"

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
