#pragma once
// What the whole-path benchmarks share: a virtual display of their own, the
// programs started in it, and the X extensions that press keys (XTEST) and
// see a window's contents change (DAMAGE).  Everything is timed from this
// side of the X connection, as a user would see it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace xbench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] inline void die(const std::string& what) {
  std::fprintf(stderr, "bench failed: %s\n", what.c_str());
  std::exit(1);
}

inline bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all = path;
  size_t from = 0;
  while (from <= all.size()) {
    size_t to = all.find(':', from);
    if (to == std::string::npos) to = all.size();
    std::string candidate = all.substr(from, to - from) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

// A started program; ended with SIGKILL when dropped (a test runner may
// start us with SIGTERM ignored).
class Process {
 public:
  Process() = default;
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
          int fd3 = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0)
      die("cannot start " + argv[0]);
    posix_spawn_file_actions_destroy(&actions);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& o) noexcept : pid_(o.pid_) { o.pid_ = 0; }
  Process& operator=(Process&& o) noexcept {
    if (this != &o) {
      kill();
      pid_ = o.pid_;
      o.pid_ = 0;
    }
    return *this;
  }
  ~Process() { kill(); }

  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Ends the program; returns its peak resident memory in KiB.
  long kill() {
    if (pid_ <= 0) return 0;
    ::kill(pid_, SIGKILL);
    int status;
    struct rusage usage {};
    ::wait4(pid_, &status, 0, &usage);
    pid_ = 0;
    return usage.ru_maxrss;
  }

 private:
  pid_t pid_ = 0;
};

// A "VmHWM:"-style line of /proc/<pid>/status, in KiB.
inline long procStatusKiB(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
  return -1;
}

// A display server of our own, and a scratch home for the programs in it.
class Display {
 public:
  Display(int width, int height) {
    char tmpl[] = "/tmp/kwo-xbench-XXXXXX";
    if (!::mkdtemp(tmpl)) die("no scratch folder");
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ + "/home");
    std::filesystem::create_directories(dir_ + "/runtime");
    ::chmod((dir_ + "/runtime").c_str(), 0700);
    int fds[2];
    if (::pipe(fds) != 0) die("pipe");
    // -noreset: the server would otherwise reset whenever its last client leaves.
    xvfb_ = Process({"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0",
                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                    baseEnv(), dir_ + "/xvfb.log", fds[1]);
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) die("the virtual display did not start (see " + dir_ + "/xvfb.log)");
    name_ = ":" + number;
  }
  ~Display() {
    xvfb_.kill();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& name() const { return name_; }
  std::string log(const std::string& what) const { return dir_ + "/" + what + ".log"; }

  // The environment of a program in this display: a new user's home, no
  // settings of the user running the benchmark.
  std::vector<std::string> env() const {
    std::vector<std::string> e = baseEnv();
    e.push_back("DISPLAY=" + name_);
    return e;
  }

 private:
  std::vector<std::string> baseEnv() const {
    std::vector<std::string> e;
    for (char** p = environ; *p; ++p) {
      std::string v = *p;
      for (const char* drop : {"DISPLAY=", "HOME=", "XDG_RUNTIME_DIR=", "XDG_DOCUMENTS_DIR=", "XDG_CONFIG_HOME=",
                               "QT_QPA_PLATFORM=", "QT_SCALE_FACTOR=", "WAYLAND_DISPLAY="})
        if (v.rfind(drop, 0) == 0) v.clear();
      if (!v.empty()) e.push_back(v);
    }
    e.push_back("HOME=" + dir_ + "/home");
    e.push_back("XDG_RUNTIME_DIR=" + dir_ + "/runtime");
    return e;
  }

  std::string dir_, name_;
  Process xvfb_;
};

// The X connection that watches and presses.
class X {
 public:
  explicit X(const std::string& display) {
    c_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c_)) die("cannot connect to " + display);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(c_, &xcb_test_id);
    if (!damage || !damage->present) die("the display has no DAMAGE extension");
    if (!test || !test->present) die("the display has no XTEST extension");
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    pidAtom_ = atom("_NET_WM_PID");
    nameAtom_ = atom("_NET_WM_NAME");
    utf8Atom_ = atom("UTF8_STRING");
    xcb_flush(c_);
  }
  ~X() { xcb_disconnect(c_); }

  xcb_connection_t* c() const { return c_; }
  xcb_window_t root() const { return root_; }

  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
    xcb_atom_t a = r ? r->atom : XCB_NONE;
    free(r);
    return a;
  }

  pid_t windowPid(xcb_window_t w) {
    auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (r && xcb_get_property_value_length(r) == 4) pid = *static_cast<uint32_t*>(xcb_get_property_value(r));
    free(r);
    return pid;
  }

  std::string windowName(xcb_window_t w) {
    auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, nameAtom_, utf8Atom_, 0, 1024), nullptr);
    std::string name;
    if (r) name.assign(static_cast<char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    free(r);
    return name;
  }

  // Damage objects are made for every top-level window as it is created, so
  // that a window's first paint after it is mapped cannot be missed.
  xcb_damage_damage_t damageOf(xcb_window_t w) {
    auto it = damage_.find(w);
    if (it != damage_.end()) return it->second;
    xcb_damage_damage_t d = xcb_generate_id(c_);
    xcb_damage_create(c_, d, w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    damage_[w] = d;
    return d;
  }
  // Forgets what a window has seen changed so far; its next change reports.
  void rearm(xcb_window_t w) { xcb_damage_subtract(c_, damageOf(w), XCB_NONE, XCB_NONE); }

  struct Event {
    enum Kind { None, Mapped, Damaged } kind = None;
    xcb_window_t window = 0;
    Clock::time_point at;
  };

  // The next map or damage event, or None after the timeout.
  Event next(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) {
        if (xcb_connection_has_error(c_)) die("lost the display");
        auto now = Clock::now();
        if (now >= deadline) return {};
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&p, 1, std::max<int>(1, std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count()));
        continue;
      }
      Event out;
      out.at = Clock::now();
      uint8_t type = e->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        auto* ce = reinterpret_cast<xcb_create_notify_event_t*>(e);
        if (ce->parent == root_) {
          damage_.erase(ce->window);  // a window id of a program that has ended may come again
          damageOf(ce->window);
        }
        xcb_flush(c_);
      } else if (type == XCB_MAP_NOTIFY) {
        auto* me = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (me->event == root_) out = {Event::Mapped, me->window, out.at};
      } else if (type == damageEvent_) {
        auto* de = reinterpret_cast<xcb_damage_notify_event_t*>(e);
        out = {Event::Damaged, de->drawable, out.at};
      }
      // Errors (a damage object on a window that is already gone) are ignored.
      free(e);
      if (out.kind != Event::None) return out;
    }
  }

  // The first window of the process mapped with the name (any name if empty).
  xcb_window_t waitMapped(pid_t pid, const std::string& name, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      int left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return 0;
      Event e = next(left);
      if (e.kind == Event::Mapped && windowPid(e.window) == pid && (name.empty() || windowName(e.window) == name))
        return e.window;
    }
  }

  // Waits until the window has shown no change for quietMs.
  void settle(xcb_window_t w, int quietMs, int limitMs = 5000) {
    auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    do {
      rearm(w);
      xcb_flush(c_);
      bool changed = false;
      for (Event e = next(quietMs); e.kind != Event::None; e = next(quietMs))
        if (e.kind == Event::Damaged && e.window == w) {
          changed = true;
          break;
        }
      if (!changed) return;
    } while (Clock::now() < limit);
  }

  void focus(xcb_window_t w) {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    xcb_flush(c_);
  }

  void move(xcb_window_t w, int x, int y) {
    uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c_);
  }

  void pointerTo(int x, int y) {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, x, y, 0);
    xcb_flush(c_);
  }

  xcb_keycode_t keycode(uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    int count = setup->max_keycode - setup->min_keycode + 1;
    auto* r = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr);
    xcb_keycode_t found = 0;
    if (r) {
      const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
      for (int k = 0; k < count && !found; ++k)
        if (syms[k * r->keysyms_per_keycode] == keysym) found = setup->min_keycode + k;
      free(r);
    }
    if (!found) die("no key for keysym " + std::to_string(keysym));
    return found;
  }

  void press(xcb_keycode_t k) {
    xcb_test_fake_input(c_, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(c_);
  }
  void release(xcb_keycode_t k) {
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, k, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(c_);
  }
  void tap(xcb_keycode_t k) {
    press(k);
    release(k);
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_;
  uint8_t damageEvent_ = 0;
  xcb_atom_t pidAtom_, nameAtom_, utf8Atom_;
  std::map<xcb_window_t, xcb_damage_damage_t> damage_;
};

// "--name value" options of a benchmark.
inline std::string option(int argc, char** argv, const std::string& name, const std::string& fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return argv[i + 1];
  return fallback;
}

}  // namespace xbench
