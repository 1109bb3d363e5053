// The program's entry: the desktop services, then the start-up sequence.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTextDocument>
#include <QTextStream>
#include <QTranslator>
#include <memory>

#include "app/messages.h"
#include "app/program.h"
#include "contentcheck/contentcheck.h"
#include "platform/codepage.h"
#include "platform/drives.h"
#include "platform/instancehandover.h"
#include "platform/instancelock.h"
#include "platform/programfolder.h"
#include "platform/rtf/rtfreader.h"
#include "platform/sessionbus.h"
#include "platform/systemend.h"
#include "platform/ui/bringtofront.h"
#include "platform/ui/fonts.h"
#include "platform/ui/programicon.h"
#include "platform/ui/qtservices.h"
#include "problems/practice.h"
#include "report/reportcommand.h"
#include "startup/messages.h"
#include "version.h"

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

// ichiji --check-content [PROGRAM_FOLDER]: the teacher's check of the
// content a program folder gives the program, without a window.
int checkContent(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");  // documents need fonts, not a display
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QGuiApplication app(argc, argv);
  QStringList args;
  for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QTextStream out(stdout), err(stderr);
  LinuxDriveScanner drives;
  return contentcheck::run(args, locateProgramFolder(QCoreApplication::applicationDirPath()), &drives,
                           contentcheck::languageFromEnvironment(), out, err);
}

QString documentsFolder() {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!docs.isEmpty()) QDir().mkpath(docs);  // a fresh account may not have it yet
  return docs;
}

// "ichiji --report ...": the class report, without a window.  The PDF needs
// the font machinery of a GUI application, on the offscreen platform so
// that nothing is shown and no display is needed.
int runReport(int argc, char* argv[]) {
  QStringList args;
  for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  std::unique_ptr<QCoreApplication> app;
  if (report::wantsPdf(args)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QTextStream out(stdout), err(stderr);
  if (!cp932::available()) {
    err << startupmsg::kNoCodePage << "\n";
    return 1;
  }
  LinuxDriveScanner drives;
  const report::Environment env{locateProgramFolder(QCoreApplication::applicationDirPath()),
                                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), &drives};
  return report::run(args, env, out, err);
}
// ichiji --check-practice N: N variants of each question generated and
// proved; every failure on standard error.
int checkPractice(int argc, char* argv[]) {
  bool ok = false;
  const int count = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt(&ok) : 0;
  if (!ok || count < 1 || count > 1000000) {
    QTextStream(stderr) << "usage: ichiji --check-practice N   (N from 1 to 1000000)\n";
    return 2;
  }
  const practice::CheckReport report = practice::check(count);
  QTextStream err(stderr);
  for (const QString& failure : report.failures) err << failure << '\n';
  QTextStream out(stdout);
  out << QStringLiteral("%1 variants checked (%2 of question (1), (2), (3), (4); different: %3, %4, %5, %6): ")
             .arg(report.variants)
             .arg(count)
             .arg(report.distinct.value(0))
             .arg(report.distinct.value(1))
             .arg(report.distinct.value(2))
             .arg(report.distinct.value(3))
      << (report.failures.isEmpty() ? QStringLiteral("no problems found.\n")
                                    : QStringLiteral("%1 problems found.\n").arg(report.failures.size()));
  return report.failures.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A desktop without a session bus gets none started for it: a bus the
  // library starts for the display outlives the program.
  sessionbus::useExistingBusOnly();
  // The usage and the version need no display and no application object.
  if (argc > 1 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0)) {
    QTextStream(stdout) << appmsg::kUsage;
    return 0;
  }
  if (argc > 1 && qstrcmp(argv[1], "--version") == 0) {
    QTextStream(stdout) << appmsg::version(kVersionMajor, kVersionMinor, kVersionPatch);
    return 0;
  }
  if (argc > 1 && qstrcmp(argv[1], "--report") == 0) return runReport(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], "--print-text") == 0) {
    if (argc == 3) return printText(argc, argv);
    QTextStream(stderr) << "usage: ichiji --print-text FILE.rtf\n";
    return 2;
  }
  if (argc > 1 && qstrcmp(argv[1], "--check-content") == 0) return checkContent(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], "--check-practice") == 0) return checkPractice(argc, argv);
  QApplication app(argc, argv);
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QTranslator qtJapanese;
  if (qtJapanese.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtJapanese);
  ui::installFontSubstitutions();
  app.setWindowIcon(ui::programIcon());
  app.setQuitOnLastWindowClosed(false);
  app.setDesktopFileName(QStringLiteral(ICHIJI_APP_ID));

  QtMessageService messages;
  if (!cp932::available()) {
    static_cast<MessageService&>(messages).show(startupmsg::kNoCodePage);
    return 1;
  }
  QtProgramEnd end;
  LinuxDriveScanner drives;
  QtDesktopHooks hooks;
  Program program({&messages, &end, &drives, &hooks, documentsFolder, {}});
  // Shutdown, logout and the desktop session's end save the work quietly.
  SystemEndNotifier systemEnd;
  QObject::connect(&systemEnd, &SystemEndNotifier::endRequested, [&program] { program.endForSystem(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [&program](QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
    program.endForSystem();
  });
  // A later start hands over to this copy, which comes to the front.
  InstanceLock lock;
  InstanceHandover handover(lock.handoverPath());
  QObject::connect(&handover, &InstanceHandover::activationRequested,
                   [&program] { bringToFront(program.mainWindow()); });
  const auto anotherCopyRunning = [&lock, &handover] {
    if (lock.tryLock()) {
      handover.listen();  // without it a later start just ends, as before
      return false;
    }
    handover.requestActivation();
    return true;
  };
  if (!program.start(anotherCopyRunning)) return 0;
  return app.exec();
}
