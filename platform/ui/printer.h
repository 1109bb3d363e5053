#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/services.h"

class QPicture;
class QPrinter;
class QSize;
class QTextEdit;
class QWidget;

// The printer every print of the program goes to, one for the run, owned
// by whoever builds the program and handed to the windows that print.  With
// no printer on the machine each print becomes a PDF in the documents
// folder, named for what and when, and a message says where it is.
class Printer {
 public:
  explicit Printer(MessageService& messages);
  ~Printer();
  QPrinter& printer();
  // True when a real printer receives the prints.
  bool hasPrinter() const;

  // The set-up dialog: printer or a named PDF file, paper, orientation,
  // copies, duplex.  Its choices hold for every later print of the run.
  void setUpPrinter(QWidget* parent);
  // A recorded page (drawing calls, so text stays text) of the given size
  // in the recording's units, scaled to fit the paper; false when it failed
  // (the failure is said).
  bool printPicture(const QPicture& picture, const QSize& size, const QString& what);
  // The selection, or the whole document; 0 or the failure's error number.
  int printDocument(QTextEdit* view, const QString& what);
  // Lines of text, one a line, in the printer's font.
  int printLines(const QStringList& lines, const QString& what);

  // Where the last print went when it became a PDF ("" for a printer).
  QString lastPdf() const { return lastPdf_; }
  // Every print goes here as a PDF, whatever printers the machine has
  // (tests use it: a test run must never print on paper).
  void setPdfFolder(const QString& folder) { pdfFolder_ = folder; }

  static constexpr int kPrinterFault = 482;  // passed over silently, as printers' general faults are
  static constexpr int kCannotStart = 484;

 private:
  bool startJob(const QString& what);
  void finishJob(bool ok);
  MessageService& messages_;
  // How many times a print made with a painter plays its pages.
  int copiesToPlay();
  std::unique_ptr<QPrinter> printer_;
  bool chosen_ = false;
  QString chosenFile_;  // the PDF file the set-up named (its folder takes the prints), "" for none
  bool toChosenFile_ = false;
  QString lastPdf_;
  QString pdfFolder_;
};
