#include "explanationindex.h"

#include "fileops.h"
#include "freelist.h"
#include "textfile.h"

const QString ExplanationIndex::kMissingDocument =
    QStringLiteral("無償版では、これ以上の説明資料は含まれていません。");

QString explanationFolder(const QString& root) {
  if (root.isEmpty()) return {};
  QString folder = fileops::findNoCase(root, QStringLiteral("Kwofile"));
  return fileops::folderExists(folder) ? folder : QString();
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
    messages.show(QStringLiteral("KwoData2 のファイルが有りません。"));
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
  for (const IndexEntry& e : entries_) {
    if (e.FileName.isEmpty()) return {};
    if (e.FileName == file) return e.Key;
  }
  return {};
}

QString ExplanationIndex::LocateDocument(const QString& key, const QString& programFolder,
                                         const QString& contentRoot, MessageService& messages) const {
  const QString file = FindDocumentFile(key);
  if (!file.isEmpty()) {
    for (const QString& root : {programFolder, contentRoot}) {
      QString folder = explanationFolder(root);
      if (folder.isEmpty()) continue;
      QString path = fileops::join(folder, file);
      fileops::Attributes a = fileops::attributes(path);
      if (a.exists && !a.isFolder && !a.hidden && !a.system) return path;
    }
  }
  messages.show(kMissingDocument);
  return {};
}
