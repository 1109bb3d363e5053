#include "platform/ui/printer.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <QTextEdit>

Printer::Printer(MessageService& messages) : messages_(messages) {}

Printer::~Printer() = default;

// Made on first use: the print system's plugin (and the libraries it brings)
// loads only for a print or a set-up, not at every start.
QPrinter& Printer::printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

bool Printer::hasPrinter() const { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

namespace {
// Said when a print could not start or did not finish.
QString failedMessage() { return QStringLiteral("印刷失敗です。Err no=%1").arg(Printer::kCannotStart); }
// Where a print that became a PDF went.
QString noPrinterMessage(const QString& pdf) {
  return QStringLiteral("プリンターがないので、ＰＤＦファイルにしました。\n") + pdf;
}
QString pdfMessage(const QString& pdf) { return QStringLiteral("ＰＤＦファイルにしました。\n") + pdf; }

// Every choice of the set-up dialog, from one printer to another.
void copyChoices(const QPrinter& from, QPrinter& to) {
  to.setPrinterName(from.printerName());
  to.setOutputFileName(from.outputFileName());
  to.setOutputFormat(from.outputFormat());
  to.setPageLayout(from.pageLayout());
  to.setCopyCount(from.copyCount());
  to.setCollateCopies(from.collateCopies());
  to.setDuplex(from.duplex());
  to.setColorMode(from.colorMode());
  to.setPageOrder(from.pageOrder());
}
}  // namespace

void Printer::setUpPrinter(QWidget* parent) {
  // The dialog works on a copy: cancelling leaves every choice as it was.
  QPrinter candidate(QPrinter::HighResolution);
  if (chosen_) copyChoices(printer(), candidate);
  QPrintDialog dialog(&candidate, parent);
  dialog.setWindowTitle(QStringLiteral("プリンターの設定"));
  // A set-up, not a print: no page range; what is printed is the command's.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                    QAbstractPrintDialog::PrintCollateCopies);
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  if (dialog.exec() != QDialog::Accepted) return;
  copyChoices(candidate, printer());
  chosenFile_ = candidate.outputFormat() == QPrinter::PdfFormat ? candidate.outputFileName() : QString();
  chosen_ = true;
}

int Printer::copiesToPlay() { return printer().supportsMultipleCopies() ? 1 : std::max(1, printer().copyCount()); }

bool Printer::startJob(const QString& what) {
  lastPdf_.clear();
  // A PDF file named in the set-up gives the folder: each print becomes a
  // file of its own there, named as below, never over the named file or an
  // older print.
  toChosenFile_ = !chosenFile_.isEmpty();
  if (!toChosenFile_ && pdfFolder_.isEmpty() && printer().outputFormat() == QPrinter::NativeFormat && hasPrinter()) {
    printer().setOutputFileName(QString());
    return true;
  }
  // No printer: a PDF in the documents folder, never over an older one.
  QString folder = toChosenFile_ ? QFileInfo(chosenFile_).absolutePath() : pdfFolder_;
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QDir().mkpath(folder);
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString path = folder + QStringLiteral("/印刷_%1_%2.pdf").arg(what, stamp);
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = folder + QStringLiteral("/印刷_%1_%2_%3.pdf").arg(what, stamp).arg(n);
  printer().setOutputFormat(QPrinter::PdfFormat);
  printer().setOutputFileName(path);
  lastPdf_ = path;
  return true;
}

void Printer::finishJob(bool ok) {
  if (!lastPdf_.isEmpty()) {
    const QString pdf = lastPdf_;
    if (!toChosenFile_) printer().setOutputFormat(hasPrinter() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
    if (ok)
      messages_.show(toChosenFile_ ? pdfMessage(pdf) : noPrinterMessage(pdf));
    else
      lastPdf_.clear();
  }
}

bool Printer::printPicture(const QPicture& picture, const QSize& size, const QString& what) {
  bool ok = startJob(what);
  // The recording keeps the screen's units; fonts in it are sized for the
  // screen's resolution, so the page is played at that resolution.
  const int resolution = printer().resolution();
  printer().setResolution(picture.logicalDpiX());
  QPainter painter;
  ok = ok && painter.begin(&printer());
  if (ok) {
    const QRectF area = printer().pageLayout().paintRectPixels(printer().resolution());
    const double scale = std::min(area.width() / size.width(), area.height() / size.height());
    painter.scale(scale, scale);
    for (int copy = 0, copies = copiesToPlay(); copy < copies && ok; ++copy) {
      if (copy > 0) ok = printer().newPage();
      painter.drawPicture(0, 0, picture);
    }
    ok = painter.end() && ok;
  }
  printer().setResolution(resolution);
  finishJob(ok);
  if (!ok) messages_.show(failedMessage(), MsgButtons::Ok, MsgIcon::Warning);
  return ok;
}

int Printer::printDocument(QTextEdit* view, const QString& what) {
  const QTextCursor c = view->textCursor();
  std::unique_ptr<QTextDocument> selection;
  QTextDocument* doc = view->document();
  if (c.hasSelection()) {
    selection = std::make_unique<QTextDocument>();
    QTextCursor(selection.get()).insertFragment(c.selection());
    doc = selection.get();
  }
  // QTextDocument::print reports nothing; whether the job started is read
  // off afterwards (a trial QPainter on the printer would send a blank job).
  bool ok = startJob(what);
  if (ok) {
    doc->print(&printer());
    ok = lastPdf_.isEmpty() ? printer().printerState() != QPrinter::Error : QFileInfo(lastPdf_).size() > 0;
  }
  finishJob(ok);
  if (ok) return 0;
  messages_.show(failedMessage());
  return kCannotStart;
}

int Printer::printLines(const QStringList& lines, const QString& what) {
  bool ok = startJob(what);
  QPainter painter;
  ok = ok && painter.begin(&printer());
  if (ok) {
    const QFontMetrics fm(painter.font());
    const QRectF area = printer().pageLayout().paintRectPixels(printer().resolution());
    for (int copy = 0, copies = copiesToPlay(); copy < copies; ++copy) {
      if (copy > 0) printer().newPage();
      double y = fm.ascent();
      for (const QString& line : lines) {
        if (y + fm.descent() > area.height()) {
          printer().newPage();
          y = fm.ascent();
        }
        painter.drawText(QPointF(0, y), line);
        y += fm.lineSpacing();
      }
    }
    ok = painter.end();
  }
  finishJob(ok);
  if (ok) return 0;
  messages_.show(failedMessage());
  return kCannotStart;
}
