// The status procedures and flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vb/RuntimeError.h"
#include "vyr/core/link/Status.h"

namespace vyr {
namespace {

// Keeps every caption and bar value that was shown, in order.
struct RecordingBar : StatusBarText {
  std::vector<int16_t> bar;
  std::vector<std::string> status;
  std::vector<int16_t> pointers;
  void SetprgBar(int16_t v) override {
    bar.push_back(v);
    StatusBarText::SetprgBar(v);
  }
  void SetlabStatus(const std::string& c) override {
    status.push_back(c);
    StatusBarText::SetlabStatus(c);
  }
  void SetMousePointer(int16_t p) override {
    pointers.push_back(p);
    StatusBarText::SetMousePointer(p);
  }
};

TEST(StatusProcedures, ToggleOffLineTwiceRestoresFlagAndLabel) {
  StatusBarText bar;
  Status status{bar};
  EXPECT_FALSE(status.OnLine());
  status.ToggleOffLine();
  EXPECT_TRUE(status.OnLine());
  EXPECT_EQ(bar.LabOffLine(), "R/W to VYR");
  status.ToggleOffLine();
  EXPECT_FALSE(status.OnLine());
  EXPECT_EQ(bar.LabOffLine(), "Dummy data");
  status.ToggleOffLine();
  EXPECT_EQ(bar.LabOffLine(), "R/W to VYR");
}

TEST(StatusProcedures, ProgressOutsideTheBarIsAnErrorForTheCaller) {
  StatusBarText bar;
  Status status{bar};
  status.SetProgress(100);
  EXPECT_EQ(bar.prgBar(), 100);
  for (int16_t bad : {int16_t(-1), int16_t(101)}) {
    try {
      status.SetProgress(bad);
      ADD_FAILURE() << bad;
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), 380);
    }
  }
  EXPECT_EQ(bar.prgBar(), 100);
}

TEST(StatusProcedures, WaitWithProgressRunsTheBarAndRestoresWhatItChanged) {
  RecordingBar bar;
  Status status{bar};
  bar.StatusBarText::SetlabStatus("Status: before");
  bar.StatusBarText::SetMousePointer(vbDefault);
  status.WaitWithProgress("Please Wait", 1);
  std::vector<int16_t> expected;
  for (int16_t i = 0; i <= 100; ++i) expected.push_back(i);
  expected.push_back(0);
  EXPECT_EQ(bar.bar, expected);
  EXPECT_EQ(bar.status, (std::vector<std::string>{"Please Wait", "Status: before"}));
  EXPECT_EQ(bar.pointers, (std::vector<int16_t>{vbHourglass, vbDefault}));
}

// Work given to the wait runs once, inside it, before its first step.
TEST(StatusProcedures, WorkGivenToAWaitRunsOnceAtItsStart) {
  RecordingBar bar;
  Status status{bar};
  std::vector<size_t> stepsSeen;
  std::vector<std::string> statusSeen;
  status.WaitWithProgressFor("Reset in progress", 100, [&] {
    stepsSeen.push_back(bar.bar.size());
    statusSeen.push_back(bar.status.back());
  });
  EXPECT_EQ(stepsSeen, std::vector<size_t>{0});
  EXPECT_EQ(statusSeen, std::vector<std::string>{"Reset in progress"});
  EXPECT_EQ(bar.bar.size(), 102u);  // 0 to 100, then 0
  EXPECT_EQ(bar.bar.back(), 0);
}

TEST(StatusProcedures, StopReachesItsListener) {
  StatusBarText bar;
  Status status{bar};
  int calls = 0;
  status.OnStopRequested([&] { ++calls; });
  status.SetStopRequested(false);
  status.SetStopRequested(true);
  EXPECT_TRUE(status.StopRequested());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vyr
