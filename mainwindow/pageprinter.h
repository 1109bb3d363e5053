#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QTextEdit;
class QWidget;
class Program;
class Form5;

// The printer every print of the program goes to.  With no printer on
// the machine each print becomes a PDF in the documents folder, named for
// what and when, and a message says where it is.
class PagePrinter {
 public:
  static PagePrinter& instance();
  QPrinter& printer();
  // True when a real printer receives the prints.
  bool hasPrinter() const;

  // The set-up dialog: printer or a named PDF file, paper, orientation,
  // copies, duplex.  Its choices hold for every later print of the run.
  void setUpPrinter(QWidget* parent, Program& program);
  // Back to the choices of a new run (no set-up made).
  void forgetSetUp();
  // The problem page as it looks, answers in thin frames and marks included.
  void printPage(Program& program, Form5* page);
  // The selection, or the whole document; 0 or the failure's error number.
  int printDocument(Program& program, QTextEdit* view, const QString& what);
  // Lines of text, one a line, in the printer's font.
  int printLines(Program& program, const QStringList& lines, const QString& what);

  // Where the last print went when it became a PDF ("" for a printer).
  QString lastPdf() const { return lastPdf_; }
  // Tests send every print here as a PDF, whatever printers the machine
  // has (a test run must never print on paper).
  void setPdfFolder(const QString& folder) { pdfFolder_ = folder; }

  static constexpr int kPrinterFault = 482;  // passed over silently, as printers' general faults are
  static constexpr int kCannotStart = 484;

 private:
  PagePrinter();
  bool startJob(Program& program, const QString& what);
  void finishJob(Program& program, bool ok);
  // How many times a print made with a painter plays its pages.
  int copiesToPlay() const;
  std::unique_ptr<QPrinter> printer_;
  bool chosen_ = false;
  QString chosenFile_;  // the PDF file the set-up named, "" for none
  bool toChosenFile_ = false;
  QString lastPdf_;
  QString pdfFolder_;
};
