/*
 * Reads the words after "--report" into options, checks them, reads the class folder with the
 * answer keys, names each unreadable part on err, then writes a CSV and/or a PDF or, when neither
 * is asked for, prints a text summary to out. The exit status is 2 for bad usage or for an output
 * file inside the folder being read. It is 1 when anything could not be read or written, and 0
 * otherwise. wantsPdf looks at the same words on its own, so the caller can prepare before run.
 */
#include "report/reportcommand.h"

#include <QDir>
#include <QFileInfo>

#include "platform/textfile.h"
#include "report/classreport.h"
#include "report/messages.h"
#include "report/reportpdf.h"
#include "storage/layout.h"

namespace report {

namespace {
// An empty file name means the option was not given; value() relies on this to catch a second
// "--csv" or "--pdf".
struct Options {
  QString folder, csv, pdf;
  bool summary = false;
  bool help = false;
};

// nullopt-like: false with the reason in *why.
bool parse(const QStringList& args, Options* o, QString* why) {
  bool folderGiven = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Takes "--csv=FILE" or "--csv FILE". In the second form the next word is consumed unless it
    // starts with "--". For {"--csv", "out.csv", "cls"}, csv becomes "out.csv", i skips past it,
    // and "cls" becomes the folder. A word such as "-x" after "--csv" is taken as the file name.
    auto value = [&](QString* target, const QString& name) {
      if (!target->isEmpty()) {
        *why = reportmsg::optionTwice(name);
        return false;
      }
      if (a.startsWith(name + u'=')) {
        *target = a.mid(name.size() + 1);
      } else if (i + 1 < args.size() && !args[i + 1].startsWith(QStringLiteral("--"))) {
        *target = args[++i];
      } else {
        *why = reportmsg::noFileName(name);
        return false;
      }
      if (target->isEmpty()) {
        *why = reportmsg::emptyFileName(name);
        return false;
      }
      return true;
    };
    // The named options are matched before the catch-all for words starting with '-'. A lone "-"
    // is not an option and becomes the folder.
    if (a == u"--csv" || a.startsWith(QStringLiteral("--csv="))) {
      if (!value(&o->csv, QStringLiteral("--csv"))) return false;
    } else if (a == u"--pdf" || a.startsWith(QStringLiteral("--pdf="))) {
      if (!value(&o->pdf, QStringLiteral("--pdf"))) return false;
    } else if (a == u"--summary") {
      o->summary = true;
    } else if (a == u"--help" || a == u"-h") {
      o->help = true;
    } else if (a.startsWith(u'-') && a.size() > 1) {
      *why = reportmsg::unknownOption(a);
      return false;
    } else if (folderGiven) {
      *why = reportmsg::secondFolder(a);
      return false;
    } else {
      o->folder = a;
      folderGiven = true;
    }
  }
  // "--summary" only shapes the CSV, so without "--csv" it is refused.
  if (o->summary && o->csv.isEmpty()) {
    *why = reportmsg::kSummaryNeedsCsv;
    return false;
  }
  // Both names are made absolute against the current directory before comparing, so "a.csv" and
  // "./a.csv" are caught as the same file.
  if (!o->csv.isEmpty() && !o->pdf.isEmpty() &&
      QFileInfo(o->csv).absoluteFilePath() == QFileInfo(o->pdf).absoluteFilePath()) {
    *why = reportmsg::kSameCsvAndPdf;
    return false;
  }
  return true;
}

// True when path lies in folder or below it.
bool inside(const QString& path, const QString& folder) {
  // The output file need not exist yet, so its parent is resolved. If the parent does not exist
  // either, canonicalFilePath is empty and the plain absolute path is used. A missing class folder
  // has no canonical root, so nothing counts as inside it.
  QString dir = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  if (dir.isEmpty()) dir = QFileInfo(path).absolutePath();
  const QString root = QFileInfo(folder).canonicalFilePath();
  if (root.isEmpty()) return false;
  // The '/' appended to root keeps "/home/k/cls2" from counting as inside "/home/k/cls".
  return dir == root || dir.startsWith(root + u'/');
}
}  // namespace

// The per-user root under the documents folder is used only when it is already a directory; an
// empty documents folder goes straight to the program folder.
QString defaultFolder(const Environment& env) {
  if (!env.documentsFolder.isEmpty()) {
    const QString root = QDir(env.documentsFolder).filePath(layout::kUserRootName);
    if (QFileInfo(root).isDir()) return root;
  }
  return env.programFolder;
}

// Only matches words, without parsing them, so it can be true for words that run() later refuses
// with status 2.
bool wantsPdf(const QStringList& args) {
  for (const QString& a : args)
    if (a == u"--pdf" || a.startsWith(QStringLiteral("--pdf="))) return true;
  return false;
}

int run(const QStringList& args, const Environment& env, QTextStream& out, QTextStream& err) {
  Options o;
  QString why;
  // Parsing comes before help, so "--help --bogus" fails with status 2 rather than printing the
  // usage.
  if (!parse(args, &o, &why)) {
    err << why << u'\n' << reportmsg::kUsage;
    err.flush();
    return 2;
  }
  if (o.help) {
    out << reportmsg::kUsage;
    out.flush();
    return 0;
  }
  if (o.folder.isEmpty()) o.folder = defaultFolder(env);
  // The report never writes into the folders it reads.
  for (const QString& file : {o.csv, o.pdf})
    if (!file.isEmpty() && inside(file, o.folder)) {
      err << reportmsg::kWriteOutside << file << u'\n';
      err.flush();
      return 2;
    }

  AnswerKeys keys(env.programFolder, env.drives);
  const ClassReport r = readClass(o.folder, keys);

  // Each problem sets the status to 1, but the report is still written from whatever was read.
  int status = 0;
  if (!r.keysProblem.isEmpty()) {
    err << reportmsg::kKeysUnreadable << r.keysProblem << u'\n';
    status = 1;
  }
  for (const QString& u : r.unreadable) {
    err << reportmsg::kUnreadable << u << u'\n';
    status = 1;
  }
  for (const StudentRecord& s : r.students)
    for (const QString& p : s.problems) {
      err << reportmsg::kFileLeftOut << p << u'\n';
      status = 1;
    }

  // A failed write is reported and sets status 1; the other output is still attempted.
  auto write = [&](const QString& path, const QByteArray& bytes) {
    FileResult w = writeFileSafely(path, bytes);
    if (!w) {
      err << reportmsg::kCannotWrite << w.error << u'\n';
      status = 1;
    }
  };
  if (!o.csv.isEmpty()) write(o.csv, csv(r, o.summary));
  if (!o.pdf.isEmpty()) write(o.pdf, pdf(r));
  if (o.csv.isEmpty() && o.pdf.isEmpty()) out << textSummary(r);
  out.flush();
  err.flush();
  return status;
}

}  // namespace report
