// The simplest program doing a module's exchanges: each request written
// whole, then a blocking wait until its reply's frame is in (ETX and the
// two check characters), nothing else between two requests: no event loop,
// no database, no trace. Its time over the same paced simulator is the
// floor that a link through this machine's pseudo-terminals can reach; what
// it takes over the replies' wire time is the kernel's and the scheduler's.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

class PlainLine {
 public:
  explicit PlainLine(const std::string& device) {
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) {
      Close();
      return;
    }
    ::cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
      Close();
      return;
    }
    ::tcflush(fd_, TCIOFLUSH);
  }
  ~PlainLine() { Close(); }
  PlainLine(const PlainLine&) = delete;
  PlainLine& operator=(const PlainLine&) = delete;

  bool Open() const { return fd_ >= 0; }

  // Wall milliseconds of the exchanges of these framed requests; -1 when a
  // reply does not come within two seconds.
  double Exchange(const std::vector<std::string>& frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& frame : frames) {
      if (::write(fd_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return -1;
      if (!AwaitFrame()) return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }

 private:
  bool AwaitFrame() {
    int afterEtx = -1;  // check characters still due after ETX
    char buffer[64];
    while (afterEtx != 0) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return false;
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return false;
      for (ssize_t i = 0; i < n && afterEtx != 0; ++i) {
        if (afterEtx > 0) --afterEtx;
        else if (buffer[i] == '\3') afterEtx = 2;
      }
    }
    return true;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

}  // namespace bench
