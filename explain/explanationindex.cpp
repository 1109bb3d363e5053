/*
 * Reads the explanation index, a code page 932 text of key and file name pairs, into a fixed
 * table, and reports its damaged lines. It also turns a document key into the path of its file.
 * LoadExplanationIndex must fill the table before the lookups run, because they read it from the
 * front and stop at the first empty key or file name. LocateDocument accepts only a plain file
 * name that is found in an explanation folder and resolves directly inside one.
 */
#include "explain/explanationindex.h"

#include <QDir>
#include <QFileInfo>

#include "explain/messages.h"
#include "platform/codepage.h"
#include "platform/fileops.h"
#include "platform/freelist.h"
#include "platform/textfile.h"
#include "storage/layout.h"

QString explanationFolder(const QString& root) {
  if (root.isEmpty()) return {};
  QString folder = fileops::findNoCase(root, QStringLiteral("Kwofile"));
  return fileops::folderExists(folder) ? folder : QString();
}

namespace {
// One plain file name: no folder part and not a name for a folder itself.
bool isPlainFileName(const QString& name) {
  // Refusing separators, ".", ".." and NUL keeps the name from reaching outside the folder it is
  // looked up in.
  return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
         !name.contains(QChar(0));
}
}  // namespace

bool resolvesInside(const QString& path, const QStringList& folders) {
  // This is empty when the path does not exist. The file's resolved parent must equal a resolved
  // folder exactly, so a file in a subfolder, or one linked from elsewhere, is refused.
  const QString resolved = QFileInfo(path).canonicalFilePath();
  if (resolved.isEmpty()) return false;
  const QString parent = QFileInfo(resolved).absolutePath();
  for (const QString& folder : folders) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty() && parent == canonical) return true;
  }
  return false;
}

void ExplanationIndex::loadFromText(const QString& text) {
  // The table is cleared first so that no pair from an earlier load remains.
  entries_.fill(IndexEntry{});
  FreeListReader r(text);
  for (int n = 0; n < kEntries && !r.atEnd(); ++n) {
    entries_[n].Key = r.next();
    entries_[n].FileName = r.next();
  }
}

QList<IndexDamage> indexDamage(const QByteArray& bytes) {
  QList<IndexDamage> found;
  const QList<QByteArray> lines = bytes.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    QByteArray raw = lines[i];
    if (raw.endsWith('\r')) raw.chop(1);
    const int line = i + 1;
    // NUL is tested on the raw bytes, before decoding; blank lines are passed over before the code
    // page check.
    if (raw.contains('\0')) {
      found.append({line, explainmessages::kIndexNul});
      continue;
    }
    bool ok = true;
    const QString text = cp932::decode(raw, &ok);
    if (text.trimmed().isEmpty()) continue;
    if (!ok) {
      found.append({line, explainmessages::kIndexNotCp932});
      continue;
    }
    if (text.count(u'"') % 2 != 0) {
      found.append({line, explainmessages::kIndexOpenQuote});
      continue;
    }
    FreeListReader r(text);
    qsizetype values = 0;
    // Counting stops after a third value, so indexValueCount gets 0, 1 or 3, with 3 standing for
    // three or more.
    while (!r.atEnd() && values <= 2) {
      r.next();
      ++values;
    }
    if (values != 2) found.append({line, explainmessages::indexValueCount(values)});
  }
  return found;
}

void ExplanationIndex::LoadExplanationIndex(const QString& programFolder, MessageService& messages) {
  QString path = layout::indexFile(programFolder);
  if (!fileops::attributes(path).exists) {
    messages.show(explainmessages::kIndexMissing);
    return;
  }
  // A FIFO, a folder or a file too large is there but cannot be read.
  QByteArray bytes;
  if (FileResult r = readFileBytes(path, &bytes); !r) {
    messages.show(explainmessages::indexUnreadable(r.error), MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  // Damaged lines are named at once; what reads is used.
  if (const QList<IndexDamage> damage = indexDamage(bytes); !damage.isEmpty())
    messages.show(explainmessages::indexDamaged(path, damage.first().line, damage.first().why, damage.size() - 1),
                  MsgButtons::Ok, MsgIcon::Warning);
  // The whole file is decoded and read even when some lines are damaged.
  loadFromText(cp932::decode(bytes));
}

QString ExplanationIndex::FindDocumentFile(const QString& key) const {
  for (const IndexEntry& e : entries_) {
    if (e.Key.isEmpty()) return {};
    if (e.Key == key) return e.FileName;
  }
  return {};
}

QString ExplanationIndex::FindDocumentKey(const QString& file) const {
  // An exact match anywhere in the table wins over a case-insensitive match earlier in it.
  for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (const IndexEntry& e : entries_) {
      if (e.FileName.isEmpty()) break;
      if (e.FileName.compare(file, cs) == 0) return e.Key;
    }
  }
  return {};
}

QString ExplanationIndex::LocateDocument(const QString& key, const QString& programFolder, const QString& contentRoot,
                                         MessageService& messages) const {
  const QString file = FindDocumentFile(key);
  // A missing key gives an empty name, which fails here and goes straight to the message.
  if (isPlainFileName(file)) {
    const QStringList folders = {explanationFolder(programFolder), explanationFolder(contentRoot)};
    for (const QString& folder : folders) {
      if (folder.isEmpty()) continue;
      const QString path = fileops::findNoCase(folder, file);
      const fileops::Attributes a = fileops::attributes(path);
      // Folders, hidden files and system files are passed over, as is any path resolving outside
      // both folders.
      if (a.exists && !a.isFolder && !a.hidden && !a.system && resolvesInside(path, folders)) return path;
    }
  }
  messages.show(explainmessages::kMissingDocument);
  return {};
}
