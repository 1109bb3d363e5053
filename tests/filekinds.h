#pragma once
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Puts at `path` what a table of damaged files names: "fifo" (a reader that
// opened it would wait for ever), "folder", or else a file of those bytes.
inline bool putFileOfKind(const QString& path, const QByteArray& content) {
  if (content == "fifo") return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
  if (content == "folder") return QDir().mkpath(path);
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}
