#include "platform/ui/bringtofront.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {
#if QT_CONFIG(xcb)
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(qstrlen(name)), name), nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(reply);
  return a;
}

// Qt asks for the activation with the time of the last X event the program
// saw, and the X server (or a window manager's focus-stealing prevention)
// turns down a request older than the last focus change: a program that sat
// idle while another window took the keyboard could not come back.  The
// request comes from the user's own second start, so it is made for the
// current time, the way a task bar asks.
void activateOnX11(QWidget* w) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  // The offscreen platform answers for X11 without a connection.
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const xcb_window_t window = xcb_window_t(w->winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t wmCheck = atom(c, "_NET_SUPPORTING_WM_CHECK");
  bool windowManager = false;
  if (wmCheck != XCB_ATOM_NONE) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, wmCheck, XCB_ATOM_WINDOW, 0, 1), nullptr);
    windowManager = reply && xcb_get_property_value_length(reply) > 0;
    free(reply);
  }
  if (windowManager) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;  // asked for by a pager or task bar: the user's own request
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  } else {
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
  }
  xcb_flush(c);
}
#else
void activateOnX11(QWidget*) {}
#endif

void raiseAndActivate(QWidget* w) {
  if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->show();
  w->raise();
  w->activateWindow();
  activateOnX11(w);
}
}  // namespace

void bringToFront(QWidget* mainWindow) {
  QWidget* modal = QApplication::activeModalWidget();
  if (mainWindow && mainWindow->isVisible()) raiseAndActivate(mainWindow);
  if (modal && modal != mainWindow) {
    raiseAndActivate(modal);
  } else if (!mainWindow || !mainWindow->isVisible()) {
    // Start-up without a main window yet: the splash or whatever is shown.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isWindow()) raiseAndActivate(w);
  }
}
