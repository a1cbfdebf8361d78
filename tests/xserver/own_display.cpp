// Runs a command on an X server of its own (Xvfb), so that what one GUI test
// program shows, activates or grabs never reaches another that runs beside
// it: the window a test needs active stays active, whatever else runs.
//
//   ov_own_display COMMAND [ARGS...]
//
// The server picks a free display number itself (-displayfd), so servers
// started at once never collide; it is ended and reaped once the command
// has ended, and killed by the kernel if this launcher dies first. Listing a
// test program's tests needs no server. Where Xvfb cannot be started, the
// command runs on the inherited DISPLAY, with a line on standard error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kScreen = "1280x1024x24";
constexpr int kStartLimitMs = 60000;  // generous: a loaded machine starts servers slowly

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  for (;;) {
    const size_t to = dirs.find(':', from);
    const std::string dir = dirs.substr(from, to == std::string::npos ? std::string::npos : to - from);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (to == std::string::npos) return {};
    from = to + 1;
  }
}

// Starts Xvfb and returns its display (":N"), or empty with the reason.
std::string StartServer(pid_t& pid, std::string& error) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) {
    error = "Xvfb is not on the PATH";
    return {};
  }
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    return {};
  }
  std::vector<std::string> args = {xvfb, "-displayfd", "3", "-screen", "0", kScreen, "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    close(ready[0]);
    close(ready[1]);
    return {};
  }
  if (pid == 0) {
    // Killed with the launcher, however that ends (a test timeout's kill
    // included); never holding the test's output open; in a session of its
    // own, so that a terminal's Ctrl+C reaches the test, not the server.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0)
      for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    if (dup2(ready[1], 3) < 0) _exit(1);  // dup2 clears close-on-exec on fd 3
    setsid();
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(ready[1]);
  // The server writes its display number and a newline once it takes
  // connections; end of file means it ended without one.
  std::string number;
  bool complete = false;
  const auto start = std::chrono::steady_clock::now();
  while (!complete) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const long left = kStartLimitMs - static_cast<long>(spent.count());
    if (left <= 0) break;
    pollfd p{ready[0], POLLIN, 0};
    const int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buf[32];
    const ssize_t got = read(ready[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got && !complete; ++i) {
      if (buf[i] == '\n') complete = true;
      else if (buf[i] >= '0' && buf[i] <= '9' && number.size() < 9) number += buf[i];
    }
  }
  close(ready[0]);
  if (!complete || number.empty()) {
    error = "Xvfb did not come up";
    return {};
  }
  return ":" + number;
}

volatile pid_t g_child = -1;

void PassOn(int sig) {
  if (g_child > 0) kill(g_child, sig);
}

// Ends the server and reaps it. Xvfb misses a SIGTERM that lands just as it
// goes to sleep (it then sleeps until its next timer, up to ten minutes; seen
// as an idle server in epoll_wait long after the signal), so the signal is
// sent again each second until it has gone. One that is still there after
// half a minute is killed, and the lock and socket it would have removed go.
void EndServer(pid_t pid, const std::string& display) {
  if (pid <= 0) return;
  constexpr int kTickMs = 50, kResendTicks = 1000 / kTickMs, kKillTicks = 30000 / kTickMs;
  for (int tick = 0; tick < kKillTicks; ++tick) {
    if (tick % kResendTicks == 0) kill(pid, SIGTERM);
    const pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return;
    const timespec pause{0, kTickMs * 1000000L};
    nanosleep(&pause, nullptr);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (display.size() > 1) {
    const std::string number = display.substr(1);
    unlink(("/tmp/.X" + number + "-lock").c_str());
    unlink(("/tmp/.X11-unix/X" + number).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", argv[0]);
    return 2;
  }
  bool listing = false;
  for (int i = 2; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  pid_t server = -1;
  std::string display;
  if (!listing) {
    std::string error;
    display = StartServer(server, error);
    if (display.empty()) {
      EndServer(server, display);
      server = -1;
      const char* inherited = std::getenv("DISPLAY");
      std::fprintf(stderr, "ov_own_display: %s; running on DISPLAY=%s\n", error.c_str(), inherited ? inherited : "");
    } else {
      setenv("DISPLAY", display.c_str(), 1);
      // The outer server's cookie means nothing to this one.
      unsetenv("XAUTHORITY");
    }
  }
  // The launcher outlives the command, so the server is never ended under a
  // client that is still drawing; signals meant for the launcher are passed
  // on to the command.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, PassOn);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("ov_own_display: fork");
    EndServer(server, display);
    return 126;
  }
  if (child == 0) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "ov_own_display: cannot run %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }
  g_child = child;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  EndServer(server, display);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    // Ends the same way, so that whoever runs it sees the same signal; the
    // command has dumped its core already, if any, and this one's would
    // take its place.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
    return 128 + WTERMSIG(status);
  }
  return 1;
}
