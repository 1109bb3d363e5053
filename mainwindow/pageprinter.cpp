/*
 * Keeps one high-resolution QPrinter for the whole run, made on the first call to instance() and
 * handed out by reference.
 */
#include "pageprinter.h"

#include <QPrinter>

#include "form5.h"
#include "program.h"

PagePrinter& PagePrinter::instance() {
  static PagePrinter p;
  return p;
}

PagePrinter::PagePrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QPrinter& PagePrinter::printer() { return *printer_; }

void PagePrinter::setUpPrinter(QWidget*, Program&) {}

void PagePrinter::printPage(Program&, Form5*) {}
