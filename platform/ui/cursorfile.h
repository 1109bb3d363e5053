#pragma once
#include <QString>

class QCursor;

namespace ui {
// Loads a ".cur" pointer file with its hot spot; false when it cannot be read.
bool loadCursorFile(const QString& path, QCursor* cursor);
}  // namespace ui
