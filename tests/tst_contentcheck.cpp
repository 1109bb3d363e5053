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

// Each brokenCopy row copies the bundled content to a temporary folder, puts in one fault, runs
// contentcheck::run over the copy, and looks for given lines in its output. The languageFromLocale
// rows set three locale variables and read back the language chosen.
class TestContentCheck : public QObject {
  Q_OBJECT
 private slots:
  // Each row gives a fault, the output language, lines that must appear in the output and texts
  // that must not.
  void brokenCopy_data();
  void brokenCopy();
  // Each row is one combination of LC_ALL, LC_MESSAGES and LANG, where an empty value means unset,
  // with the language expected.
  void languageFromLocale_data();
  void languageFromLocale();
};

namespace {
// A drive scanner that reports no volumes on every call, so the check is handed an empty volume
// list whatever the test machine has.
class NoDrives : public DriveScanner {
 public:
  QList<Volume> volumes() override { return {}; }
};

// Copies every file, hidden ones included, from the whole tree under `from` to the same relative
// path under `to`, creating parent folders as it goes. It stops and returns false at the first
// folder or copy that fails. QFile::copy also fails when the target already exists, so `to` is
// expected to be empty. Empty folders are not recreated, because only files are iterated.
bool copyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    // The path relative to `from` is appended to `to`, so "from/data/x.dat" becomes
    // "to/data/x.dat".
    const QString target = to + u'/' + QDir(from).relativeFilePath(source);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target)) return false;
  }
  return true;
}

// Truncates or creates the file and writes the text encoded as code page 932. It returns false
// only when opening fails or write reports -1.
bool writeCp932(const QString& path, const QString& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(cp932::encode(text)) >= 0;
}

// Decodes the whole file from code page 932. A file that cannot be opened reads as an empty
// string, so appending to a missing file quietly starts a new one.
QString readCp932(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? cp932::decode(f.readAll()) : QString();
}

// A document with one word in the link colour (dark red).
QString linkDocument(const QString& word) {
  // The font table declares charset 128 and colour 1 as 128,0,0, which is the link colour #800000
  // that the near-colour row compares against. The fault rows use this colour to mark a link.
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
  // Writes one line per cell in the form "character,kind,raised", each ending in CRLF. A '{' must
  // be followed by a '/' and then a '}' for the fraction case to find its parts.
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == u'{') {
      // The denominator cells are written first, as "bunbo", and the numerator cells after them,
      // as "bunsi". So "{2/3}" gives "3,bunbo,False" and then "2,bunsi,False", matching the
      // editor's rule that a denominator is written first.
      const qsizetype slash = s.indexOf(u'/', i), close = s.indexOf(u'}', i);
      for (QChar c : s.mid(slash + 1, close - slash - 1)) out += QStringLiteral("%1,bunbo,False\r\n").arg(c);
      for (QChar c : s.mid(i + 1, slash - i - 1)) out += QStringLiteral("%1,bunsi,False\r\n").arg(c);
      // The index jumps to the '}', and the loop's ++i then steps past it.
      i = static_cast<int>(close);
    } else if (s[i] == u'^') {
      // '^' raises only the single next character. "x^1^9" therefore gives x as plain, then 1 and
      // 9 as two raised cells, which together show as the exponent 19.
      out += QStringLiteral("%1,futuu,True\r\n").arg(s[++i]);
    } else {
      out += QStringLiteral("%1,futuu,False\r\n").arg(s[i]);
    }
  }
  return out;
}

// One fault put into the copy.
enum class Fault {
  // No fault: the untouched copy, which must report no problems and give status 0.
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
  InstalledSolved,
  NearLinkColour,
  WrongFirstKey,
  RawShiftJis,
  Utf8Index,
  Utf8Document,
  KeyWrittenAsText,
  LinkInATable,
};

}  // namespace
// Lets QTest columns and QFETCH carry Fault values. It sits between the two halves of the
// anonymous namespace because the macro has to expand at global scope.
Q_DECLARE_METATYPE(Fault)
namespace {

// Changes the copy under `root` for one fault, using the index file and the installed-state file
// of one unit. A failing QVERIFY here returns only from this function, which is why the caller
// checks QTest::currentTestFailed afterwards.
void breakCopy(const QString& root, Fault fault) {
  const QString index = root + QStringLiteral("/data/KwoData2.dat");
  const QString states = root + QStringLiteral("/CDROM/data/DK242_5.dat");
  // Replaces one 1-based line of the state file, whose lines are split and joined on CRLF. A
  // QVERIFY inside the lambda leaves only the lambda, but the failure is still recorded for the
  // caller's check.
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
      // The link target "放物線" is not in the index. The document itself is added to the index so
      // that the check reads it.
      QVERIFY(writeCp932(root + QStringLiteral("/Kwofile/kwo_extra.rtf"), linkDocument(QStringLiteral("放物線"))));
      QVERIFY(writeCp932(index, readCp932(index) + QStringLiteral("\"補足.rtf\",\"kwo_extra.rtf\"\r\n")));
      break;
    // The number in this field, 2 here, is the key count for field 2. The checker then looks for
    // DA242_5_2_1.dat and DA242_5_2_2.dat, and the single DA242_5_2.dat is left unread.
    case Fault::KeyCountDisagrees: setStateLine(2, QStringLiteral("\"\",0,0,0,2,False,False,False")); break;
    case Fault::UnequalAlternative:
      // Replaces the second alternative of field 5 with x+2, which the checker compares against
      // the first key, x+1.
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_5_2.dat"),
                         QStringLiteral("x,futuu,False\r\n+,futuu,False\r\n2,futuu,False\r\n")));
      break;
    // Eleven keys for field 3, one more than the limit of 10 a field can hold.
    case Fault::TooManyKeys: setStateLine(3, QStringLiteral("\"\",0,0,0,11,False,False,False")); break;
    case Fault::KeyNotAnExpression:
      // The key "0+" ends on an operator, so its second line leaves the expression incomplete.
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_2.dat"),
                         QStringLiteral("0,futuu,False\r\n+,futuu,False\r\n")));
      break;
    case Fault::UndrawablePicture:
      // An \emfblip picture, which the expected message reports as EMF that cannot be drawn.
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
      // A lower-case "no" is not accepted: the expected message requires each value to be Yes or
      // No.
      QVERIFY(writeCp932(root + QStringLiteral("/data/CDFD.dat"), QStringLiteral("\"no\",\"No\"\r\n")));
      break;
    // QFile::remove returns false when there is nothing to remove, so this also confirms that the
    // bundled copy has the file.
    case Fault::ModeFileMissing: QVERIFY(QFile::remove(root + QStringLiteral("/data/CDFD.dat"))); break;
    case Fault::EqualAtSamplePointsOnly:
      // Equal to x+1 at 2/3, −3/7 and 5/9, and too large for 64 bits at other small points.
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_5_2.dat"),
                         keyFile(QStringLiteral("x+1+(x-{2/3})(x+{3/7})(x-{5/9})x^1^9"))));
      break;
    case Fault::KeyNotInForm:
      // Equal in value to x+1 but written with brackets, which the "form" marking rule for this
      // field rejects.
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_5_2.dat"), keyFile(QStringLiteral("(x+1)"))));
      break;
    case Fault::UnknownRule:
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DR242_5.dat"),
                         QStringLiteral("form\r\nform\r\nsloppy\r\nform\r\n")));
      break;
    case Fault::NearLinkColour:
      QVERIFY(writeCp932(
          root + QStringLiteral("/Kwofile/kwo_extra.rtf"),
          QStringLiteral("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 M;}}"
                         "{\\colortbl ;\\red139\\green0\\blue0;}\\f0 see {\\cf1 \\u20670?\\u12365?}\\par}")));
      QVERIFY(writeCp932(index, readCp932(index) + QStringLiteral("\"補足.rtf\",\"kwo_extra.rtf\"\r\n")));
      break;
    case Fault::WrongFirstKey:
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_1_1.dat"),
                         QStringLiteral("-,futuu,False\r\n2,bunbo,False\r\n3,bunsi,False\r\nx,futuu,False\r\n"
                                        "+,futuu,False\r\n4,futuu,False\r\n")));
      break;
    case Fault::RawShiftJis: {
      // "表" is 0x95 0x5C in Shift_JIS: its second byte is a backslash.
      QFile f(root + QStringLiteral("/Kwofile/kwo_extra.rtf"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(
          "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 first\\par\r\n"
          "\x95\x5c\x82\xcc\x8c\xa9\x95\xfb\\par}");
      f.close();
      QVERIFY(writeCp932(index, readCp932(index) + QStringLiteral("\"補足.rtf\",\"kwo_extra.rtf\"\r\n")));
      break;
    }
    case Fault::Utf8Index: {
      QFile f(index);
      // The index is read as code page 932 before the file is reopened for writing, because
      // opening it WriteOnly truncates it. The bytes are then written back as UTF-8.
      const QByteArray utf8 = readCp932(index).toUtf8();
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(utf8);
      // The QFile closes when it leaves this braced scope. The braces are needed anyway for the
      // case-local variables.
      break;
    }
    case Fault::Utf8Document: {
      QFile f(root + QStringLiteral("/Kwofile/kwo_extra.rtf"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The same RTF prefix as the other documents, but the Japanese text is stored as UTF-8
      // bytes.
      f.write(
          QStringLiteral("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 傾きと切片\\par}").toUtf8());
      f.close();
      QVERIFY(writeCp932(index, readCp932(index) + QStringLiteral("\"補足.rtf\",\"kwo_extra.rtf\"\r\n")));
      break;
    }
    case Fault::KeyWrittenAsText:
      // One expression on one line instead of one "character,kind,raised" cell per line, so the
      // line holds 1 value where 3 are expected.
      QVERIFY(writeCp932(root + QStringLiteral("/CDROM/data/DA242_5_2.dat"), QStringLiteral("1+x\r\n")));
      break;
    case Fault::LinkInATable: {
      const QString row = QStringLiteral("\\trowd\\cellx1000\\cellx2000");
      QVERIFY(writeCp932(
          root + QStringLiteral("/Kwofile/kwo_extra.rtf"),
          QStringLiteral("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 M;}}"
                         "{\\colortbl ;\\red128\\green0\\blue0;}\\f0 a\\par ") +
              row + QStringLiteral("\\intbl x\\cell y\\cell\\row ") + row +
              QStringLiteral("\\intbl z\\cell {\\cf1 \\u25918?\\u29289?\\u32218?}\\cell\\row\\pard b\\par}")));
      QVERIFY(writeCp932(index, readCp932(index) + QStringLiteral("\"補足.rtf\",\"kwo_extra.rtf\"\r\n")));
      break;
    }
    // Sets the solved flag to True in the installed state of field 4, which the expected message
    // treats as a fault in shipped content.
    case Fault::InstalledSolved: setStateLine(4, QStringLiteral("\"\",0,0,0,1,True,False,False")); break;
  }
}
}  // namespace

void TestContentCheck::brokenCopy_data() {
  QTest::addColumn<Fault>("fault");
  QTest::addColumn<bool>("japanese");
  QTest::addColumn<QStringList>("expected");  // lines of the output, each found in it
  QTest::addColumn<QStringList>("absent");    // found nowhere in it
  // The counts describe the bundled content itself: 23 index entries, 24 documents and 17 key
  // files.
  QTest::newRow("clean") << Fault::None << false
                         << QStringList{QStringLiteral("checked 23 index entries, 24 documents, 17 key files: "
                                                       "no problems found.")}
                         << QStringList{};
  QTest::newRow("index line naming a missing file")
      << Fault::IndexNamesMissingFile << false
      << QStringList{QStringLiteral("data/KwoData2.dat: line 24: the document \"kwo_houbutsusen.rtf\" is in "
                                    "neither explanation folder"),
                     QStringLiteral("1 problems found.")}
      << QStringList{};
  QTest::newRow("dangling link") << Fault::DanglingLink << false
                                 << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: line 1: the link "
                                                               "\"放物線\" leads nowhere")}
                                 << QStringList{};
  // The same fault with Japanese output checks that the translated message also names the link's
  // destination file.
  QTest::newRow("dangling link, in Japanese")
      << Fault::DanglingLink << true
      << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: 1 行目: リンク「放物線」の行き先「放物線.rtf」が"
                                    "索引にありません"),
                     QStringLiteral("問題が 1 件あります。")}
      << QStringList{};
  QTest::newRow("key count that disagrees")
      << Fault::KeyCountDisagrees << false
      << QStringList{QStringLiteral("CDROM/data/DK242_5.dat: line 2: 2 keys, but the key file DA242_5_2_1.dat "
                                    "is in neither"),
                     QStringLiteral("CDROM/data/DK242_5.dat: line 2: 2 keys, but the key file DA242_5_2_2.dat "
                                    "is in neither"),
                     QStringLiteral("CDROM/data/DA242_5_2.dat: never read: line 2 of CDROM/data/DK242_5.dat "
                                    "gives 2 keys")}
      << QStringList{};
  // Only the first key's value is taken as correct. Each later alternative is compared with it,
  // and this one, x+2, differs from x+1.
  QTest::newRow("unequal alternative") << Fault::UnequalAlternative << false
                                       << QStringList{QStringLiteral(
                                              "CDROM/data/DA242_5_5_2.dat: \"x+2\" is not equal to the first key "
                                              "DA242_5_5_1.dat, \"x+1\"")}
                                       << QStringList{};
  QTest::newRow("more than 10 keys")
      << Fault::TooManyKeys << false
      << QStringList{QStringLiteral("CDROM/data/DK242_5.dat: line 3: 11 keys are too many (a field holds at most "
                                    "10)")}
      << QStringList{};
  QTest::newRow("key that is no expression")
      << Fault::KeyNotAnExpression << false
      << QStringList{QStringLiteral("CDROM/data/DA242_5_2.dat: line 2: does not read as an expression")}
      << QStringList{};
  QTest::newRow("picture the reader cannot draw")
      << Fault::UndrawablePicture << false
      << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: picture 1 (EMF) cannot be drawn and shows as an "
                                    "empty frame")}
      << QStringList{};
  QTest::newRow("equation field the reader cannot draw")
      << Fault::UndrawableEquation << false
      << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: paragraph 2: equation field 2 (\"EQ \\r(2)\") cannot be "
                                    "drawn: its result shows as written"),
                     QStringLiteral("1 problems found.")}
      << QStringList{};
  QTest::newRow("mode file with a wrong word")
      << Fault::ModeFileWrong << false
      << QStringList{QStringLiteral("data/CDFD.dat: line 1: \"no\", \"No\": both values must be Yes or No"),
                     QStringLiteral("data/CDFD.dat: the mode file asks for the content CD-ROM")}
      << QStringList{};
  QTest::newRow("key equal to the first at a few points only")
      << Fault::EqualAtSamplePointsOnly << false
      << QStringList{QStringLiteral("CDROM/data/DA242_5_5_2.dat: \"x+1+(x−2/3)(x+3/7)(x−5/9)x^19\" is not equal "
                                    "to the first key DA242_5_5_1.dat, \"x+1\"")}
      << QStringList{};
  QTest::newRow("key not in the field's form")
      << Fault::KeyNotInForm << false
      << QStringList{QStringLiteral("CDROM/data/DA242_5_5_2.dat: \"(x+1)\" is not written in the form of the first "
                                    "key DA242_5_5_1.dat, \"x+1\" (marking rule form)")}
      << QStringList{};
  QTest::newRow("unknown marking rule") << Fault::UnknownRule << false
                                        << QStringList{QStringLiteral(
                                               "CDROM/data/DR242_5.dat: line 3: unknown marking rule \"sloppy\"")}
                                        << QStringList{};
  QTest::newRow("unknown marking rule, in Japanese")
      << Fault::UnknownRule << true
      << QStringList{QStringLiteral("CDROM/data/DR242_5.dat: 3 行目: 採点のしかた「sloppy」がわかりません")}
      << QStringList{};
  QTest::newRow("a near-miss of the link colour")
      << Fault::NearLinkColour << false
      << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: line 1: \"傾き\" is coloured #8B0000, close to the link "
                                    "colour #800000 but not it")}
      << QStringList{};
  // The absent text makes sure the other keys are not each reported against the wrong first key.
  // Only the first key is named.
  QTest::newRow("a wrong first key")
      << Fault::WrongFirstKey << false
      << QStringList{QStringLiteral("CDROM/data/DA242_5_1_1.dat: the first key \"−3/2x+4\" differs from the other 4 "
                                    "keys"),
                     QStringLiteral("1 problems found.")}
      << QStringList{QStringLiteral("DA242_5_1_2.dat:")};
  // The document must not also be reported as cut short by the Shift_JIS byte that equals a
  // backslash.
  QTest::newRow("Shift_JIS written raw")
      << Fault::RawShiftJis << false
      << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: line 2: holds Shift_JIS characters written as they are")}
      << QStringList{QStringLiteral("cut short")};
  QTest::newRow("index in UTF-8") << Fault::Utf8Index << false
                                  << QStringList{QStringLiteral("data/KwoData2.dat: is written in UTF-8: save it as "
                                                                "Shift_JIS"),
                                                 QStringLiteral("1 problems found.")}
                                  << QStringList{};
  // Only the UTF-8 finding is expected, not a separate complaint about characters outside the code
  // page.
  QTest::newRow("document in UTF-8") << Fault::Utf8Document << false
                                     << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: is written in UTF-8"),
                                                    QStringLiteral("1 problems found.")}
                                     << QStringList{QStringLiteral("no character of code page")};
  // Both absent texts come from the Japanese message, so English output must not mix the two
  // languages.
  QTest::newRow("key written as text")
      << Fault::KeyWrittenAsText << false
      << QStringList{QStringLiteral("CDROM/data/DA242_5_2.dat: cannot be read: "),
                     QStringLiteral("line 1: holds 1 values (3 expected). A key file holds one cell a line")}
      << QStringList{QStringLiteral("値が"), QStringLiteral("行目")};
  QTest::newRow("key written as text, in Japanese")
      << Fault::KeyWrittenAsText << true
      << QStringList{QStringLiteral("1 行目: 値が 1 個あります（3 個のはずです）。答えのファイルは 1 行に 1 マス")}
      << QStringList{};
  // The absent "paragraph" checks that a position inside a table is given as a line of text, not
  // as a paragraph number.
  QTest::newRow("a link in a table row: the line as --print-text shows it")
      << Fault::LinkInATable << false
      << QStringList{QStringLiteral("Kwofile/kwo_extra.rtf: line 3: the link \"放物線\" leads nowhere")}
      << QStringList{QStringLiteral("paragraph")};
  QTest::newRow("installed state marks a field solved")
      << Fault::InstalledSolved << false
      << QStringList{QStringLiteral("CDROM/data/DK242_5.dat: line 4: the solved flag (the 5th value) is True"),
                     QStringLiteral("1 problems found.")}
      << QStringList{};
  // The rest is still checked, against the content beside the program.
  QTest::newRow("mode file missing")
      << Fault::ModeFileMissing << false
      << QStringList{QStringLiteral("data/CDFD.dat: missing: the program shows its message at start and ends\n"),
                     QStringLiteral("checked 23 index entries, 24 documents, 17 key files: 1 problems found.")}
      << QStringList{};
}

// Runs one row. It copies the content, applies the fault, and stops early if applying it failed.
// It then runs the checker with no drives and checks the expected and absent texts, the exit
// status, and an empty error stream.
void TestContentCheck::brokenCopy() {
  QFETCH(Fault, fault);
  QFETCH(bool, japanese);
  QFETCH(QStringList, expected);
  QFETCH(QStringList, absent);
  // The temporary folder and the copy inside it are deleted when the test returns.
  QTemporaryDir dir;
  QVERIFY(copyTree(QStringLiteral(KWO_CONTENT_DIR), dir.path()));
  breakCopy(dir.path(), fault);
  // Needed because a QVERIFY in breakCopy only returned from breakCopy. Without this check the
  // checker would run on a copy that only half holds the fault.
  if (QTest::currentTestFailed()) return;

  NoDrives drives;
  QString out, err;
  QTextStream o(&out), e(&err);
  // The checker is given only the copy's folder, an empty second list and a scanner with no
  // drives, and it writes into the two in-memory strings.
  const int status = contentcheck::run(
      {dir.path()}, {}, &drives, japanese ? contentcheck::Language::Japanese : contentcheck::Language::English, o, e);
  // QTextStream buffers its writes, so `out` is complete only after the flush.
  o.flush();
  for (const QString& line : expected)
    QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral("\n--- output:\n") + out));
  for (const QString& text : absent)
    QVERIFY2(!out.contains(text), qPrintable(text + QStringLiteral("\n--- output:\n") + out));
  // Any fault must give status 1; only the clean copy gives 0.
  QCOMPARE(status, fault == Fault::None ? 0 : 1);
  QVERIFY(err.isEmpty());
}

void TestContentCheck::languageFromLocale_data() {
  QTest::addColumn<QByteArray>("lcAll");
  QTest::addColumn<QByteArray>("lcMessages");
  QTest::addColumn<QByteArray>("lang");
  QTest::addColumn<bool>("japanese");
  // LC_ALL comes before LC_MESSAGES, which comes before LANG. The first one that is set decides,
  // even when it is "C".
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
  // An empty value unsets the variable instead of setting it to an empty string.
  for (int i = 0; i < 3; ++i) values[i].isEmpty() ? qunsetenv(names[i]) : qputenv(names[i], values[i]);
  const bool got = contentcheck::languageFromEnvironment() == contentcheck::Language::Japanese;
  // The environment is restored before the comparison, because a failing QCOMPARE returns from the
  // function and would otherwise leave the variables changed for later tests.
  for (int i = 0; i < 3; ++i) saved[i].isEmpty() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
  QCOMPARE(got, japanese);
}

QTEST_MAIN(TestContentCheck)
#include "tst_contentcheck.moc"
