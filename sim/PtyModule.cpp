#include "sim/PtyModule.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

// One character of 9600 baud 8N1: start, 8 data and stop bit.
constexpr int64_t kByteNs = 10LL * 1000000000LL / 9600;

int64_t SteadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

PtyModule::PtyModule(Module module, bool pace) : module_(std::move(module)), pace_(pace) {
  char name[256] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  termios t{};
  ::tcgetattr(slave_, &t);
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, B9600);
  ::cfsetospeed(&t, B9600);
  ::tcsetattr(slave_, TCSANOW, &t);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
    CloseFd(master_);
    CloseFd(slave_);
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  path_ = name;
  startUs_ = SteadyUs();
}

PtyModule::~PtyModule() {
  Stop();
  CloseFd(master_);
  CloseFd(slave_);
  CloseFd(wake_[0]);
  CloseFd(wake_[1]);
}

int64_t PtyModule::NowUs() const { return SteadyUs() - startUs_; }

void PtyModule::Wake() {
  if (wake_[1] >= 0) {
    ssize_t ignored = ::write(wake_[1], "w", 1);
    (void)ignored;
  }
}

void PtyModule::RequestStop() {
  stop_ = true;
  Wake();
}

void PtyModule::Start() {
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Serve(-1); });
}

void PtyModule::Run(int watchFd) {
  stop_ = false;
  Serve(watchFd);
}

void PtyModule::Stop() {
  stop_ = true;
  Wake();
  if (thread_.joinable()) thread_.join();
}

void PtyModule::Unplug() {
  Stop();
  // Closing the master hangs up every open slave: reads there fail.
  CloseFd(master_);
  CloseFd(slave_);
}

void PtyModule::NoteLateness(int64_t ns) {
  ++bursts_;
  if (ns <= 0) return;
  lateTotalNs_ += ns;
  if (ns > lateWorstNs_) lateWorstNs_ = ns;
}

void PtyModule::Serve(int watchFd) {
  if (master_ < 0) return;
  // The pace is kept to the character: the sleeps end when the byte is due,
  // not up to the default timer slack later.
  if (pace_) ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  std::string out;          // bytes due on the line, not yet written
  int64_t nextByteNs = 0;   // paced: when the next byte may go
  bool blocked = false;     // the terminal's buffer is full
  int64_t receivedNs = 0;   // when the last input was read, 0 once the loop has seen it
  char buffer[4096];

  while (!stop_) {
    const int64_t nowUs = NowUs();
    const int64_t nowMs = nowUs / 1000;
    std::optional<int64_t> nextDue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      module_.Advance(nowMs);
      if (out.empty()) {
        // The line is idle: a byte is whole (and readable) one character
        // after it starts, and it cannot start before the last one ended.
        // A reply starts when its request is in, not when this loop comes
        // round to it: the module's own delay is not the program's.
        const int64_t startNs = receivedNs > 0 ? receivedNs : nowUs * 1000;
        if (nextByteNs < startNs + kByteNs) nextByteNs = startNs + kByteNs;
      }
      receivedNs = 0;
      for (Emission& e : module_.TakeDue(nowMs)) {
        if (e.kind == Emission::Kind::Bytes) {
          out += e.bytes;
        } else {
          // A real tty carries it; on a pseudo-terminal this does nothing.
          ::tcsendbreak(master_, 0);
          ++breaks_;
        }
      }
      nextDue = module_.NextDue();
    }

    // Write what may go now.
    int64_t waitNs = -1;
    if (!out.empty() && !blocked) {
      size_t allowed = out.size();
      const int64_t nowNs = nowUs * 1000;
      if (pace_) {
        allowed = nextByteNs <= nowNs ? static_cast<size_t>((nowNs - nextByteNs) / kByteNs + 1) : 0;
        if (allowed > out.size()) allowed = out.size();
      }
      if (allowed > 0) {
        const int64_t writeNs = pace_ ? NowUs() * 1000 : 0;
        ssize_t n = ::write(master_, out.data(), allowed);
        if (n > 0) {
          out.erase(0, static_cast<size_t>(n));
          if (pace_ && out.empty()) NoteLateness(writeNs - (nextByteNs + (n - 1) * kByteNs));
          nextByteNs += n * kByteNs;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          // Nobody has read the line for a long while: what waits there is stale.
          ::tcflush(slave_, TCIFLUSH);
          blocked = true;
        } else if (n < 0 && errno != EINTR) {
          return;
        }
      }
      if (pace_ && !out.empty()) waitNs = std::max<int64_t>(0, nextByteNs - nowNs);
      else if (!out.empty() && !blocked) waitNs = 0;
    }
    if (nextDue) {
      int64_t dueNs = std::max<int64_t>(0, (*nextDue - nowMs) * 1000000 - (nowUs % 1000) * 1000);
      waitNs = waitNs < 0 ? dueNs : std::min(waitNs, dueNs);
    }

    pollfd fds[3] = {{master_, static_cast<short>(POLLIN | (blocked ? POLLOUT : 0)), 0},
                     {wake_[0], POLLIN, 0},
                     {watchFd, POLLIN, 0}};
    timespec ts{static_cast<time_t>(waitNs / 1000000000), static_cast<long>(waitNs % 1000000000)};
    int r = ::ppoll(fds, watchFd >= 0 ? 3 : 2, waitNs < 0 ? nullptr : &ts, nullptr);
    if (r < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLOUT) blocked = false;
    if (fds[0].revents & POLLIN) {
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) {
        const int64_t inUs = NowUs();
        receivedNs = inUs * 1000;
        std::lock_guard<std::mutex> lock(mutex_);
        module_.Receive(std::string_view(buffer, static_cast<size_t>(n)), inUs / 1000);
      }
    }
    if (fds[1].revents & POLLIN) {
      while (::read(wake_[0], buffer, sizeof buffer) > 0) {
      }
    }
    if (watchFd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
      ssize_t n = ::read(watchFd, buffer, sizeof buffer);
      if (n <= 0 && !(n < 0 && (errno == EINTR || errno == EAGAIN))) return;
    }
  }
}

}  // namespace sim
