/*
 * Writes a widget's freshly painted pixels straight into its X11 window in one PutImage request,
 * and returns false whenever the result could differ from what the toolkit would later show.
 * makeQuickPut builds the X11 writer only when the application reports an XCB connection. Each
 * top-level window is examined once in target, which caches whether its pixels are stored as
 * Format_RGB32 stores them, together with a graphics context. put checks visibility, density,
 * bounds and overlap before copying rows into a reused buffer.
 */
#include "platform/ui/quickput.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

// Tests the widget's own visible children first, then climbs toward the window, moving r into each
// parent's coordinates; a part that leaves any parent's rectangle counts as clipped.
bool coveredOrClipped(const QWidget* widget, const QRect& part) {
  QRect r = part;
  // A visible widget inside the window whose place meets r draws over it.
  const auto over = [&r](const QObject* o) {
    auto* w = qobject_cast<const QWidget*>(o);
    return w && !w->isWindow() && w->isVisible() && w->geometry().intersects(r);
  };
  for (const QObject* child : widget->children())
    if (over(child)) return true;
  for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    // A non-window widget with no parent is not on screen, so it is treated as clipped.
    if (!parent) return true;
    r.translate(w->pos());
    if (!parent->rect().contains(r)) return true;
    // Siblings after this one in the parent's list are drawn over it.
    const QObjectList& siblings = parent->children();
    // The search starts at w itself, which the test skips; siblings before w lie beneath it and
    // are not checked.
    for (auto it = std::find(siblings.begin(), siblings.end(), w); it != siblings.end(); ++it)
      if (*it != w && over(*it)) return true;
  }
  return false;
}

#if QT_CONFIG(xcb)
namespace {
class X11QuickPut : public QuickPut {
 public:
  explicit X11QuickPut(xcb_connection_t* c) : c_(c) {}
  // Frees only the graphics contexts made for writable windows; the connection is left open.
  ~X11QuickPut() override {
    for (const Target& t : targets_)
      if (t.gc) xcb_free_gc(c_, t.gc);
  }

  void prepare(QWidget* widget) override {
    QWidget* top = widget->window();
    // Only fills the cache; a window without a native id yet is looked up at its first put.
    if (top->internalWinId()) target(xcb_window_t(top->internalWinId()));
  }

  bool put(QWidget* widget, const QImage& image, const QRect& part) override {
    if (!widget->isVisible() || image.format() != QImage::Format_RGB32) return false;
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    if (!handle || !handle->isExposed() || !top->internalWinId()) return false;
    // Whole device pixels per logical one, as the window's image is laid out.
    const qreal dpr = image.devicePixelRatio();
    // Example: a ratio of 2.0 gives scale 2; 1.5 rounds to 2 but is 0.5 away, so put declines. The
    // window's own ratio must agree as well.
    const int scale = qRound(dpr);
    if (scale < 1 || std::abs(dpr - scale) > 1e-6 || std::abs(handle->devicePixelRatio() - dpr) > 1e-6) return false;
    if (!image.rect().contains(part) || part.isEmpty() || image.size() != widget->size() * scale) return false;
    // part is in device pixels: (10, 20, 8, 16) at scale 2 becomes (5, 10, 4, 8) in logical ones,
    // then is widened by one pixel each way for the overlap test.
    const QRect logical(part.topLeft() / scale, part.size() / scale);
    if (coveredOrClipped(widget, logical.adjusted(-1, -1, 1, 1))) return false;
    const Target& t = target(xcb_window_t(top->internalWinId()));
    if (!t.writable) return false;
    // One request: the part's rows one after the other.
    const size_t rowBytes = size_t(part.width()) * 4;
    const size_t bytes = rowBytes * size_t(part.height());
    // The maximum request length is counted in 4-byte units; 64 bytes are kept for the request's
    // own header. A 100 by 20 part needs 8000 bytes.
    if (bytes + 64 > size_t(xcb_get_maximum_request_length(c_)) * 4) return false;
    rows_.resize(bytes);
    for (int y = 0; y < part.height(); ++y)
      std::memcpy(rows_.data() + size_t(y) * rowBytes, image.constScanLine(part.top() + y) + part.left() * 4, rowBytes);
    // The widget's origin in its window, in device pixels, plus the part's offset inside the
    // widget.
    const QPoint at = widget->mapTo(top, QPoint(0, 0)) * scale + part.topLeft();
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, t.window, t.gc, uint16_t(part.width()), uint16_t(part.height()),
                  int16_t(at.x()), int16_t(at.y()), 0, t.depth, uint32_t(bytes), rows_.data());
    xcb_flush(c_);
    return true;
  }

 private:
  struct Target {
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    uint8_t depth = 0;
    bool writable = false;  // 32-bit pixels, 8 bits each of red, green and blue, in this machine's byte order
  };

  // Both queries wait for the server's replies, which is why prepare exists. A failed query leaves
  // writable false, and that answer is cached like any other.
  const Target& target(xcb_window_t window) {
    auto it = targets_.find(window);
    if (it != targets_.end()) return *it;
    Target t;
    t.window = window;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    if (attributes && geometry) {
      t.depth = geometry->depth;
      t.writable = pixelsLikeImage(attributes->visual, geometry->depth);
    }
    free(attributes);
    free(geometry);
    if (t.writable) {
      t.gc = xcb_generate_id(c_);
      const uint32_t noExposures = 0;
      xcb_create_gc(c_, t.gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    return *targets_.insert(window, t);
  }

  // Whether a window of this visual and depth keeps its pixels as a
  // Format_RGB32 image does.
  bool pixelsLikeImage(xcb_visualid_t visual, uint8_t depth) const {
    // Needs depth 24, the server's image byte order equal to the host's, a 32-bit pixmap format
    // padded to 32 bits, and a TrueColor visual with red, green and blue in the low three bytes;
    // the last pixmap format listed for depth 24 decides.
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const uint8_t hostOrder =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (depth != 24 || setup->image_byte_order != hostOrder) return false;
    bool format32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == depth) format32 = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    if (!format32) return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
      for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
          if (v.data->visual_id == visual)
            return d.data->depth == depth && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                   v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
    return false;
  }

  xcb_connection_t* c_;
  QHash<xcb_window_t, Target> targets_;
  // Reused between puts, so typing does not allocate a new buffer each time; it keeps the largest
  // size seen.
  std::vector<uchar> rows_;
};
}  // namespace

std::unique_ptr<QuickPut> makeQuickPut() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The offscreen platform answers for X11 without a connection.
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return nullptr;
  return std::make_unique<X11QuickPut>(c);
}
#else
std::unique_ptr<QuickPut> makeQuickPut() { return nullptr; }
#endif
