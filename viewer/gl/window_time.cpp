// The window system's clock, read from the X server. Kept apart from the
// widgets: the X headers define names (KeyPress, None, Bool) that clash with
// Qt's.
#include <QGuiApplication>

#include "viewer/gl/gl_view.h"
#include "viewer/gl/server_clock.h"

#if defined(OV_HAVE_XKB) && defined(OV_HAVE_XCB)
#include <X11/Xlib.h>
#endif
#ifdef OV_HAVE_XCB
#include <poll.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#endif

#ifdef OV_HAVE_XCB
bool ReadServerTime(xcb_connection_t* c, std::uint32_t window, int boundMs, std::uint32_t* ms) {
  if (!c || xcb_connection_has_error(c)) return false;
  // A predefined atom: naming one of our own would cost a round trip.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  // XCB reads before it writes: a connection the server has closed is found
  // closed here, not written to.
  if (xcb_flush(c) <= 0) return false;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(boundMs);
  for (;;) {
    while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
      const int type = ev->response_type & 0x7f;
      // Type 0 is an error: the server refused the change.
      const bool refused = type == 0;
      bool stamped = false;
      if (type == XCB_PROPERTY_NOTIFY) {
        const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
        if (notice->window == window) {
          *ms = notice->time;
          stamped = true;
        }
      }
      std::free(ev);
      if (stamped) return true;
      if (refused) return false;
    }
    if (xcb_connection_has_error(c)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
  }
}
#endif

bool WindowSystemTime(quint32* ms) {
#if defined(OV_HAVE_XKB) && defined(OV_HAVE_XCB)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* qtDisplay = x11 ? x11->display() : nullptr;
  if (!qtDisplay) return false;
  // Qt reads the events of its own connection, so the round trip goes over
  // a connection of ours, opened once, with an unmapped window to change.
  static xcb_connection_t* conn = nullptr;
  static xcb_window_t window = 0;
  static bool off = false;
  if (off) return false;
  if (!conn) {
    int screenNumber = 0;
    conn = xcb_connect(DisplayString(qtDisplay), &screenNumber);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (xcb_connection_has_error(conn) || screens.rem <= 0) {
      xcb_disconnect(conn);
      conn = nullptr;
      off = true;
      return false;
    }
    window = xcb_generate_id(conn);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(conn, 0, window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  }
  std::uint32_t now = 0;
  if (ReadServerTime(conn, window, kServerClockBoundMs, &now)) {
    *ms = now;
    return true;
  }
  // A late answer could not be told from the next one, and a server that
  // does not answer would cost the wait at every long frame: the clock, and
  // with it the guard, stays off.
  xcb_disconnect(conn);
  conn = nullptr;
  off = true;
  return false;
#else
  (void)ms;
  return false;
#endif
}
