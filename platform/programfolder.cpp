/*
 * Returns the executable's folder when it holds data/CDFD.dat, else ../share/ichiji when that
 * holds it, else the executable's folder.
 */
#include "platform/programfolder.h"

#include <QDir>
#include <QFileInfo>

QString locateProgramFolder(const QString& executableFolder) {
  const QString modeFile = QStringLiteral("/data/CDFD.dat");
  if (QFileInfo::exists(executableFolder + modeFile)) return executableFolder;
  const QString installed = QDir::cleanPath(executableFolder + QStringLiteral("/../share/ichiji"));
  if (QFileInfo::exists(installed + modeFile)) return installed;
  return executableFolder;
}
