#pragma once
// The application a benchmark's windows need: offscreen, the program's
// style and fonts.
#include <QApplication>

#include "platform/ui/fonts.h"

inline void setUpBenchApplication() {
  QApplication::setStyle(QStringLiteral("Fusion"));
  ui::installFontSubstitutions();
}
