// The content checker: the program's own readers run over a program
// folder, and whatever they would stumble on listed for the teacher.
#include "contentcheck/contentcheck.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>

#include "editor/algebra.h"
#include "editor/expression.h"
#include "editor/messages.h"
#include "explain/explanationindex.h"
#include "explain/linkword.h"
#include "platform/codepage.h"
#include "platform/drives.h"
#include "platform/fileops.h"
#include "platform/freelist.h"
#include "platform/rtf/rtfreader.h"
#include "platform/textfile.h"
#include "problems/marking.h"
#include "problems/problems.h"
#include "storage/layout.h"
#include "storage/storage.h"

namespace contentcheck {

// Runs the program's own readers over a program folder and lists, in Japanese or English, each
// thing they would stumble on as a finding naming a file, an optional place and a reason. check()
// refuses to start without the CP932 codec or a real folder; otherwise a Checker runs four stages
// in a fixed order: the medium mode file, the explanation index, the RTF documents, then the
// answer-state and key files. Early stages leave state the later ones read, so the order matters.
// run() handles the command line, prints findings and a summary, and returns 0, 1 or 2.
// languageFromEnvironment picks Japanese when the first non-empty of LC_ALL, LC_MESSAGES and LANG
// begins with "ja", and English otherwise.
Language languageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QByteArray value = qgetenv(name);
    if (!value.isEmpty()) return value.startsWith("ja") ? Language::Japanese : Language::English;
  }
  return Language::English;
}

namespace {

// The index lookup tells the viewer's message box nothing here.
class QuietMessages : public MessageService {
 public:
  // Answers Ok to every message without showing anything, so LocateDocument can be asked about
  // each index entry during a check without a dialog opening.
  MsgAnswer show(const QString&, MsgButtons, MsgIcon, const QString&) override { return MsgAnswer::Ok; }
};

// One usable index line: its 1-based line number in the file, the key the viewers ask for, and the
// document file name the key maps to.
struct IndexLine {
  int line = 0;
  QString key, file;
};

// Walks one program folder once. Members filled by an early stage (contentRoot_, index_,
// indexUsable_, entries_) are read by later stages, and report_ only grows, so a Checker is meant
// for a single run().
class Checker {
 public:
  // The folder is made absolute and clean so shown() can give short relative names. drives_ may be
  // null, in which case no CD-ROM is ever found.
  Checker(QString programFolder, DriveScanner* drives, Language language)
      : program_(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath())), drives_(drives), lang_(language) {}

  // ran is set before any stage so a caller can tell a run that found nothing from one that never
  // started. checkMediumMode must come first because it sets contentRoot_. checkIndex must precede
  // checkDocuments, which reads entries_, index_ and indexUsable_.
  Report run() {
    report_.ran = true;
    checkMediumMode();
    checkIndex();
    checkDocuments();
    checkAnswers();
    return report_;
  }

 private:
  // Both texts are built by the caller; only the one for the teacher's language is returned.
  QString say(const QString& japanese, const QString& english) const {
    return lang_ == Language::Japanese ? japanese : english;
  }
  QString lineAt(int line) const { return say(QStringLiteral("%1 行目"), QStringLiteral("line %1")).arg(line); }
  // A place in a document: its line as "ichiji --print-text" shows it (a
  // table row is one line).
  QString textLine(const QTextDocument& doc, int position) const { return lineAt(documentTextLine(&doc, position)); }
  // A reason the program's readers give (in Japanese), in the teacher's
  // language.
  QString reason(const QString& japanese) const {
    // In Japanese the reader's own reason is shown as it stands.
    if (lang_ == Language::Japanese) return japanese;
    static const std::pair<const char*, const char*> kReasons[] = {
        {"^(.*): (\\d+) 行目: (.*)$", "%1: line %2: %3"},
        {"^値が (\\d+) 個あります（(\\d+) 個のはずです）$", "holds %1 values (%2 expected)"},
        {"^一つの文字ではありません$", "not one character"},
        {"^NUL などの制御文字があります$", "holds a NUL or another control character"},
        {"^位置「(.*)」がわかりません$", "unknown position \"%1\""},
        {"^指数の印が読めません$", "the exponent flag cannot be read"},
        {"^数が読めません$", "a number cannot be read"},
        {"^答えの数 (\\d+) は 0 から (\\d+) までではありません$", "the key count %1 is not from 0 to %2"},
        {"^(.*): (\\d+) 行しかありません（(\\d+) 行いります）$", "%1: only %2 lines (%3 needed)"},
        {"^空です$", "empty"},
        {"^(.*): 空です$", "%1: empty"},
        {"^(\\d+) 行は多すぎます$", "%1 lines are too many"},
        {"^(.*): (\\d+) 行は多すぎます$", "%1: %2 lines are too many"},
        {"^(.*): 大きすぎます（(\\d+) バイト）$", "%1: too large (%2 bytes)"},
        {"^(.*): 大きすぎます$", "%1: too large"},
        {"^(.*): 普通のファイルではありません$", "%1: not an ordinary file"},
        {"^(.*): ファイルではなくフォルダーです$", "%1: a folder, not a file"},
        {"^(.*): ありません$", "%1: not there"},
        {"^(.*): 読み書きが許されていません$", "%1: permission denied"},
        {"^(.*): 途中にフォルダーでないものがあります$", "%1: a part of the path is not a folder"},
        {"^(.*): リンクがたどれません$", "%1: a link that cannot be followed"},
        {"^(.*): ディスクの読み書きに失敗しました$", "%1: the disk could not be read"},
        {"^(.*): システムのエラー (\\d+)（(.*)）$", "%1: system error %2 (%3)"},
        {"^「(.*)」は式には使えません。$", "\"%1\" cannot be used in an expression"},
        {"^「(.*)」の後に、数・文字がありません。$", "no number or letter after \"%1\""},
        {"^「(.*)」の前に、数・文字がありません。$", "no number or letter before \"%1\""},
        {"^「(.*)」の前に、式がありません。$", "no expression before \"%1\""},
    };
    using namespace editormsg;
    // The expression reader's messages take no arguments, so they are compared whole, as fixed
    // texts, before any pattern is tried.
    const std::pair<QString, const char*> kExpression[] = {
        {kNothingWritten, "nothing is written"},
        {kCloseWithoutOpen, "a closing parenthesis \")\" has no opening one"},
        {kUnreadableFromHere, "from here on it does not read as an expression"},
        {kFractionWithoutNumerator, "a fraction has no numerator"},
        {kNumeratorWithoutDenominator, "a numerator has no denominator before it"},
        {kUnreadableFractionPosition, "a position (normal, denominator, numerator) cannot be read"},
        {kExponentWithoutBase, "an exponent has no number, letter or parenthesis before it"},
        {kUnreadableExponentPosition, "a position (normal, exponent) cannot be read"},
        {kNoDigitBeforePoint, "no digit before the decimal point"},
        {kNoDigitAfterPoint, "no digit after the decimal point"},
        {kTwoPoints, "two decimal points"},
        {kBlankLeft, "a blank left by a deletion remains"},
        {kEmptyPart, "a part holds nothing"},
        {kNoTimesBeforeNumber, "no \"×\" before a number"},
        {kEmptyParentheses, "nothing inside parentheses"},
        {kOpenNotClosed, "an opening parenthesis \"(\" is not closed"},
        {kTwoOperators, "two operation signs in a row"},
        {kNothingAfterOperator, "no number or letter after an operation sign"},
        {kNothingBeforeClose, "no number or letter before a closing parenthesis \")\""},
    };
    for (const auto& [text, english] : kExpression)
      if (japanese == text) return QString::fromUtf8(english);
    for (const auto& [pattern, english] : kReasons) {
      // Each pattern is compiled anew on every call, and again for each captured group through the
      // recursion.
      const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(pattern)).match(japanese);
      if (!m.hasMatch()) continue;
      QString out = QString::fromUtf8(english);
      for (int i = 1; i <= m.lastCapturedIndex(); ++i) out = out.arg(reason(m.captured(i)));
      return out;
    }
    // A reason of no known form stays in Japanese rather than being dropped.
    return japanese;
  }
  QString shown(const QString& path) const {
    // A path inside the program folder is shown relative to it, so <program>/data/x.dat shows as
    // data/x.dat. A path outside it, whose relative form starts with "..", stays absolute.
    const QString rel = QDir(program_).relativeFilePath(path);
    return rel.startsWith(QStringLiteral("..")) ? path : rel;
  }
  // A folder of the content medium as the findings name it.
  QString onMedium(const QString& sub) const {
    // With no content medium found, the folder is named in words instead of by a path.
    if (contentRoot_.isEmpty()) return say(QStringLiteral("CD-ROM の "), QStringLiteral("the CD-ROM's ")) + sub;
    return shown(contentRoot_ + u'/' + sub);
  }
  void add(const QString& path, const QString& place, const QString& what) {
    // Findings are kept in the order found, and run() prints them in that order.
    report_.findings.append({shown(path), place, what});
  }

  // ---- the medium mode file and the content medium ----
  void checkMediumMode() {
    const QString path = layout::modeFile(program_);
    QString mode;
    QString text;
    // missing is kept past this block: without a mode file, the content beside the program is
    // still checked if that folder is there.
    const bool missing = !fileops::fileExists(path);
    if (missing) {
      add(path, {},
          say(QStringLiteral("ありません。プログラムは起動時にメッセージを出して終わります"),
              QStringLiteral("missing: the program shows its message at start and ends")));
    } else if (FileResult r = readTextFile(path, &text); !r) {
      add(path, {}, say(QStringLiteral("読めません: %1"), QStringLiteral("cannot be read: %1")).arg(reason(r.error)));
    } else {
      // The first two values are read only so the finding can quote them. readMediumModeQuietly
      // gives the program's own verdict, which is empty when it rejects the file.
      FreeListReader reader(text);
      const QString first = reader.next(), second = reader.next();
      mode = Storage({}, program_).readMediumModeQuietly();
      if (mode.isEmpty())
        add(path, lineAt(1),
            say(QStringLiteral("「%1」「%2」: 二つの値はどちらも Yes か No（大文字小文字どおり）でなければなりません。"
                               "このままではCD-ROMとフロッピーディスクを探します"),
                QStringLiteral("\"%1\", \"%2\": both values must be Yes or No (exactly so); as written the program "
                               "looks for a CD-ROM and a floppy disk"))
                .arg(first, second));
    }
    // Without a mode file the program never starts; the rest is still
    // checked, with the content beside the program when it is there.
    const QString localContent = fileops::join(program_, layout::kLocalContentFolder);
    // With no mode file and no local content folder, contentRoot_ stays empty. Later stages then
    // look only in the program folder, and onMedium names the CD-ROM in words.
    if (missing && !fileops::folderExists(localContent)) return;
    if (Storage::contentIsLocal(mode) || missing) {
      contentRoot_ = localContent;
      if (!fileops::folderExists(contentRoot_))
        add(contentRoot_, {},
            say(QStringLiteral("ありません（内容をプログラムのフォルダーから読む設定です）"),
                QStringLiteral("missing (the mode file says the content lies beside the program)")));
      // A local setting never scans the drives, even when the local folder turns out to be
      // missing.
      return;
    }
    // Only the first CD-ROM whose label is readable and, once upper-cased, is a content label is
    // taken. Other drives and unreadable labels are passed over.
    const QList<Volume> volumes = drives_ ? drives_->volumes() : QList<Volume>();
    for (const Volume& v : volumes)
      if (v.kind == DriveKind::CdRom && v.labelReadable && layout::isContentLabel(v.label.toUpper())) {
        contentRoot_ = Storage::StripTrailingBackslash(v.mountPoint);
        return;
      }
    // Reached only when no drive matched. contentRoot_ stays empty, so nothing on the medium is
    // checked.
    add(path, {},
        say(QStringLiteral("内容のCD-ROMを読む設定ですが、CD-ROMが見つかりません。CD-ROMの中身は調べていません"),
            QStringLiteral("the mode file asks for the content CD-ROM, which is not in any drive; its files are "
                           "not checked")));
  }

  // ---- the explanation index ----
  void checkIndex() {
    const QString path = layout::indexFile(program_);
    // Set before the existence test, so it is non-empty once this stage has run, even when the
    // index is missing or unreadable.
    indexPath_ = path;
    QByteArray bytes;
    // A missing index leaves entries_ empty while indexUsable_ stays true. checkDocuments
    // therefore reports every RTF document as named by no entry.
    if (!fileops::fileExists(path)) {
      add(path, {},
          say(QStringLiteral("ありません。説明資料はどれも開けません"),
              QStringLiteral("missing: no explanation can be opened")));
      return;
    }
    if (FileResult r = readFileBytes(path, &bytes); !r) {
      add(path, {}, say(QStringLiteral("読めません: %1"), QStringLiteral("cannot be read: %1")).arg(reason(r.error)));
      return;
    }
    // The whole file is loaded the way the viewers load it, before any line checks. LocateDocument
    // and FindDocumentFile then answer as the program would, even for lines reported below.
    index_.loadFromText(cp932::decode(bytes));  // the program's own reading of the whole file
    if (isUtf8Text(bytes)) {                    // said once, not line by line
      add(path, {}, utf8Text());
      indexUsable_ = false;  // nor again for every document
      return;
    }

    // Lines are split on raw bytes and decoded one at a time, so a bad byte is pinned to its own
    // line. A trailing CR is dropped so CRLF files are handled like LF files.
    const QList<QByteArray> rawLines = bytes.split('\n');
    QMap<QString, int> firstLineOfKey;
    bool hidden = false;  // an empty key hides every later entry from the viewers
    // Counts entries the way the viewers pair values. A line of v values takes (v+1)/2 entries: 3
    // values count as 2, and 1 value counts as 1. A malformed line is therefore both reported and
    // brings the limit nearer.
    int pairs = 0;
    for (int i = 0; i < rawLines.size(); ++i) {
      QByteArray raw = rawLines[i];
      if (raw.endsWith('\r')) raw.chop(1);
      const int line = i + 1;
      bool ok = true;
      const QString text = cp932::decode(raw, &ok);
      // Blank lines are skipped before the decoding test, so they never count as entries or
      // findings.
      if (text.trimmed().isEmpty()) continue;
      // Undecodable lines and lines with an odd number of quotation marks are not split and add
      // nothing to pairs.
      if (!ok) {
        add(path, lineAt(line),
            say(QStringLiteral("シフトJIS（コードページ932）の文字でないバイトがあります"),
                QStringLiteral("holds bytes that are no character of code page 932 (Shift_JIS)")));
        continue;
      }
      if (text.count(u'"') % 2 != 0) {
        add(path, lineAt(line),
            say(QStringLiteral("引用符 \" が閉じていません"), QStringLiteral("a quotation mark \" is not closed")));
        continue;
      }
      QStringList values;
      FreeListReader r(text);
      while (!r.atEnd()) values << r.next();
      pairs += static_cast<int>((values.size() + 1) / 2);
      // Only a line of exactly two values goes on to the entry checks.
      if (values.size() != 2) {
        add(path, lineAt(line),
            say(QStringLiteral("値が %1 個あります（キーとファイル名の 2 個のはずです）。これより後の項目がずれます"),
                QStringLiteral("holds %1 values (a key and a file name expected); every later entry is shifted"))
                .arg(values.size()));
        continue;
      }
      const IndexLine entry{line, values[0], values[1]};
      // Lines past the limit are all skipped; only the line that brings the count to one past the
      // limit gets a finding.
      if (pairs > ExplanationIndex::kEntries) {
        if (pairs == ExplanationIndex::kEntries + 1)
          add(path, lineAt(line),
              say(QStringLiteral("%1 項目を超えました。この行から後は読まれません"),
                  QStringLiteral("beyond %1 entries: this line and every later one are never read"))
                  .arg(ExplanationIndex::kEntries));
        continue;
      }
      if (entry.key.isEmpty() || entry.file.isEmpty()) {
        add(path, lineAt(line),
            entry.key.isEmpty() ? say(QStringLiteral("キーが空です。これより後の項目は説明の窓から開けません"),
                                      QStringLiteral("the key is empty: no later entry can be opened by the viewers"))
                                : say(QStringLiteral("ファイル名が空です。これより後の項目は項目一覧に出ません"),
                                      QStringLiteral("the file name is empty: no later entry shows in the item list")));
        // hidden stays true once an empty key is seen. Later entries are still recorded but no
        // longer looked up, because their finding has already been made.
        hidden = hidden || entry.key.isEmpty();
        continue;
      }
      // A key that does not end in .rtf is reported but still recorded and looked up, since there
      // is no continue.
      if (!entry.key.endsWith(QStringLiteral(".rtf"))) {
        add(path, lineAt(line),
            say(QStringLiteral("キー「%1」が .rtf で終わっていません。どこからも開けません"),
                QStringLiteral("the key \"%1\" does not end in .rtf: nothing can ask for it"))
                .arg(entry.key));
      }
      // For a duplicate key the first line is kept. Later duplicates are neither recorded in
      // entries_ nor looked up, and the finding quotes the first line's number.
      if (firstLineOfKey.contains(entry.key)) {
        add(path, lineAt(line),
            say(QStringLiteral("キー「%1」は %2 行目にもあります。最初のものだけが使われます"),
                QStringLiteral("the key \"%1\" is also on line %2: only the first is used"))
                .arg(entry.key)
                .arg(firstLineOfKey.value(entry.key)));
        continue;
      }
      firstLineOfKey.insert(entry.key, line);
      // entries_ also keeps entries after an empty key, so checkDocuments counts their files as
      // named.
      entries_.append(entry);
      if (hidden) continue;  // already said: the viewers never reach it
      QuietMessages quiet;
      // The lookup uses both the program folder and contentRoot_, which is empty when no content
      // medium was found.
      if (index_.LocateDocument(entry.key, program_, contentRoot_, quiet).isEmpty())
        add(path, lineAt(line),
            say(QStringLiteral("説明資料「%1」がどちらの説明フォルダー（Kwofile、%2）にもありません"),
                QStringLiteral("the document \"%1\" is in neither explanation folder (Kwofile, %2)"))
                .arg(entry.file, onMedium(QStringLiteral("KWOFILE"))));
    }
    // The reported count is capped at the limit, even when more entries were written.
    report_.entries = std::min(pairs, ExplanationIndex::kEntries);
  }

  // ---- the documents and their link words ----
  void checkDocuments() {
    QSet<QString> named;
    // File names are compared in lower case, so "A.rtf" in the index names "a.rtf" on disk.
    for (const IndexLine& e : entries_) named.insert(e.file.toLower());
    QStringList folders;
    // A folder reached from both roots is checked only once, and an empty result from
    // explanationFolder is skipped.
    for (const QString& root : {program_, contentRoot_}) {
      const QString folder = explanationFolder(root);
      if (!folder.isEmpty() && !folders.contains(folder)) folders << folder;
    }
    for (const QString& folder : folders) {
      // Only files are listed, sorted by name, so findings come in a stable order.
      QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
      for (const QString& name : files) {
        const QString path = fileops::join(folder, name);
        // Non-RTF files are ignored entirely: they are counted neither as documents nor as
        // findings.
        if (!name.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive)) continue;
        // When the index was UTF-8 (indexUsable_ false), its lines were never read, so no document
        // is called unnamed.
        if (!named.contains(name.toLower()) && !indexPath_.isEmpty() && indexUsable_)
          add(path, {},
              say(QStringLiteral("索引（data/KwoData2.dat）のどの項目も指していません。生徒は開けません"),
                  QStringLiteral("no entry of the index (data/KwoData2.dat) names it: students cannot open it")));
        checkDocument(path);
      }
    }
  }

  void checkDocument(const QString& path) {
    QTextDocument doc;
    RtfOptions options;
    options.noAntialias = true;  // as the viewers read it
    const RtfResult r = readRtfFile(path, &doc, options);
    // A document is counted even when it fails to read as RTF.
    ++report_.documents;
    if (!r.ok) {
      add(path, {},
          say(QStringLiteral("RTF の文書ではありません（ワープロで「リッチテキスト形式」で保存してください）"),
              QStringLiteral("not an RTF document (save it as Rich Text Format in the word processor)")));
      return;
    }
    // Characters written into the file as they are, not escaped: the cause
    // is said once, instead of what follows from it.
    QByteArray bytes;
    readFileBytes(path, &bytes, -1);
    const bool utf8 = isUtf8Text(bytes);
    // The raw Shift_JIS scan is skipped for UTF-8 files, whose multibyte sequences use bytes in
    // the same lead-byte ranges.
    const int rawLine = utf8 ? 0 : rawShiftJisLine(bytes);
    if (utf8) add(path, {}, utf8Text());
    if (rawLine > 0)
      add(path, lineAt(rawLine),
          say(QStringLiteral("シフトJIS の文字がエスケープされずにそのまま書かれています。2 バイト目の「\\」や「{」"
                             "「}」が RTF の記号と読まれ、ここから先が崩れます。ワープロで RTF として保存し直して"
                             "ください"),
              QStringLiteral("holds Shift_JIS characters written as they are, not escaped: a second byte \"\\\", "
                             "\"{\" or \"}\" reads as RTF and breaks the document from here on; save it again as "
                             "RTF from a word processor")));
    // Skipped parts that follow from a cause already reported are dropped: undecodable bytes in a
    // UTF-8 file, and unclosed groups or undecodable bytes after raw Shift_JIS. Only an unreadable
    // equation carries a place, its paragraph.
    for (const RtfSkipped& s : r.skipped) {
      if (utf8 && s.kind == RtfSkipped::Undecodable) continue;
      if (rawLine > 0 && (s.kind == RtfSkipped::Unclosed || s.kind == RtfSkipped::Undecodable)) continue;
      add(path,
          s.kind == RtfSkipped::EquationUnread
              ? say(QStringLiteral("%1 段落目"), QStringLiteral("paragraph %1")).arg(s.paragraph)
              : QString(),
          skippedText(s));
    }
    // Links are checked only against a usable index; near-link colours are checked in every
    // document that reads.
    if (indexUsable_) checkLinks(path, doc);
    checkNearLinkColours(path, doc);
  }

  QString utf8Text() const {
    return say(QStringLiteral("UTF-8 で書かれています。シフトJIS（コードページ 932）で保存し直してください"
                              "（iconv -f UTF-8 -t CP932 で変換できます）"),
               QStringLiteral("is written in UTF-8: save it as Shift_JIS (code page 932); iconv -f UTF-8 -t CP932 "
                              "converts it"));
  }

  // Bytes beyond ASCII that all read as UTF-8: a file saved as UTF-8.
  static bool isUtf8Text(const QByteArray& bytes) {
    // A pure ASCII file is not called UTF-8, since it reads the same either way. Only files that
    // have bytes of 0x80 and up and decode without error count.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
  }

  // The line of the first Shift_JIS character written as raw bytes whose
  // second byte is one of RTF's own signs; 0 when there is none.
  static int rawShiftJisLine(const QByteArray& bytes) {
    int line = 1;
    // The loop stops one byte short of the end, so a lead byte in the final position never reads
    // past the buffer.
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == '\n') ++line;
      const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
      if (!lead) continue;
      const char next = bytes[i + 1];
      if (next == '\\' || next == '{' || next == '}') return line;
      ++i;  // the second byte of the character
    }
    return 0;
  }

  // Words in a colour close to the link colour but not it look like links
  // and cannot be followed.
  void checkNearLinkColours(const QString& path, const QTextDocument& doc) {
    // The link colour is RGB (128,0,0). "Near" means red within 40 of 128 (88 to 168) and green
    // and blue each at most 40. So (140,20,0) is near, (128,60,0) is not, and exact (128,0,0) is
    // skipped as a real link.
    const QColor link(128, 0, 0);
    // Keyed by word plus colour, so the same word in the same colour is reported once per
    // document, but again in another near colour.
    QSet<QString> said;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Fragments without an explicit foreground use the default colour and are skipped.
        if (!f.charFormat().hasProperty(QTextFormat::ForegroundBrush)) continue;
        const QColor c = f.charFormat().foreground().color();
        const bool near = std::abs(c.red() - link.red()) <= 40 && c.green() <= 40 && c.blue() <= 40;
        if (!near || c.rgb() == link.rgb()) continue;
        const QString colour = c.name(QColor::HexRgb).toUpper();
        // Words split on whitespace and on the ideographic space U+3000, with empty pieces
        // dropped.
        for (const QString& word :
             f.text().split(QRegularExpression(QStringLiteral("[\\s\\x{3000}]+")), Qt::SkipEmptyParts)) {
          if (said.contains(word + colour)) continue;
          said.insert(word + colour);
          // The place is the line where the fragment starts, even for a word later in the
          // fragment.
          add(path, textLine(doc, f.position()),
              say(QStringLiteral(
                      "「%1」は %2 の色で、リンクの色 #800000 に近いもののリンクではありません（クリック"
                      "しても開きません）。リンクにするなら #800000 に、しないならはっきり違う色にしてください"),
                  QStringLiteral("\"%1\" is coloured %2, close to the link colour #800000 but not it: it looks "
                                 "like a link and cannot be followed"))
                  .arg(word, colour));
        }
      }
    }
  }

  QString skippedText(const RtfSkipped& s) const {
    // Each kind of skipped part becomes one sentence, filled with the number and detail the RTF
    // reader recorded.
    switch (s.kind) {
      case RtfSkipped::DeepGroups:
        return say(QStringLiteral("グループの入れ子が深すぎます。深い部分は文字だけで表示されます"),
                   QStringLiteral("groups are nested too deeply: the deepest parts show as plain text"));
      case RtfSkipped::Unclosed:
        return say(QStringLiteral("最後のグループが閉じる前に終わっています（ファイルが途中で切れていませんか）"),
                   QStringLiteral("ends before its last group is closed (is the file cut short?)"));
      case RtfSkipped::PictureTooLarge:
        return say(QStringLiteral("%1 番目の図（%2）は大きすぎるので空の枠で表示されます"),
                   QStringLiteral("picture %1 (%2) is too large and shows as an empty frame"))
            .arg(s.number)
            .arg(s.detail);
      case RtfSkipped::PictureUnread:
        return say(QStringLiteral("%1 番目の図（%2）は描けないので空の枠で表示されます"),
                   QStringLiteral("picture %1 (%2) cannot be drawn and shows as an empty frame"))
            .arg(s.number)
            .arg(s.detail);
      case RtfSkipped::Undecodable:
        return say(QStringLiteral("コードページ %2 の文字でないバイトが %1 か所あり、� で表示されます"),
                   QStringLiteral("%1 characters are no character of code page %2 and show as �"))
            .arg(s.number)
            .arg(s.detail);
      case RtfSkipped::EquationUnread:
        return say(QStringLiteral(
                       "%1 番目の数式フィールド「%2」は描けないので、フィールドの結果がそのまま表示されます"),
                   QStringLiteral("equation field %1 (\"%2\") cannot be drawn: its result shows as written"))
            .arg(s.number)
            .arg(s.detail);
    }
    // Reached only for a kind the switch does not name, which gives empty text.
    return {};
  }

  // Every word a student can click: each caret place inside a run of the
  // link colour, in either kind of viewer, gives the word the viewer would
  // look up.
  void checkLinks(const QString& path, const QTextDocument& doc) {
    const DocumentColours colours(&doc);
    const int n = colours.length();
    QSet<QString> said;
    // Caret places run 1..n, and each looks at the character before it. Every character in the
    // link colour is therefore visited once as a caret place.
    for (int caret = 1; caret <= n; ++caret) {
      if (colours.colourBefore(caret) != kLinkColour) continue;
      // Both kinds of viewer are tried at each caret because they may pick different words there.
      // Each distinct word is looked up only once per document.
      for (bool mainViewer : {true, false}) {
        const std::optional<QString> word = linkWordAt(colours, caret, mainViewer);
        if (!word || said.contains(*word)) continue;
        said.insert(*word);
        // Keys end in .rtf, so the word is looked up with ".rtf" appended; a word that is found
        // needs no finding.
        if (!index_.FindDocumentFile(*word + QStringLiteral(".rtf")).isEmpty()) continue;
        // caret - 1 is the document position of the character before the caret.
        const QString place = textLine(doc, caret - 1);
        // An empty word is taken as a link-coloured run too long to be a link, as the message
        // says.
        if (word->isEmpty())
          add(path, place,
              say(QStringLiteral("リンクの色（暗い赤）の文字が 20 字以上続いていて、リンクになりません"),
                  QStringLiteral("a run in the link colour (dark red) of 20 characters or more is no link")));
        else
          add(path, place,
              say(QStringLiteral("リンク「%1」の行き先「%1.rtf」が索引にありません"),
                  QStringLiteral("the link \"%1\" leads nowhere: the index has no key \"%1.rtf\""))
                  .arg(*word));
      }
    }
  }

  // ---- the answer-state file and the answer keys ----
  QString locateData(const QString& root, const QString& name) const {
    // Folder and file are matched without regard to case. An empty root, a missing data folder or
    // a missing file all give an empty path.
    if (root.isEmpty()) return {};
    const QString folder = fileops::findNoCase(root, layout::kDataFolder);
    if (folder.isEmpty()) return {};
    const QString file = fileops::findNoCase(folder, name);
    return fileops::fileExists(file) ? file : QString();
  }

  // A key file whose lines are not cells (an answer written as text, such
  // as "1+x"): how a key file is written.
  QString keyFileHint(const QString& path) const {
    // The hint is added when any line reads as fewer than three values. Counting stops at three,
    // so longer lines cost nothing more. An unreadable file, or one whose lines all hold three or
    // more values, gives no hint. The hint text starts with a full stop because it is appended to
    // a reason.
    QString text;
    if (!readTextFile(path, &text)) return {};
    for (const QString& line : splitLines(text)) {
      FreeListReader r(line);
      int values = 0;
      while (!r.atEnd() && values < 3) {
        r.next();
        ++values;
      }
      if (values < 3)
        return say(QStringLiteral(
                       "。答えのファイルは 1 行に 1 マス（文字、位置 futuu・bunsi・bunbo、指数かどうか）を書きます。"
                       "例えば 3/2x なら「2,bunbo,False」「3,bunsi,False」「x,futuu,False」の 3 行です"),
                   QStringLiteral(". A key file holds one cell a line: the character, its position (futuu, bunsi or "
                                  "bunbo) and whether it is an exponent; 3/2x, for instance, is the three lines "
                                  "\"2,bunbo,False\", \"3,bunsi,False\", \"x,futuu,False\""));
    }
    return {};
  }

  void checkAnswers() {
    const QString stateName = layout::answerStateFileName(kProblemPage);
    QStringList places;
    // Copies are gathered program folder first, then content. The same path is kept only once.
    for (const QString& root : {program_, contentRoot_}) {
      const QString p = locateData(root, stateName);
      if (!p.isEmpty() && !places.contains(p)) places << p;
    }
    // With no copy found, the finding names the path the file would have in the program's data
    // folder, and no key is checked.
    if (places.isEmpty()) {
      add(program_ + u'/' + layout::kDataFolder + u'/' + stateName, {},
          say(QStringLiteral("data にも %1 にもありません。問題のページを開くとプログラムが終わります"),
              QStringLiteral("in neither data nor %1: the program ends when the problem page opens"))
              .arg(onMedium(layout::kDataFolder)));
      return;
    }
    // The first sound copy is the one the program uses; without one, the
    // lines of the first copy that could be read (a field without a line
    // has no key).
    std::optional<States> used;
    // The first copy becomes used. A later copy replaces it only if the later copy is sound and
    // the current one is not, and the search stops at the first sound copy. For example, an
    // unsound program copy followed by a sound content copy means the content copy is used. Each
    // copy read still lists its own problems.
    for (const QString& path : places) {
      States states = readStates(path);
      if (!used || (!used->sound && states.sound)) used = states;
      if (used->sound) break;
    }
    // used is always set here, because places is non-empty.
    const QString stateFile = used->path;
    const std::array<MarkRule, kProblemFields> rules = readRules();

    // Holds the canonical paths of the key files found, so the later data-folder scan can tell
    // which files were never read.
    QSet<QString> read;
    for (int f = 0; f < kProblemFields; ++f) {
      const int count = used->fields[f].KeyCount;
      std::optional<Expression> first;
      QList<CellContent> firstCells;
      QString firstName, firstPath;
      // Keys unlike the first: path, expression.
      QList<std::pair<QString, Expression>> unlike;
      int compared = 0;
      // Keys are numbered 1 to count. Each is looked for in the program folder first, then on the
      // content medium.
      for (int k = 1; k <= count; ++k) {
        const QString name = layout::keyFileName(kProblemPage, f, k, count);
        QString path = locateData(program_, name);
        if (path.isEmpty()) path = locateData(contentRoot_, name);
        if (path.isEmpty()) {
          // A missing key is reported on the state file, at the line of its field (f + 1).
          add(stateFile, lineAt(f + 1),
              say(QStringLiteral("答えの数 %1 ですが、答えのファイル %2 が data にも %3 にもありません"),
                  QStringLiteral("%1 keys, but the key file %2 is in neither data nor %3"))
                  .arg(count)
                  .arg(name, onMedium(layout::kDataFolder)));
          continue;
        }
        // A key file is recorded as read and counted before parsing, so one that fails to parse is
        // not reported again as unread.
        read.insert(QFileInfo(path).canonicalFilePath());
        ++report_.keys;
        QList<CellContent> cells;
        QString problem;
        if (!Problems::readKeyCells(path, &cells, &problem)) {
          add(path, {},
              say(QStringLiteral("読めません: %1"), QStringLiteral("cannot be read: %1")).arg(reason(problem)) +
                  keyFileHint(path));
          continue;
        }
        const ReadResult expr = readAnswer(cells);
        if (!expr.ok()) {
          // The cell that shows it; the last one when the answer ends too early.
          add(path, lineAt(std::min(expr.error.cellIndex, static_cast<int>(cells.size()) - 1) + 1),
              say(QStringLiteral("式として読めません: %1"), QStringLiteral("does not read as an expression: %1"))
                  .arg(reason(expr.error.message)));
          continue;
        }
        // The first key that reads becomes the reference; keys that fail to read never become it.
        if (!first) {
          first = expr.expression;
          firstCells = cells;
          firstName = name;
          firstPath = path;
        } else if (const Comparison c = compareAnswers(*first, *expr.expression); c.verdict == Verdict::Undecided) {
          ++compared;
          add(path, {},
              say(QStringLiteral("「%1」が最初の答え %2 の「%3」と等しいか決められません（%4）"),
                  QStringLiteral("cannot decide whether \"%1\" equals the first key %2, \"%3\" (%4)"))
                  .arg(plainText(*expr.expression), firstName, plainText(*first), doubtWords(c.doubt)));
        } else if (c.verdict == Verdict::Unequal) {
          ++compared;
          unlike.append({path, *expr.expression});
        } else {
          ++compared;
          // An equal key is marked against the first key's cells under the field's rule. Under any
          // rule other than Exact, a key that would not be marked right is reported.
          if (rules[f] != MarkRule::Exact && !markAnswer(FieldKeys{rules[f], {firstCells}}, cells).right())
            // Still right by its cells, but it teaches a form the field refuses.
            add(path, {},
                say(QStringLiteral("「%1」は最初の答え %2 の「%3」の形ではありません（採点のしかた form）"),
                    QStringLiteral("\"%1\" is not written in the form of the first key %2, \"%3\" (marking rule form)"))
                    .arg(plainText(*expr.expression), firstName, plainText(*first)));
        }
      }
      // When every other key is unlike the first and they all agree among
      // themselves, the first is the one that differs.
      const bool firstDiffers = unlike.size() >= 2 && unlike.size() == compared &&
                                std::all_of(unlike.begin(), unlike.end(), [&](const std::pair<QString, Expression>& u) {
                                  // Each unlike key is compared with the first unlike key, which
                                  // includes that key itself.
                                  return equalAsFunctions(unlike[0].second, u.second);
                                });
      // This needs at least two unlike keys, every compared key unlike (none equal or undecided),
      // and all unlike keys equal among themselves. For example, if keys 2 and 3 both differ from
      // key 1 but equal each other, key 1 gets one finding instead of keys 2 and 3 getting one
      // each. With only key 2 unlike, key 2 is reported.
      if (firstDiffers) {
        add(firstPath, {},
            say(QStringLiteral(
                    "最初の答え「%1」が、ほかの %2 個の答え（互いに等しい、例えば「%3」）と等しくありません。"
                    "ほかの答えはこの答えと比べられます"),
                QStringLiteral("the first key \"%1\" differs from the other %2 keys, which agree with each other "
                               "(\"%3\"); the others are proved against it"))
                .arg(plainText(*first))
                .arg(unlike.size())
                .arg(plainText(unlike[0].second)));
      } else {
        // Otherwise each unlike key gets its own finding against the first.
        for (const auto& [path, expression] : unlike)
          add(path, {},
              say(QStringLiteral("「%1」は最初の答え %2 の「%3」と等しくありません"),
                  QStringLiteral("\"%1\" is not equal to the first key %2, \"%3\""))
                  .arg(plainText(expression), firstName, plainText(*first)));
      }
    }
    // Key files of this page that no field reads: the count says otherwise.
    for (const QString& root : {program_, contentRoot_}) {
      // This second pass looks in each root's data folder for key files of this page that no field
      // read.
      const QString folder = root.isEmpty() ? QString() : fileops::findNoCase(root, layout::kDataFolder);
      if (folder.isEmpty()) continue;
      const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
      for (const QString& name : files) {
        int page = 0, field = 0, alternative = 0;
        const QString path = fileops::join(folder, name);
        // Names that do not parse, files of other pages, and files already read are skipped.
        // Canonical paths make one file reached through two names count once.
        if (!layout::parseKeyFileName(name, &page, &field, &alternative) || page != kProblemPage ||
            read.contains(QFileInfo(path).canonicalFilePath()))
          continue;
        // The field in the file name is 1-based, so field 1 maps to fields[0].
        const bool inPage = field >= 1 && field <= kProblemFields;
        if (inPage && used->unread.contains(field - 1)) continue;  // its line is already listed
        // For a field on the page, the finding quotes the state file's key count. Otherwise it
        // gives the page's field range.
        add(path, {},
            inPage ? say(QStringLiteral("読まれません: %1 の %2 行目の答えの数は %3 です"),
                         QStringLiteral("never read: line %2 of %1 gives %3 keys"))
                         .arg(shown(stateFile))
                         .arg(field)
                         .arg(used->fields[field - 1].KeyCount)
                   : say(QStringLiteral("読まれません: 問題のページの欄は %1 までです"),
                         QStringLiteral("never read: the problem page has fields 1 to %1"))
                         .arg(kProblemFields));
      }
    }
  }

  QString doubtWords(Doubt d) const {
    // Doubt::None, and any value the switch does not name, fall through to the generic "not a
    // value" text.
    switch (d) {
      case Doubt::Undefined: return say(QStringLiteral("0 でわる計算があります"), QStringLiteral("it divides by zero"));
      case Doubt::TooLarge:
        return say(QStringLiteral("数や指数が大きすぎます"), QStringLiteral("its numbers or powers are too large"));
      case Doubt::ExponentNotWhole:
        return say(QStringLiteral("指数が整数ではありません"), QStringLiteral("an exponent is not a whole number"));
      case Doubt::None: break;
    }
    return say(QStringLiteral("式の値ではありません"), QStringLiteral("it is not a value"));
  }

  // The page's marking rules, as the program reads them: a field without a
  // sound line marks exact.
  std::array<MarkRule, kProblemFields> readRules() {
    // Every field starts as Exact. A rule file found in neither root leaves all fields exact, and
    // a file with fewer lines than fields leaves the rest exact. Lines past the last field are
    // ignored.
    std::array<MarkRule, kProblemFields> rules;
    rules.fill(MarkRule::Exact);
    const QString name = layout::ruleFileName(kProblemPage);
    QString path = locateData(program_, name);
    if (path.isEmpty()) path = locateData(contentRoot_, name);
    if (path.isEmpty()) return rules;
    QString text;
    if (FileResult r = readTextFile(path, &text); !r) {
      add(path, {}, say(QStringLiteral("読めません: %1"), QStringLiteral("cannot be read: %1")).arg(r.error));
      return rules;
    }
    const QStringList lines = splitLines(text);
    for (int f = 0; f < std::min<int>(static_cast<int>(lines.size()), kProblemFields); ++f) {
      QString why;
      // A line that parseRuleLine rejects stays exact and is reported. The finding quotes the
      // line's first value cut to 20 characters, or nothing if the line holds no value.
      if (const std::optional<MarkRule> rule = Problems::parseRuleLine(lines[f], &why)) {
        rules[f] = *rule;
        continue;
      }
      FreeListReader words(lines[f]);
      add(path, lineAt(f + 1),
          say(QStringLiteral(
                  "採点のしかた「%1」がわかりません（exact、value、form のどれかです）。この欄は一字ずつ比べます"),
              QStringLiteral("unknown marking rule \"%1\" (exact, value or form): the field is marked cell for cell"))
              .arg(words.atEnd() ? QString() : words.next().left(20)));
    }
    return rules;
  }

  // One answer-state file as read. Lines that could not be read leave their field
  // value-initialised. sound turns false when the file is unreadable or short, or when any line is
  // rejected.
  struct States {
    QString path;
    std::array<AnswerState, kProblemFields> fields{};
    bool sound = true;
    QSet<int> unread;  // fields whose line could not be read
  };

  States readStates(const QString& path) {
    States out;
    out.path = path;
    QString text;
    // An unreadable file leaves every field at its initial value with unread empty.
    if (FileResult r = readTextFile(path, &text); !r) {
      add(path, {}, say(QStringLiteral("読めません: %1"), QStringLiteral("cannot be read: %1")).arg(reason(r.error)));
      out.sound = false;
      return out;
    }
    const QStringList lines = splitLines(text);
    auto& states = out.fields;
    bool& sound = out.sound;
    // Fields past the last line are marked unread. With 3 lines, fields 3 onward (0-based) are
    // unread, so the data-folder scan does not report their key files a second time.
    for (int i = static_cast<int>(lines.size()); i < kProblemFields; ++i) out.unread.insert(i);
    if (lines.size() < kProblemFields) {
      add(path, {},
          say(QStringLiteral("%1 行しかありません（欄ごとに 1 行、%2 行いります）"),
              QStringLiteral("holds %1 lines (one per field, %2 needed)"))
              .arg(lines.size())
              .arg(kProblemFields));
      sound = false;
    }
    for (int i = 0; i < std::min<int>(static_cast<int>(lines.size()), kProblemFields); ++i) {
      QString why;
      const std::optional<AnswerState> s = Problems::parseStateLine(lines[i], &why);
      if (s) {
        states[i] = *s;
        // A line that parses is still reported for a key count of 0 or a set solved flag, but it
        // stays sound.
        if (s->KeyCount == 0)
          add(path, lineAt(i + 1),
              say(QStringLiteral("答えの数が 0 です。この欄はいつまでも正解になりません"),
                  QStringLiteral("0 keys: this field can never be marked correct")));
        if (s->Solved)
          add(path, lineAt(i + 1),
              say(QStringLiteral("正解の印（5 番目の値）が True です。まだ答えていない欄は False にしてください"),
                  QStringLiteral("the solved flag (the 5th value) is True: a field not yet answered must be False")));
        continue;
      }
      // A rejected line makes the file unsound and its field unread, so its key files are not
      // reported again as never read.
      sound = false;
      out.unread.insert(i);
      // The count beyond what a field holds is said in the teacher's words.
      QStringList values;
      FreeListReader r(lines[i]);
      while (!r.atEnd()) values << r.next();
      bool isNumber = false;
      // Only an eight-value line has its fifth value taken as the key count. A count over
      // kMaxAlternative replaces the parser's reason with one that names the limit, already in the
      // teacher's language, and reason() leaves that text as it is.
      const int count = values.size() == 8 ? values[4].trimmed().toInt(&isNumber) : 0;
      if (isNumber && count > kMaxAlternative)
        why = say(QStringLiteral("答えの数 %1 は多すぎます（一つの欄に %2 個まで）"),
                  QStringLiteral("%1 keys are too many (a field holds at most %2)"))
                  .arg(count)
                  .arg(kMaxAlternative);
      add(path, lineAt(i + 1), reason(why));
    }
    return out;
  }

  // Absolute and clean; every finding's path is shown relative to it.
  QString program_;
  DriveScanner* drives_;
  Language lang_;
  // Empty when no content medium or local content folder was found; lookups on it then give
  // nothing.
  QString contentRoot_;
  QString indexPath_;
  // Also stops checkDocuments from reporting unnamed documents and checking links.
  bool indexUsable_ = true;  // false for an index whose entries cannot be read at all
  // Loaded in checkIndex from the whole index file and queried by the link checks.
  ExplanationIndex index_;
  // Holds the first line of each distinct, non-empty key and file name within the entry limit.
  QList<IndexLine> entries_;
  // Filled by every stage and returned by value from run().
  Report report_;
};

}  // namespace

// When CP932 is unavailable or the path is not a folder, the report has ran false and an error
// set, and no Checker is built.
Report check(const QString& programFolder, DriveScanner* drives, Language language) {
  Report report;
  if (!cp932::available()) {
    report.error = language == Language::Japanese ? QStringLiteral("日本語の文字コード（CP932）が使えません")
                                                  : QStringLiteral("the Japanese code page (CP932) is not available");
    return report;
  }
  if (!QFileInfo(programFolder).isDir()) {
    report.error = (language == Language::Japanese ? QStringLiteral("%1: フォルダーではありません")
                                                   : QStringLiteral("%1: not a folder"))
                       .arg(programFolder);
    return report;
  }
  return Checker(programFolder, drives, language).run();
}

int run(const QStringList& args, const QString& defaultProgramFolder, DriveScanner* drives, Language language,
        QTextStream& out, QTextStream& err) {
  const bool ja = language == Language::Japanese;
  // At most one argument is taken, and one that starts with '-' counts as a usage error, so a
  // folder name starting with '-' cannot be given.
  if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(u'-'))) {
    err << (ja ? "使い方: ichiji --check-content [プログラムのフォルダー]\n"
               : "usage: ichiji --check-content [PROGRAM_FOLDER]\n");
    return 2;
  }
  const QString folder = args.isEmpty() ? defaultProgramFolder : args[0];
  const Report report = check(folder, drives, language);
  // An error from check() goes to err and gives exit status 2, the same as a usage error.
  if (!report.ran) {
    err << "ichiji: " << report.error << "\n";
    return 2;
  }
  // Each finding is printed on one line as "file: place: what", with the place left out when it is
  // empty.
  for (const Finding& f : report.findings) {
    out << f.file << ": ";
    if (!f.place.isEmpty()) out << f.place << ": ";
    out << f.what << "\n";
  }
  // The summary counts come from the report, and the problem count is the number of findings.
  const int n = static_cast<int>(report.findings.size());
  if (ja)
    out << QStringLiteral("%1: 索引 %2 項目、説明資料 %3 件、答えのファイル %4 件を調べました。%5\n")
               .arg(QDir::cleanPath(folder))
               .arg(report.entries)
               .arg(report.documents)
               .arg(report.keys)
               .arg(n == 0 ? QStringLiteral("問題はありません。") : QStringLiteral("問題が %1 件あります。").arg(n));
  else
    out << QStringLiteral("%1: checked %2 index entries, %3 documents, %4 key files: %5\n")
               .arg(QDir::cleanPath(folder))
               .arg(report.entries)
               .arg(report.documents)
               .arg(report.keys)
               .arg(n == 0 ? QStringLiteral("no problems found.") : QStringLiteral("%1 problems found.").arg(n));
  out.flush();
  // Exit status 0 means nothing was found and 1 means findings were printed.
  return n == 0 ? 0 : 1;
}

}  // namespace contentcheck
