#include "explain/explanationindex.h"

#include <QDir>
#include <QFileInfo>

#include "explain/messages.h"
#include "platform/fileops.h"
#include "platform/freelist.h"
#include "platform/textfile.h"

QString explanationFolder(const QString& root) {
  if (root.isEmpty()) return {};
  QString folder = fileops::findNoCase(root, QStringLiteral("Kwofile"));
  return fileops::folderExists(folder) ? folder : QString();
}

namespace {
// One plain file name: no folder part and not a name for a folder itself.
bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
         !name.contains(QChar(0));
}
}  // namespace

bool resolvesInside(const QString& path, const QStringList& folders) {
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
  entries_.fill(IndexEntry{});
  FreeListReader r(text);
  for (int n = 0; n < kEntries && !r.atEnd(); ++n) {
    entries_[n].Key = r.next();
    entries_[n].FileName = r.next();
  }
}

void ExplanationIndex::LoadExplanationIndex(const QString& programFolder, MessageService& messages) {
  QString path = programFolder + QStringLiteral("/data/KwoData2.dat");
  QString text;
  if (!fileops::fileExists(path) || !readTextFile(path, &text)) {
    messages.show(explainmessages::kIndexMissing);
    return;
  }
  loadFromText(text);
}

QString ExplanationIndex::FindDocumentFile(const QString& key) const {
  for (const IndexEntry& e : entries_) {
    if (e.Key.isEmpty()) return {};
    if (e.Key == key) return e.FileName;
  }
  return {};
}

QString ExplanationIndex::FindDocumentKey(const QString& file) const {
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
  if (isPlainFileName(file)) {
    const QStringList folders = {explanationFolder(programFolder), explanationFolder(contentRoot)};
    for (const QString& folder : folders) {
      if (folder.isEmpty()) continue;
      const QString path = fileops::findNoCase(folder, file);
      const fileops::Attributes a = fileops::attributes(path);
      if (a.exists && !a.isFolder && !a.hidden && !a.system && resolvesInside(path, folders)) return path;
    }
  }
  messages.show(explainmessages::kMissingDocument);
  return {};
}
