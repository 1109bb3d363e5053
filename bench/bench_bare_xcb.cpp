// The floor under the key-press benchmark: a window drawn with plain X
// requests and no toolkit, which fills a small rectangle on each key press.
// Put in place of the line edit (bench_keypath --bare PATH), it shows how much
// of a key's time is the X server's and the benchmark's own.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

int main() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 360, 40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  // The benchmark finds its windows by their process.
  const char* pidName = "_NET_WM_PID";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(pidName), pidName), nullptr);
  if (!atom) return 1;
  const uint32_t pid = getpid();
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
  std::free(atom);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, window, 0, nullptr);
  xcb_map_window(c, window);
  xcb_flush(c);

  // Each key draws the next of twenty cells, black on the first pass and
  // white on the next, so that every key changes what is on screen.
  unsigned presses = 0;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
      const uint32_t colour[] = {(presses / 20) % 2 ? screen->white_pixel : screen->black_pixel};
      xcb_change_gc(c, gc, XCB_GC_FOREGROUND, colour);
      const xcb_rectangle_t cell = {static_cast<int16_t>(10 + presses % 20 * 12), 10, 10, 20};
      xcb_poly_fill_rectangle(c, window, gc, 1, &cell);
      xcb_flush(c);
      ++presses;
    }
    std::free(e);
  }
  return 0;
}
