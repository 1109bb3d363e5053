#pragma once
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/drawsurface.h"

class QuickPut;

// An answer field: a white box with a single-line border whose drawing is
// kept in an image and repainted from it, so what was drawn survives being
// covered.  Drawing calls take field units, mapped to pixels by the user
// scale (left 0, top scaleTop, scaleWidth × scaleHeight units).  The calls
// since the last clear are kept as well: the image is drawn from them at
// the screen's density, and a print draws them again on the printer.
class FieldSurface : public QWidget, public DrawSurface {
  Q_OBJECT
 public:
  explicit FieldSurface(QWidget* parent = nullptr);

  void setUserScale(double left, double top, double width, double height);
  void setBorder(bool on);
  bool hasBorder() const { return border_; }
  // Off while a print shows the drawing in the overlay above the field: the
  // field is then a white box, so the print holds no picture of the screen.
  void setDrawingShown(bool on);
  bool drawingShown() const { return drawingShown_; }

  void clear() override;
  void setFont(const QString& family, bool bold, double pointSize) override;
  void setColor(quint32 rgb) override;
  void printText(int x, int y, const QString& text) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawLineColored(int x1, int y1, int x2, int y2, quint32 rgb) override;
  // With a quick put, the redraw goes on the screen as soon as it is done
  // (see paintPending); the ordinary repaint is asked for after it.
  void drawingStarts() override { redrawing_ = true; }
  void drawingDone() override;

  // What has been drawn, at the screen's density (used by printing).
  const QImage& image() {
    flush();
    return image_;
  }
  QPointF toPixels(double x, double y) const;
  // Draws what has been drawn since the last clear, with the calls that
  // drew the image, on a painter in this field's logical pixels (a print's
  // recording): text stays text and lines stay lines at any scale.  Clipped
  // to the inside of the border, as the screen shows it.
  void paintDrawing(QPainter& p) const;
  // Shows what was drawn since the last paint at once, not on the event
  // loop's next pass: a key's redraw reaches the screen sooner.  With a
  // quick put the inside of the field goes straight into the window and the
  // ordinary repaint follows on the event loop; without one (or when it
  // cannot be used) the field repaints at once.
  void paintPending();
  // The display's quick put (none: fields repaint); it outlives the field.
  void setQuickPut(QuickPut* put) { quickPut_ = put; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  // One drawing call, in logical pixels: a text with its top-left corner at
  // `from`, or a line from `from` to `to` when `text` is empty.
  struct Stroke {
    QPointF from, to;
    QColor colour;
    QFont font;
    QStaticText text;
  };
  // fontReady: the painter already holds the stroke's font.
  static void paintStroke(QPainter& p, const Stroke& s, bool fontReady);
  // Where a stroke may leave pixels, in logical pixels.
  static QRectF inkOf(const Stroke& s);
  // Takes a line away with what it covered restored (a white line).
  void erase(const Stroke& line);
  void keep(Stroke s);
  void ensureImage();
  // One painter serves a run of drawing calls; it ends before the image is
  // shown, read or replaced.
  QPainter& painter();
  void flush();
  void changed();  // asks for a repaint unless one is already asked for
  void requestRepaint();
  // Puts what was drawn since it was last shown straight into the window;
  // false when there is no quick put or it cannot be used now.
  bool showNow();
  // shown_ takes the image's pixels in `part`: they are on the screen now.
  void noteShown(const QRect& part);
  // Notes that the painter drew within r (logical pixels).
  void inked(const QRectF& r);
  // Makes r (logical pixels) of the image white.
  void whiten(const QRectF& r);
  // The image's pixels that a rectangle in logical pixels covers.
  QRect deviceRect(const QRectF& logical) const;
  // Loads the fonts and the digits' glyphs the field draws with, so that the
  // first key typed does not wait for the font files.
  void prepareFonts();
  QImage image_;
  // The image as the screen shows it since the last paint or quick put
  // (null when unknown): a quick put sends only the pixels that differ.
  QImage shown_;
  // In logical pixels: where the image is not white (drawn on since it was
  // last cleared), and where it may differ from shown_.
  QRectF inked_, touched_;
  std::unique_ptr<QPainter> painter_;
  std::vector<Stroke> strokes_;  // since the last clear, in drawing order
  double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
  QFont font_;
  QString fontFamily_;                    // the family font_ was asked for
  QString fontKey_;                       // names font_ in prepared_
  QHash<QString, QStaticText> prepared_;  // font key + text: shaped text
  QString key_;                           // the look-up key, reused
  bool painterFontSet_ = false;           // the painter holds font_
  bool repaintRequested_ = false;         // update() called, no paint since
  bool showPending_ = false;              // drawn since last shown on the screen
  bool redrawing_ = false;                // between drawingStarts and drawingDone
  bool updateOwed_ = false;               // a repaint to ask for when the redraw is done
  QuickPut* quickPut_ = nullptr;
  bool fontsPrepared_ = false;
  QColor colour_ = Qt::black;
  bool border_ = true;
  bool drawingShown_ = true;
};
