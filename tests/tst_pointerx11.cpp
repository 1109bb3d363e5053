// The hand pointer as an X server shows it, at 100 % and at 200 %
// (QT_SCALE_FACTOR): at double density the server gets the double-size
// pointer with its hot spot on the same finger tip.  Runs in a virtual
// display of its own.
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/cursorfile.h"

namespace {
// The pointer the X server shows now: its width and hot spot; false when
// it cannot be read.  (Below, apart from Qt: the X headers' macros clash
// with Qt's names.)
bool serverPointer(int* width, int* hotX, int* hotY);
// True once a client can connect to the display DISPLAY names.
bool displayAnswers();
}  // namespace

class TestPointerX11 : public QObject {
  Q_OBJECT
 private slots:
  void handAsTheServerShowsIt();
};

void TestPointerX11::handAsTheServerShowsIt() {
  QWidget w;
  w.resize(200, 200);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const qreal dpr = w.devicePixelRatioF();
  QCursor hand;
  QVERIFY(ui::loadCursorFile(QStringLiteral(KWO_CONTENT_DIR "/H_point.cur"), &hand, dpr));
  w.setCursor(hand);
  QCursor::setPos(w.mapToGlobal(QPoint(100, 100)));
  // The server takes the pointer when the window under it asks for it.
  int size = 0, hotX = -1, hotY = -1;
  QTRY_VERIFY_WITH_TIMEOUT(serverPointer(&size, &hotX, &hotY) && size == qRound(32 * dpr), 5000);
  // The finger tip: (7, 0) in the pointer's own pixels, on the same tip
  // of the hand drawn twice as large.
  QCOMPARE(QPoint(hotX, hotY), QPoint(qRound(7 * dpr), 0));
}

// A virtual display of its own (the server picks a free number and writes
// it into a file once it listens), before the application connects to it.
int main(int argc, char** argv) {
  QTemporaryDir work;
  const QString numberFile = work.filePath(QStringLiteral("display"));
  QProcess xvfb;
  xvfb.start(
      QStringLiteral("/bin/sh"),
      {QStringLiteral("-c"),
       QStringLiteral("exec Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>\"$0\""), numberFile});
  QByteArray number;
  for (int i = 0; i < 300 && number.isEmpty(); ++i) {
    QFile file(numberFile);
    if (file.open(QIODevice::ReadOnly)) number = file.readLine().trimmed();
    if (number.isEmpty()) usleep(100 * 1000);
  }
  if (number.isEmpty()) {
    std::fprintf(stderr, "the virtual display did not start\n");
    return 1;
  }
  setenv("DISPLAY", (":" + number).constData(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  // -noreset: the server does not reset when a client leaves, so a probe
  // does not turn the next client away; a loaded machine may still need a
  // moment before the display answers.
  bool answers = false;
  for (int i = 0; i < 50 && !(answers = displayAnswers()); ++i) usleep(100 * 1000);
  if (!answers) {
    std::fprintf(stderr, "the virtual display :%s does not answer\n", number.constData());
    xvfb.kill();
    xvfb.waitForFinished(5000);
    std::fprintf(stderr, "%s\n", xvfb.readAllStandardError().constData());
    return 1;
  }
  int result;
  {
    QApplication app(argc, argv);
    TestPointerX11 test;
    result = QTest::qExec(&test, argc, argv);
  }
  xvfb.terminate();
  xvfb.waitForFinished(5000);
  return result;
}

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "tst_pointerx11.moc"

namespace {
bool serverPointer(int* width, int* hotX, int* hotY) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image) {
    *width = image->width;
    *hotX = image->xhot;
    *hotY = image->yhot;
    XFree(image);
  }
  XCloseDisplay(display);
  return image != nullptr;
}

bool displayAnswers() {
  Display* display = XOpenDisplay(nullptr);
  if (display) XCloseDisplay(display);
  return display != nullptr;
}
}  // namespace
