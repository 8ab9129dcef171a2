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

  // Writes a framed request whole.
  bool Write(const std::string& frame) {
    return ::write(fd_, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
  }
  // The next whole frame's text between STX and ETX (its check characters
  // read too); false when none is whole within timeoutMs.
  bool ReadFrame(std::string& text, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const size_t stx = pending_.find('\2');
      const size_t etx = stx == std::string::npos ? std::string::npos : pending_.find('\3', stx);
      if (etx != std::string::npos && pending_.size() >= etx + 3) {
        text = pending_.substr(stx + 1, etx - stx - 1);
        pending_.erase(0, etx + 3);
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[64];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }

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
  std::string pending_;  // what ReadFrame read past its frame
};

}  // namespace bench
