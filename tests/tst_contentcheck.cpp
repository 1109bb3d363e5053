// The content checker over a copy of the bundled content with one fault
// put in at a time: each fault is found, named with its file and place,
// and the status says so.
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include "contentcheck/contentcheck.h"
#include "platform/codepage.h"
#include "platform/drives.h"

class TestContentCheck : public QObject {
  Q_OBJECT
 private slots:
  void brokenCopy_data();
  void brokenCopy();
  void languageFromLocale_data();
  void languageFromLocale();
};

namespace {
class NoDrives : public DriveScanner {
 public:
  QList<Volume> volumes() override { return {}; }
};

bool copyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + u'/' + QDir(from).relativeFilePath(source);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target)) return false;
  }
  return true;
}

bool writeCp932(const QString& path, const QString& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(cp932::encode(text)) >= 0;
}

QString readCp932(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? cp932::decode(f.readAll()) : QString();
}

// A document with one word in the link colour (dark red).
QString linkDocument(const QString& word) {
  QString rtf = QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}"
      "{\\colortbl ;\\red128\\green0\\blue0;}\\f0 ");
  rtf += QStringLiteral("\\u%1?").arg(QChar(u'次').unicode());
  rtf += QStringLiteral(" {\\cf1 ");
  for (QChar c : word) rtf += QStringLiteral("\\u%1?").arg(c.unicode());
  return rtf + QStringLiteral("}\\par}");
}

// A key file for an answer written on paper: "{2/3}" a stacked fraction
// (numerator 2 over 3), "^" before a character an exponent.
QString keyFile(const QString& s) {
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == u'{') {
      const qsizetype slash = s.indexOf(u'/', i), close = s.indexOf(u'}', i);
      for (QChar c : s.mid(slash + 1, close - slash - 1)) out += QStringLiteral("%1,bunbo,False\r\n").arg(c);
      for (QChar c : s.mid(i + 1, slash - i - 1)) out += QStringLiteral("%1,bunsi,False\r\n").arg(c);
      i = static_cast<int>(close);
    } else if (s[i] == u'^') {
      out += QStringLiteral("%1,futuu,True\r\n").arg(s[++i]);
    } else {
      out += QStringLiteral("%1,futuu,False\r\n").arg(s[i]);
    }
  }
  return out;
}

// One fault put into the copy.
enum class Fault {
  None,
  IndexNamesMissingFile,
  DanglingLink,
  KeyCountDisagrees,
  UnequalAlternative,
  TooManyKeys,
  KeyNotAnExpression,
  UndrawablePicture,
  UndrawableEquation,
  ModeFileWrong,
  ModeFileMissing,
  EqualAtSamplePointsOnly,
  KeyNotInForm,
  UnknownRule,
};

}  // namespace
Q_DECLARE_METATYPE(Fault)
namespace {

void breakCopy(const QString& root, Fault fault) {
  const QString index = root + QStringLiteral("/data/KwoData2.dat");
  const QString states = root + QStringLiteral("/CDROM/data/DK242_5.dat");
  auto setStateLine = [&](int line, const QString& text) {
    QStringList lines = readCp932(states).split(QStringLiteral("\r\n"));
    lines[line - 1] = text;
    QVERIFY(writeCp932(states, lines.join(QStringLiteral("\r\n"))));
  };
  switch (fault) {
    case Fault::None: break;
    case Fault::IndexNamesMissingFile:
      QVERIFY(writeCp932(index, readCp932(index) + QStringLiteral("\"放物線.rtf\",\"kwo_houbutsusen.rtf\"\r\n")));
      break;
    case Fault::DanglingLink:
      QVERIFY(writeCp932(root + QStringLiteral("/Kwofile/kwo_extra.rtf"), linkDocument(QStringLiteral("放物線"))));
      QVERIFY(writeCp932(index, readCp932(index) + QStringLiteral("\"補足.rtf\",\"kwo_extra.rtf\"\r\n")));
      break;
    case Fault::KeyCountDisagrees: setStateLine(2, QStringLiteral("\"\",0,0,0,2,False,False,False")); break;
    case Fault::UnequalAlternative:
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_5_2.dat"),
                         QStringLiteral("x,futuu,False\r\n+,futuu,False\r\n2,futuu,False\r\n")));
      break;
    case Fault::TooManyKeys: setStateLine(3, QStringLiteral("\"\",0,0,0,11,False,False,False")); break;
    case Fault::KeyNotAnExpression:
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_2.dat"),
                         QStringLiteral("0,futuu,False\r\n+,futuu,False\r\n")));
      break;
    case Fault::UndrawablePicture:
      QVERIFY(writeCp932(root + QStringLiteral("/Kwofile/kwo_extra.rtf"),
                         QStringLiteral("{\\rtf1\\ansi x{\\pict\\emfblip\\picw100\\pich100 0102030405}\\par}")));
      QVERIFY(writeCp932(index, readCp932(index) + QStringLiteral("\"補足.rtf\",\"kwo_extra.rtf\"\r\n")));
      break;
    case Fault::UndrawableEquation:  // a root sign the reader does not draw, in the second paragraph
      QVERIFY(writeCp932(root + QStringLiteral("/Kwofile/kwo_extra.rtf"),
                         QStringLiteral("{\\rtf1\\ansi a\\par x{\\field{\\*\\fldinst EQ \\\\f(1,2)}{\\fldrslt 1/2}}"
                                        "{\\field{\\*\\fldinst { EQ \\\\r(2)}}{\\fldrslt r2}}\\par}")));
      QVERIFY(writeCp932(index, readCp932(index) + QStringLiteral("\"補足.rtf\",\"kwo_extra.rtf\"\r\n")));
      break;
    case Fault::ModeFileWrong:
      QVERIFY(writeCp932(root + QStringLiteral("/data/CDFD.dat"), QStringLiteral("\"no\",\"No\"\r\n")));
      break;
    case Fault::ModeFileMissing: QVERIFY(QFile::remove(root + QStringLiteral("/data/CDFD.dat"))); break;
    case Fault::EqualAtSamplePointsOnly:
      // Equal to x+1 at 2/3, −3/7 and 5/9, and too large for 64 bits at other small points.
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_5_2.dat"),
                         keyFile(QStringLiteral("x+1+(x-{2/3})(x+{3/7})(x-{5/9})x^1^9"))));
      break;
    case Fault::KeyNotInForm:
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_5_2.dat"), keyFile(QStringLiteral("(x+1)"))));
      break;
    case Fault::UnknownRule:
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DR242_5.dat"),
                         QStringLiteral("form\r\nform\r\nsloppy\r\nform\r\n")));
      break;
  }
}
}  // namespace

void TestContentCheck::brokenCopy_data() {
  QTest::addColumn<Fault>("fault");
  QTest::addColumn<bool>("japanese");
  QTest::addColumn<QStringList>("expected");  // lines of the output, each found in it
  QTest::newRow("clean") << Fault::None << false
                         << QStringList{QStringLiteral("checked 23 index entries, 24 documents, 17 key files: "
                                                       "no problems found.")};
  QTest::newRow("index line naming a missing file")
      << Fault::IndexNamesMissingFile << false
      << QStringList{QStringLiteral("data/KwoData2.dat: line 24: the document \"kwo_houbutsusen.rtf\" is in "
                                    "neither explanation folder"),
                     QStringLiteral("1 problems found.")};
  QTest::newRow("dangling link") << Fault::DanglingLink << false
                                 << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: paragraph 1: the link "
                                                               "\"放物線\" leads nowhere")};
  QTest::newRow("dangling link, in Japanese")
      << Fault::DanglingLink << true
      << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: 1 段落目: リンク「放物線」の行き先「放物線.rtf」が"
                                    "索引にありません"),
                     QStringLiteral("問題が 1 件あります。")};
  QTest::newRow("key count that disagrees")
      << Fault::KeyCountDisagrees << false
      << QStringList{QStringLiteral("CDROM/data/DK242_5.dat: line 2: 2 keys, but the key file DA242_5_2_1.dat "
                                    "is in neither"),
                     QStringLiteral("CDROM/data/DK242_5.dat: line 2: 2 keys, but the key file DA242_5_2_2.dat "
                                    "is in neither"),
                     QStringLiteral("CDROM/data/DA242_5_2.dat: never read: line 2 of CDROM/data/DK242_5.dat "
                                    "gives 2 keys")};
  QTest::newRow("unequal alternative") << Fault::UnequalAlternative << false
                                       << QStringList{QStringLiteral(
                                              "CDROM/data/DA242_5_5_2.dat: \"x+2\" is not equal to the first key "
                                              "DA242_5_5_1.dat, \"x+1\"")};
  QTest::newRow("more than 10 keys")
      << Fault::TooManyKeys << false
      << QStringList{QStringLiteral("CDROM/data/DK242_5.dat: line 3: 11 keys are too many (a field holds at most "
                                    "10)")};
  QTest::newRow("key that is no expression")
      << Fault::KeyNotAnExpression << false
      << QStringList{QStringLiteral("CDROM/data/DA242_5_2.dat: line 2: does not read as an expression")};
  QTest::newRow("picture the reader cannot draw")
      << Fault::UndrawablePicture << false
      << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: picture 1 (EMF) cannot be drawn and shows as an "
                                    "empty frame")};
  QTest::newRow("equation field the reader cannot draw")
      << Fault::UndrawableEquation << false
      << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: paragraph 2: equation field 2 (\"EQ \\r(2)\") cannot be "
                                    "drawn: its result shows as written"),
                     QStringLiteral("1 problems found.")};
  QTest::newRow("mode file with a wrong word")
      << Fault::ModeFileWrong << false
      << QStringList{QStringLiteral("data/CDFD.dat: line 1: \"no\", \"No\": both values must be Yes or No"),
                     QStringLiteral("data/CDFD.dat: the mode file asks for the content CD-ROM")};
  QTest::newRow("key equal to the first at a few points only")
      << Fault::EqualAtSamplePointsOnly << false
      << QStringList{QStringLiteral("CDROM/data/DA242_5_5_2.dat: \"x+1+(x−2/3)(x+3/7)(x−5/9)x^19\" is not equal "
                                    "to the first key DA242_5_5_1.dat, \"x+1\"")};
  QTest::newRow("key not in the field's form")
      << Fault::KeyNotInForm << false
      << QStringList{QStringLiteral("CDROM/data/DA242_5_5_2.dat: \"(x+1)\" is not written in the form of the first "
                                    "key DA242_5_5_1.dat, \"x+1\" (marking rule form)")};
  QTest::newRow("unknown marking rule") << Fault::UnknownRule << false
                                        << QStringList{QStringLiteral(
                                               "CDROM/data/DR242_5.dat: line 3: unknown marking rule \"sloppy\"")};
  QTest::newRow("unknown marking rule, in Japanese")
      << Fault::UnknownRule << true
      << QStringList{QStringLiteral("CDROM/data/DR242_5.dat: 3 行目: 採点のしかた「sloppy」がわかりません")};
  // The rest is still checked, against the content beside the program.
  QTest::newRow("mode file missing")
      << Fault::ModeFileMissing << false
      << QStringList{QStringLiteral("data/CDFD.dat: missing: the program shows its message at start and ends\n"),
                     QStringLiteral("checked 23 index entries, 24 documents, 17 key files: 1 problems found.")};
}

void TestContentCheck::brokenCopy() {
  QFETCH(Fault, fault);
  QFETCH(bool, japanese);
  QFETCH(QStringList, expected);
  QTemporaryDir dir;
  QVERIFY(copyTree(QStringLiteral(KWO_CONTENT_DIR), dir.path()));
  breakCopy(dir.path(), fault);
  if (QTest::currentTestFailed()) return;

  NoDrives drives;
  QString out, err;
  QTextStream o(&out), e(&err);
  const int status = contentcheck::run(
      {dir.path()}, {}, &drives, japanese ? contentcheck::Language::Japanese : contentcheck::Language::English, o, e);
  o.flush();
  for (const QString& line : expected)
    QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral("\n--- output:\n") + out));
  QCOMPARE(status, fault == Fault::None ? 0 : 1);
  QVERIFY(err.isEmpty());
}

void TestContentCheck::languageFromLocale_data() {
  QTest::addColumn<QByteArray>("lcAll");
  QTest::addColumn<QByteArray>("lcMessages");
  QTest::addColumn<QByteArray>("lang");
  QTest::addColumn<bool>("japanese");
  QTest::newRow("LANG alone") << QByteArray() << QByteArray() << QByteArray("ja_JP.UTF-8") << true;
  QTest::newRow("LC_MESSAGES before LANG") << QByteArray() << QByteArray("C") << QByteArray("ja_JP.UTF-8") << false;
  QTest::newRow("LC_ALL before both") << QByteArray("ja_JP.UTF-8") << QByteArray("C") << QByteArray("C") << true;
  QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
}

void TestContentCheck::languageFromLocale() {
  QFETCH(QByteArray, lcAll);
  QFETCH(QByteArray, lcMessages);
  QFETCH(QByteArray, lang);
  QFETCH(bool, japanese);
  const QByteArray saved[3] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  const QByteArray values[3] = {lcAll, lcMessages, lang};
  for (int i = 0; i < 3; ++i) values[i].isEmpty() ? qunsetenv(names[i]) : qputenv(names[i], values[i]);
  const bool got = contentcheck::languageFromEnvironment() == contentcheck::Language::Japanese;
  for (int i = 0; i < 3; ++i) saved[i].isEmpty() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
  QCOMPARE(got, japanese);
}

QTEST_MAIN(TestContentCheck)
#include "tst_contentcheck.moc"
