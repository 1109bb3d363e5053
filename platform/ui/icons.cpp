/*
 * Turns picture files and drawing functions into icons that stay sharp on dense screens.
 * pictureIcon loads a file and adds its "@2x" companion, marked as double density, only when that
 * companion is exactly twice the size. drawnIcon wraps a drawing function in an engine that scales
 * the painter so the function always draws on its own canvas size. The engine keeps each pixmap it
 * renders, keyed by device size, scale, mode and state, and lets the style make the disabled look.
 */
#include "platform/ui/icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace ui {
QString doubleDensityFile(const QString& path) {
  const int dot = path.lastIndexOf(u'.');
  const int slash = path.lastIndexOf(u'/');
  if (dot <= slash) return path + QStringLiteral("@2x");
  return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

QIcon pictureIcon(const QString& path) {
  QPixmap normal(path);
  if (normal.isNull()) return QIcon();
  QIcon icon(normal);
  QPixmap dense(doubleDensityFile(path));
  // A companion of any other size is ignored.
  if (!dense.isNull() && dense.size() == normal.size() * 2) {
    dense.setDevicePixelRatio(2.0);
    icon.addPixmap(dense);
  }
  return icon;
}

namespace {
// Paints the drawing at the size and density asked for: no picture is
// scaled up.  Each size is drawn once and kept, since the window system asks
// for the same sizes again for every window that shows the icon.
class DrawnIconEngine : public QIconEngine {
 public:
  DrawnIconEngine(QSize size, std::function<void(QPainter&)> draw) : size_(size), draw_(std::move(draw)) {}
  void paint(QPainter* p, const QRect& r, QIcon::Mode, QIcon::State) override {
    p->save();
    p->translate(r.topLeft());
    // Maps the canvas of size_ onto r: a 16×16 canvas in a 32×32 rectangle is scaled by 2.
    p->scale(double(r.width()) / size_.width(), double(r.height()) / size_.height());
    draw_(*p);
    p->restore();
  }
  QSize actualSize(const QSize& wanted, QIcon::Mode, QIcon::State) override {
    // Never larger than the canvas; smaller requests shrink it, keeping its aspect ratio.
    return size_.width() <= wanted.width() && size_.height() <= wanted.height()
               ? size_
               : size_.scaled(wanted, Qt::KeepAspectRatio);
  }
  QPixmap pixmap(const QSize& wanted, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(wanted, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize& wanted, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // wanted is in device pixels already (the logical size times scale).
    const QSize logical = actualSize(wanted / scale, mode, state);
    const QSize device = logical * scale;
    const Drawn key{device, scale, mode, state};
    for (const auto& [k, kept] : drawn_)
      if (k == key) return kept;
    QPixmap pm(device);
    pm.fill(Qt::transparent);
    {
      QPainter p(&pm);
      paint(&p, QRect(QPoint(), pm.size()), mode, state);
    }
    if (mode == QIcon::Disabled) {
      QStyleOption option;
      pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
    }
    drawn_.append({key, pm});
    return pm;
  }
  QIconEngine* clone() const override { return new DrawnIconEngine(size_, draw_); }

 private:
  struct Drawn {
    QSize device;
    qreal scale;
    QIcon::Mode mode;
    QIcon::State state;
    bool operator==(const Drawn&) const = default;
  };
  QSize size_;
  std::function<void(QPainter&)> draw_;
  QList<std::pair<Drawn, QPixmap>> drawn_;
};
}  // namespace

QIcon drawnIcon(QSize size, std::function<void(QPainter&)> draw) {
  return QIcon(new DrawnIconEngine(size, std::move(draw)));
}
}  // namespace ui
