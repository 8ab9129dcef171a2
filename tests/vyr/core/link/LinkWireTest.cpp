// The link over a real pseudo-terminal, through the real port layer, with the
// simulated module on a thread of its own: its faults, its modes and its
// unsolicited traffic.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "sim/Module.h"
#include "sim/PtyModule.h"
#include "tests/vyr/core/link/LinkFixture.h"

namespace vyr::test {
namespace {

const std::string kRead3072 = "1RB0<00";  // "1RB" and 3072
const char kPointerText[] = "VYR dump pointer is in the incorrect position";

struct LinkWire : ::testing::Test {
  // The module sends a round of unsolicited traffic every intervalMs, so
  // that the mode arrives early in the mode wait. The waits are the tests'
  // short ones unless the profile says otherwise.
  void Start(int32_t intervalMs = 200, char mode = sim::ModeConfigure,
             Model profile = WithTestWaits(ModelProfile(DeviceModel::Taldo, Edition::Debug))) {
    program.reset();
    peer.reset();
    sim::Module module;
    module.SetUnsolicitedInterval(intervalMs);
    module.SetMode(mode);
    peer = std::make_unique<sim::PtyModule>(std::move(module));
    peer->Start();
    program = std::make_unique<Program>(peer->DevicePath(), std::move(profile));
  }
  // Opens the port, then stops the unsolicited traffic so that only replies follow.
  void OpenQuiet() {
    ASSERT_TRUE(program->link->CanReadComPort());
    peer->With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
  }
  bool Send(std::string& data, int16_t expected = 0) { return program->link->SendReceiveData(data, expected); }

  std::unique_ptr<sim::PtyModule> peer;
  std::unique_ptr<Program> program;
};

TEST_F(LinkWire, EachFaultOfTheModuleGivesTheFailureTheLinkReports) {
  const int32_t timeout = WithTestWaits(ModelProfile(DeviceModel::Taldo, Edition::Debug)).waits.replyTimeout;
  struct Case {
    sim::Fault fault;
    int32_t param;
    bool write;  // a write after a pointer read at 3072, else a read of 3072
    bool ok;
    std::string result;  // the error text; for a success the reply's first three characters
    std::string traced;  // a trace line the failure leaves besides its own
  } cases[] = {
      {sim::Fault::Drop, -1, false, false, "Time Out", ""},
      {sim::Fault::BadLrc, -1, false, false, "Time Out", " (Reply LRCcom error)"},
      {sim::Fault::WrongPointer, -1, true, false, kPointerText, "7W@0<01 (Reply)"},  // 3072 + 1
      {sim::Fault::Delay, timeout + 700, false, false, "Time Out", ""},
      {sim::Fault::Silence, timeout + 1000, false, false, "Time Out", ""},
      {sim::Fault::Split, 3, false, true, "7RB", ""},
      {sim::Fault::Garbage, 40, false, true, "7RB", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sim::FaultName(c.fault));
    Start();
    OpenQuiet();
    std::string data = kRead3072;
    if (c.write) {
      ASSERT_TRUE(Send(data));
      data = "1W@00000000";
    }
    peer->With([&](sim::Module& m) { m.InjectNext(c.fault, c.param); });
    const bool ok = Send(data, 3072);
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(data.substr(0, 3), c.result);
      EXPECT_EQ(data.size(), 11u);
    } else {
      EXPECT_EQ(data, c.result);
      EXPECT_EQ(program->trace.Count(c.result), 1u);
      EXPECT_EQ(program->bar.labStatus(), "Status: " + c.result);
    }
    if (!c.traced.empty()) {
      EXPECT_GE(program->trace.Count(c.traced), 1u);
    }
    EXPECT_TRUE(program->link->PendingRequest().empty());
  }
}

// The module's own reply time-out is two seconds. The link waits as long as
// its profile says, in real time: a reply late by less arrives, one later
// fails (shown with the tests' shorter time-out, which the link waits alike).
TEST_F(LinkWire, TheReplyTimeOutIsTwoSeconds) {
  EXPECT_EQ(ModelProfile(DeviceModel::Taldo, Edition::Debug).waits.replyTimeout, 2000);
  const Model profile = WithTestWaits(ModelProfile(DeviceModel::Taldo, Edition::Debug));
  const int32_t timeout = profile.waits.replyTimeout;
  for (const auto& [delay, ok] : {std::pair{timeout * 6 / 10, true}, std::pair{timeout * 14 / 10, false}}) {
    SCOPED_TRACE(delay);
    Start(200, sim::ModeConfigure, profile);
    OpenQuiet();
    peer->With([delay = delay](sim::Module& m) { m.InjectNext(sim::Fault::Delay, delay); });
    std::string data = kRead3072;
    EXPECT_EQ(Send(data), ok) << data;
    EXPECT_EQ(data.substr(0, 3), ok ? "7RB" : "Tim");
  }
}

TEST_F(LinkWire, NoiseBeforeAnyFrameIsReportedAsOverLongAndTheReplyStillArrives) {
  // After a finished frame the handler drops everything up to the next STX,
  // so the noise must be the first thing this link ever receives: the port
  // is opened directly, without waiting for a mode.
  Start(0);
  ASSERT_NO_THROW(program->port.SetPortOpen(true));
  peer->With([](sim::Module& m) { m.InjectNext(sim::Fault::Garbage, 20); });
  std::string data = kRead3072;
  EXPECT_TRUE(Send(data)) << data;
  EXPECT_EQ(data.substr(0, 3), "7RB");
  EXPECT_EQ(program->trace.Count("to long <No ETX>"), 1u);
  EXPECT_EQ(program->trace.Count(" (Reply)"), 1u);
}

TEST_F(LinkWire, AWriteReplyTooShortToHoldThePointerFailsTheCheck) {
  // The module's "?" message with an empty unit is "7R?": it matches a
  // request whose command character is "?", and has no pointer to check.
  Start();
  peer->With([](sim::Module& m) { m.SetUnitText(""); });
  ASSERT_TRUE(program->link->CanReadComPort());
  std::string data = "1W?";
  EXPECT_FALSE(Send(data, 0));
  EXPECT_EQ(data, kPointerText);
  EXPECT_GE(program->trace.Count("7R? (Reply)"), 1u);
}

TEST_F(LinkWire, ARequestFromAnEventDuringTheWaitIsRefusedAndThePendingOneKeepsItsReply) {
  Start();
  OpenQuiet();
  // The reply comes late, within the time-out.
  peer->With([](sim::Module& m) { m.InjectNext(sim::Fault::Delay, 300); });
  std::string second = "1RC0<00";
  bool secondOk = true;
  QTimer::singleShot(100, [&] { secondOk = Send(second); });
  std::string first = kRead3072;
  EXPECT_TRUE(Send(first));
  EXPECT_EQ(first.substr(0, 3), "7RB");
  EXPECT_FALSE(secondOk);
  EXPECT_EQ(second, "Request 1RC0<00 refused: the link is awaiting the reply to 1RB0<00");
  EXPECT_EQ(program->trace.Count("refused"), 1u);
  // The refused request never went out.
  peer->With([](sim::Module& m) {
    for (const auto& r : m.Requests()) EXPECT_NE(r, "1RC0<00");
  });
}

TEST_F(LinkWire, ARequestMadeWhileStoppedStillSendsItsFrame) {
  Start();
  OpenQuiet();
  program->status.SetStopRequested(true);
  std::string data = kRead3072;
  EXPECT_FALSE(Send(data));
  EXPECT_EQ(data, "Stoped By User");
  EXPECT_EQ(program->trace.Count("\x02" + kRead3072), 1u);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return peer->With([](sim::Module& m) { return !m.Requests().empty() && m.Requests().back() == kRead3072; });
  }, 5000));
}

TEST_F(LinkWire, TheModeWaitLasts5PassesWithInterlocksAnd9Without) {
  // The module's own numbers of passes, each pass shortened.
  Model profile = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  profile.waits.modeWaitRound = 10;
  for (bool interlocks : {true, false}) {
    SCOPED_TRACE(interlocks ? "interlocks on" : "interlocks off");
    Start(0, sim::ModeConfigure, profile);  // a module that says nothing unasked
    Link& link = *program->link;
    link.SetInterlocksOn(interlocks);
    if (interlocks) {
      // The port label's click: the failed wait shows the dialog, and the
      // click shows it once more (which adds its hint to the open dialog).
      link.OpenCloseComPort();
    } else {
      EXPECT_TRUE(link.CanReadComPort());
    }
    EXPECT_EQ(program->bar.pleaseWait, interlocks ? 5 : 9);
    EXPECT_EQ(program->bar.LabOffLine(), "Off Line");
    EXPECT_EQ(program->ui.dialogShown, interlocks ? 2 : 0);
    EXPECT_EQ(program->port.PortOpen(), !interlocks);
    EXPECT_EQ(program->bar.LabCom(), interlocks ? "Com Port Closed" : "COM 1 Open");
    EXPECT_EQ(link.PortWasClosed(), interlocks);
    // The port is open without interlocks, but a module without a mode may
    // not be programmed; no second wait.
    if (!interlocks) {
      EXPECT_FALSE(link.CanProgramVyr());
      EXPECT_EQ(program->bar.pleaseWait, 9);
    }
  }
}

TEST_F(LinkWire, TheModeDecidesWhetherTheModuleMayBeProgrammed) {
  struct Case {
    char mode;
    bool interlocks;
    bool canProgram;
    std::string label;
  } cases[] = {
      {sim::ModeConfigure, true, true, "Configure Mode"},
      {sim::ModeReadOnly, true, false, "Read Only Mode"},
      {sim::ModeReadOnly, false, true, "Read Only Mode"},
      {sim::ModeFieldBus, true, false, "Field Bus R/O"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The module's own numbers of passes, each shortened to 300 ms; the
    // mode, sent every 50 ms, ends the wait after the first.
    Model profile = ModelProfile(DeviceModel::Taldo, Edition::Debug);
    profile.waits.modeWaitRound = 300;
    Start(50, c.mode, profile);
    program->link->SetInterlocksOn(c.interlocks);
    program->ui.dialogOpen = true;
    EXPECT_EQ(program->link->CanProgramVyr(), c.canProgram);
    EXPECT_EQ(program->bar.LabOffLine(), c.label);
    EXPECT_EQ(program->bar.LabCom(), "COM 1 Open");
    EXPECT_EQ(program->bar.pleaseWait, 1);
    EXPECT_EQ(program->ui.dialogUnloaded, 1);
    const bool refused = !c.canProgram && c.interlocks;
    EXPECT_EQ(program->ui.shown, refused ? std::vector<std::string>{"text of ProgConfig"} : std::vector<std::string>{});
    // The port label's click closes an open port.
    program->link->OpenCloseComPort();
    EXPECT_FALSE(program->port.PortOpen());
    EXPECT_EQ(program->bar.LabCom(), "Com Port Closed");
    EXPECT_EQ(program->bar.LabOffLine(), "Off Line");
  }
}

TEST_F(LinkWire, APulledAdapterEndsTheWaitWithItsCause) {
  Start();
  OpenQuiet();
  peer->With([](sim::Module& m) { m.InjectNext(sim::Fault::Delay, 1000); });
  QTimer::singleShot(100, [&] { peer->Unplug(); });
  std::string data = kRead3072;
  EXPECT_FALSE(Send(data));
  EXPECT_EQ(data, kRead3072);  // unchanged: a run-time failure
  EXPECT_EQ(program->trace.Count("Time Out"), 0u);
  EXPECT_FALSE(program->port.PortOpen());
  EXPECT_EQ(program->bar.LabCom(), "Com Port Closed");
  // The cause reaches the status line.
  EXPECT_EQ(program->bar.labStatus().rfind("Status: ", 0), 0u);
  EXPECT_GT(program->bar.labStatus().size(), 8u);
}

// A pseudo-terminal carries no line events, so their codes are handed to the
// port's event handler directly.
TEST_F(LinkWire, LineEventsAreReportedAndABreakClosesThePortOnlyWithInterlocks) {
  struct Case {
    int16_t code;
    bool interlocks;
    std::string traced;  // empty: nothing reported
    bool closes;
  } cases[] = {
      {1001, true, "DAX to VYR disconnect 01:02:05", true},
      {1001, false, "", false},
      {1004, true, "Framing Error 01:02:05 01:02:05", false},
      {1008, true, "Receive Buffercom Overflow 01:02:05 01:02:05", false},
      {1009, false, "Parity Error 01:02:05 01:02:05", false},
      {3, true, "Other COM Error 3 01:02:05", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Start(0);
    program->report.SetClock([] { return 3725.5; });
    ASSERT_NO_THROW(program->port.SetPortOpen(true));
    program->link->SetInterlocksOn(c.interlocks);
    program->link->HandleCommEvent(c.code);
    EXPECT_EQ(program->trace.lines, c.traced.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.traced});
    EXPECT_EQ(program->port.PortOpen(), !c.closes);
    EXPECT_EQ(program->bar.LabCom(), c.closes ? "Com Port Closed" : "No Com");
  }
}

TEST_F(LinkWire, TheEndUserProgramsReportABreakButNoOtherLineEvent) {
  for (int16_t code : {int16_t(1004), int16_t(1008), int16_t(1009), int16_t(3), int16_t(1001)}) {
    Start(0, sim::ModeConfigure, ModelProfile(DeviceModel::Taldo, Edition::EndUser));
    ASSERT_NO_THROW(program->port.SetPortOpen(true));
    program->link->HandleCommEvent(code);
    EXPECT_EQ(program->trace.Count("DAX to VYR disconnect"), code == 1001 ? 1u : 0u) << code;
    EXPECT_EQ(program->trace.lines.size(), code == 1001 ? 1u : 0u) << code;
  }
}

}  // namespace
}  // namespace vyr::test
