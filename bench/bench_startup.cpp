// Start-up as the student sees it: from starting the process to its first
// window mapped and first painted, and the process's peak memory then, for
// the program (its student-number window) and a bare Qt window showing a
// Japanese label, started in turn in one virtual display.
//
//   bench_startup [--rounds N] [--program PATH] [--bare PATH]
#include "bench/xbench.h"

using namespace xbench;

namespace {
struct Sample {
  double mapped = 0, painted = 0;
  long peakKiB = 0, peakLaterKiB = 0;
};

struct Target {
  const char* label;
  std::string program;
  std::string title;
  std::vector<Sample> samples;
};

Sample startOnce(X& x, const Display& display, const Target& target) {
  Sample s;
  auto started = Clock::now();
  Process p({target.program}, display.env(), display.log("startup"));
  xcb_window_t shown = 0;
  for (;;) {
    X::Event e = x.next(60000);
    if (e.kind == X::Event::None) die(std::string("no window from ") + target.program);
    if (e.kind == X::Event::Mapped && !shown && x.windowPid(e.window) == p.pid()) {
      shown = e.window;
      s.mapped = ms(e.at - started);
      std::string title = x.windowName(shown);
      if (title != target.title) die("the first window is \"" + title + "\", not \"" + target.title + "\"");
    } else if (e.kind == X::Event::Damaged && shown && e.window == shown) {
      s.painted = ms(e.at - started);
      s.peakKiB = procStatusKiB(p.pid(), "VmHWM");
      break;
    }
  }
  // What the program goes on to load while the window is up.
  for (auto until = Clock::now() + std::chrono::milliseconds(500); Clock::now() < until;) x.next(100);
  s.peakLaterKiB = procStatusKiB(p.pid(), "VmHWM");
  p.kill();
  return s;
}

template <class F>
std::vector<double> column(const std::vector<Sample>& v, F f) {
  std::vector<double> out;
  for (const Sample& s : v) out.push_back(f(s));
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  // Forty starts each: the medians then come out the same to within a few
  // hundredths from one run to the next.
  const int rounds = std::stoi(option(argc, argv, "--rounds", "40"));
  if (!onPath("Xvfb")) {
    std::puts("SKIP: no Xvfb");
    return 77;
  }
  Display display(1280, 1024);
  X x(display.name());
  Target targets[] = {
      {"program", option(argc, argv, "--program", KWO_PROGRAM), "   ユーザ名", {}},
      {"bare Qt label", option(argc, argv, "--bare", KWO_BARE_LABEL), "ユーザ名", {}},
  };
  // One unmeasured start each: the font caches and the program's files
  // are then read from memory, as on a machine where it has run before.
  for (const Target& t : targets) startOnce(x, display, t);
  for (int r = 0; r < rounds; ++r)
    for (int t = 0; t < 2; ++t) {
      Target& target = targets[(t + r) % 2];
      target.samples.push_back(startOnce(x, display, target));
    }

  std::printf("Start -> first window, %d starts each, medians\n", rounds);
  std::printf("  %-14s %10s %10s %14s %14s\n", "", "mapped", "painted", "VmHWM painted", "VmHWM +0.5 s");
  double m[2][4];
  for (int i = 0; i < 2; ++i) {
    const auto& v = targets[i].samples;
    m[i][0] = median(column(v, [](const Sample& s) { return s.mapped; }));
    m[i][1] = median(column(v, [](const Sample& s) { return s.painted; }));
    m[i][2] = median(column(v, [](const Sample& s) { return s.peakKiB / 1024.0; }));
    m[i][3] = median(column(v, [](const Sample& s) { return s.peakLaterKiB / 1024.0; }));
    std::printf("  %-14s %7.1f ms %7.1f ms %11.1f MiB %11.1f MiB\n", targets[i].label, m[i][0], m[i][1], m[i][2],
                m[i][3]);
  }
  std::printf("  %-14s %9.2fx %9.2fx %13.2fx %13.2fx\n", "ratio", m[0][0] / m[1][0], m[0][1] / m[1][1],
              m[0][2] / m[1][2], m[0][3] / m[1][3]);
  return 0;
}
