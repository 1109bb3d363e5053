#pragma once
#include <QIcon>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace ui {
// A picture file as an icon of its own size, with "name@2x.ext" beside it,
// when there is one, for screens of double density.  Null when the file
// cannot be read.
QIcon pictureIcon(const QString& path);
// The file drawn at twice the size, beside the one given.
QString doubleDensityFile(const QString& path);

// An icon drawn by `draw` on a canvas of `size` logical pixels, at the
// density of whatever shows it, so it is sharp at any scale.
QIcon drawnIcon(QSize size, std::function<void(QPainter&)> draw);
}  // namespace ui
