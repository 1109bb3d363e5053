// libFuzzer target for the RTF reader: any input reads without a crash,
// a hang, an overflow or undefined behaviour; the text for tools comes
// out of whatever was read.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdlib>

#include "platform/rtf/rtfreader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTextDocument doc;
  RtfOptions options;
  options.pictureDensity = 2.0;  // metafiles drawn as on a 200 % screen
  readRtf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &doc, options);
  documentText(&doc);
  return 0;
}
