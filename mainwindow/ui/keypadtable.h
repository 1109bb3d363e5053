#pragma once
#include <span>

// What a key of the main window's keypad does.
enum class KeyRole {
  Page,       // "Ｐ１": opens the problem page (lit while it is open)
  OtherPage,  // a page button of a page this program has not: no caption, no action
  Blank,      // a spare key: no caption, no action
  History,    // "経過": the earlier answers of the field
  Quit,       // "終了"
  Character,  // types its character into the answer
  Left,       // moves the caret
  Up,
  Down,
  Right,
  Normal,  // the input positions: "普通", "分母", "分子"
  Denominator,
  Numerator,
  Exponent,    // exponents on and off (a picture, no caption)
  ClearAll,    // "全消し"
  DeleteChar,  // "１字消し"
  Commit,      // "書き込み"
};

// The three strips the keys stand on, top to bottom.
enum class KeyStrip { Main, Letters, Symbols };

// One key: its object name, what it does, its caption (a character key's
// is its character, the comma's a picture), the character it types, and
// its place on its strip's panel in twips, with its caption's size.
struct KeyRow {
  const char* name;
  KeyRole role;
  const char* caption;
  const char* character;
  KeyStrip strip;
  int x, y, w, h;
  double pointSize;
  bool bold;
  const char* tip;     // the tooltip, or none
  const char* spoken;  // what a screen reader calls it where its caption does not say
};

// Every key of the keypad, in the order they are made (and a screen
// reader meets them).
std::span<const KeyRow> keypadKeys();

// The character the comma key types; it shows a picture of a comma.
constexpr const char* kCommaCharacter = "|";
