// The simulated module over a pseudo-terminal, talked to through the real
// port layer, and the vyrsim program.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "sim/PeerProcess.h"
#include "sim/PortTalk.h"
#include "sim/PtyModule.h"

namespace sim {
namespace {

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureCoreApplication();
    sim_.Start();
  }
  PtyModule sim_;
};

TEST_F(PtyTest, ReadWriteRoundTripAndPointer) {
  PortTalk talk(sim_.DevicePath());
  // Pointer to 0x1000, then a word, a byte, a text piece: each reply names
  // the address written, and the pointer moves on by the bytes written.
  EXPECT_EQ(talk.Ask("1RB1000"), "7RB00000000");
  EXPECT_EQ(talk.Ask("1W@3?800000"), "7W@1000");
  EXPECT_EQ(talk.Ask("1W@;:"), "7W@1004");
  EXPECT_EQ(talk.Ask("1WAV2.10.00"), "7WA1005");
  EXPECT_EQ(talk.Ask("1W@0102"), "7W@100=");
  EXPECT_EQ(sim_.With([](Module& m) { return m.Pointer(); }), 0x100F);
  // Read back: binary from 0x1000, text from 0x1005.
  EXPECT_EQ(talk.Ask("1RB1000"), "7RB3?800000");
  EXPECT_EQ(talk.Ask("1RB1004"), "7RB" + NibbleBytes("\xBA" "V2."));
  EXPECT_EQ(talk.Ask("1RC1005"), "7RCV2.10.00");
  EXPECT_EQ(talk.Ask("1RB100="), "7RB" + NibbleBytes(std::string("\x01\x02\0\0", 4)));
  // Reset: the pointer returns to 0.
  EXPECT_EQ(talk.Ask("1Wd"), "7Wd0000");
  EXPECT_EQ(talk.Ask("1W@00"), "7W@0000");
  EXPECT_EQ(talk.BadFrames(), 0);
}

TEST_F(PtyTest, ModeAndIdentityAreSettable) {
  sim_.With([](Module& m) {
    m.SetMode(ModeAdjust);
    m.SetSerialNumber(49400);
    m.SetSoftwareVersion("V1.06.01");
    m.SetAccessFunction(75);
  });
  PortTalk talk(sim_.DevicePath());
  EXPECT_EQ(talk.Ask("1RB2<30"), "4RB0000<0?8");
  EXPECT_EQ(talk.Ask("1RC?\?<0"), "4RCV1.06.01");
  EXPECT_EQ(talk.Ask("1RB2208")->substr(3, 2), "4;");
}

TEST_F(PtyTest, FaultsOnDemandAreSeenByThePort) {
  PortTalk talk(sim_.DevicePath());
  ASSERT_TRUE(talk.Ask("1RB0<00"));
  auto inject = [&](Fault f, int32_t param = -1) {
    sim_.With([&](Module& m) { m.InjectNext(f, param); });
  };

  inject(Fault::WrongPointer);
  EXPECT_EQ(talk.Ask("1W@00000000"), "7W@0<01");

  inject(Fault::Split, 4);
  EXPECT_EQ(talk.Ask("1W@00000000"), "7W@0<04");

  inject(Fault::Garbage, 12);
  EXPECT_EQ(talk.Ask("1W@00000000"), "7W@0<08");

  inject(Fault::Delay, 300);
  EXPECT_EQ(talk.Ask("1W@00000000"), "7W@0<0<");

  // A dropped reply: the next request's reply is the next message.
  inject(Fault::Drop);
  size_t before = talk.Messages().size();
  talk.Send("1W@00000000");
  EXPECT_EQ(talk.Ask("1RB0<00"), "7RB00000000");
  EXPECT_EQ(talk.Messages().size(), before + 1);

  // A bad LRC: the frame arrives and is refused.
  inject(Fault::BadLrc);
  talk.Send("1W@00000000");
  EXPECT_TRUE(talk.Ask("1RB0<00"));
  EXPECT_EQ(talk.Messages().size(), before + 2);
  EXPECT_EQ(talk.BadFrames(), 1);

  // A pseudo-terminal cannot carry a break: the module counts it, the port
  // sees only the reply.
  inject(Fault::Break);
  EXPECT_TRUE(talk.Ask("1RB0<00"));
  EXPECT_EQ(sim_.BreaksSent(), 1);
  for (int16_t code : talk.Events()) EXPECT_EQ(code, platform::serial::comm::EvReceive);
}

// What a port sees of 60 writes under seeded faults (no delays: every reply
// is in before the fault-free end marker's).
struct Seen {
  std::vector<std::string> messages;
  int32_t bad = 0;
  std::vector<Module::AppliedFault> faults;
};

Seen UnderFaults(uint32_t seed) {
  PtyModule sim;
  sim.With([&](Module& m) {
    m.SetSeed(seed);
    m.SetFaults(ParseFaults("drop=0.15,lrc=0.15,pointer=0.15,split=0.2:3,garbage=0.2:4"));
  });
  sim.Start();
  PortTalk talk(sim.DevicePath());
  talk.Send("1RB0<00");
  for (int i = 0; i < 60; ++i) talk.Send("1W@" + Nibbles(static_cast<uint32_t>(i), 2));
  // Once the module has heard all 61, the end marker goes without faults.
  while (sim.With([](Module& m) { return m.Requests().size(); }) < 61)
    talk.GetPort().WaitForEvent(50);
  sim.With([](Module& m) { m.SetFaults({}); });
  EXPECT_TRUE(talk.Ask("1RC0000"));
  return {talk.Messages(), talk.BadFrames(), sim.With([](Module& m) { return m.AppliedFaults(); })};
}

TEST_F(PtyTest, SeededFaultsAreReproducible) {
  Seen a = UnderFaults(42), b = UnderFaults(42), c = UnderFaults(43);
  EXPECT_EQ(a.messages, b.messages);
  EXPECT_EQ(a.bad, b.bad);
  EXPECT_GT(a.bad, 0);
  EXPECT_LT(a.messages.size(), 62u);  // some replies dropped or refused
  EXPECT_NE(a.messages, c.messages);
  ASSERT_EQ(a.faults.size(), b.faults.size());
  for (size_t i = 0; i < a.faults.size(); ++i) {
    EXPECT_EQ(a.faults[i].reply, b.faults[i].reply);
    EXPECT_EQ(a.faults[i].fault, b.faults[i].fault);
  }
}

TEST_F(PtyTest, UnsolicitedTrafficReachesThePort) {
  sim_.With([](Module& m) {
    m.SetUnsolicitedInterval(20);
    m.SetUnitText("Deg C");
    m.SetReading(0, 21.5f);
  });
  PortTalk talk(sim_.DevicePath());
  std::optional<std::string> unit = talk.Await('?');
  ASSERT_TRUE(unit);
  EXPECT_EQ(*unit, "7R?Deg C");
  std::optional<std::string> result = talk.Await(' ');
  ASSERT_TRUE(result);
  EXPECT_EQ(result->substr(0, 2), "0R");
  float v = NibbleFloat(result->substr(3));
  EXPECT_GE(v, 21.5f);
  EXPECT_LT(v, 22.5f);
  // A request in the middle of the traffic still gets its reply.
  EXPECT_EQ(talk.Ask("1RB2<30"), "7RB" + Nibbles(10001, 4));
}

TEST_F(PtyTest, PacedOutputStillArrivesWhole) {
  PtyModule paced(Module(), true);
  paced.Start();
  PortTalk talk(paced.DevicePath());
  EXPECT_EQ(talk.Ask("1RC?\?<0"), "7RCV1.06.02");
}

// A variable of the environment set for a test's time.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    if (value.empty()) ::unsetenv(name);
    else ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (was_) ::setenv(name_, was_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

// A settings folder of the test's own, removed at its end. The settings
// folder is fixed at the first use in a process: make it first.
struct ConfigFolder {
  ConfigFolder() : path(std::filesystem::temp_directory_path() / "vyr-sim-config-XXXXXX") {
    std::string name = path.string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    path = name;
    env.emplace("XDG_CONFIG_HOME", name);
  }
  ~ConfigFolder() {
    env.reset();
    std::filesystem::remove_all(path);
  }
  std::filesystem::path path;
  std::optional<ScopedEnv> env;
};

std::string Vyrsim() {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string program(self, n > 0 ? static_cast<size_t>(n) : 0);
  return program.substr(0, program.rfind('/')) + "/vyrsim";
}

TEST(Vyrsim, PeerProcessServesAModule) {
  EnsureCoreApplication();
  PeerProcess peer({"--model", "merin", "--mode", "5", "--serial", "77", "--interval", "0"});
  {
    PortTalk talk(peer.DevicePath());
    const char* custom = std::getenv("VYR_TEST_PEER");
    if (!custom || !*custom) EXPECT_EQ(talk.Ask("1RB2<30"), "5RB" + Nibbles(77, 4));
    else EXPECT_TRUE(talk.Ask("1RB2<30"));
  }
  // The peer ends by itself when its input closes.
  EXPECT_EQ(peer.Close(), 0);
}

TEST(Vyrsim, StartsCalibratedUnlessAskedForABlankModule) {
  EnsureCoreApplication();
  ScopedEnv vyrsimItself("VYR_TEST_PEER", "");
  for (bool blank : {false, true}) {
    std::vector<std::string> args{"--model", "taldo", "--interval", "0"};
    if (blank) args.push_back("--blank");
    PeerProcess peer(args);
    {
      PortTalk talk(peer.DevicePath());
      // The auxiliary supply span.
      EXPECT_EQ(talk.Ask("1RB2<0<"), blank ? "7RB00000000" : "7RB3=<<<<<=");
    }
    EXPECT_EQ(peer.Close(), 0);
  }
}

TEST(Vyrsim, AReplacementPeerGetsVyrsimsOptionsAndItsPortRegistered) {
  EnsureCoreApplication();
  ConfigFolder config;
  const std::filesystem::path seen = config.path / "options";
  // A peer that notes its options and serves a module without registering
  // anything (the options appended after the "#" are not vyrsim's).
  ScopedEnv peerCommand("VYR_TEST_PEER", "printf '%s\\n' \"$@\" > '" + seen.string() + "'; exec '" + Vyrsim() +
                                             "' --model merin --serial 12 --interval 0 #");
  using platform::settings::GetSetting;
  ASSERT_TRUE(platform::settings::SaveSetting("VYR Debug Merin", "Ports", "4", "/dev/ttyUSB3"));
  {
    PeerProcess peer({"--model", "merin", "--register", "4", "--title=Other Title", "--title", "VYR Debug Merin"});
    std::ifstream in(seen);
    std::vector<std::string> options;
    for (std::string line; std::getline(in, line);) options.push_back(line);
    EXPECT_EQ(options, (std::vector<std::string>{"--model", "merin", "--register", "4", "--title=Other Title",
                                                 "--title", "VYR Debug Merin"}));
    EXPECT_EQ(GetSetting("Other Title", "Ports", "4"), peer.DevicePath());
    EXPECT_EQ(GetSetting("VYR Debug Merin", "Ports", "4"), peer.DevicePath());
    PortTalk talk(platform::serial::PortsSetting("Other Title"), 4);
    EXPECT_EQ(talk.Ask("1RB2<30"), "7RB" + Nibbles(12, 4));
    EXPECT_EQ(peer.Close(), 0);
  }
  EXPECT_EQ(GetSetting("VYR Debug Merin", "Ports", "4", "gone"), "/dev/ttyUSB3");
  EXPECT_EQ(GetSetting("Other Title", "Ports", "4", "gone"), "gone");
}

TEST(Vyrsim, RegistersItsPortAndRestoresThePreviousSetting) {
  EnsureCoreApplication();
  ConfigFolder config;
  ScopedEnv vyrsimItself("VYR_TEST_PEER", "");
  using platform::settings::GetSetting;
  ASSERT_TRUE(platform::settings::SaveSetting("TALDO", "Ports", "3", "/dev/ttyUSB9"));
  {
    PeerProcess peer({"--model", "taldo", "--register", "3", "--interval", "0"});
    EXPECT_EQ(GetSetting("VYR Debug", "Ports", "3"), peer.DevicePath());
    EXPECT_EQ(GetSetting("TALDO", "Ports", "3"), peer.DevicePath());
    EXPECT_EQ(GetSetting("VYR Debug Merin", "Ports", "3"), "");
    // A program that takes its devices from the setting reaches the module.
    PortTalk talk(platform::serial::PortsSetting("VYR Debug"), 3);
    EXPECT_EQ(talk.Ask("1RB2<30"), "7RB" + Nibbles(10001, 4));
  }
  EXPECT_EQ(GetSetting("TALDO", "Ports", "3", "gone"), "/dev/ttyUSB9");
  EXPECT_EQ(GetSetting("VYR Debug", "Ports", "3", "gone"), "gone");
  {
    PeerProcess peer({"--model", "merin", "--register", "16", "--title", "Own Title"});
    EXPECT_EQ(GetSetting("Own Title", "Ports", "16"), peer.DevicePath());
    EXPECT_EQ(GetSetting("VYR Debug Merin", "Ports", "16"), "");
  }
  EXPECT_EQ(GetSetting("Own Title", "Ports", "16", "gone"), "gone");
  {
    // Ended by a signal, it tidies up just the same.
    PeerProcess peer({"--register", "2"});
    EXPECT_EQ(GetSetting("VYR Debug", "Ports", "2"), peer.DevicePath());
    ::kill(peer.Pid(), SIGTERM);
  }
  EXPECT_EQ(GetSetting("VYR Debug", "Ports", "2", "gone"), "gone");
}

// Runs vyrsim with args; its exit status and standard output.
std::pair<int, std::string> RunVyrsim(const std::string& args) {
  FILE* p = ::popen((Vyrsim() + " " + args + " 2>&1 </dev/null").c_str(), "r");
  std::string out;
  char buffer[512];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, got);
  int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Vyrsim, HelpNamesEveryOptionAndBadOptionsFail) {
  auto [status, help] = RunVyrsim("--help");
  EXPECT_EQ(status, 0);
  for (const char* option : {"--model", "--register", "--title", "--mode", "--serial", "--software",
                             "--access", "--interval", "--unit", "--restart", "--pace", "--faults",
                             "--seed", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  for (const char* bad : {"--model vax", "--register 17", "--mode 3", "--faults drop=3",
                          "--seed x", "--bogus", "extra"}) {
    auto [code, text] = RunVyrsim(bad);
    EXPECT_EQ(code, 2) << bad;
    EXPECT_NE(text.find("vyrsim:"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace sim
