// The explanation index, the RTF reader and link-word finding.
#include <sys/stat.h>

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QtMath>
#include <QtTest>

#include "explain/explanationindex.h"
#include "explain/itemlist.h"
#include "explain/linkword.h"
#include "explain/messages.h"
#include "explain/searchstate.h"
#include "platform/rtf/rtfpictures.h"
#include "platform/rtf/rtfreader.h"
#include "platform/textfile.h"
#include "tests/fakes.h"
#include "tests/filekinds.h"

namespace {
// The plain text and, per character, its packed colour.
struct Read {
  QString text;
  QList<int> colours;
};

// Reads the RTF into a fresh document, then walks each block and each fragment in order. Tests can
// then check text and colours together without dealing with the document's structure.
Read readAll(const QByteArray& rtf) {
  QTextDocument doc;
  readRtf(rtf, &doc);
  Read r;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    // The separator goes only between blocks, not before the first one, so text and colours stay
    // the same length.
    if (b != doc.begin()) {
      r.text += u'\n';
      r.colours << -1;
    }
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QColor c = f.charFormat().foreground().color();
      // The fragment's one foreground colour is repeated once per character. This keeps the
      // colours index in step with the text index.
      for (int i = 0; i < f.text().size(); ++i) r.colours << packColour(c.red(), c.green(), c.blue());
      r.text += f.text();
    }
  }
  return r;
}

// RTF opening shared by most tests. It declares code page 932 and two fonts: f0 with charset 128
// and f1 with charset 0. Its colour table has an empty entry 0, entry 1 at red 128 and entry 2 at
// blue 255. It selects f0 and ends with the delimiter space, leaving the outer group open so each
// test appends its body and the closing brace.
const QByteArray kHead =
    "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 "
    "\\'96\\'be\\'92\\'a9;}{\\f1\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue255;}\\f0 ";

// A one-colour picture in a file format.
QByteArray encodedImage(QSize size, Qt::GlobalColor colour, const char* format) {
  // RGB32 has no alpha, so the fill colour reads back exactly after the picture is decoded.
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Writes through the buffer straight into bytes in the named format, here "PNG" or "BMP".
  image.save(&buffer, format);
  return bytes;
}

// Text with a colour per character: 'L' marks a link character.
class FakeText : public TextColours {
 public:
  // The mask is read index for index against the text: 'L' marks a link-coloured character, and
  // any other letter is colour 0.
  FakeText(const QString& text, const QString& mask) : text_(text), mask_(mask) {}
  int length() const override { return text_.size(); }
  // Positions outside the text give a null QChar rather than reading past the string.
  QChar charAt(int i) const override { return i >= 0 && i < text_.size() ? text_[i] : QChar(); }
  // Gives the colour of the character just before pos. pos is first clamped into 0..length, so 0
  // or less gives 0. Example: text "xx中点yy" with mask "..LL..": pos 4 looks at mask[3] = 'L' and
  // gives kLinkColour, while pos 2 looks at mask[1] = '.' and gives 0.
  int colourBefore(int pos) const override {
    pos = std::clamp(pos, 0, int(text_.size()));
    if (pos == 0) return 0;
    return mask_[pos - 1] == u'L' ? kLinkColour : 0;
  }

 private:
  // text_ and mask_ are held by value, so a FakeText built from temporaries stays valid.
  QString text_, mask_;
};
}  // namespace

// QtTest runs each private slot as a test. A slot with a matching _data slot runs once per row
// that the _data slot adds.
class TestExplain : public QObject {
  Q_OBJECT
 private slots:
  void indexLimits();
  void indexLookups();
  void damagedIndexNamed_data();
  void damagedIndexNamed();
  void locateDocument_data();
  void locateDocument();
  void rtfText_data();
  void rtfText();
  void rtfColours();
  void rtfParagraphs();
  void rtfTableAndPictures();
  void rtfDocumentText_data();
  void rtfDocumentText();
  void rtfEquationsDrawn_data();
  void rtfEquationsDrawn();
  void rtfFormats_data();
  void rtfFormats();
  void rtfTableWidthsAndBorders();
  void rtfMetafileDrawn();
  void printTextCommand();
  void rtfMalformedNeverCrashes_data();
  void rtfMalformedNeverCrashes();
  void bundledDocumentsRead();
  void questionExplanationsReachTheAnswer_data();
  void questionExplanationsReachTheAnswer();
  void linkWords_data();
  void linkWords();
  void linkWordsInDocuments_data();
  void linkWordsInDocuments();
  void pointerProbes();
  void linkWordRanges_data();
  void linkWordRanges();
  void itemFilter_data();
  void itemFilter();
  void itemListGathered();
  void searchItems_data();
  void searchItems();
  void searchLamps_data();
  void searchLamps();
  void searchResumes_data();
  void searchResumes();
};

// Builds 3005 records, k0 to k3004. The expectations show that lookups reach the 3001st record
// (k3000) and nothing after it. The reverse lookup by file name still finds the first record.
void TestExplain::indexLimits() {
  QString text;
  // Each record is a quoted key and a quoted file name separated by a comma, ending in CRLF, as in
  // the index file.
  for (int i = 0; i < 3005; ++i) text += QStringLiteral("\"k%1.rtf\",\"f%1.rtf\"\r\n").arg(i);
  ExplanationIndex index;
  index.loadFromText(text);
  QCOMPARE(index.FindDocumentFile(QStringLiteral("k3000.rtf")), QStringLiteral("f3000.rtf"));
  QCOMPARE(index.FindDocumentFile(QStringLiteral("k3001.rtf")), QString());
  QCOMPARE(index.FindDocumentKey(QStringLiteral("f0.rtf")), QStringLiteral("k0.rtf"));
}

void TestExplain::indexLookups() {
  ExplanationIndex index;
  // Each record probes one parsing or matching rule. The empty key in the fifth record is what
  // hides the sixth.
  index.loadFromText(
      QStringLiteral("\"a.rtf\",\"a1.rtf\"\r\n"
                     "\"x,y.rtf\",\"xy.rtf\"\r\n"
                     "\"Abc.rtf\",\"upper.rtf\"\r\n"
                     "\"ａｂｃ.rtf\",\"wide.rtf\"\r\n"
                     "\"\",\"b1.rtf\"\r\n"
                     "  c.rtf , c1.rtf\r\n"));
  QCOMPARE(index.FindDocumentFile(QStringLiteral("x,y.rtf")), QStringLiteral("xy.rtf"));  // quoted comma kept
  QCOMPARE(index.FindDocumentFile(QStringLiteral("abc.rtf")), QString());                 // case differs
  QCOMPARE(index.FindDocumentFile(QStringLiteral("Abc.rtf")), QStringLiteral("upper.rtf"));
  QCOMPARE(index.FindDocumentFile(QStringLiteral("ａｂｃ.rtf")), QStringLiteral("wide.rtf"));  // width differs
  // An empty key hides every later record from the key lookup only.
  QCOMPARE(index.FindDocumentFile(QStringLiteral("c.rtf")), QString());
  // The unquoted record "  c.rtf , c1.rtf" is found with its spaces trimmed, and the file lookup
  // still reaches it past the empty key.
  QCOMPARE(index.FindDocumentKey(QStringLiteral("c1.rtf")), QStringLiteral("c.rtf"));
  // File names as found on disk match without regard to letter case.
  QCOMPARE(index.FindDocumentKey(QStringLiteral("UPPER.RTF")), QStringLiteral("Abc.rtf"));
  // A missing index file says so, and every request then finds nothing.
  ScriptedMessages messages;
  // A separate index that is loaded from a folder that does not exist, so nothing is ever read
  // into it.
  ExplanationIndex empty;
  QTemporaryDir dir;
  empty.LoadExplanationIndex(dir.filePath(QStringLiteral("nowhere")), messages);
  // The exact text of the missing-file message is part of the expected behaviour.
  QCOMPARE(messages.last(), QStringLiteral("KwoData2 のファイルが有りません。"));
}

void TestExplain::damagedIndexNamed_data() {
  // The index file at start: what is said (the line named, and how), and
  // whether the sound entry "a.rtf" is still found.
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<bool>("found");
  const QByteArray good = "\"a.rtf\",\"a.rtf\"\r\n";
  // The explicit length makes QByteArray keep the embedded NUL. The const char* constructor alone
  // would stop at the first NUL byte.
  QTest::newRow("NUL bytes") << good + QByteArray("\"b\0.rtf\",\"b.rtf\"\r\n", 17) << QStringList{"2 行目", "NUL"}
                             << true;
  QTest::newRow("not code page 932") << good + "\"c.rtf\",\"c.rtf\"\r\n\"\xff\xfe.rtf\",\"d.rtf\"\r\n"
                                     << QStringList{"3 行目", "コードページ 932"} << true;
  QTest::newRow("quotation mark not closed") << good + "\"b.rtf\",\"b.rtf\r\n"
                                             << QStringList{"2 行目", "引用符"} << true;
  QTest::newRow("three values") << good + "\"x.rtf\",\"x.rtf\",\"y\"\r\n" << QStringList{"2 行目", "値が 3 個"} << true;
  // With two bad lines the message names the first and counts the others as "ほか 1 行".
  QTest::newRow("two damaged lines") << good + "x\r\ny\r\n" << QStringList{"2 行目", "ほか 1 行"} << true;
  // For these two rows the content is only a word handed to putFileOfKind. The rows expect an
  // unreadable file and no entries found.
  QTest::newRow("a FIFO") << QByteArray("fifo") << QStringList{"読めません"} << false;
  QTest::newRow("a folder") << QByteArray("folder") << QStringList{"読めません"} << false;
}

// Each row writes data/KwoData2.dat under a fresh folder and passes that folder, not the file, to
// LoadExplanationIndex. The test then checks the single message and whether "a.rtf" survived.
void TestExplain::damagedIndexNamed() {
  QFETCH(QByteArray, content);
  QFETCH(QStringList, said);
  QFETCH(bool, found);
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("data")));
  const QString path = dir.filePath(QStringLiteral("data/KwoData2.dat"));
  // putFileOfKind comes from the test helpers and creates the path from the row's content.
  QVERIFY(putFileOfKind(path, content));
  ScriptedMessages messages;
  ExplanationIndex index;
  index.LoadExplanationIndex(dir.path(), messages);
  // Said once at loading, naming the file; never called missing.
  QCOMPARE(messages.shown.size(), 1);
  const QString text = messages.last();
  // The message must carry the full path of the file, so a student or teacher can find it.
  QVERIFY2(text.contains(path), qPrintable(text));
  QVERIFY2(text != explainmessages::kIndexMissing, qPrintable(text));
  for (const QString& part : said) QVERIFY2(text.contains(part), qPrintable(text));
  // found says whether the sound first record is still usable after a damaged later line.
  QCOMPARE(index.FindDocumentFile(QStringLiteral("a.rtf")) == QStringLiteral("a.rtf"), found);
}

void TestExplain::locateDocument_data() {
  // For every row the index maps the fixed key doc.rtf to this file name, so only the name varies
  // between rows.
  QTest::addColumn<QString>("file");   // the file name the index gives
  QTest::addColumn<QString>("found");  // below the temporary folder; "": the missing-document message
  QTest::newRow("beside the program first") << "both.rtf"
                                            << "program/Kwofile/both.rtf";
  QTest::newRow("on the medium") << "cd.rtf"
                                 << "cd/KWOFILE/cd.rtf";
  QTest::newRow("hidden") << ".hidden.rtf"
                          << "";
  QTest::newRow("absent") << "gone.rtf"
                          << "";
  QTest::newRow("letter case differs") << "kwo_upper.rtf"
                                       << "program/Kwofile/KWO_UPPER.RTF";
  QTest::newRow("exact case first") << "Twin.rtf"
                                    << "program/Kwofile/Twin.rtf";
  QTest::newRow("parent folders") << "../../outside.txt"
                                  << "";
  QTest::newRow("from the medium up") << "../../program/Kwofile/both.rtf"
                                      << "";
  QTest::newRow("absolute path") << "/etc/hostname"
                                 << "";
  QTest::newRow("sub folder") << "sub/x.rtf"
                              << "";
  QTest::newRow("backslash separator") << "sub\\x.rtf"
                                       << "";
  QTest::newRow("the folder itself") << "."
                                     << "";
  QTest::newRow("link to outside") << "link.rtf"
                                   << "";
  QTest::newRow("link to another document") << "inner.rtf"
                                            << "program/Kwofile/inner.rtf";
}

// Builds a program tree (program/Kwofile) and a medium tree (cd/KWOFILE, in capitals) under one
// temporary folder. It fills them with small RTF files and two symbolic links, then checks where
// LocateDocument finds the row's file, or that it reports the missing-document message.
void TestExplain::locateDocument() {
  QFETCH(QString, file);
  QFETCH(QString, found);
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("program"));
  const QString content = dir.filePath(QStringLiteral("cd"));
  QDir().mkpath(program + QStringLiteral("/Kwofile/sub"));
  QDir().mkpath(content + QStringLiteral("/KWOFILE"));
  // both.rtf exists in both trees to show the program folder wins. twin.rtf and Twin.rtf exist
  // together to show an exact-case match beats a case-blind one. Both sub/x.rtf and a file
  // literally named "sub\x.rtf" exist, so a refusal of those names cannot come from the file being
  // absent.
  for (const char* f :
       {"program/Kwofile/both.rtf", "cd/KWOFILE/both.rtf", "cd/KWOFILE/cd.rtf", "program/Kwofile/.hidden.rtf",
        "cd/KWOFILE/.hidden.rtf", "program/Kwofile/KWO_UPPER.RTF", "program/Kwofile/twin.rtf",
        "program/Kwofile/Twin.rtf", "program/Kwofile/sub/x.rtf", "program/Kwofile/sub\\x.rtf", "outside.txt"})
    writeTextFile(dir.filePath(QString::fromLatin1(f)), {QStringLiteral("{\\rtf1 x}")});
  // The link target is relative to the link's own folder: two levels up is the temporary root,
  // where outside.txt lies.
  QVERIFY(QFile::link(QStringLiteral("../../outside.txt"), program + QStringLiteral("/Kwofile/link.rtf")));
  // A link to a sibling inside the same folder. The expected result is the link's own path, not
  // the target's.
  QVERIFY(QFile::link(QStringLiteral("both.rtf"), program + QStringLiteral("/Kwofile/inner.rtf")));
  ExplanationIndex index;
  index.loadFromText(QStringLiteral("\"doc.rtf\",\"%1\"\r\n").arg(file));
  ScriptedMessages messages;
  const QString path = index.LocateDocument(QStringLiteral("doc.rtf"), program, content, messages);
  // An empty expectation means an empty path plus the missing-document message. Otherwise the
  // absolute path is expected and nothing is said.
  if (found.isEmpty()) {
    QCOMPARE(path, QString());
    QCOMPARE(messages.last(), explainmessages::kMissingDocument);
  } else {
    QCOMPARE(path, dir.filePath(found));
    QVERIFY(messages.shown.isEmpty());
  }
}

void TestExplain::rtfText_data() {
  // Each row feeds an RTF byte string to the reader and compares only the plain text it yields.
  QTest::addColumn<QByteArray>("rtf");
  QTest::addColumn<QString>("text");
  QTest::newRow("escaped double byte") << kHead + "\\'82\\'a0}"
                                       << "あ";
  QTest::newRow("second byte plain") << kHead + "\\'83A}"
                                     << "ア";
  // In RTF source an escaped backslash is a control symbol. The row expects it to be taken as the
  // trail byte of the double-byte character begun by the byte before it, twice in a row.
  QTest::newRow("second byte 0x5C escaped") << kHead + "\\'83\\\\\\'95\\\\}"
                                            << "ソ表";
  QTest::newRow("second byte 0x5C as hex") << kHead + "\\'83\\'5c}"
                                           << "ソ";
  QTest::newRow("unicode with fallback") << kHead + "\\uc1\\u12354?x}"
                                         << "あx";
  QTest::newRow("unicode skips two bytes") << kHead + "\\uc2\\u12354\\'82\\'a0y}"
                                           << "あy";
  QTest::newRow("negative unicode") << kHead + "\\uc0\\u-3913}" << QString(QChar(0xF0B7));
  QTest::newRow("nested groups") << kHead + "a{b{c}d}e}"
                                 << "abcde";
  // A group opened by \* whose control word the reader does not know is dropped whole, text
  // included.
  QTest::newRow("ignorable destination") << kHead + "{\\*\\unknownthing secret}shown}"
                                         << "shown";
  QTest::newRow("stylesheet and info skipped") << kHead + "{\\stylesheet{\\s0 Normal;}}{\\info{\\title t}}x}"
                                               << "x";
  // Only the field's result reaches the text; the instruction group is not shown.
  QTest::newRow("field result only") << kHead + "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}}}"
                                     << "shown";
  QTest::newRow("western font code page")
      << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9 \\'93q\\'94}") << "café “q”";
  QTest::newRow("full-width space kept") << kHead + "\\'81\\'40\\'82\\'a0}"
                                         << "　あ";
  // \tab becomes a tab, \line becomes U+2028, \emdash becomes an em dash and \~ becomes a no-break
  // space.
  QTest::newRow("specials") << kHead + "a\\tab b\\line c\\emdash\\~d}"
                            << "a\tb\u2028c—\u00A0d";
  // Unknown control words are dropped together with their numeric parameter and the delimiter
  // space after them.
  QTest::newRow("unknown words skipped") << kHead + "\\frobnicate12 x\\zzz y}"
                                         << "xy";
}

// QTEST compares against the row's "text" column directly.
void TestExplain::rtfText() {
  QFETCH(QByteArray, rtf);
  QTEST(readAll(rtf).text, "text");
}

// Checks that foreground colours follow \cf, group scope and \plain. A second document then checks
// bold, italic, underline and font size at chosen positions.
void TestExplain::rtfColours() {
  const Read r = readAll(kHead + "a\\cf1 \\'8c\\'58\\'82\\'ab\\cf0 b{\\cf2 c}d\\plain e}");
  QCOMPARE(r.text, QStringLiteral("a傾きbcde"));
  // a uses the default colour 0. The two characters after \cf1 use entry 1 (128). b after \cf0 is
  // 0. c inside the group uses entry 2 (blue). d after the group closes is back to 0, and e after
  // \plain is 0.
  QCOMPARE(r.colours, (QList<int>{0, 128, 128, 0, packColour(0, 0, 255), 0, 0}));
  QTextDocument doc;
  // The control words eat their delimiter spaces, so the text is "nboldbothuubig" with no spaces;
  // the positions below rely on that.
  readRtf(kHead + "n{\\b bold{\\i both}}\\ul u\\ulnone\\fs40 big}", &doc);
  QTextCursor c(&doc);
  c.setPosition(3);
  QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
  c.setPosition(7);
  QVERIFY(c.charFormat().fontItalic());
  c.setPosition(10);
  QVERIFY(c.charFormat().fontUnderline());
  // The last character sits in \fs40. \fs counts half-points, so 40 gives 20 pt.
  c.setPosition(doc.characterCount() - 1);
  QCOMPARE(c.charFormat().fontPointSize(), 20.0);
}

// Checks paragraph breaks, centring and indents. The expected values divide twips by 15: \li300
// gives 20, \fi-150 gives -10 and \sb90 gives 6.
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
  readRtf(kHead +
              "before\\par\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
              "\\trowd\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row\\pard after}",
          &doc);
  // The table is found as the last child frame that is a QTextTable; any other child frame is
  // passed over.
  QTextTable* table = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) table = t;
  QVERIFY(table);
  QCOMPARE(table->rows(), 2);
  QCOMPARE(table->columns(), 2);
  QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("b"));
  QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("c"));
  // Text after \pard that follows the last \row lands outside the table, at the end of the
  // document.
  QVERIFY(doc.toPlainText().endsWith(QStringLiteral("after")));

  // A PNG at its goal size, and a metafile as an empty frame of its size.
  const QByteArray png = encodedImage(QSize(4, 3), Qt::red, "PNG");
  QTextDocument pics;
  // Picture data is hex in RTF, hence toHex(). Goals of 600 x 300 twips become 40 x 20 at 15 twips
  // per unit.
  readRtf(kHead + "{\\pict\\pngblip\\picwgoal600\\pichgoal300 " + png.toHex() +
              "}"
              "{\\pict\\wmetafile8\\picwgoal150\\pichgoal150 0102}}",
          &pics);
  QList<QTextImageFormat> images;
  for (QTextBlock b = pics.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) images << it.fragment().charFormat().toImageFormat();
  // Both pictures become image characters: the PNG with its pixels, and the metafile with an image
  // format of its size.
  QCOMPARE(images.size(), 2);
  // A device-independent bitmap: a BMP file without its 14-byte file header.
  const QByteArray bmp = encodedImage(QSize(3, 2), Qt::blue, "BMP");
  QTextDocument dibDoc;
  // mid(14) drops the 14-byte file header, as the comment above says, so the hex holds only the
  // bitmap header and pixels.
  readRtf(kHead + "{\\pict\\dibitmap0\\picwgoal45\\pichgoal30 " + bmp.mid(14).toHex() + "}}", &dibDoc);
  QTextCursor dc(&dibDoc);
  dc.setPosition(1);
  QVERIFY(dc.charFormat().isImageFormat());
  // The image is fetched back from the document's resources under the name the reader gave the
  // image format.
  const QImage dib =
      dibDoc.resource(QTextDocument::ImageResource, QUrl(dc.charFormat().toImageFormat().name())).value<QImage>();
  QCOMPARE(dib.size(), QSize(3, 2));
  QCOMPARE(dib.pixelColor(2, 1), QColor(Qt::blue));
  QCOMPARE(images[0].width(), 40.0);
  QCOMPARE(images[0].height(), 20.0);
  const QImage shown = pics.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
  QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::red));
  // The metafile's goal of 150 twips gives a frame 10 wide.
  QCOMPARE(images[1].width(), 10.0);
}

// A Windows metafile in a 1000 x 1000 window, without the placeable header
// (as RTF holds it): a thick black line from the top left to the bottom
// right, or a large "x" in a serif face, as an equation editor writes one.
QByteArray testMetafile(bool text = false) {
  // The records are written as 16-bit little-endian words, and the header is built last because it
  // needs their total size.
  QByteArray records;
  // Writes the low byte first, then the high byte, for each 16-bit word.
  auto word = [](QByteArray& b, int v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
  };
  int largest = 0;
  // Each record starts with its size in words as two words, then its function word, then its
  // parameters. The size counts those three words, so SETWINDOWEXT with two parameters is 5 words:
  // 5, 0, 0x020C, 1000, 1000.
  auto record = [&](int function, const QList<int>& params) {
    const int words = 3 + int(params.size());
    // The largest record size goes into the header's maximum-record field.
    largest = std::max(largest, words);
    word(records, words & 0xFFFF);
    word(records, words >> 16);
    word(records, function);
    for (int p : params) word(records, p);
  };
  record(0x0103, {8});           // SETMAPMODE anisotropic
  record(0x020B, {0, 0});        // SETWINDOWORG y, x
  record(0x020C, {1000, 1000});  // SETWINDOWEXT y, x
  if (text) {
    // CREATEFONTINDIRECT: height, width, escapement, orientation, weight,
    // four words of flags, then the face name in 32 bytes.
    QList<int> font = {-600 & 0xFFFF, 0, 0, 0, 400, 0, 0, 0, 0};
    const QByteArray face = QByteArray("Times New Roman").leftJustified(32, '\0');
    // The 32-byte face name is packed two bytes per word, low byte first, giving 16 words after
    // the nine font words.
    for (int i = 0; i < 32; i += 2) font << ((uchar(face[i + 1]) << 8) | uchar(face[i]));
    record(0x02FB, font);
    record(0x012D, {0});               // SELECTOBJECT
    // The letter occupies one word, 'x' in its low byte and 0 above. The count 1 tells the reader
    // how many of those bytes are text.
    record(0x0521, {1, 'x', 0, 300});  // TEXTOUT one letter, its top at y 0, x 300
  } else {
    record(0x02FA, {0, 40, 0, 0, 0});  // CREATEPENINDIRECT solid, 40 wide, black
    record(0x012D, {0});               // SELECTOBJECT
    record(0x0214, {0, 0});            // MOVETO y, x
    record(0x0213, {1000, 1000});      // LINETO y, x
  }
  record(0x0000, {});  // EOF
  QByteArray header;
  // The header is 9 words (18 bytes), and the total is the size of header plus records counted in
  // words.
  const int total = (18 + records.size()) / 2;
  word(header, 1);       // in memory
  word(header, 9);       // header words
  word(header, 0x0300);  // version
  word(header, total & 0xFFFF);
  word(header, total >> 16);
  // The count of objects matches the single font or pen created before SELECTOBJECT.
  word(header, 1);  // objects
  word(header, largest);
  word(header, 0);
  word(header, 0);  // no members
  return header + records;
}

void TestExplain::rtfDocumentText_data() {
  // Rows compare documentText(), which writes raised and lowered runs and drawn equations as plain
  // text (^, _ and "/").
  QTest::addColumn<QByteArray>("rtf");
  QTest::addColumn<QString>("text");
  const QByteArray png = encodedImage(QSize(4, 3), Qt::red, "PNG").toHex();
  // A one-character raised run is written as "^2". A longer one is braced as "^{10}", so it cannot
  // be read as "^1" followed by "0".
  QTest::newRow("superscript and subscript")
      << kHead + "ax{\\super 2} + b{\\sub 1}, {\\super 10}}" << u"ax^2 + b_1, ^{10}"_qs;
  QTest::newRow("raised and lowered") << kHead + "a{\\up6 n}{\\dn4 k}}" << u"a^n_k"_qs;
  QTest::newRow("no more super") << kHead + "{\\super ab\\nosupersub c}}" << u"^{ab}c"_qs;
  // Equation fields as word processors write them: drawn by the reader,
  // so their results (often empty, sometimes stale) are not shown.
  auto eq = [](const char* instruction, const char* result = "") {
    return "{\\field{\\*\\fldinst {" + QByteArray(instruction) + "}}{\\fldrslt {" + result + "}}}";
  };
  QTest::newRow("EQ fraction") << kHead + "x=" + eq(" EQ \\\\f(3,2)") + "}" << u"x=3/2"_qs;
  QTest::newRow("EQ fraction, its old result") << kHead + "x=" + eq("EQ \\\\f(3,2)", "1/2") + "}" << u"x=3/2"_qs;
  // A part containing an operator is parenthesised in the text (x+1), and a leading sign alone is
  // not (-5). This keeps the fraction readable on one line.
  QTest::newRow("EQ fraction, parts with signs") << kHead + "y=-" + eq("EQ \\\\f(-5,x+1)") + "}" << u"y=--5/(x+1)"_qs;
  QTest::newRow("EQ fraction, code page 932")
      << kHead + eq("EQ \\\\f(\\'82\\'52,\\'82\\'51)") + "\\'82\\'98}" << u"３/２ｘ"_qs;
  QTest::newRow("EQ superscript and subscript")
      << kHead + "x" + eq("EQ \\\\s\\\\up8(2)") + "+x" + eq("eq \\\\s\\\\do4(1)") + "}" << u"x^2+x_1"_qs;
  // Inside a part, "\\," is a literal comma and "\\(" a literal bracket, so the fraction still
  // splits into two parts: "1,5" and "(2".
  QTest::newRow("EQ escaped comma and brackets") << kHead + eq("EQ \\\\f(1\\\\,5,\\\\(2)") + "}" << u"(1,5)/((2)"_qs;
  QTest::newRow("EQ bracket pairs inside a part") << kHead + eq("EQ \\\\f((a+b),2)") + "}" << u"((a+b))/2"_qs;
  QTest::newRow("EQ superscript in a fraction") << kHead + eq("EQ \\\\f(x\\\\s\\\\up6(2),3)") + "}" << u"(x^2)/3"_qs;
  // The \r switch is not drawn, so its field falls back to the result written in the RTF.
  QTest::newRow("EQ not drawn: its result") << kHead + "a" + eq("EQ \\\\r(2)", "r2") + "}" << u"ar2"_qs;
  // Three parts and an unclosed bracket are both refused, and the stale result "?" is shown
  // instead.
  QTest::newRow("EQ with a fraction of three parts") << kHead + eq("EQ \\\\f(1,2,3)", "?") + "}" << u"?"_qs;
  QTest::newRow("EQ with an open bracket") << kHead + eq("EQ \\\\f(1,2", "?") + "}" << u"?"_qs;
  // A drawn EQ needs no result group at all.
  QTest::newRow("EQ without a result") << kHead + "{\\field{\\*\\fldinst EQ \\\\f(1,4)}}}" << u"1/4"_qs;
  QTest::newRow("other fields keep their result") << kHead + eq("PAGE", "7") + "}" << u"7"_qs;
  QTest::newRow("hidden text") << kHead + "a{\\v secret}b\\v x\\v0 c}" << u"abc"_qs;
  // f1 declares charset 0, so its bytes are decoded as a Western code page even though the
  // document declares 932. This shows the font's charset overrides the document code page.
  QTest::newRow("western font under 932") << kHead + "\\f1 3\\'d74\\'f72\\'b1 x\\'b2 10\\'b0}" << u"3×4÷2± x² 10°"_qs;
  QTest::newRow("Cyrillic font")
      << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8}")
      << u"При"_qs;
  QTest::newRow("Greek font") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0 \\'e1\\'e2\\'e3}")
                              << u"αβγ"_qs;
  // One run in a font of each remaining character set; the last letter of a
  // run is where a converter that waits for combining marks loses one.
  const struct {
    const char* name;
    int charset;
    const char* bytes;
    const char16_t* text;
  } charsets[] = {{"Mac Roman", 77, "caf\\'8e", u"café"},
                  {"Korean", 129, "\\'c7\\'d1", u"한"},
                  {"simplified Chinese", 134, "\\'d6\\'d0", u"中"},
                  {"traditional Chinese", 136, "\\'a4\\'a4", u"中"},
                  {"Turkish", 162, "\\'f0\\'fd", u"ğı"},
                  {"Vietnamese", 163, "Vi\\'eat Nam", u"Viêt Nam"},
                  {"Hebrew", 177, "\\'e0\\'e1\\'e2", u"אבג"},
                  {"Arabic", 178, "\\'c7\\'e1", u"ال"},
                  {"Baltic", 186, "\\'e0\\'e8", u"ąč"},
                  {"Thai", 222, "\\'a1", u"ก"},
                  {"Central European", 238, "\\'9a\\'e8", u"šč"}};
  // Each row builds its own minimal document with the charset in the font table, without kHead.
  for (const auto& c : charsets)
    QTest::newRow(c.name) << "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset" + QByteArray::number(c.charset) +
                                 " Arial;}}\\f0 " + c.bytes + "}"
                          << QString::fromUtf16(c.text);
  QTest::newRow("document code page GB18030")
      << QByteArray("{\\rtf1\\ansi\\ansicpg54936{\\fonttbl{\\f0\\fnil Arial;}}\\f0 \\'d6\\'d0}") << u"中"_qs;
  QTest::newRow("document code page 1125")
      << QByteArray("{\\rtf1\\ansi\\ansicpg1125{\\fonttbl{\\f0\\fnil Arial;}}\\f0 \\'f2}") << u"Ґ"_qs;
  // \cpg on a font gives its code page directly, without \fcharset.
  QTest::newRow("code page of the font") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg1250 Arial;}}\\f0 \\'9a\\'e8}")
                                         << u"šč"_qs;
  QTest::newRow("document code page 1250")
      << QByteArray("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fnil Arial;}}\\f0 \\'9a\\'e8}") << u"šč"_qs;
  QTest::newRow("Symbol font") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 \\'b4\\'70\\'b3}")
                               << u"×π≥"_qs;
  // \dbch\af1 sends the double-byte run to f1 (charset 128). After the group closes, the last byte
  // is decoded again through f0's Western charset.
  QTest::newRow("double-byte font of a Western run")
      << QByteArray(
             "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\froman\\fcharset0 Times;}{\\f1\\fnil\\fcharset128 M;}}"
             "\\f0 a{\\dbch\\af1 \\'82\\'a0}\\'b2}")
      << u"aあ²"_qs;
  // Code page 932 has no character for a lone 0xA0: word processors show a
  // space, as for the byte a \uc1 leaves behind a two-byte fallback.  As
  // the second byte of a character it is that character.
  QTest::newRow("lone 0xA0 under 932") << kHead + "a\\'a0b}" << u"a b"_qs;
  QTest::newRow("0xA0 left by \\uc1") << kHead + "\\uc1\\u12354\\'82\\'a0x}" << u"あ x"_qs;
  QTest::newRow("0xA0 as a second byte") << kHead + "\\'82\\'a0\\'a0z}" << u"あ z"_qs;
  QTest::newRow("list numbers kept") << kHead + "{\\listtext\\pard\\plain 1.\\tab}item\\par{\\pntext\\f1 2.\\tab}next}"
                                     << u"1.\titem\n2.\tnext"_qs;
  // When both \shppict and \nonshppict pictures are given, the \shppict one is used. The document
  // text shows a picture as "[図 w×h]" in its displayed size.
  QTest::newRow("picture for shapes preferred")
      << kHead + "{\\*\\shppict{\\pict\\pngblip\\picwgoal600\\pichgoal300 " + png +
             "}}{\\nonshppict{\\pict\\wmetafile8\\picwgoal150\\pichgoal150 0102}}}"
      << u"[図 40×20]"_qs;
  // \picscalex50 and \picscaley200 halve the 40 width and double the 20 height, giving 20 x 40.
  QTest::newRow("picture scaled") << kHead + "{\\pict\\pngblip\\picscalex50\\picscaley200\\picwgoal600\\pichgoal300 " +
                                         png + "}}"
                                  << u"[図 20×40]"_qs;
  // A picture held in a shape's "pib" property is placed inline, and \shprslt is then dropped. A
  // goal of 300 twips gives 20.
  QTest::newRow("floating picture inline")
      << kHead +
             "a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip"
             "\\picwgoal300\\pichgoal300 " +
             png + "}}}}{\\shprslt fallback}}b}"
      << u"a[図 20×20]b"_qs;
  // A text box's \shptxt is shown inline in place of the fallback.
  QTest::newRow("text box inline")
      << kHead + "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt boxed}}{\\shprslt fallback}}}"
      << u"boxed"_qs;
  QTest::newRow("shape without picture shows its fallback")
      << kHead + "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 20}}}{\\shprslt fallback}}}" << u"fallback"_qs;
  // Templates' placeholders are macro buttons: a field without a result that shows its display text.
  QTest::newRow("macro button shows its text")
      << kHead + "Dear {\\field{\\*\\fldinst MACROBUTTON  None Recipient's name}},{\\field{\\*\\fldinst PAGE}}x}"
      << u"Dear Recipient's name,x"_qs;
  QTest::newRow("equation field drawn from its instruction")
      << kHead + "a {\\field{\\*\\fldinst{ EQ {\\i y}=\\u8722? \\\\F(5,3)}}{\\fldrslt }} b}" << u"a y=− 5/3 b"_qs;
  // A row definition of three cells, reused for each row below.
  const QByteArray row3 = "\\trowd\\cellx1000\\cellx2000\\cellx3000";
  // Empty cells still produce their tab separators, so each value stays in its column. Each row
  // ends in a line break.
  QTest::newRow("empty cells keep their column")
      << kHead + row3 + "\\intbl\\cell b\\cell c\\cell\\row" + row3 + "\\intbl a\\cell\\cell c\\cell\\row" + row3 +
             "\\intbl a\\cell b\\cell\\cell\\row\\pard after}"
      << u"\tb\tc\na\t\tc\na\tb\t\nafter"_qs;
  // The \trowd definition may come after the row's cells, and the cells are still laid out as a
  // table.
  QTest::newRow("row defined at its end")
      << kHead + "\\pard\\intbl\\cell x\\cell{\\trowd\\cellx1000\\cellx2000\\row}\\pard after}" << u"\tx\nafter"_qs;
  // The first row holds three cells against one \cellx. The expected text shows them all kept,
  // with a trailing empty column, and the next row then has four cells.
  QTest::newRow("more cells than the definition")
      << kHead +
             "\\pard\\intbl a\\cell b\\cell c\\cell{\\trowd\\cellx1000\\row}\\pard\\intbl d\\cell e\\cell f\\cell "
             "g\\cell\\row"
             "\\pard z}"
      << u"a\tb\tc\t\nd\te\tf\tg\nz"_qs;
}

void TestExplain::rtfDocumentText() {
  QFETCH(QByteArray, rtf);
  QTextDocument doc;
  readRtf(rtf, &doc);
  // documentText is the same text form the --print-text command prints.
  QTEST(documentText(&doc), "text");
}

// Where the second character's ink lies against the first's: a fraction's
// bar within the height of the "=" before it, its numerator above the bar
// and its denominator below; raised text ending above the letter before
// it, lowered text below.
enum class Placed { Stacked, Raised, Lowered };
// Registers Placed with Qt's meta-type system so QTest can use it as a column type.
Q_DECLARE_METATYPE(Placed)

void TestExplain::rtfEquationsDrawn_data() {
  QTest::addColumn<QByteArray>("rtf");
  QTest::addColumn<Placed>("placed");
  // \fs48 draws at 24 pt, so ink rows are tall enough to tell positions apart by more than the
  // 2-pixel margins below.
  const QByteArray big = kHead + "\\fs48 ";
  QTest::newRow("EQ fraction after =") << big + "={\\field{\\*\\fldinst { EQ \\\\f(3,2)}}{\\fldrslt }}}"
                                       << Placed::Stacked;
  QTest::newRow("EQ fraction, full-width")
      << big + "\\'81\\'81{\\field{\\*\\fldinst {EQ \\\\f(\\'82\\'52,\\'82\\'51)}}{\\fldrslt }}}" << Placed::Stacked;
  QTest::newRow("EQ fraction, wide parts")
      << big + "={\\field{\\*\\fldinst {EQ \\\\f(y-1,x+12)}}{\\fldrslt }}}" << Placed::Stacked;
  QTest::newRow("EQ raised") << big + "x{\\field{\\*\\fldinst {EQ \\\\s\\\\up8(2)}}{\\fldrslt }}}" << Placed::Raised;
  QTest::newRow("EQ lowered") << big + "x{\\field{\\*\\fldinst {EQ \\\\s\\\\do6(1)}}{\\fldrslt }}}" << Placed::Lowered;
  QTest::newRow("superscript") << big + "x{\\super 2}}" << Placed::Raised;
  QTest::newRow("subscript") << big + "x{\\sub 1}}" << Placed::Lowered;
}

// Lays the document out 400 pixels wide and paints it into an image. It then compares the inked
// rows of the first two characters' columns to decide whether the second is stacked, raised or
// lowered.
void TestExplain::rtfEquationsDrawn() {
  QFETCH(QByteArray, rtf);
  QFETCH(Placed, placed);
  QTextDocument doc;
  readRtf(rtf, &doc);
  doc.setTextWidth(400);
  // The image is the document's height rounded up, plus 2 spare rows.
  QImage image(400, qCeil(doc.size().height()) + 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    doc.drawContents(&painter);
  }
  const QTextBlock block = doc.begin();
  QCOMPARE(block.length(), 3);  // two characters and the paragraph's end
  const QTextLine line = block.layout()->lineAt(0);
  const QPointF origin = block.layout()->position();
  // The x range of character i runs from its cursor x to the next character's cursor x, both
  // offset by the layout's position.
  auto columns = [&](int i) {
    return std::pair{qRound(origin.x() + line.cursorToX(i)), qRound(origin.x() + line.cursorToX(i + 1))};
  };
  // A pixel counts as ink when its grey level is below 128.
  auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  // The rows holding ink in a character's columns, and how much in each.
  auto ink = [&](int i) {
    const auto [x0, x1] = columns(i);
    std::vector<int> rows(image.height());
    for (int y = 0; y < image.height(); ++y)
      for (int x = x0; x < x1; ++x) rows[y] += dark(x, y);
    return rows;
  };
  // Returns the first and last rows with any ink, or -1 for both when the character drew nothing.
  auto extent = [](const std::vector<int>& rows) {
    int top = -1, bottom = -1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      if (rows[y] > 0) {
        if (top < 0) top = y;
        bottom = y;
      }
    return std::pair{top, bottom};
  };
  const auto [refTop, refBottom] = extent(ink(0));
  const std::vector<int> second = ink(1);
  const auto [top, bottom] = extent(second);
  // Both characters must have drawn something, or the comparisons below would use -1.
  QVERIFY(refTop >= 0 && top >= 0);
  switch (placed) {
    case Placed::Stacked: {
      const auto [x0, x1] = columns(1);
      int bar = -1;  // the first row inked across most of the fraction's width
      for (int y = 0; y < image.height() && bar < 0; ++y)
        if (second[y] * 10 >= (x1 - x0) * 7) bar = y;
      QVERIFY(bar >= 0);
      QVERIFY2(bar >= refTop && bar <= refBottom,
               qPrintable(QStringLiteral("bar %1, = from %2 to %3").arg(bar).arg(refTop).arg(refBottom)));
      QVERIFY(top < bar - 2 && bottom > bar + 2);  // numerator above, denominator below
      break;
    }
    // A raised run must end more than 2 rows above the bottom of the letter before it; a lowered
    // run must end more than 2 rows below it.
    case Placed::Raised: QVERIFY2(bottom < refBottom - 2, qPrintable(QString::number(bottom - refBottom))); break;
    case Placed::Lowered: QVERIFY2(bottom > refBottom + 2, qPrintable(QString::number(bottom - refBottom))); break;
  }
}

void TestExplain::rtfFormats_data() {
  // Each row names one character and one format property, and the value expected at that
  // character.
  QTest::addColumn<QByteArray>("rtf");
  QTest::addColumn<QString>("at");  // the character whose format is looked at
  QTest::addColumn<QString>("what");
  QTest::addColumn<QVariant>("value");
  QTest::newRow("bold for double-byte runs")
      << kHead + "x{\\dbch\\ab \\'82\\'a0}}" << u"あ"_qs << "bold" << QVariant(true);
  // \ab after \dbch sets bold for double-byte runs only, so the Latin y before it stays regular.
  QTest::newRow("bold only for them") << kHead + "{\\loch y\\dbch\\ab}}"
                                      << "y"
                                      << "bold" << QVariant(false);
  // \afs40 is half-points, giving 20 pt for the double-byte run.
  QTest::newRow("associated size") << kHead + "{\\dbch\\afs40 \\'82\\'a0}}" << u"あ"_qs << "size" << QVariant(20.0);
  QTest::newRow("superscript") << kHead + "a{\\super 2}}"
                               << "2"
                               << "valign" << QVariant(int(QTextCharFormat::AlignSuperScript));
  // The test expects double underline to be shown as a single underline.
  QTest::newRow("double underline") << kHead + "{\\uldb d}}"
                                    << "d"
                                    << "underline" << QVariant(int(QTextCharFormat::SingleUnderline));
  QTest::newRow("dotted underline") << kHead + "{\\uld d}}"
                                    << "d"
                                    << "underline" << QVariant(int(QTextCharFormat::DotLine));
  QTest::newRow("word underline, word") << kHead + "{\\ulw a b}}"
                                        << "a"
                                        << "underline" << QVariant(int(QTextCharFormat::SingleUnderline));
  // Word underline leaves the space between words without underline.
  QTest::newRow("word underline, space") << kHead + "{\\ulw a b}}"
                                         << " "
                                         << "underline" << QVariant(int(QTextCharFormat::NoUnderline));
  QTest::newRow("capitals") << kHead + "{\\caps c}}"
                            << "c"
                            << "caps" << QVariant(int(QFont::AllUppercase));
  QTest::newRow("small capitals") << kHead + "{\\scaps c}}"
                                  << "c"
                                  << "caps" << QVariant(int(QFont::SmallCaps));
  QTest::newRow("character background") << kHead + "{\\chcbpat2 s}}"
                                        << "s"
                                        << "background" << QVariant(QColor(0, 0, 255));
  // 50 % shading (\chshdng5000) lies halfway between white and the blue of \chcfpat2. The 255 of
  // white and the 0 of blue give 128 for red and green, while blue stays 255.
  QTest::newRow("character shading") << kHead + "{\\chshdng5000\\chcfpat2 t}}"
                                     << "t"
                                     << "background" << QVariant(QColor(128, 128, 255));
  QTest::newRow("paragraph background") << kHead + "\\pard\\cbpat2 band\\par}"
                                        << "b"
                                        << "block background" << QVariant(QColor(0, 0, 255));
  // At \shading10000 the pattern colour (entry 1, 128,0,0) covers the background entirely,
  // replacing \cbpat2's blue.
  QTest::newRow("white heading on a dark band") << kHead + "\\pard\\shading10000\\cfpat1\\cbpat2 {\\cf3 dark}\\par}"
                                                << "d"
                                                << "block background" << QVariant(QColor(128, 0, 0));
  // \tx1500 becomes a left tab (type 0) at 100. \tqr applies to the next stop, so \tx3000 becomes
  // a right tab (type 1) at 200.
  QTest::newRow("tab stops") << kHead + "\\pard\\tx1500\\tqr\\tx3000 a\\tab b\\par}"
                             << "a"
                             << "tabs" << QVariant(QStringLiteral("100:0 200:1"));
}

void TestExplain::rtfFormats() {
  QFETCH(QByteArray, rtf);
  QFETCH(QString, at);
  QFETCH(QString, what);
  QFETCH(QVariant, value);
  QTextDocument doc;
  readRtf(rtf, &doc);
  // The cursor is set one past the character because charFormat() reports the character before the
  // cursor.
  const int pos = doc.toRawText().indexOf(at);
  QVERIFY(pos >= 0);
  QTextCursor c(&doc);
  c.setPosition(pos + 1);
  const QTextCharFormat f = c.charFormat();
  // got is filled according to the row's property name and must equal the row's value in both type
  // and contents.
  QVariant got;
  if (what == u"bold")
    got = f.fontWeight() == QFont::Bold;
  else if (what == u"size")
    got = f.fontPointSize();
  else if (what == u"valign")
    got = int(f.verticalAlignment());
  else if (what == u"underline")
    got = int(f.underlineStyle());
  else if (what == u"caps")
    got = int(f.fontCapitalization());
  else if (what == u"background")
    got = f.background().color();
  else if (what == u"block background")
    got = c.blockFormat().background().color();
  else if (what == u"tabs") {
    QStringList tabs;
    for (const QTextOption::Tab& t : c.blockFormat().tabPositions())
      tabs << QStringLiteral("%1:%2").arg(t.position).arg(int(t.type));
    got = tabs.join(u' ');
  }
  QCOMPARE(got, value);
}

// Two cells of 1500 twips each become column widths of 100. \brdrw30 gives a bottom border of 2,
// and only the first cell carries \clbrdrb.
void TestExplain::rtfTableWidthsAndBorders() {
  QTextDocument doc;
  readRtf(
      kHead + "\\trowd\\trgaph0\\clbrdrb\\brdrs\\brdrw30\\cellx1500\\cellx3000\\intbl a\\cell b\\cell\\row\\pard z}",
      &doc);
  QTextTable* table = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) table = t;
  QVERIFY(table);
  const QList<QTextLength> widths = table->format().columnWidthConstraints();
  QCOMPARE(widths.size(), 2);
  QCOMPARE(widths[0].rawValue(), 100.0);
  QCOMPARE(widths[1].rawValue(), 100.0);
  // \trgaph0 and the lack of row borders leave the table frame without a border.
  QCOMPARE(table->format().border(), 0.0);
  const QTextTableCellFormat first = table->cellAt(0, 0).format().toTableCellFormat();
  QCOMPARE(first.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
  QCOMPARE(first.bottomBorder(), 2.0);
  QCOMPARE(first.topBorderStyle(), QTextFrameFormat::BorderStyle_None);
  const QTextTableCellFormat second = table->cellAt(0, 1).format().toTableCellFormat();
  QCOMPARE(second.bottomBorderStyle(), QTextFrameFormat::BorderStyle_None);
}

void TestExplain::rtfMetafileDrawn() {
  // Skipped when the build reports no metafile reader.
  if (!metafilesSupported()) QSKIP("built without a metafile reader");
  QTextDocument doc;
  RtfOptions options;
  // Drawing at density 2 renders metafiles at twice their displayed size in pixels.
  options.pictureDensity = 2.0;
  // Reads a metafile with a goal of 1500 twips (100 wide) and returns its drawn image. It returns
  // an empty image if no 100-wide picture was made, so the size checks below then fail.
  auto drawn = [&](const QByteArray& metafile) {
    readRtf(kHead + "{\\pict\\wmetafile8\\picw2540\\pich2540\\picwgoal1500\\pichgoal1500 " + metafile.toHex() + "}}",
            &doc, options);
    QTextCursor c(&doc);
    c.setPosition(1);
    const QTextImageFormat f = c.charFormat().toImageFormat();
    if (!c.charFormat().isImageFormat() || f.width() != 100.0) return QImage();
    return doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  };
  const QImage line = drawn(testMetafile());
  // 100 displayed pixels times density 2 gives 200 pixels.
  QCOMPARE(line.size(), QSize(200, 200));  // at twice the density
  auto dark = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 100; };
  QVERIFY(dark(line, 100, 100) && dark(line, 40, 40));
  // A 40-unit pen in a 1000-unit window drawn over 200 pixels is 8 pixels wide. Points 2 pixels
  // off the diagonal must therefore still be dark.
  QVERIFY(dark(line, 102, 98) && dark(line, 98, 102));  // the pen's width, 8 pixels here
  // The corners off the diagonal stay light.
  QVERIFY(!dark(line, 180, 20) && !dark(line, 20, 180));
  // Text, as equations are mostly written: a letter's ink, not an empty
  // frame and not a filled box.
  const QImage letter = drawn(testMetafile(true));
  QCOMPARE(letter.size(), QSize(200, 200));
  // Counts dark pixels: more than 1000 rules out an empty frame, and under half of 40000 rules out
  // a filled box.
  int ink = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) ink += dark(letter, x, y);
  QVERIFY2(ink > 1000 && ink < 200 * 200 / 2, qPrintable(QString::number(ink)));
  // A metafile it cannot read keeps the empty frame of its size.
  readRtf(kHead + "{\\pict\\wmetafile8\\picwgoal150\\pichgoal150 0102}}", &doc);
  QTextCursor c(&doc);
  c.setPosition(1);
  QCOMPARE(c.charFormat().toImageFormat().width(), 10.0);
}

// Runs the built program with --print-text. It checks the printed text, the exit code 2 for a
// missing file or a folder with a one-line error naming it, and the usage text for wrong argument
// counts.
void TestExplain::printTextCommand() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("doc.rtf"));
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // A raised 2, then a table row whose first cell is empty, then a final paragraph.
  f.write(kHead + "ax{\\super 2}\\par\\trowd\\cellx1000\\cellx2000\\intbl\\cell b\\cell\\row\\pard end}");
  f.close();
  QProcess p;
  p.start(QStringLiteral(ICHIJI_BIN), {QStringLiteral("--print-text"), file});
  QVERIFY(p.waitForFinished(20000));
  QCOMPARE(p.exitCode(), 0);
  // The raised run prints as "^2", and the empty cell as a leading tab.
  QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), u"ax^2\n\tb\nend\n"_qs);
  for (const QString& bad : {dir.filePath(QStringLiteral("none.rtf")), dir.path()}) {
    p.start(QStringLiteral(ICHIJI_BIN), {QStringLiteral("--print-text"), bad});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 2);
    const QString error = QString::fromUtf8(p.readAllStandardError());
    // The error is exactly one line.
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY(error.contains(bad));
  }
  // Without a file, or with two, it says how it is used and opens no window.
  for (const QStringList& args :
       {QStringList{QStringLiteral("--print-text")}, QStringList{QStringLiteral("--print-text"), file, file}}) {
    p.start(QStringLiteral(ICHIJI_BIN), args);
    QVERIFY(p.waitForFinished(20000));
    // NormalExit shows that the program ended by returning, not by a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).startsWith(u"usage: ichiji --print-text"_qs));
  }
}

void TestExplain::rtfMalformedNeverCrashes_data() {
  // Each row is input the reader must survive within the time limit, without checking its text.
  QTest::addColumn<QByteArray>("rtf");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("not rtf") << QByteArray("plain text, no braces");
  QTest::newRow("unbalanced open") << QByteArray("{\\rtf1{{{ text");
  QTest::newRow("unbalanced close") << QByteArray("}}}{\\rtf1 x}}}}");
  QTest::newRow("truncated escape") << QByteArray("{\\rtf1 a\\'8");
  QTest::newRow("lone backslash") << QByteArray("{\\rtf1 a\\");
  QTest::newRow("huge numbers") << QByteArray(
      "{\\rtf1\\fs999999999999999999\\uc99999999999\\u99999999999 x\\cf-99999999999 y}");
  QTest::newRow("huge picture goal") << QByteArray("{\\rtf1{\\pict\\pngblip\\picwgoal2000000000\\pichgoal-5 00ff}}");
  // \bin claims more binary bytes than remain in the input.
  QTest::newRow("bin past the end") << QByteArray("{\\rtf1{\\pict\\bin999999999 abc}}");
  QTest::newRow("colour index out of range") << QByteArray("{\\rtf1{\\colortbl;}\\cf99\\cb-3 x}");
  QTest::newRow("table cells without rows") << QByteArray("{\\rtf1\\cell\\cell\\row\\intbl x\\cell\\row\\row y}");
  // 200000 nested groups, opened and then closed.
  QTest::newRow("very deep nesting") << QByteArray(200000, '{') + "deep" + QByteArray(200000, '}');
  QTest::newRow("very long control word") << "{\\rtf1\\" + QByteArray(100000, 'a') + " x}";
  // A PNG header that claims a picture of 100000 x 100000 pixels.
  QByteArray bomb = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a00806000000");
  // The hex of a PNG header that alone claims an enormous picture, as the comment above says.
  QTest::newRow("picture claiming to be huge") << "{\\rtf1{\\pict\\pngblip " + bomb.toHex() + "}}";
  // The fixed seed 42 gives the same 20 random rows on every run, so a failure can be repeated.
  QRandomGenerator rng(42);
  // Bytes chosen to form RTF syntax often: braces, backslashes, hex digits, picture words and two
  // high bytes.
  static constexpr char kAlphabet[] = "{}\\'*0123456789abcdefpictrtfuc \r\n\x82\xa0";
  for (int i = 0; i < 20; ++i) {
    QByteArray junk(2000, '\0');
    // sizeof includes the terminating NUL. Taking one off keeps that NUL from ever being picked.
    for (char& c : junk) c = kAlphabet[rng.bounded(int(sizeof kAlphabet) - 1)];
    QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << QByteArray("{\\rtf1 ") + junk;
  }
}

// The only checks are that reading ends within 5 seconds and that the finished document can be
// walked.
void TestExplain::rtfMalformedNeverCrashes() {
  QFETCH(QByteArray, rtf);
  QTextDocument doc;
  QElapsedTimer t;
  t.start();
  readRtf(rtf, &doc);
  QVERIFY(t.elapsed() < 5000);
  // The result is discarded; walking the document is what matters.
  doc.toPlainText();
}

// KWO_CONTENT_DIR is the bundled content folder given by the build.
void TestExplain::bundledDocumentsRead() {
  // Every bundled document reads with Japanese text and its links.
  QDir dir(QStringLiteral(KWO_CONTENT_DIR "/Kwofile"));
  int links = 0;
  for (const QString& name : dir.entryList({QStringLiteral("*.rtf")})) {
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const Read r = readAll(f.readAll());
    // Each file must give either an ideographic space (U+3000) or more than 10 characters of text.
    QVERIFY2(r.text.contains(QChar(0x3000)) || r.text.size() > 10, qPrintable(name));
    // Counts characters in link colour across all files, not separate links.
    links += r.colours.count(kLinkColour);
  }
  QVERIFY(links > 20);
}

// Each question's explanation, as --print-text writes it, ends at the answer
// written as its field expects it, checks it and names the common mistake.
void TestExplain::questionExplanationsReachTheAnswer_data() {
  // file is a bundled explanation, and said holds phrases its printed text must contain.
  QTest::addColumn<QString>("file");
  QTest::addColumn<QStringList>("said");
  QTest::newRow("(1)") << "F242_5_1.rtf"
                       << QStringList{u"Ｐ（２，０）"_qs, u"直線ＣＰの式は ｙ＝－３/２ｘ＋３ です"_qs,
                                      u"答えの欄には －３/２ｘ＋３ と書きます"_qs, u"面積は ９/２ です"_qs,
                                      u"点Ｐを（３，０）としない"_qs};
  QTest::newRow("(2)") << "F242_5_2.rtf"
                       << QStringList{u"直線ＡＢの式は ｙ＝２ｘ－２ です"_qs, u"－２＝２ｍ－２"_qs, u"ｍ＝０"_qs,
                                      u"答えの欄には ０ と書きます"_qs, u"(－２－２)/(０－２)＝－４/－２＝２"_qs};
  QTest::newRow("(3)") << "F242_5_3.rtf"
                       << QStringList{u"ｂ＝－２ａ＋３"_qs,
                                      u"ｂ＝－２×（－２）＋３＝４＋３＝７"_qs,
                                      u"ｂ＝－２×１＋３＝－２＋３＝１"_qs,
                                      u"１≦ｂ≦７"_qs,
                                      u"左に １、右に ７"_qs,
                                      u"７≦ｂ≦１ としない"_qs};
  QTest::newRow("(4)") << "F242_5_4.rtf"
                       << QStringList{
                              u"直線（ａ）の式は ｙ＝ｘ＋１ です"_qs,        u"(０－５)/(３－０)＝－５/３＝－５/３"_qs,
                              u"直線（ｂ）の式は ｙ＝－５/３ｘ＋５ です"_qs, u"８ｘ＝１２"_qs,
                              u"交点Ｐの座標は（３/２，５/２）です"_qs,      u"－３/５ としない"_qs};
}

// Runs --print-text on a bundled explanation and checks each row's phrases, plus the "確かめ" and
// "注意" sections every explanation must include.
void TestExplain::questionExplanationsReachTheAnswer() {
  QFETCH(QString, file);
  QFETCH(QStringList, said);
  QProcess p;
  p.start(QStringLiteral(ICHIJI_BIN),
          {QStringLiteral("--print-text"), QStringLiteral(KWO_CONTENT_DIR "/Kwofile/") + file});
  QVERIFY(p.waitForFinished(20000));
  QCOMPARE(p.exitCode(), 0);
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const QString& s : said) QVERIFY2(text.contains(s), qPrintable(s));
  QVERIFY(text.contains(u"確かめ"_qs));
  QVERIFY(text.contains(u"注意"_qs));
}

void TestExplain::linkWords_data() {
  // A caret position in a FakeText, whether the main viewer is asking, and the expected word.
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("mask");  // L: link colour
  QTest::addColumn<int>("caret");
  QTest::addColumn<bool>("inMain");
  QTest::addColumn<QString>("word");  // "-": no link
  // A caret just right of the last link character still finds the word; a caret left of the first
  // does not.
  QTest::newRow("right of the last character") << "xx中点yy"
                                               << "..LL.." << 4 << false << "中点";
  QTest::newRow("inside the word") << "xx中点yy"
                                   << "..LL.." << 3 << false << "中点";
  QTest::newRow("left of the first character") << "xx中点yy"
                                               << "..LL.." << 2 << false << "-";
  QTest::newRow("second of two joined words") << "xAA BBy"
                                              << ".LLLLL." << 5 << false << "BB";
  // From inside AA, the link-coloured space lets the word run on into BB.
  QTest::newRow("first runs on into the second") << "xAA BBy"
                                                 << ".LLLLL." << 2 << false << "AA BB";
  QTest::newRow("a black space separates") << "xAA BBy"
                                           << ".LL.LL." << 5 << false << "BB";
  QTest::newRow("full-width space stops the walk") << "A　BC."
                                                   << "LLLL." << 4 << false << "BC";
  // 20 link characters give an empty word, where "-" would mean none found. 19 still give the
  // whole word.
  QTest::newRow("20 characters give nothing") << "x" + QString(20, u'W') + "y"
                                              << "." + QString(20, u'L') + "." << 21 << false << "";
  QTest::newRow("19 characters are a word") << "x" + QString(19, u'W') + "y"
                                            << "." + QString(19, u'L') + "." << 20 << false << QString(19, u'W');
  // The expectation is "B" alone, although A is link-coloured too.
  QTest::newRow("at position 0 loses a character") << "ABc"
                                                   << "LL." << 2 << false << "B";
  // In a link viewer the row expects an empty word; the same text in the main viewer carries on
  // and gives "B".
  QTest::newRow("count of 0 in a link viewer") << "AB"
                                               << "L." << 1 << false << "";
  QTest::newRow("count of 0 goes on in the main viewer") << "ABc"
                                                         << "L.." << 1 << true << "B";
  // U+2028 ends the count, so the caret after AB gives only "AB".
  QTest::newRow("a line break ends the count") << u"xAB\u2028CD."_qs << ".LLLLL." << 3 << true << "AB";
}

// An empty optional is shown as "-". An empty string can therefore be told apart from finding
// nothing.
void TestExplain::linkWords() {
  QFETCH(QString, text);
  QFETCH(QString, mask);
  QFETCH(int, caret);
  QFETCH(bool, inMain);
  QFETCH(QString, word);
  const std::optional<QString> got = linkWordAt(FakeText(text, mask), caret, inMain);
  QCOMPARE(got.has_value() ? *got : QStringLiteral("-"), word);
}

// Link words as the reader builds them, where paragraphs and lines meet.
void TestExplain::linkWordsInDocuments_data() {
  // Each row reads RTF and puts the caret just after the text in "before".
  QTest::addColumn<QByteArray>("rtf");
  QTest::addColumn<QString>("before");  // the caret goes just after this text
  QTest::addColumn<bool>("inMain");
  QTest::addColumn<QString>("word");                   // "-": no link
  const QByteArray chuuten = "\\uc0\\u20013\\u28857";  // 中点
  QTest::newRow("word opening a paragraph")
      << kHead + "abc\\par{\\cf1 " + chuuten + "}xyz}" << u"中点"_qs << false << u"中点"_qs;
  QTest::newRow("same in the main viewer")
      << kHead + "abc\\par{\\cf1 " + chuuten + "}xyz}" << u"中点"_qs << true << u"中点"_qs;
  // The caret at the very start of the second linked paragraph gives no word.
  QTest::newRow("linked paragraphs, caret at the second's start")
      << kHead + "{\\cf1 AB\\par CD}xy}" << u"AB\u2029"_qs << true << "-";
  QTest::newRow("walk back stops at a linked paragraph mark")
      << kHead + "{\\cf1 AB\\par CD}xy}" << u"AB\u2029CD"_qs << false << "CD";
  QTest::newRow("walk back stops at a linked line break")
      << kHead + "ab{\\cf1 x\\line " + chuuten + "}yz}" << u"中点"_qs << false << u"中点"_qs;
  // Here the caret sits after "abx", and the linked line break stops the count before "中点".
  QTest::newRow("count stops at a linked line break") << kHead + "ab{\\cf1 x\\line " + chuuten + "}yz}"
                                                      << "abx" << false << "x";
  QTest::newRow("word in a table cell") << kHead + "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell{\\cf1 " + chuuten +
                                               "}\\cell\\row\\pard z}"
                                        << u"中点"_qs << false << u"中点"_qs;
}

void TestExplain::linkWordsInDocuments() {
  QFETCH(QByteArray, rtf);
  QFETCH(QString, before);
  QFETCH(bool, inMain);
  QFETCH(QString, word);
  QTextDocument doc;
  readRtf(rtf, &doc);
  // Plain text positions: blocks are joined by U+2029, as in the document.
  const QString text = doc.toRawText();
  const int at = text.indexOf(before);
  QVERIFY(at >= 0);
  // DocumentColours lets linkWordAt read colours from the real document, just as FakeText provides
  // them in linkWords.
  const std::optional<QString> got = linkWordAt(DocumentColours(&doc), at + before.size(), inMain);
  QCOMPARE(got.has_value() ? *got : QStringLiteral("-"), word);
}

// A horizontal line of 128,0,0 on row 30 (x 40 to 59), and a vertical one of 131,0,0 at x 50 (rows
// 30 to 39). The probes test distance, axis and colour tolerance.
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
  // A point outside the image gives -1.
  QCOMPARE(pixelColour(view, QPoint(200, 5)), -1);
}

// Expands to main(). The class is declared above, so slots defined after this line still build.
QTEST_MAIN(TestExplain)
void TestExplain::linkWordRanges_data() {
  // ranges lists each word as start-end, with the end one past its last character.
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("mask");    // L: link colour
  QTest::addColumn<QString>("ranges");  // start-end of each word
  QTest::newRow("one word") << "xx中点yy"
                            << "..LL.."
                            << "2-4";
  // A link-coloured space still splits AA and BB into two ranges, 1-3 and 4-6.
  QTest::newRow("link-coloured space between two") << "xAA BBy"
                                                   << ".LLLLL."
                                                   << "1-3 4-6";
  QTest::newRow("full-width space between two") << "AA　BB"
                                                << "LLLLL"
                                                << "0-2 3-5";
  QTest::newRow("words touching the ends") << "A.B"
                                           << "L.L"
                                           << "0-1 2-3";
  // '\n' ends a word just as a full-width space does.
  QTest::newRow("a break ends a word") << "AA\nBB"
                                       << "LLLLL"
                                       << "0-2 3-5";
  QTest::newRow("no link") << "plain"
                           << "....."
                           << "";
}

void TestExplain::linkWordRanges() {
  QFETCH(QString, text);
  QFETCH(QString, mask);
  QStringList found;
  // The leading :: reaches the free function, which the slot of the same name would otherwise
  // hide.
  for (const TextRange& r : ::linkWordRanges(FakeText(text, mask)))
    found << QStringLiteral("%1-%2").arg(r.start).arg(r.end);
  QTEST(found.join(u' '), "ranges");
}

void TestExplain::itemFilter_data() {
  // A document key, and whether it should appear in the item list.
  QTest::addColumn<QString>("key");
  QTest::addColumn<bool>("listed");
  QTest::newRow("topic") << "傾き.rtf" << true;
  QTest::newRow("question key") << "F242_5_1.rtf" << false;
  // Only the capital F of a question key is refused; a lower-case f passes.
  QTest::newRow("small f is listed") << "fine.rtf" << true;
  QTest::newRow("capital K") << "Kx.rtf" << false;
  QTest::newRow("small k") << "kx.rtf" << false;
  QTest::newRow("bracket") << "[x.rtf" << false;
  QTest::newRow("full-width bracket") << "［x.rtf" << false;
  QTest::newRow("answers") << "解答１.rtf" << false;
  QTest::newRow("no ending") << "plain" << false;
  // An empty key, as for a file the index does not name, is not listed.
  QTest::newRow("unindexed file") << "" << false;
}

void TestExplain::itemFilter() {
  QFETCH(QString, key);
  QTEST(itemPasses(key), "listed");
}

// Builds program and medium folders holding documents, an outside file and a link to it. It
// gathers items from both folders and checks the sorted list, CheckSameFile and keyOfItem.
void TestExplain::itemListGathered() {
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("program"));
  const QString content = dir.filePath(QStringLiteral("cd"));
  QDir().mkpath(program + QStringLiteral("/Kwofile"));
  QDir().mkpath(content + QStringLiteral("/KWOFILE"));
  // pear.rtf exists in both folders. apple.rtf and APPLE.RTF exist on the medium. stray.rtf has no
  // index record.
  for (const char* f :
       {"program/Kwofile/pear.rtf", "program/Kwofile/two.rtf", "program/Kwofile/q1.rtf", "program/Kwofile/stray.rtf",
        "cd/KWOFILE/pear.rtf", "cd/KWOFILE/apple.rtf", "cd/KWOFILE/APPLE.RTF", "cd/KWOFILE/zed.rtf", "outside.rtf"})
    writeTextFile(dir.filePath(QString::fromLatin1(f)), {QStringLiteral("{\\rtf1 x}")});
  // out.rtf is indexed but links out of the folder, so it must not appear.
  QVERIFY(QFile::link(QStringLiteral("../../outside.rtf"), program + QStringLiteral("/Kwofile/out.rtf")));
  ExplanationIndex index;
  index.loadFromText(
      QStringLiteral("\"梨.rtf\",\"pear.rtf\"\r\n\"two.rtf.rtf\",\"two.rtf\"\r\n\"F242_5_1.rtf\",\"q1.rtf\"\r\n"
                     "\"apple.rtf\",\"apple.rtf\"\r\n\"Zed.rtf\",\"zed.rtf\"\r\n\"out.rtf\",\"out.rtf\"\r\n"));
  ItemListModel model(index);
  // Program documents are added before the medium's, so a name beside the program keeps its place
  // over the medium copy.
  model.addProgramDocuments(program, content);
  model.addMediumDocuments(program, content);
  // Sorted (in the C locale of the tests, by character codes) whatever
  // order the folders list; a name beside the program is not taken again
  // from the medium, while the medium's own two files of one key both
  // stay; a key with ".rtf" twice is cut at the first; question keys,
  // unindexed files and a link out of the folder never appear.
  QCOMPARE(model.items(), QStringList({QStringLiteral("Zed"), QStringLiteral("apple"), QStringLiteral("apple"),
                                       QStringLiteral("two"), QStringLiteral("梨")}));
  // The test expects true for 梨 and two, whose files lie beside the program, and false for apple,
  // whose two medium files share one key.
  QVERIFY(model.CheckSameFile(QStringLiteral("梨")));
  QVERIFY(model.CheckSameFile(QStringLiteral("two")));
  QVERIFY(!model.CheckSameFile(QStringLiteral("apple")));
  // The item's key is its name with ".rtf" added back.
  QCOMPARE(keyOfItem(QStringLiteral("two")), QStringLiteral("two.rtf"));
}

void TestExplain::searchItems_data() {
  // items, the search text, the first position, how many items count, and the expected stop and
  // hit.
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("stop");
  QTest::addColumn<bool>("hit");
  const QStringList fruit = {QStringLiteral("Banana"), QStringLiteral("apple"), QStringLiteral("ｄａｔｅ")};
  // From 0 the first item itself is examined, and "Ban" matches at 0.
  QTest::newRow("from the top the first item counts") << fruit << "Ban" << 0 << 3 << 0 << true;
  // From 1 the walk starts after item 1. It stops at the last counted item, 2, without a hit.
  QTest::newRow("on from the selected item skips it") << fruit << "Ban" << 1 << 3 << 2 << false;
  QTest::newRow("letter case counts") << fruit << "banana" << 0 << 3 << 2 << false;
  QTest::newRow("width counts") << fruit << "date" << 0 << 3 << 2 << false;
  QTest::newRow("match on the last item") << fruit << "ｄａ" << 0 << 3 << 2 << true;
  // With a count of 2 the third item is never examined, so the walk stops at 1.
  QTest::newRow("only the counted items") << fruit << "ｄａ" << 0 << 2 << 1 << false;
  // Starting past the last item gives stop -1 and no hit.
  QTest::newRow("past the last item") << fruit << "a" << 3 << 3 << -1 << false;
  QTest::newRow("empty list") << QStringList() << "a" << 0 << 0 << -1 << false;
  // Digits and kana however they are written; the items stay as listed.
  const QStringList topics = {QStringLiteral("傾きのもとめ方"), QStringLiteral("一次関数"), QStringLiteral("グラフ"),
                              QStringLiteral("第２問")};
  // Digits and kanji numerals match in either width or form.
  QTest::newRow("full-width digit for kanji") << topics << u"１次関数"_qs << 0 << 4 << 1 << true;
  QTest::newRow("half-width digit for kanji") << topics << u"1次"_qs << 0 << 4 << 1 << true;
  QTest::newRow("kanji for full-width digit") << topics << u"第二"_qs << 0 << 4 << 3 << true;
  QTest::newRow("hiragana for katakana") << topics << u"ぐらふ"_qs << 0 << 4 << 2 << true;
  // Half-width katakana with a separate sound mark matches the full-width katakana.
  QTest::newRow("half-width katakana, sound mark") << topics << u"ｸﾞﾗ"_qs << 0 << 4 << 2 << true;
  QTest::newRow("katakana for hiragana") << topics << u"モトメ"_qs << 0 << 4 << 0 << true;
  // A voiceless kana must not match a voiced one.
  QTest::newRow("voiced is not voiceless") << topics << u"くらふ"_qs << 0 << 4 << 3 << false;
  QTest::newRow("another digit") << topics << u"２次"_qs << 0 << 4 << 3 << false;
  // The unit's terms by their readings, in either kana; a term inside a
  // longer one is read as part of it.
  const QStringList terms = {QStringLiteral("連立方程式の解"), QStringLiteral("傾き"), QStringLiteral("変化の割合"),
                             QStringLiteral("二元一次方程式のグラフ")};
  // A term's reading in hiragana or katakana finds the term written in kanji.
  QTest::newRow("reading of a term") << terms << u"かたむき"_qs << 0 << 4 << 1 << true;
  QTest::newRow("reading in katakana") << terms << u"カタムキ"_qs << 0 << 4 << 1 << true;
  QTest::newRow("reading with the rest as written") << terms << u"れんりつほうていしきの解"_qs << 0 << 4 << 0 << true;
  // The reading matches the longest term it spells, not a shorter one inside it.
  QTest::newRow("longest term read") << terms << u"にげんいちじ"_qs << 0 << 4 << 3 << true;
  QTest::newRow("reading of a part only") << terms << u"わりあい"_qs << 0 << 4 << 2 << true;
  // An incorrect reading finds nothing; the walk ends at the last item.
  QTest::newRow("a wrong reading") << terms << u"けいしゃ"_qs << 0 << 4 << 3 << false;
}

void TestExplain::searchItems() {
  QFETCH(QStringList, items);
  QFETCH(QString, text);
  QFETCH(int, from);
  QFETCH(int, count);
  // The leading :: reaches the free function, which the slot of the same name would otherwise
  // hide.
  const ItemSearchStop stop = ::searchItems(items, text, from, count);
  QTEST(stop.item, "stop");
  QTEST(stop.hit, "hit");
}

namespace {
// Plays a script of what happens in the search window on a state: words
// separated by spaces, "examined:item/count" with ":hit" and ":on" (a
// search on) where they apply.
SearchState played(const QString& script) {
  // Starts from a default state, so each script describes the whole history.
  SearchState s;
  for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
    // A step splits on ':' into its name and optional fields.
    const QStringList parts = step.split(u':');
    const QString& what = parts[0];
    if (what == u"opened")
      s.opened();
    else if (what == u"pressed")
      s.fromTopPressed();
    else if (what == u"released")
      s.fromTopReleased();
    else if (what == u"on")
      s.searchingOn();
    else if (what == u"top")
      s.searchingFromTop();
    else if (what == u"new")
      s.newText();
    else if (what == u"shown")
      s.shown();
    else if (what == u"nothingLeft")
      s.nothingLeft();
    else if (what == u"examined") {
      // "examined:4/5:on" means item 4 of 5, with hit and search-on flags set by the presence of
      // those words.
      const QStringList place = parts[1].split(u'/');
      s.examined(place[0].toInt(), place[1].toInt(), parts.contains(u"hit"), parts.contains(u"on"));
    } else if (what == u"stopped")
      s.stopped(parts[1].toInt(), parts.contains(u"hit"));
    else if (what == u"selected")
      s.selected(parts[1].toInt());
    else
      qFatal("unknown step %s", qPrintable(step));
  }
  return s;
}

QString litLamps(const SearchState& s) {
  // The names follow the order of s.lit, one per lamp.
  static const char* names[kSearchLamps] = {"FromTop", "Search", "NewText", "End", "Show", "Hit", "None"};
  QStringList lit;
  for (std::size_t i = 0; i < kSearchLamps; ++i)
    if (s.lit[i]) lit << QString::fromLatin1(names[i]);
  // Lit lamps are joined with spaces in index order; no lamps give "".
  return lit.join(u' ');
}
}  // namespace

void TestExplain::searchLamps_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QString>("lit");
  QTest::addColumn<int>("caption");
  QTest::addColumn<bool>("restartFromTop");
  // Captions are compared as ints so they fit a QTest column.
  const int start = int(SearchCaption::Start), on = int(SearchCaption::Continue), end = int(SearchCaption::Finished);
  QTest::newRow("opened") << "opened"
                          << "" << start << false;
  QTest::newRow("from the top held down") << "pressed"
                                          << "FromTop" << start << false;
  QTest::newRow("and let go") << "pressed released"
                              << "Search" << start << false;
  QTest::newRow("search on puts out the shown lamp") << "shown on"
                                                     << "Search" << on << false;
  // A walk lights nothing until it stops; the last item lights "なし" and
  // "検索終了", and a search on puts its own button out there.
  QTest::newRow("walk on, midway") << "on examined:2/5:on"
                                   << "Search" << on << false;
  // Item 4 of 5 is the last one, so the walk ends in vain.
  QTest::newRow("walk on to the end in vain") << "on examined:4/5:on"
                                              << "End None" << end << false;
  QTest::newRow("walk from the top to the end in vain") << "released top examined:4/5"
                                                        << "Search End None" << end << false;
  QTest::newRow("hit on the last item") << "top examined:4/5:hit"
                                        << "End Hit" << end << false;
  // A hit after a walk that ran out puts the end lamps out again.
  QTest::newRow("hit after an end") << "on examined:4/5:on top examined:1/5:hit"
                                    << "Hit" << on << false;
  QTest::newRow("nothing left after the selection") << "on nothingLeft"
                                                    << "End None" << end << false;
  // New text after a hit and a shown explanation sets restartFromTop.
  QTest::newRow("new text after a hit and an explanation") << "on examined:4/5:hit:on shown new"
                                                           << "NewText" << start << true;
  QTest::newRow("a search after new text") << "new released on"
                                           << "Search" << on << false;
  QTest::newRow("from the top after new text") << "new top"
                                               << "NewText" << on << false;
  // Reopening puts every lamp out but keeps the finished caption.
  QTest::newRow("opened again keeps the caption") << "on examined:4/5:on opened"
                                                  << "" << end << false;
}

// Plays the script, then compares the lamps, the caption and restartFromTop.
void TestExplain::searchLamps() {
  QFETCH(QString, script);
  const SearchState s = played(script);
  QTEST(litLamps(s), "lit");
  QTEST(int(s.caption), "caption");
  QTEST(s.restartFromTop, "restartFromTop");
}

void TestExplain::searchResumes_data() {
  QTest::addColumn<QString>("script");
  // selected is the row selected when a search on begins; -1 means none.
  QTest::addColumn<int>("selected");
  QTest::addColumn<int>("startRow");
  QTest::addColumn<bool>("missed");
  // Where a search on begins: past the row the last walk stopped at, else
  // at the selected row, which no walk has examined yet.
  QTest::newRow("no walk yet") << "" << 3 << 3 << false;
  QTest::newRow("nothing selected") << "" << -1 << 0 << false;
  QTest::newRow("past a hit") << "stopped:3:hit" << 3 << 4 << false;
  // A stop without a hit is reported as missed, and the search resumes past it.
  QTest::newRow("past a stop in vain, which is no answer") << "stopped:4" << 4 << 5 << true;
  QTest::newRow("another row selected") << "stopped:3:hit" << 1 << 1 << false;
  // Once the student selects another row, coming back is a new choice.
  QTest::newRow("the stop forgotten") << "stopped:4 selected:2 selected:4" << 4 << 4 << false;
  QTest::newRow("selecting the stop keeps it") << "stopped:4 selected:4" << 4 << 5 << true;
}

void TestExplain::searchResumes() {
  QFETCH(QString, script);
  QFETCH(int, selected);
  const SearchState s = played(script);
  // startRow and missed both depend on the selected row as well as on the script's history.
  QTEST(s.startRow(selected), "startRow");
  QTEST(s.missed(selected), "missed");
}

#include "tst_explain.moc"
