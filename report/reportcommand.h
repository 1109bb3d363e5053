#pragma once
#include <QString>
#include <QStringList>
#include <QTextStream>

class DriveScanner;

namespace report {

// What the command needs of the machine.
struct Environment {
  QString programFolder;    // the answer keys and the medium mode file
  QString documentsFolder;  // the default class folder lies below it ("" when unknown)
  DriveScanner* drives = nullptr;
};

// The class folder the program itself would use: the documents folder's
// "KwoSoft2" when it exists, else the program folder.  Looks only; the
// program's write test is not made.
QString defaultFolder(const Environment& env);

// "ichiji --report [FOLDER] [--csv FILE] [--pdf FILE] [--summary]"; args
// are the words after "--report".  Returns the exit status: 0 all read,
// 1 some folders or files could not be read (each named on err, the rest
// reported), 2 bad usage.  Writing the PDF needs a QGuiApplication.
int run(const QStringList& args, const Environment& env, QTextStream& out, QTextStream& err);

// True when the words ask for a PDF (the caller then starts a
// QGuiApplication on the offscreen platform first).
bool wantsPdf(const QStringList& args);

}  // namespace report
