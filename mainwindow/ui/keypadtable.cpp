/*
 * Describes the main window's whole keypad as one compile-time table, one row per key, in the
 * order the buttons are made and met by a screen reader. Each row names its strip, its place and
 * size on that strip's panel in twips, its caption's size, and what it does.
 * MainWindow::buildKeypad walks the rows, makes one button per row on the matching strip's panel,
 * and connects each button to keyPressed with its role and character. Keys in the same row share a
 * y; on the symbols strip the rows sit at y 60 and y 480. The arrow keys and "書き込み" are 795 tall,
 * so they end at 855, level with the second row's keys (480 + 375). Character keys use their
 * character as the caption, except the comma key, which has an empty caption and types
 * kCommaCharacter.
 */
#include "mainwindow/ui/keypadtable.h"

#include <array>

#include "platform/ui/fonts.h"

namespace {
using enum KeyRole;
using enum KeyStrip;
using ui::kLargePt;

// name, role, caption, character, strip, x, y, w, h, size, bold, tip, spoken
constexpr std::array kKeys = {
    KeyRow{"Command64", Page, "Ｐ１", "", Main, 60, 60, 1095, 435, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command1", OtherPage, "", "", Main, 1200, 60, 1095, 420, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command2", OtherPage, "", "", Main, 2340, 60, 1095, 420, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command3", OtherPage, "", "", Main, 3480, 60, 1095, 420, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command4", OtherPage, "", "", Main, 4620, 60, 1095, 420, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command65", OtherPage, "", "", Main, 5760, 60, 1095, 435, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command5", History, "経過", "", Main, 6900, 60, 1215, 420, kLargePt, true,
           "今までの解答の経過を表示します。", nullptr},
    KeyRow{"Command6", Quit, "終了", "", Main, 8160, 60, 1215, 420, kLargePt, true, nullptr, nullptr},

    KeyRow{"Command7", Character, "a", "a", Letters, 60, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command8", Character, "b", "b", Letters, 420, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command9", Character, "c", "c", Letters, 780, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command10", Character, "d", "d", Letters, 1140, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command11", Character, "e", "e", Letters, 1500, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command12", Character, "f", "f", Letters, 1860, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command13", Character, "g", "g", Letters, 2220, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command14", Character, "m", "m", Letters, 2580, 60, 315, 375, 12, true, nullptr, nullptr},
    KeyRow{"Command15", Character, "n", "n", Letters, 2940, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command58", Character, "p", "p", Letters, 3300, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command59", Character, "q", "q", Letters, 3660, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command16", Character, "x", "x", Letters, 4020, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command17", Character, "y", "y", Letters, 4380, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command18", Character, "z", "z", Letters, 4740, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command60", Blank, "", "", Letters, 5100, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command25", Character, "0", "0", Letters, 5460, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command26", Character, "1", "1", Letters, 5820, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command27", Character, "2", "2", Letters, 6180, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command28", Character, "3", "3", Letters, 6540, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command29", Character, "4", "4", Letters, 6900, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command30", Character, "5", "5", Letters, 7260, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command31", Character, "6", "6", Letters, 7620, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command32", Character, "7", "7", Letters, 7980, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command33", Character, "8", "8", Letters, 8340, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command34", Character, "9", "9", Letters, 8700, 60, 315, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command35", Character, ".", ".", Letters, 9060, 60, 315, 375, 15.75, true, nullptr, nullptr},

    KeyRow{"Command37", Character, "{", "{", Symbols, 60, 60, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command38", Character, "}", "}", Symbols, 480, 60, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command50", Character, "≦", "≦", Symbols, 900, 60, 375, 375, 12, true, nullptr, nullptr},
    KeyRow{"Command49", Character, "≧", "≧", Symbols, 1320, 60, 375, 375, 12, true, nullptr, nullptr},
    KeyRow{"Command52", Character, ":", ":", Symbols, 1740, 60, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command57", Character, "∠", "∠", Symbols, 2160, 60, 375, 375, 9, true, nullptr, nullptr},
    KeyRow{"Command44", Character, "±", "±", Symbols, 2580, 60, 375, 375, 9.75, false, nullptr, nullptr},
    KeyRow{"Command51", Character, "π", "π", Symbols, 3000, 60, 375, 375, 9.75, false, nullptr, nullptr},
    KeyRow{"Command61", Character, "", "|", Symbols, 3420, 60, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command62", Blank, "", "", Symbols, 3840, 60, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command19", Character, "(", "(", Symbols, 60, 480, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command20", Character, ")", ")", Symbols, 480, 480, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command47", Character, "<", "<", Symbols, 900, 480, 375, 375, 12, true, nullptr, nullptr},
    KeyRow{"Command48", Character, ">", ">", Symbols, 1320, 480, 375, 375, 12, true, nullptr, nullptr},
    KeyRow{"Command36", Character, "=", "=", Symbols, 1740, 480, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command21", Character, "+", "+", Symbols, 2160, 480, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command22", Character, "-", "-", Symbols, 2580, 480, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command23", Character, "×", "×", Symbols, 3000, 480, 375, 375, 9.75, false, nullptr, nullptr},
    KeyRow{"Command24", Character, "÷", "÷", Symbols, 3420, 480, 375, 375, 9.75, false, nullptr, nullptr},
    KeyRow{"Command63", Blank, "", "", Symbols, 3840, 480, 375, 375, kLargePt, true, nullptr, nullptr},
    KeyRow{"Command54", Left, "←", "", Symbols, 4260, 60, 495, 795, 12, true, nullptr, "左へ移動"},
    KeyRow{"Command53", Up, "↑", "", Symbols, 4800, 60, 435, 375, 9.75, true, nullptr, "上へ移動"},
    KeyRow{"Command56", Down, "↓", "", Symbols, 4800, 480, 435, 375, 9.75, true, nullptr, "下へ移動"},
    KeyRow{"Command55", Right, "→", "", Symbols, 5280, 60, 495, 795, 12, true, nullptr, "右へ移動"},
    KeyRow{"Command39", Normal, "普通", "", Symbols, 5820, 60, 735, 375, 11.25, true,
           "普通 （分数でない） 位置の　数値・文字　入力を行います。", nullptr},
    KeyRow{"Command40", Denominator, "分母", "", Symbols, 5820, 480, 735, 375, 11.25, true,
           "分数の分母位置の　数値・文字　入力を行います。", nullptr},
    KeyRow{"Command42", Exponent, "", "", Symbols, 6600, 60, 735, 375, 11.25, true, "各文字の、指数の入力を行います。",
           "指数"},
    KeyRow{"Command41", Numerator, "分子", "", Symbols, 6600, 480, 735, 375, 11.25, true,
           "分数の分子位置の　数値・文字　入力を行います。", nullptr},
    KeyRow{"Command46", ClearAll, "全消し", "", Symbols, 7380, 60, 1155, 375, 12, true,
           "今書き込み中の文字を全て消します。", nullptr},
    KeyRow{"Command45", DeleteChar, "１字消し", "", Symbols, 7380, 480, 1155, 375, 12, true,
           "一文字消して、一文字戻ります。", nullptr},
    KeyRow{"Command43", Commit, "書き込み", "", Symbols, 8580, 60, 795, 795, 12, true,
           "解答を、データとして、l書き込み保存します。　エンターキー（リタンキー）と同じです。", nullptr},
};
}  // namespace

// The span views the static constexpr array, so it stays valid for the whole run, and its length
// and order are fixed when the program is compiled.
std::span<const KeyRow> keypadKeys() { return kKeys; }
