#pragma once
#include <QByteArray>
#include <QString>

#include "problems/practice.h"

// A variant's worked solution as a document the explanation viewer opens
// and prints: its title, the question with its numbers, its figure (a
// metafile drawn from the same drawing as the window's), and the steps,
// fractions stacked as equation fields and link words in the link colour.
namespace practice {

// The document, RTF in code page 932.
QByteArray solutionRtf(const Variant& v);

// A paragraph of the solution as it reads on one line: "{３|２}" as "3/2",
// "[[傾き]]" as "傾き" (for a screen reader and for plain text).
QString solutionLine(const QString& paragraph);

}  // namespace practice
