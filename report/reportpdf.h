#pragma once
#include <QByteArray>

#include "report/classreport.h"

namespace report {

// The class report as a PDF (A4 landscape, the IPA Gothic font embedded,
// text kept as text): the title and date, one table row per student with
// ○ for a solved field and the number of answers written, the totals of
// each field, the files that could not be read, page numbers.  Black on
// white only, so that it prints the same on any printer.  Needs a
// QGuiApplication (the offscreen platform is enough).
QByteArray pdf(const ClassReport& r);

}  // namespace report
