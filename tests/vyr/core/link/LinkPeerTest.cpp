// The link against a module peer in a process of its own, started from
// $VYR_TEST_PEER or else vyrsim, over its pseudo-terminal: what any module
// that follows the protocol must give.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <string>

#include "codec/Codec.h"
#include "platform/vb/RuntimeError.h"
#include "sim/PeerProcess.h"
#include "tests/vyr/core/link/LinkFixture.h"

namespace vyr::test {
namespace {

struct LinkPeer : ::testing::Test {
  // Its unsolicited traffic every 200 ms (a real module's comes every
  // second), so that the mode ends the mode wait early.
  sim::PeerProcess peer{{"--model", "taldo", "--interval", "200"}};
  // The tests' short waits: the reply time-out (sat out by the request
  // that gets no reply) is still far above a real module's round trip.
  Program program{peer.DevicePath(), WithTestWaits(ModelProfile(DeviceModel::Taldo, Edition::Debug))};
  Link& link = *program.link;
  bool Send(std::string& data, int16_t expected = 0) { return link.SendReceiveData(data, expected); }
  void SetUp() override { ASSERT_TRUE(link.CanReadComPort()) << program.bar.LabOffLine(); }
};

TEST_F(LinkPeer, AReadAndWritesRoundTripWithThePointerChecked) {
  const int16_t at = 3072;
  std::string data = "1RB" + codec::IntString(at);  // also sets the module's pointer
  ASSERT_TRUE(Send(data)) << data;
  EXPECT_EQ(data.substr(1, 2), "RB");
  EXPECT_EQ(data.size(), 11u);

  const std::string word1 = codec::LongString(0x12345678), word2 = codec::LongString(-2);
  data = "1W@" + word1;
  ASSERT_TRUE(Send(data, at)) << data;
  EXPECT_EQ(data.substr(1, 2), "W@");
  EXPECT_EQ(codec::GetInt(data, 3), at);
  data = "1W@" + word2;
  ASSERT_TRUE(Send(data, at + 4)) << data;

  // The next write lands at 3080; a caller that expects another address is told.
  data = "1W@" + word1;
  EXPECT_FALSE(Send(data, at + 4));
  EXPECT_EQ(data, "VYR dump pointer is in the incorrect position");
  EXPECT_EQ(program.bar.labStatus(), "Status: VYR dump pointer is in the incorrect position");

  for (auto [address, word] : {std::pair{at, word1}, std::pair{int16_t(at + 4), word2}}) {
    data = "1RB" + codec::IntString(address);
    ASSERT_TRUE(Send(data)) << data;
    EXPECT_EQ(data.substr(3), word) << address;
  }
  EXPECT_GE(program.trace.Count(" (Reply)"), 6u);
  EXPECT_TRUE(link.PendingRequest().empty());
}

TEST_F(LinkPeer, ARequestWithoutACommandCharacterTimesOut) {
  std::string data = "1R";
  EXPECT_FALSE(Send(data));
  EXPECT_EQ(data, "Time Out");
  EXPECT_EQ(program.trace.Count("Time Out"), 1u);
  EXPECT_EQ(program.bar.labStatus(), "Status: Time Out");
  EXPECT_TRUE(link.PendingRequest().empty());
  // The link is free again.
  data = "1RB0<00";
  EXPECT_TRUE(Send(data)) << data;
}

TEST_F(LinkPeer, AStopDuringTheWaitEndsItAtOnce) {
  QTimer::singleShot(200, [&] { program.status.SetStopRequested(true); });
  std::string data = "1R";
  EXPECT_FALSE(Send(data));
  EXPECT_EQ(data, "Stoped By User");
  EXPECT_EQ(program.trace.Count("Stoped By User"), 1u);
  EXPECT_EQ(program.trace.Count("Time Out"), 0u);
  // Every request fails until the flag is cleared.
  data = "1RB0<00";
  EXPECT_FALSE(Send(data));
  EXPECT_EQ(data, "Stoped By User");
  program.status.SetStopRequested(false);
  data = "1RB0<00";
  EXPECT_TRUE(Send(data)) << data;
}

TEST_F(LinkPeer, ResultUpdatesReachARegisteredReadingsSink) {
  Readings readings;
  link.AddReadingSink(&readings);
  ASSERT_TRUE(QTest::qWaitFor([&] { return readings.got.size() >= 8; }, 10000));
  for (const auto& r : readings.got) {
    EXPECT_TRUE(r.address <= 3 || r.address == 255) << int(r.address);
    EXPECT_GE(r.cmd, 32);
    EXPECT_LE(r.cmd, 39);
  }
  EXPECT_NE(program.bar.labAssMod(), "No Value");
}

TEST_F(LinkPeer, ASecondProgramOnTheSamePortGets8005) {
  // Another program: the port layer refuses its open with 8005.
  QProcess other;
  other.start(QCoreApplication::applicationDirPath() + "/vyr_link_second_program",
              {QString::fromStdString(peer.DevicePath())});
  ASSERT_TRUE(other.waitForFinished(10000));
  EXPECT_EQ(other.readAllStandardOutput().trimmed().toStdString(), "8005");

  // A second link in this program: its open fails in the same way, so the
  // mode wait ends at once and the port dialog shows.
  Program second{peer.DevicePath()};
  try {
    second.port.SetPortOpen(true);
    ADD_FAILURE() << "opened twice";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::PortAlreadyOpen);
  }
  EXPECT_FALSE(second.link->CanReadComPort());
  EXPECT_EQ(second.bar.pleaseWait, 0);
  EXPECT_EQ(second.ui.dialogShown, 1);
  EXPECT_EQ(second.bar.LabCom(), "Com Port Closed");
  EXPECT_TRUE(program.port.PortOpen());
  std::string data = "1RB0<00";
  EXPECT_TRUE(Send(data)) << data;
}

}  // namespace
}  // namespace vyr::test
