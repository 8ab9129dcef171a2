// Routing of ReportMessage: the Tools menu's gates, the line forms and the
// status line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"

namespace vyr {
namespace {

struct Lines : TraceSink {
  std::vector<std::string> lines, texts;
  int switchesChanged = 0;
  void AddMessage(const std::string& text) override { lines.push_back(text); }
  void AddText(const std::string& text) override { texts.push_back(text); }
  void SwitchesChanged() override { ++switchesChanged; }
};

struct ReportRouting : ::testing::Test {
  StatusBarText bar;
  Status status{bar};
  Report report{status};
  Lines trace;
  void SetUp() override {
    report.SetTraceSink(&trace);
    report.SetClock([] { return 3725.5; });  // 01:02:05.5
  }
};

TEST_F(ReportRouting, LineFormOfEachKind) {
  report.Switches().debug = true;
  report.Switches().items = {true, true, true, true, true};
  struct Case {
    ReportKind kind;
    std::string line;
  } cases[] = {
      {ReportSent, "\x02" "1RB\x03" "00 (sent)"},
      {ReportReply, "7RB (Reply)"},
      {ReportComplete, "3725.5000 7RB  (All Comp.Mes.)"},
      {ReportError, "Time Out 01:02:05"},
      {ReportErrorShowTrace, "AddAddress ?? x 01:02:05"},
      {ReportUnsolicited, "7R/ VYR Trafic"},
  };
  const std::string texts[] = {"\x02" "1RB\x03" "00 (sent)", "7RB (Reply)", "7RB", "Time Out",
                               "AddAddress ?? x", "7R/"};
  for (const auto& c : cases) {
    trace.lines.clear();
    report.ReportMessage(c.kind, texts[c.kind]);
    EXPECT_EQ(trace.lines, std::vector<std::string>{c.line}) << int(c.kind);
  }
}

// A text that names files goes through the same gates and line form, to
// the window's text side.
TEST_F(ReportRouting, ATextReportKeepsTheGatesAndTheLineForm) {
  report.ReportText(ReportErrorShowTrace, "VYR Module Import:/home/K\xfchl.vyr: line 3");
  EXPECT_TRUE(report.Switches().debug);
  EXPECT_EQ(trace.texts, std::vector<std::string>{"VYR Module Import:/home/K\xfchl.vyr: line 3 01:02:05"});
  report.ReportText(ReportError, "D\xfcse");
  EXPECT_EQ(trace.texts.back(), "D\xfcse 01:02:05");
  EXPECT_EQ(bar.labStatus(), "Status: D\xfcse");
  report.Switches().items[3] = false;
  report.ReportText(ReportErrorShowTrace, "gated");
  EXPECT_EQ(trace.texts.size(), 2u);
  EXPECT_TRUE(trace.lines.empty());
}

TEST_F(ReportRouting, FourIntegerDigitsAtLeast) {
  report.Switches().debug = true;
  report.Switches().items[2] = true;
  report.SetClock([] { return 5.25; });
  report.ReportMessage(ReportComplete, "m");
  EXPECT_EQ(trace.lines.at(0), "0005.2500 m  (All Comp.Mes.)");
}

TEST_F(ReportRouting, EachKindHasItsOwnGate) {
  report.Switches().debug = true;
  // Item 3 ("Report Error Messages") lets kinds 3 and 4 through.
  const std::vector<std::vector<int>> passes = {{0}, {1}, {2}, {3, 4}, {5}};
  for (int item = 0; item < 5; ++item) {
    report.Switches().items = {};
    report.Switches().items[item] = true;
    trace.lines.clear();
    for (int kind = 0; kind <= 6; ++kind) report.ReportMessage(ReportKind(kind), "k" + std::to_string(kind));
    std::vector<int> passed;
    for (int kind = 0; kind <= 6; ++kind)
      for (const auto& l : trace.lines)
        if (l.find("k" + std::to_string(kind)) != std::string::npos) passed.push_back(kind);
    EXPECT_EQ(passed, passes[item]) << "item " << item;
  }
}

TEST_F(ReportRouting, DebugOffAddsNothingButKind3StillReachesTheStatusLine) {
  report.Switches().items = {true, true, true, true, true};
  for (ReportKind kind : {ReportSent, ReportReply, ReportComplete, ReportError, ReportUnsolicited})
    report.ReportMessage(kind, "k" + std::to_string(kind));
  EXPECT_TRUE(trace.lines.empty());
  EXPECT_EQ(bar.labStatus(), "Status: k3");
  EXPECT_FALSE(report.Switches().debug);
}

TEST_F(ReportRouting, Kind4TicksDebugAndLeavesTheStatusLine) {
  report.ReportMessage(ReportErrorShowTrace, "first");
  EXPECT_TRUE(report.Switches().debug);
  EXPECT_EQ(trace.switchesChanged, 1);
  EXPECT_EQ(trace.lines, std::vector<std::string>{"first 01:02:05"});
  EXPECT_EQ(bar.labStatus(), "Status:");

  // With "Report Error Messages" off it ticks Debug but adds nothing.
  Lines other;
  Report quiet{status};
  quiet.SetTraceSink(&other);
  quiet.Switches().items[3] = false;
  quiet.ReportMessage(ReportErrorShowTrace, "x");
  EXPECT_TRUE(quiet.Switches().debug);
  EXPECT_TRUE(other.lines.empty());
}

TEST_F(ReportRouting, KindsAbove5DoNothing) {
  report.Switches().debug = true;
  report.Switches().items = {true, true, true, true, true};
  report.ReportMessage(ReportKind(6), "six");
  report.ReportMessage(ReportKind(255), "many");
  EXPECT_TRUE(trace.lines.empty());
  EXPECT_EQ(bar.labStatus(), "Status:");
}

}  // namespace
}  // namespace vyr
