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

// The two sizes most of the windows' text comes in: their own small text
// (menus, labels without a size of their own) and the large bold text of
// buttons, text boxes and lists.
constexpr double kSmallPt = 9;
constexpr double kLargePt = 14.25;
inline QFont windowFont() { return font(kPMincho, kSmallPt); }
inline QFont largeFont(const QString& family = kPMincho) { return font(family, kLargePt, true); }

}  // namespace ui
