#pragma once
#include <QIcon>

namespace ui {
// The program's icon: a small graph of a straight line.
QIcon programIcon();
}  // namespace ui
