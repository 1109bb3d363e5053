#pragma once

// Puts the answer fields' accessible interface in front of Qt's: a field of
// the problem page is editable text named by its question and label, whose
// value is the answer as it is read aloud and whose description says
// "正解" while its mark is shown.  Safe to call more than once.
// Any other answer field (the practice window's) is editable text too, named
// and described by its widget's accessible name and description, its value
// the widget's property kSpokenAnswer, which its window keeps up to date.
void installAnswerFieldAccessibility();
inline constexpr char kSpokenAnswer[] = "spokenAnswer";
