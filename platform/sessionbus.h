#pragma once
#include <QString>

// The desktop session's message bus, which screen readers and the session
// manager talk over.  Without an address for it, the bus library would start
// a bus of its own for the display (dbus-launch), which outlives the program.
namespace sessionbus {

// The address to use when the environment gives none: the user's bus in the
// runtime folder when it is there, else "disabled:" (no bus, nothing
// started).  Empty when the environment already gives one.
QString addressWithout(const QString& given, const QString& runtimeFolder);

// Sets DBUS_SESSION_BUS_ADDRESS accordingly; call before any Qt object
// that may reach the bus is made.
void useExistingBusOnly();

}  // namespace sessionbus
