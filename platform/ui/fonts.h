#pragma once
#include <QFont>
#include <QString>

#include "platform/fieldfacts.h"

namespace ui {

// The fonts the windows ask for by their Windows names; Japanese text is
// drawn with the IPA fonts that stand in for them.
inline const QString kMincho = fieldfacts::kFontFamily;  // the answer fields' font
inline const QString kPMincho = QStringLiteral("ＭＳ Ｐ明朝");
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Registers the substitutions; call once after the application exists.
void installFontSubstitutions();
QFont font(const QString& family, double pointSize, bool bold = false);

}  // namespace ui
