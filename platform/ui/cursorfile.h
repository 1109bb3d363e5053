#pragma once
#include <QString>

class QCursor;

namespace ui {
// Loads a ".cur" pointer file with its hot spot; false when it cannot be read.
// On a screen of density 2 or more the same pointer drawn at twice the size
// ("name@2x.cur" beside it) is taken when there is one.
bool loadCursorFile(const QString& path, QCursor* cursor, qreal devicePixelRatio = 1.0);
}  // namespace ui
