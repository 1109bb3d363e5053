/*
 * Picks a session bus address so that no bus is started for the program. An address already in the
 * environment is kept; otherwise the socket "bus" in XDG_RUNTIME_DIR is used, or "disabled:" when
 * there is none.
 */
#include "platform/sessionbus.h"

#include <sys/stat.h>

#include <QFile>
#include <cstdlib>

namespace sessionbus {

QString addressWithout(const QString& given, const QString& runtimeFolder) {
  if (!given.isEmpty()) return {};
  if (!runtimeFolder.isEmpty()) {
    const QString socket = runtimeFolder + QStringLiteral("/bus");
    struct stat st {};
    // Only an existing socket counts. A folder F holding a socket named "bus" gives
    // "unix:path=F/bus".
    if (::stat(QFile::encodeName(socket).constData(), &st) == 0 && S_ISSOCK(st.st_mode))
      return QStringLiteral("unix:path=") + socket;
  }
  return QStringLiteral("disabled:");
}

void useExistingBusOnly() {
  const QString address = addressWithout(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                         QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")));
  if (!address.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(address));
}

}  // namespace sessionbus
