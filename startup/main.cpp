// The program's entry: the desktop services, then the start-up sequence.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextStream>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTranslator>

#include "codepage.h"
#include "drives.h"
#include "instancelock.h"
#include "program.h"
#include "qtservices.h"
#include "rtfreader.h"
#include "ui.h"

namespace {
// ichiji --print-text FILE.rtf: the text the explanation reader builds
// from the file, without a window.  0 when read, 2 when it cannot be.
int printText(int argc, char* argv[]) {
  const QString path = QString::fromLocal8Bit(argv[2]);
  QTextStream err(stderr);
  if (!QFileInfo(path).isFile()) {
    err << "ichiji: " << path << (QFileInfo(path).exists() ? ": not a file\n" : ": no such file\n");
    return 2;
  }
  // No window: the offscreen platform, and the toolkit's diagnostics kept
  // out of the one-line error.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QGuiApplication app(argc, argv);
  QTextDocument doc;
  const RtfResult r = readRtfFile(path, &doc);
  if (!r.ok) {
    err << "ichiji: " << path << ": " << (r.warning.isEmpty() ? QStringLiteral("not an RTF document") : r.warning)
        << "\n";
    return 2;
  }
  QTextStream out(stdout);
  out << documentText(&doc) << "\n";
  return 0;
}

QString documentsFolder() {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!docs.isEmpty()) QDir().mkpath(docs);  // a fresh account may not have it yet
  return docs;
}
}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 3 && qstrcmp(argv[1], "--print-text") == 0) return printText(argc, argv);
  QApplication app(argc, argv);
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QTranslator qtJapanese;
  if (qtJapanese.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtJapanese);
  ui::installFontSubstitutions();
  app.setWindowIcon(ui::programIcon());
  app.setQuitOnLastWindowClosed(false);

  QtMessageService messages;
  if (!cp932::available()) {
    static_cast<MessageService&>(messages).show(QStringLiteral("日本語の文字コード（CP932）が使えません。"));
    return 1;
  }
  QtProgramEnd end;
  LinuxDriveScanner drives;
  QtDesktopHooks hooks;
  Program program({&messages, &end, &drives, &hooks, documentsFolder});
  InstanceLock lock;
  if (!program.start([&lock] { return !lock.tryLock(); })) return 0;
  return app.exec();
}
