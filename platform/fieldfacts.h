#pragma once
#include <QString>

// What an answer field is, named once for the editor that lays it out and
// the widgets that show it.
namespace fieldfacts {
// The caret is shown and hidden in turn, each for this long.
constexpr int kCaretBlinkMs = 500;
// An answer field is this high in twips; its user scale is drawn for it.
constexpr int kHeightTwips = 855;
// The field's font: a character, × and ÷, an exponent (points, bold).
inline const QString kFontFamily = QStringLiteral("ＭＳ 明朝");
constexpr int kFontPoints = 16;
constexpr int kSignFontPoints = 14;
constexpr int kExponentFontPoints = 10;
}  // namespace fieldfacts
