// The explanation index, the RTF reader and link-word finding.
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <QtTest>

#include "explanationindex.h"
#include "fakes.h"
#include "linkword.h"
#include "rtfreader.h"
#include "textfile.h"

namespace {
// The plain text and, per character, its packed colour.
struct Read {
  QString text;
  QList<int> colours;
};

Read readAll(const QByteArray& rtf) {
  QTextDocument doc;
  readRtf(rtf, &doc);
  Read r;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b != doc.begin()) {
      r.text += u'\n';
      r.colours << -1;
    }
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QColor c = f.charFormat().foreground().color();
      for (int i = 0; i < f.text().size(); ++i) r.colours << packColour(c.red(), c.green(), c.blue());
      r.text += f.text();
    }
  }
  return r;
}

const QByteArray kHead = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 "
                         "\\'96\\'be\\'92\\'a9;}{\\f1\\fswiss\\fcharset0 Arial;}}"
                         "{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue255;}\\f0 ";

// A one-colour picture in a file format.
QByteArray encodedImage(QSize size, Qt::GlobalColor colour, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Text with a colour per character: 'L' marks a link character.
class FakeText : public TextColours {
 public:
  FakeText(const QString& text, const QString& mask) : text_(text), mask_(mask) {}
  int length() const override { return text_.size(); }
  QChar charAt(int i) const override { return i >= 0 && i < text_.size() ? text_[i] : QChar(); }
  int colourBefore(int pos) const override {
    pos = std::clamp(pos, 0, int(text_.size()));
    if (pos == 0) return 0;
    return mask_[pos - 1] == u'L' ? kLinkColour : 0;
  }

 private:
  QString text_, mask_;
};
}  // namespace

class TestExplain : public QObject {
  Q_OBJECT
 private slots:
  void indexLimits();
  void indexLookups();
  void locateDocument();
  void rtfText_data();
  void rtfText();
  void rtfColours();
  void rtfParagraphs();
  void rtfTableAndPictures();
  void rtfMalformedNeverCrashes_data();
  void rtfMalformedNeverCrashes();
  void bundledDocumentsRead();
  void linkWords_data();
  void linkWords();
  void pointerProbes();
};

void TestExplain::indexLimits() {
  QString text;
  for (int i = 0; i < 3005; ++i) text += QStringLiteral("\"k%1.rtf\",\"f%1.rtf\"\r\n").arg(i);
  ExplanationIndex index;
  index.loadFromText(text);
  QCOMPARE(index.FindDocumentFile(QStringLiteral("k3000.rtf")), QStringLiteral("f3000.rtf"));
  QCOMPARE(index.FindDocumentFile(QStringLiteral("k3001.rtf")), QString());
  QCOMPARE(index.FindDocumentKey(QStringLiteral("f0.rtf")), QStringLiteral("k0.rtf"));
}

void TestExplain::indexLookups() {
  ExplanationIndex index;
  index.loadFromText(QStringLiteral("\"a.rtf\",\"a1.rtf\"\r\n"
                                    "\"x,y.rtf\",\"xy.rtf\"\r\n"
                                    "\"Abc.rtf\",\"upper.rtf\"\r\n"
                                    "\"ａｂｃ.rtf\",\"wide.rtf\"\r\n"
                                    "\"\",\"b1.rtf\"\r\n"
                                    "  c.rtf , c1.rtf\r\n"));
  QCOMPARE(index.FindDocumentFile(QStringLiteral("x,y.rtf")), QStringLiteral("xy.rtf"));  // quoted comma kept
  QCOMPARE(index.FindDocumentFile(QStringLiteral("abc.rtf")), QString());                // case differs
  QCOMPARE(index.FindDocumentFile(QStringLiteral("Abc.rtf")), QStringLiteral("upper.rtf"));
  QCOMPARE(index.FindDocumentFile(QStringLiteral("ａｂｃ.rtf")), QStringLiteral("wide.rtf"));  // width differs
  // An empty key hides every later record from the key lookup only.
  QCOMPARE(index.FindDocumentFile(QStringLiteral("c.rtf")), QString());
  QCOMPARE(index.FindDocumentKey(QStringLiteral("c1.rtf")), QStringLiteral("c.rtf"));
}

void TestExplain::locateDocument() {
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("program"));
  const QString content = dir.filePath(QStringLiteral("cd"));
  QDir().mkpath(program + QStringLiteral("/Kwofile"));
  QDir().mkpath(content + QStringLiteral("/KWOFILE"));
  for (const QString& f : {program + "/Kwofile/both.rtf", content + "/KWOFILE/both.rtf", content + "/KWOFILE/cd.rtf",
                           program + "/Kwofile/.hidden.rtf", content + "/KWOFILE/.hidden.rtf"})
    writeTextFile(f, {QStringLiteral("{\\rtf1 x}")});
  ExplanationIndex index;
  index.loadFromText(QStringLiteral("both.rtf,both.rtf\r\ncd.rtf,cd.rtf\r\nh.rtf,.hidden.rtf\r\ngone.rtf,gone.rtf\r\n"));
  ScriptedMessages messages;
  QCOMPARE(index.LocateDocument(QStringLiteral("both.rtf"), program, content, messages),
           program + QStringLiteral("/Kwofile/both.rtf"));
  QCOMPARE(index.LocateDocument(QStringLiteral("cd.rtf"), program, content, messages),
           content + QStringLiteral("/KWOFILE/cd.rtf"));
  QVERIFY(messages.shown.isEmpty());
  for (const char* key : {"h.rtf", "gone.rtf", "unknown.rtf"}) {
    QCOMPARE(index.LocateDocument(QString::fromLatin1(key), program, content, messages), QString());
    QCOMPARE(messages.last(), ExplanationIndex::kMissingDocument);
  }
  // A missing index file says so, and every request then finds nothing.
  ExplanationIndex empty;
  empty.LoadExplanationIndex(dir.filePath(QStringLiteral("nowhere")), messages);
  QCOMPARE(messages.last(), QStringLiteral("KwoData2 のファイルが有りません。"));
}

void TestExplain::rtfText_data() {
  QTest::addColumn<QByteArray>("rtf");
  QTest::addColumn<QString>("text");
  QTest::newRow("escaped double byte") << kHead + "\\'82\\'a0}" << "あ";
  QTest::newRow("second byte plain") << kHead + "\\'83A}" << "ア";
  QTest::newRow("second byte 0x5C escaped") << kHead + "\\'83\\\\\\'95\\\\}" << "ソ表";
  QTest::newRow("second byte 0x5C as hex") << kHead + "\\'83\\'5c}" << "ソ";
  QTest::newRow("unicode with fallback") << kHead + "\\uc1\\u12354?x}" << "あx";
  QTest::newRow("unicode skips two bytes") << kHead + "\\uc2\\u12354\\'82\\'a0y}" << "あy";
  QTest::newRow("negative unicode") << kHead + "\\uc0\\u-3913}" << QString(QChar(0xF0B7));
  QTest::newRow("nested groups") << kHead + "a{b{c}d}e}" << "abcde";
  QTest::newRow("ignorable destination") << kHead + "{\\*\\unknownthing secret}shown}" << "shown";
  QTest::newRow("stylesheet and info skipped") << kHead + "{\\stylesheet{\\s0 Normal;}}{\\info{\\title t}}x}" << "x";
  QTest::newRow("field result only") << kHead + "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}}}" << "shown";
  QTest::newRow("western font code page") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9 \\'93q\\'94}")
                                          << "café “q”";
  QTest::newRow("full-width space kept") << kHead + "\\'81\\'40\\'82\\'a0}" << "　あ";
  QTest::newRow("specials") << kHead + "a\\tab b\\line c\\emdash\\~d}" << "a\tb\u2028c—\u00A0d";
  QTest::newRow("unknown words skipped") << kHead + "\\frobnicate12 x\\zzz y}" << "xy";
}

void TestExplain::rtfText() {
  QFETCH(QByteArray, rtf);
  QTEST(readAll(rtf).text, "text");
}

void TestExplain::rtfColours() {
  const Read r = readAll(kHead + "a\\cf1 \\'8c\\'58\\'82\\'ab\\cf0 b{\\cf2 c}d\\plain e}");
  QCOMPARE(r.text, QStringLiteral("a傾きbcde"));
  QCOMPARE(r.colours, (QList<int>{0, 128, 128, 0, packColour(0, 0, 255), 0, 0}));
  QTextDocument doc;
  readRtf(kHead + "n{\\b bold{\\i both}}\\ul u\\ulnone\\fs40 big}", &doc);
  QTextCursor c(&doc);
  c.setPosition(3);
  QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
  c.setPosition(7);
  QVERIFY(c.charFormat().fontItalic());
  c.setPosition(10);
  QVERIFY(c.charFormat().fontUnderline());
  c.setPosition(doc.characterCount() - 1);
  QCOMPARE(c.charFormat().fontPointSize(), 20.0);
}

void TestExplain::rtfParagraphs() {
  QTextDocument doc;
  readRtf(kHead + "\\pard\\qc title\\par\\pard\\li300\\fi-150\\sb90 \\'81\\'40body\\par last}", &doc);
  QCOMPARE(doc.blockCount(), 3);
  QTextBlock b = doc.begin();
  QCOMPARE(b.text(), QStringLiteral("title"));
  QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  b = b.next();
  QCOMPARE(b.text(), QStringLiteral("　body"));
  QCOMPARE(b.blockFormat().leftMargin(), 20.0);
  QCOMPARE(b.blockFormat().textIndent(), -10.0);
  QCOMPARE(b.blockFormat().topMargin(), 6.0);
  QCOMPARE(b.next().text(), QStringLiteral("last"));
}

void TestExplain::rtfTableAndPictures() {
  QTextDocument doc;
  readRtf(kHead + "before\\par\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                  "\\trowd\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row\\pard after}",
          &doc);
  QTextTable* table = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) table = t;
  QVERIFY(table);
  QCOMPARE(table->rows(), 2);
  QCOMPARE(table->columns(), 2);
  QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("b"));
  QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("c"));
  QVERIFY(doc.toPlainText().endsWith(QStringLiteral("after")));

  // A PNG at its goal size, and a metafile as an empty frame of its size.
  const QByteArray png = encodedImage(QSize(4, 3), Qt::red, "PNG");
  QTextDocument pics;
  readRtf(kHead + "{\\pict\\pngblip\\picwgoal600\\pichgoal300 " + png.toHex() + "}"
                  "{\\pict\\wmetafile8\\picwgoal150\\pichgoal150 0102}}",
          &pics);
  QList<QTextImageFormat> images;
  for (QTextBlock b = pics.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) images << it.fragment().charFormat().toImageFormat();
  QCOMPARE(images.size(), 2);
  // A device-independent bitmap: a BMP file without its 14-byte file header.
  const QByteArray bmp = encodedImage(QSize(3, 2), Qt::blue, "BMP");
  QTextDocument dibDoc;
  readRtf(kHead + "{\\pict\\dibitmap0\\picwgoal45\\pichgoal30 " + bmp.mid(14).toHex() + "}}", &dibDoc);
  QTextCursor dc(&dibDoc);
  dc.setPosition(1);
  QVERIFY(dc.charFormat().isImageFormat());
  const QImage dib = dibDoc.resource(QTextDocument::ImageResource, QUrl(dc.charFormat().toImageFormat().name())).value<QImage>();
  QCOMPARE(dib.size(), QSize(3, 2));
  QCOMPARE(dib.pixelColor(2, 1), QColor(Qt::blue));
  QCOMPARE(images[0].width(), 40.0);
  QCOMPARE(images[0].height(), 20.0);
  const QImage shown = pics.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
  QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::red));
  QCOMPARE(images[1].width(), 10.0);
}

void TestExplain::rtfMalformedNeverCrashes_data() {
  QTest::addColumn<QByteArray>("rtf");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("not rtf") << QByteArray("plain text, no braces");
  QTest::newRow("unbalanced open") << QByteArray("{\\rtf1{{{ text");
  QTest::newRow("unbalanced close") << QByteArray("}}}{\\rtf1 x}}}}");
  QTest::newRow("truncated escape") << QByteArray("{\\rtf1 a\\'8");
  QTest::newRow("lone backslash") << QByteArray("{\\rtf1 a\\");
  QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs999999999999999999\\uc99999999999\\u99999999999 x\\cf-99999999999 y}");
  QTest::newRow("huge picture goal") << QByteArray("{\\rtf1{\\pict\\pngblip\\picwgoal2000000000\\pichgoal-5 00ff}}");
  QTest::newRow("bin past the end") << QByteArray("{\\rtf1{\\pict\\bin999999999 abc}}");
  QTest::newRow("colour index out of range") << QByteArray("{\\rtf1{\\colortbl;}\\cf99\\cb-3 x}");
  QTest::newRow("table cells without rows") << QByteArray("{\\rtf1\\cell\\cell\\row\\intbl x\\cell\\row\\row y}");
  QTest::newRow("very deep nesting") << QByteArray(200000, '{') + "deep" + QByteArray(200000, '}');
  QTest::newRow("very long control word") << "{\\rtf1\\" + QByteArray(100000, 'a') + " x}";
  // A PNG header that claims a picture of 100000 x 100000 pixels.
  QByteArray bomb = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a00806000000");
  QTest::newRow("picture claiming to be huge") << "{\\rtf1{\\pict\\pngblip " + bomb.toHex() + "}}";
  QRandomGenerator rng(42);
  static constexpr char kAlphabet[] = "{}\\'*0123456789abcdefpictrtfuc \r\n\x82\xa0";
  for (int i = 0; i < 20; ++i) {
    QByteArray junk(2000, '\0');
    for (char& c : junk) c = kAlphabet[rng.bounded(int(sizeof kAlphabet) - 1)];
    QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << QByteArray("{\\rtf1 ") + junk;
  }
}

void TestExplain::rtfMalformedNeverCrashes() {
  QFETCH(QByteArray, rtf);
  QTextDocument doc;
  QElapsedTimer t;
  t.start();
  readRtf(rtf, &doc);
  QVERIFY(t.elapsed() < 5000);
  doc.toPlainText();
}

void TestExplain::bundledDocumentsRead() {
  // Every bundled document reads with Japanese text and its links.
  QDir dir(QStringLiteral(KWO_CONTENT_DIR "/Kwofile"));
  int links = 0;
  for (const QString& name : dir.entryList({QStringLiteral("*.rtf")})) {
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const Read r = readAll(f.readAll());
    QVERIFY2(r.text.contains(QChar(0x3000)) || r.text.size() > 10, qPrintable(name));
    links += r.colours.count(kLinkColour);
  }
  QVERIFY(links > 20);
}

void TestExplain::linkWords_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("mask");  // L: link colour
  QTest::addColumn<int>("caret");
  QTest::addColumn<bool>("inMain");
  QTest::addColumn<QString>("word");  // "-": no link
  QTest::newRow("right of the last character") << "xx中点yy" << "..LL.." << 4 << false << "中点";
  QTest::newRow("inside the word") << "xx中点yy" << "..LL.." << 3 << false << "中点";
  QTest::newRow("left of the first character") << "xx中点yy" << "..LL.." << 2 << false << "-";
  QTest::newRow("second of two joined words") << "xAA BBy" << ".LLLLL." << 5 << false << "BB";
  QTest::newRow("first runs on into the second") << "xAA BBy" << ".LLLLL." << 2 << false << "AA BB";
  QTest::newRow("a black space separates") << "xAA BBy" << ".LL.LL." << 5 << false << "BB";
  QTest::newRow("full-width space stops the walk") << "A　BC." << "LLLL." << 4 << false << "BC";
  QTest::newRow("20 characters give nothing") << "x" + QString(20, u'W') + "y" << "." + QString(20, u'L') + "." << 21
                                              << false << "";
  QTest::newRow("19 characters are a word") << "x" + QString(19, u'W') + "y" << "." + QString(19, u'L') + "." << 20
                                            << false << QString(19, u'W');
  QTest::newRow("at position 0 loses a character") << "ABc" << "LL." << 2 << false << "B";
  QTest::newRow("count of 0 in a link viewer") << "AB" << "L." << 1 << false << "";
  QTest::newRow("count of 0 goes on in the main viewer") << "ABc" << "L.." << 1 << true << "B";
}

void TestExplain::linkWords() {
  QFETCH(QString, text);
  QFETCH(QString, mask);
  QFETCH(int, caret);
  QFETCH(bool, inMain);
  QFETCH(QString, word);
  const std::optional<QString> got = linkWordAt(FakeText(text, mask), caret, inMain);
  QCOMPARE(got.has_value() ? *got : QStringLiteral("-"), word);
}

void TestExplain::pointerProbes() {
  QImage view(100, 60, QImage::Format_RGB32);
  view.fill(Qt::white);
  for (int x = 40; x < 60; ++x) view.setPixel(x, 30, qRgb(128, 0, 0));
  for (int y = 30; y < 40; ++y) view.setPixel(50, y, qRgb(131, 0, 0));
  QVERIFY(linkUnderPointer(view, QPoint(45, 30), 128));
  QVERIFY(linkUnderPointer(view, QPoint(50, 31), 128));   // 131 is within 8 of 128
  QVERIFY(!linkUnderPointer(view, QPoint(50, 28), 128));  // no link pixel on row 28
  QVERIFY(!linkUnderPointer(view, QPoint(30, 30), 128));  // none on column 30 below
  QVERIFY(!linkUnderPointer(view, QPoint(5, 30), 128));   // 35 pixels away
  QVERIFY(!linkUnderPointer(view, QPoint(45, 30), packColour(0, 0, 255)));
  QCOMPARE(pixelColour(view, QPoint(200, 5)), -1);
}

QTEST_MAIN(TestExplain)
#include "tst_explain.moc"
