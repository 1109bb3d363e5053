#pragma once

// Puts the answer fields' accessible interface in front of Qt's: a field of
// the problem page is editable text named by its question and label, whose
// value is the answer as it is read aloud and whose description says
// "正解" while its mark is shown.  Safe to call more than once.
void installAnswerFieldAccessibility();
