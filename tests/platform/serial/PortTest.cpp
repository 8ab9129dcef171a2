// The port control on a real pseudo-terminal whose far end is the module
// simulator: opening, errors, input, output and a lost line.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/serial/Port.h"
#include "platform/vb/RuntimeError.h"
#include "sim/PortTalk.h"
#include "sim/PtyModule.h"

extern char** environ;

namespace platform::serial {
namespace {

constexpr char kHoldEnv[] = "VYR_SERIAL_TEST_HOLD";

// Run as a second program: holds the port named in kHoldEnv open until its
// standard input closes, after saying "open" (or the error) on stdout.
const bool kHolder = [] {
  const char* device = std::getenv(kHoldEnv);
  if (!device) return false;
  static int argc = 1;
  static char name[] = "holder";
  static char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  {
    Port port;  // closed (exclusive mode off again) at the end of this scope
    port.SetDeviceOverride([device](int16_t) -> std::optional<std::string> { return device; });
    std::string said;
    try {
      port.SetPortOpen(true);
      said = "open\n";
    } catch (const vb::RuntimeError& e) {
      said = std::to_string(e.Number()) + "\n";
    }
    ssize_t ignored = ::write(STDOUT_FILENO, said.data(), said.size());
    (void)ignored;
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
  }
  std::_Exit(0);
}();

DeviceOverride Only(const std::string& device) {
  return [device](int16_t) -> std::optional<std::string> { return device; };
}

int32_t OpenError(Port& port) {
  try {
    port.SetPortOpen(true);
  } catch (const vb::RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

class PortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::EnsureCoreApplication();
    sim_.Start();
  }
  sim::PtyModule sim_;
};

TEST_F(PortTest, RoundTripThroughTheSimulator) {
  sim::PortTalk talk(sim_.DevicePath());
  Port& port = talk.GetPort();
  EXPECT_TRUE(port.PortOpen());
  EXPECT_EQ(port.CommEvent(), 0);
  EXPECT_EQ(port.Settings(), "9600,n,8,1");
  // The modem lines and a change of settings on an open pty do no harm.
  port.SetDTREnable(false);
  port.SetRTSEnable(true);
  port.SetSettings("9600,n,8,1");
  port.SetHandshaking(Handshaking::None);

  EXPECT_EQ(talk.Ask("1RB2<30"), "7RB" + sim::Nibbles(10001, 4));
  EXPECT_EQ(port.CommEvent(), comm::EvReceive);
  // Bytes above 0x7F (and 0xFF, which the driver doubles) arrive unchanged.
  ASSERT_TRUE(talk.Ask("1RB0<00"));
  EXPECT_EQ(talk.Ask("1WA\xFF\x80\xFF" "abcd\xFE"), "7WA0<00");
  EXPECT_EQ(talk.Ask("1RC0<00"), "7RC\xFF\x80\xFF" "abcd\xFE");
  for (size_t n : talk.ReceiveSizes()) EXPECT_GT(n, 0u) << "a receive event without input";
}

TEST_F(PortTest, InputTakesEverythingWaiting) {
  Port port;
  port.SetDeviceOverride(Only(sim_.DevicePath()));
  port.SetPortOpen(true);
  int events = 0;
  port.SetOnComm([&] { ++events; });
  // A round of ten unsolicited frames, read without the event loop running.
  sim_.With([](sim::Module& m) { m.SetUnsolicitedInterval(3600000); });
  std::string round;
  {
    sim::Module reference;
    reference.SetUnsolicitedInterval(1);
    reference.Advance(0);
    round = reference.TakeAll();
  }
  const size_t expected = round.size();
  while (port.InBufferCount() < static_cast<int32_t>(expected)) {
    pollfd p{port.Descriptor(), POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 5000), 0) << "the simulator sent less than a round";
  }
  EXPECT_EQ(port.Input(), round);
  EXPECT_EQ(port.Input(), "");
  // Input already taken raises no receive event afterwards.
  QCoreApplication::processEvents();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(port.CommEvent(), 0);
}

TEST_F(PortTest, NoSuchPortIs8002) {
  Port port;
  char file[] = "/tmp/vyr-serial-XXXXXX";
  int fd = ::mkstemp(file);
  ASSERT_GE(fd, 0);
  ::close(fd);
  for (std::string device : {std::string("/nonexistent/ttyX"), std::string(file)}) {
    port.SetDeviceOverride(Only(device));
    EXPECT_EQ(OpenError(port), vb::err::PortInvalid) << device;
    EXPECT_FALSE(port.PortOpen());
  }
  ::unlink(file);
  // Past 16 there is no built-in device.
  port.SetDeviceOverride(nullptr);
  port.SetCommPort(17);
  EXPECT_EQ(OpenError(port), vb::err::PortInvalid);
}

TEST_F(PortTest, SecondOpenIs8005) {
  Port first, second;
  first.SetDeviceOverride(Only(sim_.DevicePath()));
  second.SetDeviceOverride(Only(sim_.DevicePath()));
  first.SetPortOpen(true);
  EXPECT_EQ(OpenError(first), vb::err::PortAlreadyOpen);  // open again
  EXPECT_EQ(OpenError(second), vb::err::PortAlreadyOpen);
  EXPECT_TRUE(first.PortOpen());
  EXPECT_FALSE(second.PortOpen());
  first.SetPortOpen(false);
  EXPECT_EQ(OpenError(second), 0);
}

// Starts this test program again as the holder of device.
struct Holder {
  pid_t pid = -1;
  int in = -1, out = -1;

  explicit Holder(const std::string& device) {
    int toChild[2], fromChild[2];
    EXPECT_EQ(::pipe(toChild), 0);
    EXPECT_EQ(::pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kHoldEnv) + "=" + device);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    EXPECT_EQ(posix_spawn(&pid, self, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in = toChild[1];
    out = fromChild[0];
  }
  std::string Said() {
    std::string line;
    char c;
    while (::read(out, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  ~Holder() {
    ::close(in);
    ::close(out);
    ::waitpid(pid, nullptr, 0);
  }
};

TEST_F(PortTest, PortHeldByAnotherProgramIs8005) {
  {
    Holder other(sim_.DevicePath());
    ASSERT_EQ(other.Said(), "open");
    Port port;
    port.SetDeviceOverride(Only(sim_.DevicePath()));
    EXPECT_EQ(OpenError(port), vb::err::PortAlreadyOpen);
  }
  // Once the other program has ended, the port is free again.
  sim::PortTalk talk(sim_.DevicePath());
  EXPECT_TRUE(talk.Ask("1RB2<30"));
  Holder late(sim_.DevicePath());
  EXPECT_EQ(late.Said(), std::to_string(vb::err::PortAlreadyOpen));
}

TEST_F(PortTest, LostLineIsReportedAndClosesThePort) {
  sim::PortTalk talk(sim_.DevicePath());
  ASSERT_TRUE(talk.Ask("1RB2<30"));
  const std::string device = sim_.DevicePath();
  sim_.Unplug();
  // The wait ends because the port closed, not by its time running out.
  EXPECT_FALSE(talk.Await('B', 60000));
  EXPECT_FALSE(talk.GetPort().PortOpen());
  QCoreApplication::processEvents();
  EXPECT_NE(talk.LostReason().find(device), std::string::npos) << talk.LostReason();
  try {
    talk.Send("1RB2<30");
    ADD_FAILURE() << "output on a lost port";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), err::PortNotOpen);
  }
}

TEST_F(PortTest, HandlerMayCloseThePortAndIsNotReentered) {
  Port port;
  port.SetDeviceOverride(Only(sim_.DevicePath()));
  port.SetPortOpen(true);
  int depth = 0, deepest = 0, calls = 0;
  port.SetOnComm([&] {
    ++calls;
    deepest = std::max(deepest, ++depth);
    // The first event waits inside itself while more input arrives.
    if (calls == 1) {
      port.Output(sim::Frame("1RB2<30"));
      port.WaitForEvent(200);
    } else {
      port.SetPortOpen(false);  // as a break does while interlocks are on
    }
    --depth;
  });
  sim_.With([](sim::Module& m) { m.SetUnsolicitedInterval(3600000); });
  while (port.PortOpen() && port.WaitForEvent(5000)) {
  }
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(calls, 2);
  QCoreApplication::processEvents();
  port.SetPortOpen(true);  // and it opens again
  EXPECT_TRUE(port.PortOpen());
}

TEST_F(PortTest, PropertiesFollowTheOldControl) {
  Port port;
  port.SetDeviceOverride(Only(sim_.DevicePath()));
  EXPECT_THROW(port.SetCommPort(0), vb::RuntimeError);
  port.SetCommPort(3);
  EXPECT_EQ(port.CommPort(), 3);
  EXPECT_EQ(port.Device(), sim_.DevicePath());
  port.SetPortOpen(true);
  try {
    port.SetCommPort(4);
    ADD_FAILURE() << "port number changed while open";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), err::NotValidWhileOpen);
  }
  // A bad settings text leaves the old settings in force.
  EXPECT_THROW(port.SetSettings("9600,q,8,1"), vb::RuntimeError);
  EXPECT_EQ(port.Settings(), "9600,n,8,1");
  port.SetPortOpen(false);
  port.SetPortOpen(false);  // closing a closed port does nothing
  EXPECT_THROW(port.Input(), vb::RuntimeError);
  EXPECT_THROW(port.Output("x"), vb::RuntimeError);
  EXPECT_FALSE(port.WaitForEvent(10));
}


// The handler's first Input() takes what was drained for it; a second look
// in the same handler reads the line again.
TEST_F(PortTest, AHandlerLookingAgainReadsTheLineAgain) {
  Port port;
  port.SetDeviceOverride(Only(sim_.DevicePath()));
  port.SetPortOpen(true);
  const std::string reply = sim::Frame("7RB" + sim::Nibbles(10001, 4));
  std::string first, second;
  int events = 0;
  port.SetOnComm([&] {
    if (events++ > 0) return;
    first = port.Input();
    port.Output(sim::Frame("1RB2<30"));
    int unread = 0;
    while (unread < static_cast<int>(reply.size())) {
      pollfd p{port.Descriptor(), POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0 || ::ioctl(port.Descriptor(), FIONREAD, &unread) != 0) return;
      if (unread < static_cast<int>(reply.size())) ::usleep(1000);
    }
    second = port.Input();
  });
  port.Output(sim::Frame("1RB2<30"));
  ASSERT_TRUE(port.WaitForEvent(3000));
  EXPECT_EQ(first, reply);
  EXPECT_EQ(second, reply);
}

// A paced reply (the simulator sends a character every 1/960 s, as a line
// at 9600 baud does) handed over in a few receive events rather than one a
// character, whole; a reply shorter than awaited is still handed over.
TEST(PortThreshold, AwaitedRepliesComeInFewEvents) {
  sim::EnsureCoreApplication();
  sim::PtyModule paced(sim::Module(), /*pace=*/true);
  paced.Start();
  sim::PortTalk talk(paced.DevicePath());
  Port& port = talk.GetPort();
  EXPECT_EQ(port.ReceiveThreshold(), 1);
  const std::string reply = "7RB" + sim::Nibbles(10001, 4);
  const size_t frameBytes = sim::Frame(reply).size();
  constexpr int kReplies = 8;
  for (int i = 0; i < kReplies; ++i) {
    talk.Send("1RB2<30");
    port.AwaitInput(static_cast<int32_t>(frameBytes));
    EXPECT_EQ(talk.Await('B'), reply);
    port.SetReceiveThreshold(1);
  }
  size_t bytes = 0;
  for (size_t n : talk.ReceiveSizes()) bytes += n;
  EXPECT_EQ(bytes, frameBytes * kReplies);
  // One a character would be 15 a reply.
  EXPECT_LE(talk.ReceiveSizes().size() * 3, bytes) << "the port woke for single characters";
  // The last wait's time limit, left to run out, hands nothing over.
  const size_t events = talk.Events().size();
  EXPECT_FALSE(port.WaitForEvent(20));
  EXPECT_EQ(talk.Events().size(), events);

  // Awaiting more than comes: the reply still arrives, once the line could
  // have carried what was awaited.
  talk.Send("1RB2<30");
  port.AwaitInput(static_cast<int32_t>(frameBytes) * 3);
  EXPECT_EQ(talk.Await('B'), reply);
  port.SetReceiveThreshold(0);
  EXPECT_EQ(port.ReceiveThreshold(), 1);
}

// Lowering the threshold while the port waits hands over what has come at
// once, and a line faster than its rate is never waited for.
TEST(PortThreshold, LoweredThresholdHandsOverAtOnce) {
  sim::EnsureCoreApplication();
  sim::PtyModule paced(sim::Module(), /*pace=*/true);
  paced.Start();
  Port port;
  port.SetDeviceOverride(Only(paced.DevicePath()));
  port.SetPortOpen(true);
  std::string received;
  port.SetOnComm([&] { received += port.Input(); });
  const std::string frame = sim::Frame("7RB" + sim::Nibbles(10001, 4));
  auto ask = [&](int32_t awaited) {
    port.Output(sim::Frame("1RB2<30"));
    port.AwaitInput(awaited);
  };
  // The first reply shows the port that the line runs at its rate.
  ask(static_cast<int32_t>(frame.size()));
  while (received.size() < frame.size()) ASSERT_TRUE(port.WaitForEvent(3000)) << "no reply";
  EXPECT_EQ(received, frame);
  received.clear();
  port.SetReceiveThreshold(1);

  // Awaiting what the line needs about ten seconds to carry.
  ask(10000);
  int unread = 0;
  while (unread < static_cast<int>(frame.size())) {
    pollfd p{port.Descriptor(), POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 5000), 0) << "no reply";
    ASSERT_EQ(::ioctl(port.Descriptor(), FIONREAD, &unread), 0);
    if (unread < static_cast<int>(frame.size())) ::usleep(2000);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(received, "") << "handed over before the threshold or its time";
  port.SetReceiveThreshold(1);
  EXPECT_TRUE(port.WaitForEvent(3000));
  EXPECT_EQ(received, frame);

  // Closing while the port waits leaves nothing behind.
  ask(10000);
  port.SetPortOpen(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(received, frame);
}

TEST(PortThreshold, AFasterLineIsNotWaitedFor) {
  sim::EnsureCoreApplication();
  sim::PtyModule fast;  // a pseudo-terminal carries the reply at once
  fast.Start();
  Port port;
  port.SetDeviceOverride(Only(fast.DevicePath()));
  port.SetPortOpen(true);
  std::string received;
  port.SetOnComm([&] { received += port.Input(); });
  const std::string frame = sim::Frame("7RB" + sim::Nibbles(10001, 4));
  // Every other time the port looks only once the whole reply has waited
  // longer than the line would take to carry it, as on a busy machine: the
  // reply then looks like one that came at the line's rate.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i % 2 ? "looked at late" : "looked at as it came");
    received.clear();
    port.Output(sim::Frame("1RB2<30"));
    // Far more than comes: a line at its rate would need over a minute.
    port.AwaitInput(100000);
    if (i % 2) {
      int unread = 0;
      while (unread < static_cast<int>(frame.size())) {
        pollfd p{port.Descriptor(), POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 5000), 0) << "no reply";
        ASSERT_EQ(::ioctl(port.Descriptor(), FIONREAD, &unread), 0);
        if (unread < static_cast<int>(frame.size())) ::usleep(1000);
      }
      ::usleep(static_cast<useconds_t>(frame.size()) * 2 * 1042);  // twice the reply's time on the line
    }
    while (received.size() < frame.size()) ASSERT_TRUE(port.WaitForEvent(5000)) << "the reply was held back";
    EXPECT_EQ(received, frame);
  }
}

}  // namespace
}  // namespace platform::serial
