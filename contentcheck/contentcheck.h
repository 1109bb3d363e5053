#pragma once
#include <QList>
#include <QString>
#include <QTextStream>

class DriveScanner;

// The content checker for teachers: reads, without a window, everything a
// program folder gives the program (the medium mode file, the explanation
// index, the explanation documents and their link words, the answer-state
// file and the answer keys) and lists what the program would stumble on.
namespace contentcheck {

enum class Language { Japanese, English };

// Japanese when the locale of messages (LC_ALL, else LC_MESSAGES, else
// LANG) starts with "ja", English otherwise.
Language languageFromEnvironment();

// One thing found: the file (relative to the program folder when inside
// it), the place in it ("" for the whole file) and what is wrong.
struct Finding {
  QString file;
  QString place;
  QString what;
};

struct Report {
  bool ran = false;  // false: the folder could not be checked at all (error says why)
  QString error;
  QList<Finding> findings;
  int entries = 0;    // index entries read
  int documents = 0;  // documents read
  int keys = 0;       // key files read
};

// Checks a program folder.  Drives are scanned for the content disc only
// when the medium mode asks for one.  Reading documents needs a
// QGuiApplication.
Report check(const QString& programFolder, DriveScanner* drives, Language language);

// "ichiji --check-content [PROGRAM_FOLDER]"; args are the words after
// "--check-content".  Prints one line per finding and a summary on out;
// returns 0 when clean, 1 when something was found, 2 when it could not run.
int run(const QStringList& args, const QString& defaultProgramFolder, DriveScanner* drives, Language language,
        QTextStream& out, QTextStream& err);

}  // namespace contentcheck
