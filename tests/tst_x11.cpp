// What an X server shows, at 100 % and at 200 % (QT_SCALE_FACTOR): the hand
// pointer (at double density the server gets the double-size pointer with
// its hot spot on the same finger tip), and an answer field's redraw put
// straight into its window.  Runs in a virtual display of its own.
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/ui/cursorfile.h"
#include "platform/ui/fieldsurface.h"
#include "platform/ui/quickput.h"

namespace {
// The pointer the X server shows now: its width and hot spot; false when
// it cannot be read.  (Below, apart from Qt: the X headers' macros clash
// with Qt's names.)
bool serverPointer(int* width, int* hotX, int* hotY);
// True once a client can connect to the display DISPLAY names.
bool displayAnswers();
}  // namespace

class TestX11 : public QObject {
  Q_OBJECT
 private slots:
  void handAsTheServerShowsIt();
  void fieldRedrawPutStraightIntoTheWindow_data();
  void fieldRedrawPutStraightIntoTheWindow();
};

void TestX11::handAsTheServerShowsIt() {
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

namespace {
// The pixels the X server holds in a window, in device pixels; the
// request goes after everything the program sent before it.
QImage windowPixels(QWidget* window, const QRect& r) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  xcb_get_image_reply_t* reply =
      xcb_get_image_reply(c,
                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window->winId()), int16_t(r.x()),
                                        int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height()), ~0u),
                          nullptr);
  if (!reply) return {};
  QImage image(r.size(), QImage::Format_RGB32);
  if (xcb_get_image_data_length(reply) == image.sizeInBytes())
    std::memcpy(image.bits(), xcb_get_image_data(reply), size_t(image.sizeInBytes()));
  free(reply);
  image = image.convertToFormat(QImage::Format_RGB888);  // the server leaves the top byte unset
  image.setDevicePixelRatio(window->devicePixelRatioF());
  return image;
}
}  // namespace

// A key's redraw reaches the window before any repaint of the toolkit's,
// and is exactly the field's drawing; where something is drawn over the
// field, or the field is not all in sight, the field repaints as every
// widget does instead.  Either way the window ends as the toolkit paints it.
void TestX11::fieldRedrawPutStraightIntoTheWindow_data() {
  QTest::addColumn<QString>("around");
  QTest::addColumn<bool>("straight");
  QTest::newRow("nothing") << "nothing" << true;
  QTest::newRow("a hidden overlay") << "hidden child" << true;
  QTest::newRow("a widget below it") << "sibling below" << true;
  QTest::newRow("its mark over it") << "child" << false;
  QTest::newRow("a widget over it") << "sibling above" << false;
  QTest::newRow("half out of its parent") << "clipped" << false;
}

void TestX11::fieldRedrawPutStraightIntoTheWindow() {
  QFETCH(QString, around);
  QFETCH(bool, straight);
  QWidget window;
  window.resize(320, 160);
  auto* holder = new QWidget(&window);
  // Clipped: the parent shows only the field's first character.
  holder->setGeometry(0, 0, around == "clipped" ? 34 : 320, 160);
  if (around == "sibling below") (new QLabel(QStringLiteral("○"), holder))->setGeometry(30, 30, 40, 40);
  auto* field = new FieldSurface(holder);
  field->setGeometry(20, 20, 160, 57);
  field->setUserScale(0, 0, 158, 55);
  if (around == "sibling above") (new QLabel(QStringLiteral("○"), holder))->setGeometry(30, 30, 40, 40);
  if (around == "child") (new QLabel(QStringLiteral("○"), field))->setGeometry(10, 10, 40, 40);
  if (around == "hidden child") (new QLabel(field))->hide();
  std::unique_ptr<QuickPut> put = makeQuickPut();
  QVERIFY(put);
  field->setQuickPut(put.get());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  auto draw = [&](const QString& text) {
    field->drawingStarts();
    field->clear();
    field->setFont(QStringLiteral("ＭＳ 明朝"), true, 16);
    field->printText(4, 10, text);
    field->drawLineColored(4 + 11 * int(text.size()), 8, 4 + 11 * int(text.size()), 40, rgb::kBlue);
    field->drawingDone();
  };
  draw(QStringLiteral("1"));
  QTest::qWait(100);  // shown the ordinary way

  const qreal dpr = window.devicePixelRatioF();
  const int edge = qRound(dpr);  // the border, one logical pixel
  const QRect inside(QPoint(20, 20) * dpr + QPoint(edge, edge), QSize(160, 57) * dpr - QSize(2 * edge, 2 * edge));
  const QImage before = windowPixels(&window, inside);
  draw(QStringLiteral("12"));  // no event is handled from here to the reading
  const QImage now = windowPixels(&window, inside);
  const QImage drawn =
      field->image().copy(QRect(QPoint(edge, edge), inside.size())).convertToFormat(QImage::Format_RGB888);
  QVERIFY(!before.isNull() && !now.isNull());
  QVERIFY(before != drawn);
  if (straight)
    QCOMPARE(now, drawn);
  else
    QCOMPARE(now, before);  // left to the repaint

  // The toolkit's own paint ends on the same pixels.
  QTRY_COMPARE_WITH_TIMEOUT(
      windowPixels(&window, inside),
      window.grab(QRect(inside.topLeft() / dpr, inside.size() / dpr)).toImage().convertToFormat(QImage::Format_RGB888),
      5000);
  if (straight) QCOMPARE(windowPixels(&window, inside), drawn);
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
    TestX11 test;
    result = QTest::qExec(&test, argc, argv);
  }
  xvfb.terminate();
  xvfb.waitForFinished(5000);
  return result;
}

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "tst_x11.moc"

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
