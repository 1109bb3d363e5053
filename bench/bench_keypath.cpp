// A key press as the student sees it: from the key sent to the display
// (XTEST) to the window's contents seen to change (DAMAGE), in the program's
// answer field and in a bare QLineEdit, in one virtual display, typing the
// same digits into each in turn.
//
//   bench_keypath [--rounds N] [--program PATH] [--bare PATH]
//
// --bare bench_bare_xcb puts a window without a toolkit in the line edit's
// place: the floor of what the display and the benchmark take.
//
// Each round types ten digits into each window and clears them again; which
// window goes first alternates from round to round.
#include "bench/xbench.h"

using namespace xbench;

namespace {
constexpr int kWidth = 2400, kHeight = 1200;

struct Target {
  std::string label;
  xcb_window_t window;
  std::vector<double> times, lastTimes;
};

struct KeyTimes {
  double first, last;
};

// Presses the key; the times until the window first changed and until its
// last change before a quiet spell (a key drawn in several flushes), in ms.
KeyTimes timedKey(X& x, xcb_window_t w, xcb_keycode_t key) {
  x.settle(w, 20);  // re-arms the window's damage after a quiet spell
  auto sent = Clock::now();
  x.press(key);
  for (;;) {
    X::Event e = x.next(3000);
    // Later than this it is the caret's blink, not the key.
    if (e.kind == X::Event::None || e.at - sent > std::chrono::milliseconds(250))
      die("a key press changed nothing on screen");
    if (e.kind == X::Event::Damaged && e.window == w) {
      x.release(key);
      KeyTimes t{ms(e.at - sent), ms(e.at - sent)};
      for (bool more = true; more;) {
        x.rearm(w);
        xcb_flush(x.c());
        more = false;
        for (X::Event f = x.next(10); f.kind != X::Event::None; f = x.next(10))
          if (f.kind == X::Event::Damaged && f.window == w) {
            t.last = ms(f.at - sent);
            more = true;
            break;
          }
      }
      return t;
    }
  }
}
}  // namespace

int main(int argc, char** argv) {
  // Sixty rounds: 600 presses each, enough for the medians' ratio to come out
  // the same to within 0.01 from one run to the next (twenty rounds vary by 0.05).
  const int rounds = std::stoi(option(argc, argv, "--rounds", "60"));
  const std::string program = option(argc, argv, "--program", KWO_PROGRAM);
  const std::string bare = option(argc, argv, "--bare", KWO_BARE_LINEEDIT);
  if (!onPath("Xvfb")) {
    std::puts("SKIP: no Xvfb");
    return 77;
  }
  Display display(kWidth, kHeight);
  X x(display.name());
  auto tap = [&](uint32_t keysym) { x.tap(x.keycode(keysym)); };

  // The program as a student starts it: student number, then the page.
  Process real({program}, display.env(), display.log("ichiji"));
  xcb_window_t ask = x.waitMapped(real.pid(), "   ユーザ名", 60000);
  if (!ask) die("no student number window (see the program's log in " + display.log("ichiji") + ")");
  x.settle(ask, 100);
  x.focus(ask);
  for (uint32_t k : {'1', '0', '1'}) tap(k);
  tap(0xff0d);  // Return
  xcb_window_t page = x.waitMapped(real.pid(), "中２数学 １次関数問題", 60000);
  if (!page) die("no main window");
  // Past the opening window's timer and the page's first checks.
  for (auto until = Clock::now() + std::chrono::milliseconds(2500); Clock::now() < until;) x.next(100);

  Process lineEdit({bare}, display.env(), display.log("bare"));
  xcb_window_t edit = x.waitMapped(lineEdit.pid(), "", 60000);
  if (!edit) die("no bare line edit window");
  // Side by side, nothing covering either, the pointer over neither.
  x.move(edit, kWidth - 400, 0);
  x.pointerTo(kWidth - 1, kHeight - 1);

  // Named by its program, for a yardstick other than the line edit (--bare).
  const std::string bareName = bare == KWO_BARE_LINEEDIT ? "bare QLineEdit" : bare.substr(bare.rfind('/') + 1);
  Target targets[] = {{"program's answer field", page, {}, {}}, {bareName, edit, {}, {}}};
  xcb_keycode_t digits[10];
  for (int i = 0; i < 10; ++i) digits[i] = x.keycode('0' + i);
  const xcb_keycode_t backspace = x.keycode(0xff08);
  for (int r = 0; r < rounds; ++r) {
    for (int t = 0; t < 2; ++t) {
      Target& target = targets[(t + r) % 2];
      x.focus(target.window);
      x.settle(target.window, 150);
      for (int i = 0; i < 10; ++i) {
        KeyTimes k = timedKey(x, target.window, digits[(r + 3 * i) % 10]);
        target.times.push_back(k.first);
        target.lastTimes.push_back(k.last);
      }
      // A pause after each: a release followed at once by a press of the
      // same key is taken for the key's auto-repeat, which deletes nothing.
      for (int i = 0; i < 10; ++i) {
        x.tap(backspace);
        x.settle(target.window, 15);
      }
      x.settle(target.window, 100);
    }
  }

  std::printf("Key press -> window contents changed (XTEST -> DAMAGE), %zu presses each\n", targets[0].times.size());
  for (const Target& t : targets)
    std::printf("  %-24s median %.3f ms  (10%% %.3f, 90%% %.3f)\n", t.label.c_str(), median(t.times),
                quantile(t.times, 0.1), quantile(t.times, 0.9));
  std::printf("  ratio program / %s: %.2f\n", bareName.c_str(), median(targets[0].times) / median(targets[1].times));
  std::printf("Key press -> the window's last change before 10 ms without one\n");
  for (const Target& t : targets)
    std::printf("  %-24s median %.3f ms  (10%% %.3f, 90%% %.3f)\n", t.label.c_str(), median(t.lastTimes),
                quantile(t.lastTimes, 0.1), quantile(t.lastTimes, 0.9));
  std::printf("  ratio program / %s: %.2f\n", bareName.c_str(),
              median(targets[0].lastTimes) / median(targets[1].lastTimes));
  return 0;
}
