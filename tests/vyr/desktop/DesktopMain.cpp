// main() of the desktop tests: Xvfb on a display it picks itself, openbox on
// it, then the application on the xcb platform. Where either cannot be
// started, the application runs offscreen and every case skips.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Twips.h"
#include "tests/support/Folders.h"
#include "tests/vyr/desktop/Desktop.h"

namespace vyr::test {

namespace {

std::string g_missing;

// A child process whose standard output is the write end of a pipe; the
// read end is returned in out (-1 on failure). The child ends with the test
// program, however that ends.
pid_t Spawn(const std::vector<std::string>& args, int& out) {
  out = -1;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    dup2(pipeFds[1], STDOUT_FILENO);
    // The children's messages are of no use to the test.
    if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return -1;
  }
  out = pipeFds[0];
  return pid;
}

// What the child writes until it writes a line end or ends (blocking read).
std::string FirstLine(int fd) {
  std::string line;
  char c;
  while (true) {
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    line.push_back(c);
  }
  return line;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

class Desktop {
 public:
  // Xvfb writes the display it took on its standard output once it serves
  // it; openbox runs its start-up command (an echo on the same pipe) once it
  // manages the screen.
  bool Start() {
    int fd = -1;
    xvfb_ = Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, fd);
    if (xvfb_ > 0) {
      display_ = FirstLine(fd);
      close(fd);
    }
    if (display_.empty()) return Fail("Xvfb could not be started (apt-get install xvfb)");
    setenv("DISPLAY", (":" + display_).c_str(), 1);
    wm_ = Spawn({"openbox", "--sm-disable", "--startup", "echo managing"}, fd);
    // Its own messages may come first.
    std::string said, line;
    if (wm_ > 0) {
      do {
        line = FirstLine(fd);
        if (line != "managing") said += line;
      } while (line != "managing" && !line.empty());
      close(fd);
    }
    if (line != "managing")
      return Fail("openbox could not be started on display :" + display_ + " (apt-get install openbox): " + said);
    return true;
  }
  ~Desktop() {
    End(wm_);
    End(xvfb_);
  }

 private:
  bool Fail(const std::string& why) {
    g_missing = why;
    return false;
  }
  pid_t xvfb_ = -1, wm_ = -1;
  std::string display_;
};

}  // namespace

const std::string& DesktopMissing() { return g_missing; }

}  // namespace vyr::test

int main(int argc, char** argv) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Config | vyr::test::IsolatedHome::Runtime);
  vyr::test::Desktop desktop;
  qputenv("QT_QPA_PLATFORM", desktop.Start() ? "xcb" : "offscreen");
  // No session bus runs on this display: without an address, D-Bus would
  // fork a launcher from Qt's bus thread, and under AddressSanitizer that
  // child can hang before its exec, holding the test's output open.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vyr-test-session-bus", 0);
  int result = 0;
  {
    QApplication app(argc, argv);
    platform::ui::UseFormDefaultFont();
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
