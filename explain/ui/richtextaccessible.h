#pragma once

// Puts the document view's accessible interface in front of Qt's: the view
// is read-only text as before, and each link word of the shown document is
// a child of its own, a link named by the word, which a screen reader's
// "press" follows as Enter on the word does.  Safe to call more than once.
void installRichTextAccessibility();
