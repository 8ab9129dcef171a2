#include "platform/serial/Port.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/serial/MarkedInput.h"
#include "platform/vb/RuntimeError.h"

namespace platform::serial {
namespace {

constexpr int kOutputStallMs = 2000;

speed_t SpeedOf(int32_t baud) {
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    default: return B9600;  // ParseSettings admits no other rate
  }
}

std::string ErrnoText(int e) { return std::strerror(e); }

}  // namespace

struct Port::Impl {
  int16_t port = 1;
  DeviceOverride override;
  LineSettings settings;
  Handshaking handshaking = Handshaking::None;
  InputMode inputMode = InputMode::Text;
  bool dtr = false;
  bool rts = false;

  int fd = -1;
  std::string device;
  QSocketNotifier* notifier = nullptr;
  QObject context;  // target of queued calls; dies with the port
  int inNotifier = 0;  // depth of notifier signals on the stack

  std::string input;
  MarkedInput marked;
  bool haveCounts = false;
  LineCounts counts;
  std::deque<int16_t> pending;
  int16_t commEvent = 0;
  bool dispatching = false;
  bool freshInput = false;  // drained just now for the handler about to run

  std::function<void()> onComm;
  std::function<void(const std::string&)> onLost;

  int32_t threshold = 1;
  // Armed while the rest is on its way: first with the notifier off until
  // the last character is due, then (listening) with it on for that one, the
  // timer then being the limit. A timer descriptor, as the times fall between
  // milliseconds.
  int gatherFd = -1;
  QSocketNotifier* gatherNotifier = nullptr;
  bool gathering = false;
  bool listening = false;
  bool paced = false;     // awaited input was seen to come at the line's rate
  bool probing = false;   // the next wake-up tells whether it does
  int32_t confirmFrom = 0;  // while confirming that: the bytes there at the wake-up
  int64_t awaitFromNs = 0;
  uint32_t awaits = 0;
  static constexpr uint32_t kProbeEvery = 16;
  // How long a wake-up that looks like the line's rate waits for more input.
  static constexpr int64_t kConfirmChars = 16;

  struct Waiter {
    QEventLoop* loop;
    bool handled;
  };
  std::vector<Waiter*> waiters;

  ~Impl() {
    Close();
    delete gatherNotifier;
    if (gatherFd >= 0) ::close(gatherFd);
  }

  [[noreturn]] void Fail(int32_t number, const std::string& what) {
    throw vb::RuntimeError(number, what);
  }

  void Open() {
    if (fd >= 0) Fail(vb::err::PortAlreadyOpen, vb::ErrorText(vb::err::PortAlreadyOpen));
    std::string path = ResolveDevice(port, override);
    if (path.empty())
      Fail(vb::err::PortInvalid, vb::ErrorText(vb::err::PortInvalid) + " (COM" +
                                     std::to_string(port) + ")");
    int f = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) {
      int e = errno;
      std::string why = path + ": " + ErrnoText(e);
      if (e == EBUSY) Fail(vb::err::PortAlreadyOpen, vb::ErrorText(vb::err::PortAlreadyOpen) + " (" + why + ")");
      if (e == EACCES || e == EPERM) Fail(vb::err::PermissionDenied, "Permission denied: " + path);
      Fail(vb::err::PortInvalid, vb::ErrorText(vb::err::PortInvalid) + " (" + why + ")");
    }
    auto reject = [&](int32_t number, const std::string& why) {
      ::close(f);
      Fail(number, vb::ErrorText(number) + " (" + path + ": " + why + ")");
    };
    if (!::isatty(f)) reject(vb::err::PortInvalid, "not a terminal");
    // Another program (or another open here) holding the port.
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) reject(vb::err::PortAlreadyOpen, "in use");
    // A serial driver that found no UART behind the device name.
    serial_struct info{};
    if (::ioctl(f, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN)
      reject(vb::err::PortInvalid, "no such hardware");
    ::ioctl(f, TIOCEXCL);
    fd = f;
    device = path;
    try {
      Apply();
    } catch (...) {
      Release();
      throw;
    }
    ::tcflush(fd, TCIOFLUSH);
    Lines();
    serial_icounter_struct ic{};
    haveCounts = ::ioctl(fd, TIOCGICOUNT, &ic) == 0;
    if (haveCounts) counts = {ic.frame, ic.parity, ic.brk, ic.overrun + ic.buf_overrun};
    input.clear();
    marked.Clear();
    pending.clear();
    commEvent = 0;
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, &context, [this] { Readable(); });
  }

  // Closes the descriptor and drops the notifier (later, when it is the
  // notifier's own signal that got us here).
  void Release() {
    StopGather();
    if (notifier) {
      notifier->setEnabled(false);
      if (inNotifier > 0) notifier->deleteLater();
      else delete notifier;
      notifier = nullptr;
    }
    if (fd >= 0) {
      ::ioctl(fd, TIOCNXCL);
      ::flock(fd, LOCK_UN);
      ::close(fd);
      fd = -1;
    }
  }

  void Close() {
    if (fd < 0) return;
    Release();  // close() itself lets written output drain, within the driver's limit
    input.clear();
    pending.clear();
    WakeWaiters(false);
  }

  void Lost(const std::string& why) {
    if (fd < 0) return;
    std::string reason = device + ": " + why;
    Release();
    input.clear();
    pending.clear();
    QMetaObject::invokeMethod(
        &context,
        [this, reason] {
          if (std::function<void(const std::string&)> handler = onLost) handler(reason);
        },
        Qt::QueuedConnection);
    WakeWaiters(false);
  }

  void Apply() {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) Fail(err::DeviceIoError, device + ": " + ErrnoText(errno));
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= settings.dataBits == 5 ? CS5 : settings.dataBits == 6 ? CS6
               : settings.dataBits == 7 ? CS7 : CS8;
    switch (settings.parity) {
      case 'E': t.c_cflag |= PARENB; break;
      case 'O': t.c_cflag |= PARENB | PARODD; break;
      case 'M': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
      case 'S': t.c_cflag |= PARENB | CMSPAR; break;
      default: break;
    }
    if (settings.stopBits == 2) t.c_cflag |= CSTOPB;
    // Breaks and bad characters are marked in the data (MarkedInput);
    // INPCK also makes framing errors visible when there is no parity.
    t.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | ISTRIP | IXON | IXOFF | IXANY);
    t.c_iflag |= PARMRK | INPCK;
    if (handshaking == Handshaking::XOnXOff || handshaking == Handshaking::RtsXOnXOff)
      t.c_iflag |= IXON | IXOFF;
    if (handshaking == Handshaking::Rts || handshaking == Handshaking::RtsXOnXOff)
      t.c_cflag |= CRTSCTS;
    t.c_cc[VMIN] = 1;  // with O_NONBLOCK: no data is EAGAIN, 0 is a hang-up
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, SpeedOf(settings.baud));
    ::cfsetospeed(&t, SpeedOf(settings.baud));
    if (::tcsetattr(fd, TCSANOW, &t) != 0)
      Fail(err::DeviceIoError, device + ": " + ErrnoText(errno));
  }

  void Lines() {
    int dtrBit = TIOCM_DTR, rtsBit = TIOCM_RTS;
    // A device without modem lines (a pseudo-terminal) refuses; that is fine.
    ::ioctl(fd, dtr ? TIOCMBIS : TIOCMBIC, &dtrBit);
    ::ioctl(fd, rts ? TIOCMBIS : TIOCMBIC, &rtsBit);
  }

  // Drains the driver into `input`; notes line events. False when the device failed.
  bool Drain() {
    std::vector<LineMark> marks;
    size_t before = input.size();
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        marked.Feed(std::string_view(buffer, static_cast<size_t>(n)), input, marks);
        // A short read took all the driver had; what comes later wakes the notifier.
        if (static_cast<size_t>(n) < sizeof buffer) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      Lost(n == 0 ? "hang-up" : ErrnoText(errno));
      return false;
    }
    LineCounts now = counts;
    if (haveCounts) {
      serial_icounter_struct ic{};
      if (::ioctl(fd, TIOCGICOUNT, &ic) == 0)
        now = {ic.frame, ic.parity, ic.brk, ic.overrun + ic.buf_overrun};
    }
    for (int16_t code : LineEvents(marks, haveCounts, counts, now, settings.parity != 'N'))
      pending.push_back(code);
    counts = now;
    if (input.size() > before && (pending.empty() || pending.back() != comm::EvReceive))
      pending.push_back(comm::EvReceive);
    return true;
  }

  void Readable() {
    ++inNotifier;
    if (Drain()) {
      if (!listening) {
        if (!StartGather()) DispatchDrained();
      } else if (static_cast<int32_t>(input.size()) >= threshold || LineEventsPending()) {
        // The last character is in: the handler gets it now, not at a timer.
        StopGather();
        DispatchDrained();
      }
    }
    --inNotifier;
  }

  bool LineEventsPending() const {
    return std::any_of(pending.begin(), pending.end(), [](int16_t code) { return code != comm::EvReceive; });
  }

  // The time one character takes on the line: start, data, parity and stop bits.
  int64_t CharNs() const {
    const int bits = 1 + settings.dataBits + (settings.parity != 'N' ? 1 : 0) + settings.stopBits;
    return bits * 1000000000LL / settings.baud;
  }

  // Gathers until atNs on the monotonic clock.
  bool ArmGather(int64_t atNs) {
    if (gatherFd < 0) {
      gatherFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
      if (gatherFd < 0) return false;  // then every byte wakes the handler, as without a threshold
      // Left enabled: a timer that is not armed never wakes it, and each
      // switch of a notifier costs the event loop a wake-up of its own.
      gatherNotifier = new QSocketNotifier(gatherFd, QSocketNotifier::Read);
      QObject::connect(gatherNotifier, &QSocketNotifier::activated, &context, [this] { TimerFired(); });
    }
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(atNs / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(atNs % 1000000000);
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;  // 0 disarms
    if (::timerfd_settime(gatherFd, TFD_TIMER_ABSTIME, &when, nullptr) != 0) return false;
    gathering = true;
    listening = false;
    return true;
  }

  // The timer is left to run out rather than disarmed on the way to the
  // handler: its expiry then finds nothing gathering, and the next wait's
  // arming clears an expiry not yet seen.
  void StopGather() {
    confirmFrom = 0;
    listening = false;
    gathering = false;
  }

  void TimerFired() {
    uint64_t expirations = 0;
    (void)!::read(gatherFd, &expirations, sizeof expirations);
    if (gathering) Gathered();
  }

  int64_t NowNs() const {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
  }

  // With fewer bytes waiting than the handler wants, and nothing but data
  // seen, stops watching until the rest can have arrived. True when it did.
  bool StartGather() {
    const auto waiting = static_cast<int32_t>(input.size());
    bool confirm = false;
    if (probing && threshold > 1 && waiting > 0) {
      // A byte needs a character's time to cross the line: one that is here
      // sooner came over something faster (a pseudo-terminal). No more than
      // the line could have carried since the request means it runs at its
      // rate, and the next replies can be awaited without this wake-up.
      probing = false;
      const int64_t carried = std::max<int64_t>(0, NowNs() - awaitFromNs) / CharNs();
      paced = carried >= 1 && waiting <= carried + 1;
      // A wake-up that came late (a busy machine) to a faster line's whole
      // reply looks the same: the rate counts only once more input follows.
      confirm = paced;
    }
    // On a faster line the rest is as good as here: nothing to wait for.
    if (!paced || threshold <= 1 || waiting == 0 || waiting >= threshold || !notifier) return false;
    if (LineEventsPending()) return false;  // line events go out at once
    if (!confirm) return AwaitRest(threshold - waiting, NowNs());
    if (!WaitForChars(std::min<int64_t>(threshold - waiting, kConfirmChars))) return false;
    confirmFrom = waiting;
    return true;
  }

  // Stops watching the line for the time `chars` characters take to cross
  // it, and a quarter character more for a sender that runs a little late.
  bool WaitForChars(int64_t chars) {
    if (!ArmGather(NowNs() + chars * CharNs() + CharNs() / 4)) return false;
    notifier->setEnabled(false);
    return true;
  }

  // Waits for `chars` characters that cannot all be in before fromNs plus
  // their time on the line: without looking until the last one is due, then
  // for that one on the line itself, so that the handler has it as soon as
  // it is in. A character's time after it was due, what has come goes to
  // the handler (a reply shorter than awaited, a sender running late).
  bool AwaitRest(int64_t chars, int64_t fromNs) {
    const int64_t lastDueNs = fromNs + chars * CharNs();
    if (chars > 1) {
      if (!ArmGather(lastDueNs - CharNs())) return false;
      notifier->setEnabled(false);
      return true;
    }
    return Listen(lastDueNs + CharNs());
  }

  bool Listen(int64_t untilNs) {
    if (!ArmGather(untilNs)) return false;
    notifier->setEnabled(true);
    listening = true;
    return true;
  }

  void Gathered() {
    const int32_t confirming = confirmFrom;
    const bool wasListening = listening;
    StopGather();
    if (fd < 0) return;
    if (notifier) notifier->setEnabled(true);
    if (!Drain()) return;
    if (confirming > 0) {
      // Nothing more came: the line delivered faster than its rate.
      paced = static_cast<int32_t>(input.size()) > confirming;
      if (paced && StartGather()) return;
    } else if (!wasListening && notifier && static_cast<int32_t>(input.size()) < threshold &&
               !LineEventsPending() && Listen(NowNs() + 2 * CharNs())) {
      return;  // the last character, on the line itself
    }
    DispatchDrained();
  }

  // Hands over at once what has come when it is all the handler waits for.
  void HandOverIfDone() {
    if (!gathering || (threshold > 1 && static_cast<int32_t>(input.size()) < threshold)) return;
    StopGather();
    QMetaObject::invokeMethod(&context, [this] { Gathered(); }, Qt::QueuedConnection);
  }

  void SetThreshold(int32_t bytes) {
    threshold = bytes < 1 ? 1 : bytes;
    probing = false;
    if (fd >= 0) HandOverIfDone();
  }

  void Await(int32_t bytes) {
    SetThreshold(bytes);
    if (fd < 0 || !notifier || threshold == 1) return;
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0) queued = 0;
    // Now and then the first byte wakes us again, in case the line has
    // become faster than its rate.
    if (!paced || ++awaits % kProbeEvery == 0) {
      if (gathering) StopGather();
      notifier->setEnabled(true);
      probing = true;
      awaitFromNs = NowNs() + queued * CharNs();
      return;
    }
    // The awaited bytes cannot all be here before our own output still
    // queued, then they, have crossed the line.
    int unread = 0;
    if (::ioctl(fd, FIONREAD, &unread) != 0) unread = 0;
    const auto waiting = static_cast<int32_t>(input.size()) + unread;
    if (waiting >= threshold) return;  // the notifier hands it over
    AwaitRest(queued + threshold - waiting, NowNs());
  }

  // Hands the input drained just now to the handler.
  void DispatchDrained() {
    freshInput = true;
    Dispatch();
    freshInput = false;
  }

  void Dispatch() {
    if (dispatching) return;  // the running handler's loop below picks it up
    dispatching = true;
    bool handled = false;
    while (fd >= 0 && !pending.empty()) {
      int16_t code = pending.front();
      pending.pop_front();
      if (code == comm::EvReceive && input.empty()) continue;  // already taken
      commEvent = code;
      handled = true;
      if (!onComm) continue;
      std::function<void()> handler = onComm;  // the handler may replace itself
      try {
        handler();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "serial port event handler failed: %s\n", e.what());
      }
    }
    dispatching = false;
    if (handled) WakeWaiters(true);
  }

  void WakeWaiters(bool handled) {
    for (Waiter* w : waiters) {
      w->handled = w->handled || handled;
      w->loop->quit();
    }
  }

  void Output(const std::string& data) {
    if (fd < 0) Fail(err::PortNotOpen, "Operation valid only when the port is open");
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      int e = errno;
      if (n < 0 && e == EINTR) continue;
      if (n < 0 && (e == EAGAIN || e == EWOULDBLOCK)) {
        pollfd p{fd, POLLOUT, 0};
        int r = ::poll(&p, 1, kOutputStallMs);
        if (r > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
        if (r == 0) Fail(err::DeviceIoError, device + ": output stalled");
        e = EIO;
      }
      std::string why = ErrnoText(n == 0 ? EIO : e);
      std::string path = device;
      Lost(why);
      Fail(err::DeviceIoError, path + ": " + why);
    }
  }
};

Port::Port() : impl_(std::make_unique<Impl>()) {}
Port::~Port() = default;

void Port::SetCommPort(int16_t port) {
  if (impl_->fd >= 0)
    throw vb::RuntimeError(err::NotValidWhileOpen, "Operation not valid while the port is opened");
  if (port < 1) throw vb::RuntimeError(err::InvalidPropertyValue, "Invalid property value");
  impl_->port = port;
}
int16_t Port::CommPort() const { return impl_->port; }
void Port::SetDeviceOverride(DeviceOverride override) { impl_->override = std::move(override); }
std::string Port::Device() const { return ResolveDevice(impl_->port, impl_->override); }

void Port::SetSettings(const std::string& text) {
  LineSettings parsed = ParseSettings(text);
  impl_->settings = parsed;
  if (impl_->fd >= 0) impl_->Apply();
}
std::string Port::Settings() const { return SettingsText(impl_->settings); }

void Port::SetHandshaking(Handshaking handshaking) {
  impl_->handshaking = handshaking;
  if (impl_->fd >= 0) impl_->Apply();
}
Handshaking Port::GetHandshaking() const { return impl_->handshaking; }
void Port::SetInputMode(InputMode mode) { impl_->inputMode = mode; }
InputMode Port::GetInputMode() const { return impl_->inputMode; }

void Port::SetDTREnable(bool on) {
  impl_->dtr = on;
  if (impl_->fd >= 0) impl_->Lines();
}
bool Port::DTREnable() const { return impl_->dtr; }
void Port::SetRTSEnable(bool on) {
  impl_->rts = on;
  if (impl_->fd >= 0) impl_->Lines();
}
bool Port::RTSEnable() const { return impl_->rts; }

void Port::SetPortOpen(bool open) {
  if (open) impl_->Open();
  else impl_->Close();
}
bool Port::PortOpen() const { return impl_->fd >= 0; }

std::string Port::Input() {
  if (impl_->fd < 0)
    throw vb::RuntimeError(err::PortNotOpen, "Operation valid only when the port is open");
  // The handler's first look takes what was drained for it a moment ago.
  if (!std::exchange(impl_->freshInput, false)) impl_->Drain();
  std::string taken;
  taken.swap(impl_->input);
  // Line events found while draining are handled from the event loop.
  bool events = false;
  for (int16_t code : impl_->pending) events = events || code != comm::EvReceive;
  if (events) QMetaObject::invokeMethod(&impl_->context, [this] { impl_->Dispatch(); }, Qt::QueuedConnection);
  return taken;
}

int32_t Port::InBufferCount() {
  if (impl_->fd < 0)
    throw vb::RuntimeError(err::PortNotOpen, "Operation valid only when the port is open");
  impl_->Drain();
  return static_cast<int32_t>(impl_->input.size());
}

void Port::Output(const std::string& data) { impl_->Output(data); }

void Port::SetReceiveThreshold(int32_t bytes) { impl_->SetThreshold(bytes); }
void Port::AwaitInput(int32_t bytes) { impl_->Await(bytes); }
int32_t Port::ReceiveThreshold() const { return impl_->threshold; }

int16_t Port::CommEvent() const { return impl_->commEvent; }

void Port::SetOnComm(std::function<void()> handler) { impl_->onComm = std::move(handler); }
void Port::SetOnLost(std::function<void(const std::string&)> handler) {
  impl_->onLost = std::move(handler);
}

bool Port::WaitForEvent(int32_t timeoutMs) {
  if (impl_->fd < 0) return false;
  QEventLoop loop;
  Impl::Waiter waiter{&loop, false};
  impl_->waiters.push_back(&waiter);
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(timeoutMs < 0 ? 0 : timeoutMs);
  loop.exec();
  std::erase(impl_->waiters, &waiter);
  return waiter.handled;
}

int Port::Descriptor() const { return impl_->fd; }

}  // namespace platform::serial
