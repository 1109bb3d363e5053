// The hand pointer as an X server shows it, at 100 % and at 200 %
// (QT_SCALE_FACTOR): at double density the server gets the double-size
// pointer with its hot spot on the same finger tip.  Runs in a virtual
// display of its own.
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QProcess>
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

// A virtual display of its own (the server picks a free number and says
// which), before the application connects to it.
int main(int argc, char** argv) {
  int fds[2];
  if (pipe(fds) != 0) return 1;
  QProcess xvfb;
  xvfb.setProgram(QStringLiteral("Xvfb"));
  xvfb.setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp")});
  xvfb.setChildProcessModifier([fds] { ::close(fds[0]); });
  xvfb.start();
  ::close(fds[1]);
  char number[16] = {};
  const ssize_t got = read(fds[0], number, sizeof number - 1);
  ::close(fds[0]);
  if (got <= 0) {
    std::fprintf(stderr, "the virtual display did not start\n");
    return 1;
  }
  setenv("DISPLAY", (":" + QByteArray(number).trimmed()).constData(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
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
}  // namespace
