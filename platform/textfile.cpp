#include "textfile.h"

#include <QFile>
#include <QSaveFile>

#include "codepage.h"
#include "freelist.h"

namespace {
FileResult failure(const QString& path, const QString& why) {
  return FileResult{false, path + QLatin1String(": ") + why};
}

FileResult writeBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return failure(path, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    QString why = file.errorString();
    file.cancelWriting();
    return failure(path, why);
  }
  if (!file.commit()) return failure(path, file.errorString());
  return FileResult{true, {}};
}
}  // namespace

FileResult readTextFile(const QString& path, QString* text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return failure(path, file.errorString());
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return failure(path, file.errorString());
  *text = cp932::decode(bytes);
  return FileResult{true, {}};
}

FileResult writeTextFile(const QString& path, const QStringList& lines) {
  return writeBytes(path, cp932::encode(joinCrLf(lines)));
}

FileResult copyFileSafely(const QString& from, const QString& to) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return failure(from, source.errorString());
  QByteArray bytes = source.readAll();
  if (source.error() != QFileDevice::NoError) return failure(from, source.errorString());
  return writeBytes(to, bytes);
}
