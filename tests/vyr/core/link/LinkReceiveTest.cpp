// The receive handler fed by the simulated module in process: exact control
// over how its bytes are cut into receive events.
#include <gtest/gtest.h>

#include <string>

#include "sim/Module.h"
#include "sim/Protocol.h"
#include "tests/vyr/core/link/LinkFixture.h"

namespace vyr::test {
namespace {

// Frames in a byte stream.
int FrameCount(const std::string& bytes) { return static_cast<int>(std::count(bytes.begin(), bytes.end(), STX)); }

struct LinkReceive : ::testing::Test {
  // One round of the module's unsolicited traffic: "?", "/" and the eight
  // results, each reading with the module's sawtooth step on top.
  std::string UnsolicitedRound() {
    now += 100;
    module.Advance(now);
    ++rounds;
    return module.TakeAll();
  }
  float Step() const { return 0.1f * float(rounds % 10); }
  int64_t now = 0;
  int rounds = 0;

  Program program{"/dev/null"};
  Link& link = *program.link;
  Readings readings;
  sim::Module module;
  void SetUp() override {
    link.AddReadingSink(&readings);
    module.SetUnitText("bar");
    module.SetDisplayValue(12.5f);
    module.SetUnsolicitedInterval(100);
    for (int i = 0; i < 8; ++i) module.SetReading(i, 1.5f * float(i));
  }
};

TEST_F(LinkReceive, ManyFramesInOneEventAreAllHandledInOrder) {
  module.SetResultStation('2');
  const std::string round = UnsolicitedRound();
  ASSERT_GE(FrameCount(round), 10);
  link.HandleInput(round);

  EXPECT_EQ(link.UnitText(), "bar");
  EXPECT_EQ(program.bar.labAssMod(), "12.50000 bar");
  // The "?" message sets the mode label even though no mode was awaited.
  EXPECT_EQ(program.bar.LabOffLine(), "Configure Mode");
  ASSERT_EQ(readings.got.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(readings.got[i].address, 2);
    EXPECT_EQ(readings.got[i].cmd, 32 + i);
    EXPECT_FLOAT_EQ(readings.got[i].reading, 1.5f * float(i) + Step());
  }
  EXPECT_EQ(program.trace.Count("(All Comp.Mes.)"), size_t(FrameCount(round)));
  EXPECT_EQ(program.trace.Count("VYR Trafic"), size_t(FrameCount(round)));
}

TEST_F(LinkReceive, OneFrameSplitOverThreeEventsIsAssembled) {
  const std::string round = UnsolicitedRound();
  // The last frame of the round: a result update.
  const std::string frame = round.substr(round.rfind(STX));
  ASSERT_GT(frame.size(), 6u);
  link.HandleInput(frame.substr(0, 2));
  link.HandleInput(frame.substr(2, frame.size() - 4));
  EXPECT_TRUE(readings.got.empty());
  link.HandleInput(frame.substr(frame.size() - 2));
  ASSERT_EQ(readings.got.size(), 1u);
  EXPECT_EQ(readings.got[0].cmd, 39);
}

TEST_F(LinkReceive, StationsOutside0To3GiveAddress255) {
  for (char station : {'0', '3', '7'}) {
    readings.got.clear();
    module.SetResultStation(station);
    link.HandleInput(UnsolicitedRound());
    ASSERT_FALSE(readings.got.empty()) << station;
    EXPECT_EQ(readings.got[0].address, station == '7' ? 255 : station - '0') << station;
  }
}

TEST_F(LinkReceive, WhileProgrammingBusyNothingUnsolicitedIsTracedOrActedOn) {
  program.status.SetProgrammingBusy(true);
  link.HandleInput(UnsolicitedRound());
  EXPECT_TRUE(readings.got.empty());
  EXPECT_EQ(program.bar.labAssMod(), "No Value");
  EXPECT_EQ(program.trace.Count("(All Comp.Mes.)"), 0u);
  EXPECT_EQ(program.trace.Count("VYR Trafic"), 0u);
  EXPECT_FALSE(link.LastMessage().empty());
}

TEST_F(LinkReceive, AnUnregisteredSinkGetsNothing) {
  Readings second;
  link.AddReadingSink(&second);
  link.RemoveReadingSink(&readings);
  link.HandleInput(UnsolicitedRound());
  EXPECT_TRUE(readings.got.empty());
  EXPECT_EQ(second.got.size(), 8u);
}

// A bad reply from the module: its LRC is wrong.
std::string BadLrcReply(sim::Module& module) {
  module.InjectNext(sim::Fault::BadLrc);
  module.Receive(sim::Frame("1RB0<00"));
  return module.TakeAll();
}

TEST_F(LinkReceive, MalformedInputIsReportedByTheDebugProgramsAndDroppedSilentlyByTheEndUserOnes) {
  const std::string bad = BadLrcReply(module) + std::string(1, STX) + std::string(17, 'A');
  for (Edition edition : {Edition::Debug, Edition::EndUser}) {
    Program p{"/dev/null", ModelProfile(DeviceModel::Taldo, edition)};
    p.link->HandleInput(bad);
    const size_t expected = edition == Edition::Debug ? 1 : 0;
    EXPECT_EQ(p.trace.Count("(Reply LRCcom error)"), expected);
    EXPECT_EQ(p.trace.Count(std::string(17, 'A') + "to long <No ETX>"), expected);
    EXPECT_EQ(p.trace.Count("(All Comp.Mes.)"), 0u);
    EXPECT_EQ(p.bar.labStatus().rfind("Status: ", 0) == 0, edition == Edition::Debug);
  }
}

TEST(LinkEvents, LineErrorsAreReportedByTheDebugProgramsOnlyAndABreakClosesThePortInBoth) {
  namespace comm = platform::serial::comm;
  for (Edition edition : {Edition::Debug, Edition::EndUser}) {
    SCOPED_TRACE(edition == Edition::Debug ? "debug" : "end-user");
    Program p{"/dev/null", ModelProfile(DeviceModel::Merin, edition)};
    const size_t expected = edition == Edition::Debug ? 1 : 0;
    for (int16_t code : {comm::EventFrame, comm::EventRxOver, comm::EventRxParity, int16_t{1003}})
      p.link->HandleCommEvent(code);
    EXPECT_EQ(p.trace.Count("Framing Error "), expected);
    EXPECT_EQ(p.trace.Count("Receive Buffercom Overflow "), expected);
    EXPECT_EQ(p.trace.Count("Parity Error "), expected);
    EXPECT_EQ(p.trace.Count("Other COM Error 1003"), expected);
    p.link->SetInterlocksOn(true);
    p.link->HandleCommEvent(comm::EventBreak);
    EXPECT_EQ(p.trace.Count("DAX to VYR disconnect"), 1u);
  }
}

TEST(LinkClose, OnlyProgramsWithTrimWindowsNoteThatThePortWasClosed) {
  for (DeviceModel device : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program p{"/dev/null", ModelProfile(device, Edition::Debug)};
    p.link->CloseComPort();
    EXPECT_EQ(p.link->PortWasClosed(), device == DeviceModel::Taldo);
    EXPECT_EQ(p.bar.LabOffLine(), "Off Line");
    EXPECT_EQ(p.bar.LabCom(), "Com Port Closed");
  }
}

}  // namespace
}  // namespace vyr::test
