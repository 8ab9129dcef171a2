// The recorder, the live values and the chart's rows, headless with the
// test's clock; the module is the simulator on a pseudo-terminal.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "tests/support/Folders.h"
#include "tests/taldo/readings/logic/ReadingsFixture.h"

namespace readingstest {
namespace {

using vyr::taldo::ChartDrawing;

TEST_F(ReadingsTest, RecordsUpToMaxThenStopsByItself) {
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(10, true, 100));
  ASSERT_NE(log, nullptr);
  HeadlessView& view = ViewOf(log);
  ASSERT_TRUE(log->Recording);
  EXPECT_TRUE(state_.ReadRecordingActive);
  EXPECT_EQ(view.interval, 100);
  EXPECT_EQ(view.labSetting[1], "Recording...");
  EXPECT_EQ(view.labSetting[2], "Record reading every 100 mS");
  EXPECT_EQ(view.labSetting[3], "Stop recording after 10 readings.");
  for (int tick = 1; tick <= 10; ++tick) {
    log->AddReading(0, 32, static_cast<float>(tick));
    Tick(*log);
  }
  EXPECT_EQ(Rows(id), 10);
  EXPECT_EQ(view.labSetting[1], "Recorded:10");
  EXPECT_TRUE(log->Recording);
  const int redraws = view.redraws;
  Tick(*log);  // the eleventh: no row, the recording stops
  EXPECT_FALSE(log->Recording);
  EXPECT_FALSE(state_.ReadRecordingActive);
  EXPECT_FALSE(view.recordingFace);
  EXPECT_EQ(view.redraws, redraws + 1);
  EXPECT_EQ(Rows(id), 10);
  EXPECT_EQ(Column(id, "A1"), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // A slot that never received a value stores 0 in every row.
  EXPECT_EQ(Column(id, "M7"), std::vector<double>(10, 0.0));
  const vb::Date stop = vyr::taldo::DateOf(now_);
  EXPECT_EQ(Scalar("SELECT StopDate FROM ReadHeader WHERE Read = " + std::to_string(id)),
            vb::CStr(vb::Value(stop)));
  EXPECT_EQ(view.labSetting[1], "End:  " + vb::Format(vb::Value(stop), "General Date"));
  // Later ticks write nothing.
  Tick(*log);
  EXPECT_EQ(Rows(id), 10);
}

TEST_F(ReadingsTest, TheRingKeepsTheLastMaxRowsInOrder) {
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(10, false, 50));
  ASSERT_NE(log, nullptr);
  for (int tick = 1; tick <= 27; ++tick) {
    log->AddReading(1, 33, static_cast<float>(tick));
    Tick(*log);
  }
  EXPECT_TRUE(log->Recording);
  EXPECT_EQ(Rows(id), 10);
  EXPECT_EQ(ViewOf(log).labSetting[1], "Recorded:10");
  EXPECT_EQ(ViewOf(log).labSetting[3], "Continiously loop maximum of  10 readings.");
  EXPECT_EQ(Column(id, "A2"), (std::vector<double>{18, 19, 20, 21, 22, 23, 24, 25, 26, 27}));
  // The rows' Timer follows the clock: 50 ms a row is 5 hundredths.
  const std::vector<double> timer = Column(id, "Timer");
  for (size_t i = 1; i < timer.size(); ++i) EXPECT_EQ(timer[i] - timer[i - 1], 5) << i;
}

TEST_F(ReadingsTest, OnlyResultCodes32To39ReachTheSlots) {
  ReadingsLog* a = OpenLog(NewLog("First log"), {});
  ReadingsLog* b = OpenLog(NewLog("Second log"), {});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (uint8_t code : {0, 31, 40, 47, 63, 255}) windows_->AddReading(0, code, 9.5f);
  for (ReadingsLog* log : {a, b}) {
    EXPECT_EQ(log->LastReading, (std::array<float, 8>{})) << "a code outside 32 to 39 changed a slot";
    for (const std::string& v : ViewOf(log).values) EXPECT_EQ(v, "");
  }
  now_ = At(14, 5, 9);
  windows_->AddReading(0, 36, 12.25f);
  windows_->AddReading(2, 39, -0.5f);
  for (ReadingsLog* log : {a, b}) {
    HeadlessView& view = ViewOf(log);
    EXPECT_EQ(log->LastReading[4], 12.25f);
    EXPECT_EQ(view.values[4], "12.25");
    EXPECT_EQ(view.times[4], "2:05:09 PM");
    EXPECT_EQ(view.values[7], "-0.5");
    EXPECT_EQ(view.values[0], "");
  }
}

TEST_F(ReadingsTest, RecordingActiveFollowsEveryWindow) {
  const int32_t stored = NewLog("Stored log");
  ReadingsLog* viewer = OpenLog(stored, {});
  ASSERT_NE(viewer, nullptr);
  EXPECT_FALSE(state_.ReadRecordingActive);
  ReadingsLog* recorder = OpenLog(NewLog("Live log"), Record(100, true, 200));
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(state_.ReadRecordingActive);
  // The stored log is not charted while another window records.
  const ChartDrawing busy = viewer->UpdateTheGraphV2({"A1", "P1"});
  EXPECT_EQ(busy.outcome, ChartDrawing::Outcome::Hidden);
  EXPECT_EQ(busy.progress, "Cannot chart stored records while others are recording.");
  // Opening a third window changes nothing; stopping the recorder clears it.
  ASSERT_NE(OpenLog(NewLog("Third log"), {}), nullptr);
  EXPECT_TRUE(state_.ReadRecordingActive);
  recorder->cmdRecord_Click();
  EXPECT_FALSE(recorder->Recording);
  EXPECT_FALSE(state_.ReadRecordingActive);
  // A recording window that closes stops and stores its end.
  answers_.push_back(Record(100, true, 200));
  recorder->cmdRecord_Click();
  EXPECT_TRUE(state_.ReadRecordingActive);
  now_ = At(11, 0, 0);
  recorder->Form_QueryUnload();
  EXPECT_FALSE(state_.ReadRecordingActive);
  EXPECT_EQ(Scalar("SELECT StopDate FROM ReadHeader WHERE Read = " + std::to_string(recorder->GetID())),
            vb::CStr(vb::Value(vyr::taldo::DateOf(now_))));
}

TEST_F(ReadingsTest, AChartOf250RowsAt100msHasTenDivisions) {
  const int32_t id = NewLog();
  ReadingsLog* recorder = OpenLog(id, Record(1000, true, 100));
  ASSERT_NE(recorder, nullptr);
  for (int tick = 0; tick < 250; ++tick) {
    recorder->AddReading(0, 34, static_cast<float>(tick % 7));
    Tick(*recorder);
  }
  recorder->cmdRecord_Click();
  ASSERT_EQ(Rows(id), 250);
  const ChartDrawing chart = recorder->UpdateTheGraphV2({"A1", "P1"});
  ASSERT_EQ(chart.outcome, ChartDrawing::Outcome::Drawn) << chart.progress;
  EXPECT_EQ(chart.divisionsPerTick, 25);
  EXPECT_EQ(chart.footnote, "Each division is 2.50 Seconds");
  EXPECT_EQ(chart.progress.rfind("Chart all 250 records from ", 0), 0u) << chart.progress;
  ASSERT_EQ(chart.values.size(), 2u);
  EXPECT_EQ(chart.values[0].size(), 250u);
  EXPECT_EQ(chart.values[1][8], 1.0);  // P1 of the ninth row
  EXPECT_TRUE(recorder->ChartLoaded());

  // No channel ticked: nothing changes.
  EXPECT_EQ(recorder->UpdateTheGraphV2({}).outcome, ChartDrawing::Outcome::Unchanged);

  // A click on point 1, then a Shift+click on the last, choose the range.
  EXPECT_FALSE(recorder->ChartPointClicked(1, false));
  EXPECT_EQ(status_.rfind("Chart from :", 0), 0u) << status_;
  EXPECT_FALSE(recorder->ChartPointClicked(250, false));
  EXPECT_FALSE(recorder->ChartPointClicked(3, true));
  EXPECT_EQ(status_, "Start point (left click) must be < end point (Shift + left click).");
  EXPECT_FALSE(recorder->SelRange);
  EXPECT_FALSE(recorder->ChartPointClicked(1, false));
  EXPECT_TRUE(recorder->ChartPointClicked(250, true));
  EXPECT_TRUE(recorder->SelRange);
  bool sel = false;
  vb::Date from{}, to{};
  recorder->GetXPrams(sel, from, to);
  EXPECT_TRUE(sel);
  EXPECT_EQ(to.serial - from.serial, vyr::taldo::DateOf(At(10, 0, 25)).serial - vyr::taldo::DateOf(At(10, 0, 0, 100)).serial);
  // The selective chart takes the rows of whole seconds 10 to 20.
  recorder->SetXPrams(true, vyr::taldo::DateOf(At(10, 0, 10)), vyr::taldo::DateOf(At(10, 0, 20)));
  const ChartDrawing part = recorder->UpdateTheGraphV2({"M4"});
  EXPECT_EQ(part.progress.rfind("Selective Chart110 records from ", 0), 0u) << part.progress;
  EXPECT_EQ(part.footnote, "Each division is 1.10 Seconds");
}

TEST_F(ReadingsTest, RecordingPastMidnightKeepsItsOrderAndItsChart) {
  now_ = At(23, 59, 57);
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(100, true, 500));
  ASSERT_NE(log, nullptr);
  HeadlessView& view = ViewOf(log);
  view.view = 2;  // the chart tab is shown
  for (int tick = 1; tick <= 16; ++tick) {
    log->AddReading(0, 32, static_cast<float>(tick));
    Tick(*log);
  }
  // Eight seconds: the redraws of every three seconds go on after midnight.
  EXPECT_EQ(view.redraws, 3);
  EXPECT_EQ(Column(id, "A1").size(), 16u);
  std::vector<double> expected;
  for (int tick = 1; tick <= 16; ++tick) expected.push_back(tick);
  EXPECT_EQ(Column(id, "A1"), expected);
  // The recording chart holds the rows of both days.
  const ChartDrawing chart = log->UpdateTheGraphV2({"A1"});
  ASSERT_EQ(chart.outcome, ChartDrawing::Outcome::Drawn) << chart.progress;
  EXPECT_EQ(chart.values[0], expected);
  EXPECT_EQ(chart.progress.rfind("Select end of16 records recorded so far-Chart16 records from ", 0), 0u)
      << chart.progress;
}

TEST_F(ReadingsTest, TheRecordingChartShowsTheLastHundredIntervals) {
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(1000, true, 200));
  ASSERT_NE(log, nullptr);
  for (int tick = 1; tick <= 150; ++tick) {
    log->AddReading(0, 32, static_cast<float>(tick));
    Tick(*log);
  }
  const ChartDrawing chart = log->UpdateTheGraphV2({"A1"});
  ASSERT_EQ(chart.outcome, ChartDrawing::Outcome::Drawn) << chart.progress;
  // Twenty seconds back from the last tick: ticks 50 to 150.
  ASSERT_EQ(chart.values[0].size(), 101u);
  EXPECT_EQ(chart.values[0].front(), 50);
  EXPECT_EQ(chart.values[0].back(), 150);
  // Point clicks do nothing while recording.
  EXPECT_FALSE(log->ChartPointClicked(1, false));
  EXPECT_EQ(status_, "");
}

TEST_F(ReadingsTest, ADatabaseErrorWhileRecordingStopsItAndSaysWhy) {
  // The data file refuses to overwrite a reading (the ring's first overwrite).
  vyr::test::RawExec(dir_ / "VyrData.db",
                     "CREATE TRIGGER NoOverwrite BEFORE UPDATE ON Read BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(10, false, 100));
  ASSERT_NE(log, nullptr);
  for (int tick = 1; tick <= 10; ++tick) {
    log->AddReading(0, 32, static_cast<float>(tick));
    Tick(*log);
  }
  ASSERT_TRUE(log->Recording);
  log->AddReading(0, 32, 99.0f);
  const size_t boxes = prompter_.Calls().size();
  prompter_.Answer(platform::ui::vbOK);
  Tick(*log);
  EXPECT_FALSE(log->Recording);
  EXPECT_FALSE(state_.ReadRecordingActive);
  ASSERT_EQ(prompter_.Calls().size(), boxes + 1);
  const auto& box = prompter_.Calls().back();
  EXPECT_EQ(box.title, "Record Readings");
  EXPECT_NE(box.prompt.find("disk is full"), std::string::npos) << box.prompt;
  // No row holds part of the failed write; the rows before it and the stop are stored.
  EXPECT_EQ(Column(id, "A1"), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_NE(Scalar("SELECT StopDate FROM ReadHeader WHERE Read = " + std::to_string(id)), "");
  EXPECT_EQ(db_->ParentWorkspace()->TransactionDepth(), 0);

  // A header that cannot be stored at the stop: the recording stops all the same.
  vyr::test::RawExec(dir_ / "VyrData.db", "DROP TRIGGER NoOverwrite");
  answers_.push_back(Record(10, false, 100));
  log->cmdRecord_Click();
  ASSERT_TRUE(log->Recording);
  vyr::test::RawExec(dir_ / "VyrData.db",
                     "CREATE TRIGGER NoHeader BEFORE UPDATE ON ReadHeader BEGIN SELECT RAISE(ABORT, 'read-only'); END");
  prompter_.Answer(platform::ui::vbOK);
  log->cmdRecord_Click();
  EXPECT_FALSE(log->Recording);
  EXPECT_FALSE(state_.ReadRecordingActive);
  EXPECT_EQ(prompter_.Calls().back().title, "Stop Recording");
  EXPECT_NE(prompter_.Calls().back().prompt.find("read-only"), std::string::npos);
}

TEST_F(ReadingsTest, AnEmptyLogOpensAndChartsNothing) {
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, {});
  ASSERT_NE(log, nullptr);
  EXPECT_FALSE(log->Recording);
  EXPECT_EQ(ViewOf(log).openedLog, 1);
  // Speed 0 (unset) became 500 in the row.
  EXPECT_EQ(Scalar("SELECT Speed FROM ReadHeader WHERE Read = " + std::to_string(id)), "500");
  const ChartDrawing chart = log->UpdateTheGraphV2({"A1"});
  EXPECT_EQ(chart.outcome, ChartDrawing::Outcome::Failed);
  EXPECT_EQ(chart.progress.rfind("GraphError:", 0), 0u);
  EXPECT_FALSE(log->ChartLoaded());
  // The X dialog gets the header's time for a log without rows.
  bool sel = true;
  vb::Date from{}, to{};
  log->GetXPrams(sel, from, to);
  EXPECT_FALSE(sel);
  EXPECT_EQ(from.serial, vb::DateSerial(2026, 12, 1).serial);
  EXPECT_EQ(to.serial, from.serial);
}

TEST_F(ReadingsTest, OneRowHidesTheChart) {
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(10, true, 100));
  ASSERT_NE(log, nullptr);
  Tick(*log);
  log->cmdRecord_Click();
  const ChartDrawing chart = log->UpdateTheGraphV2({"A1"});
  EXPECT_EQ(chart.outcome, ChartDrawing::Outcome::Hidden);
  EXPECT_FALSE(log->ChartLoaded());
}

TEST_F(ReadingsTest, CancelLeavesTheHeaderAndOpenKeepsTheRows) {
  const int32_t id = NewLog();
  DialogAnswer cancel;
  cancel.button = DialogAnswer::Button::Cancel;
  EXPECT_EQ(OpenLog(id, cancel), nullptr);
  EXPECT_EQ(Scalar("SELECT Description FROM ReadHeader WHERE Read = " + std::to_string(id)), "Pump test");

  ReadingsLog* log = OpenLog(id, Record(20, true, 100));
  ASSERT_NE(log, nullptr);
  for (int i = 0; i < 4; ++i) Tick(*log);
  log->cmdRecord_Click();
  // Record/Properties, then Open: the rows and the settings stay, the name changes.
  DialogAnswer open;
  open.description = "Pump test two";
  open.max = "999";
  answers_.push_back(open);
  log->cmdRecord_Click();
  EXPECT_EQ(Rows(id), 4);
  EXPECT_EQ(Scalar("SELECT Max FROM ReadHeader WHERE Read = " + std::to_string(id)), "20");
  EXPECT_EQ(Scalar("SELECT Description FROM ReadHeader WHERE Read = " + std::to_string(id)), "Pump test two");
  EXPECT_EQ(ViewOf(log).description, "Pump test two");
  // A cancelled dialog leaves the window viewing.
  answers_.push_back(cancel);
  log->cmdRecord_Click();
  EXPECT_FALSE(log->Recording);
  EXPECT_EQ(Rows(id), 4);
  // A missing header: the box, and the window refuses the log.
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_EQ(OpenLog(999, {}), nullptr);
  answers_.clear();
  EXPECT_EQ(prompter_.Calls().back().prompt, "Did not find '999'");
}

// Waits, without spinning, until the simulator's round has reached every slot.
bool WaitForReadings(ReadingsLog& log, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool all = true;
    for (float v : log.LastReading) all = all && v != 0.0f;
    if (all) return true;
    QThread::msleep(5);
  }
  return false;
}

TEST_F(ReadingsTest, RecordReplaceReadsTheModuleAndRecordsItsReadings) {
  // The module's units at the memory keys' addresses.
  const char* keys[] = {"A1EngUnt", "A2EngUnt", "D1EngUnt", "D2EngUnt", "E4EngUnt", "E5EngUnt", "E6EngUnt", "E7EngUnt"};
  const char* units[] = {"degC", "bar", "l/min", "Hz", "kW", "m3", "%", "mA"};
  for (int i = 0; i < 8; ++i) {
    const int address = std::stoi(Scalar(std::string("SELECT AddDec FROM MemMapEdit WHERE MemKey = '") + keys[i] + "'"));
    std::string text = units[i];
    text.resize(8, ' ');
    WithSim([&](sim::Module& m) { m.Write(static_cast<uint16_t>(address), text); });
  }
  WithSim([](sim::Module& m) { m.SetSerialNumber(4711); });
  const int32_t id = NewLog();
  // Rows of an earlier recording go.
  Exec("INSERT INTO Read (Read, Date, Timer, A1) VALUES (" + std::to_string(id) + ", #12/1/26#, 0, 77)");
  ReadingsLog* log = OpenLog(id, Record(50, true, 100));
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->Recording);
  EXPECT_EQ(Rows(id), 0);
  EXPECT_EQ(Scalar("SELECT SN FROM ReadHeader WHERE Read = " + std::to_string(id)), "4711");
  for (int i = 0; i < 8; ++i) {
    std::string text = units[i];
    text.resize(8, ' ');
    EXPECT_EQ(Scalar("SELECT EU" + std::to_string(i) + " FROM ReadHeader WHERE Read = " + std::to_string(id)), text);
    EXPECT_EQ(ViewOf(log).units[static_cast<size_t>(i)], text);
  }
  // The module's live readings reach the log through the link.
  program_->link->AddReadingSink(windows_.get());
  WithSim([](sim::Module& m) { m.SetUnsolicitedInterval(20); });
  ASSERT_TRUE(WaitForReadings(*log, 5000));
  for (int t = 0; t < 5; ++t) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    Tick(*log);
  }
  WithSim([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
  program_->link->RemoveReadingSink(windows_.get());
  ASSERT_EQ(Rows(id), 5);
  // The simulator sends k + 1 and a small sawtooth of tenths on slot k.
  for (int k = 0; k < 8; ++k)
    for (double v : Column(id, vyr::taldo::kSlotFields[static_cast<size_t>(k)])) {
      EXPECT_GE(v, k + 1 - 1e-6) << k;
      EXPECT_LE(v, k + 1.9 + 1e-6) << k;
    }
  now_ += 1234;
  log->cmdRecord_Click();
  EXPECT_EQ(Scalar("SELECT StopDate FROM ReadHeader WHERE Read = " + std::to_string(id)),
            vb::CStr(vb::Value(vyr::taldo::DateOf(now_))));
}

TEST_F(ReadingsTest, AUnitIsCutAtItsFirstNul) {
  // A unit memory filled with NULs (never written) or ended by them.
  const struct {
    const char* key;
    std::string memory, unit;
  } units[] = {{"A1EngUnt", std::string("degC\0\0\0\0", 8), "degC"},
               {"A2EngUnt", std::string(8, '\0'), ""},
               {"D1EngUnt", std::string("bar\0 x  ", 8), "bar"}};
  for (const auto& slot : units) {
    const int address =
        std::stoi(Scalar(std::string("SELECT AddDec FROM MemMapEdit WHERE MemKey = '") + slot.key + "'"));
    WithSim([&](sim::Module& m) { m.Write(static_cast<uint16_t>(address), slot.memory); });
  }
  WithSim([](sim::Module& m) { m.SetSerialNumber(4711); });
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(50, true, 100));
  ASSERT_NE(log, nullptr);
  for (int i = 0; i < 3; ++i) {
    const std::string stored = Scalar("SELECT EU" + std::to_string(i) + " FROM ReadHeader WHERE Read = " +
                                      std::to_string(id));
    EXPECT_EQ(stored, units[i].unit) << i;
    EXPECT_EQ(ViewOf(log).units[static_cast<size_t>(i)], units[i].unit) << i;
  }
  log->cmdRecord_Click();
}

TEST_F(ReadingsTest, WithoutConfigureModeTheUnitsAreUnknown) {
  WithSim([](sim::Module& m) { m.SetMode(sim::ModeReadOnly); });
  // The mode shows in the next message the module sends.
  WithSim([](sim::Module& m) { m.SetUnsolicitedInterval(20); });
  QElapsedTimer t;
  t.start();
  while (program_->bar.LabOffLine() == "Configure Mode" && t.elapsed() < 3000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  WithSim([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(50, true, 100));
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->Recording);
  EXPECT_EQ(Scalar("SELECT SN FROM ReadHeader WHERE Read = " + std::to_string(id)), "-1");
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Scalar("SELECT EU" + std::to_string(i) + " FROM ReadHeader WHERE Read = " + std::to_string(id)),
              "?????");
}

}  // namespace
}  // namespace readingstest

namespace readingstest {
namespace {

// What another connection to the data file sees of log id.
int RowsInFile(const std::filesystem::path& dataFile, int32_t id) {
  platform::db::Workspace ws;
  auto db = ws.OpenDatabase(dataFile.string());
  auto rs = db->OpenRecordset("SELECT Count(*) FROM Read WHERE Read = " + std::to_string(id),
                              platform::db::RecordsetType::Snapshot);
  return vb::CLng(rs->Get(0));
}

TEST_F(ReadingsTest, RecordedRowsReachTheFileEverySecondAndAtTheStop) {
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(1000, true, 100));
  ASSERT_NE(log, nullptr);
  for (int tick = 1; tick <= 25; ++tick) Tick(*log);
  // Two seconds and a half: the rows of the first two are in the file.
  EXPECT_GE(RowsInFile(dir_ / "VyrData.db", id), 20);
  for (int tick = 1; tick <= 3; ++tick) Tick(*log);
  log->cmdRecord_Click();
  EXPECT_EQ(RowsInFile(dir_ / "VyrData.db", id), 28);
  EXPECT_EQ(db_->ParentWorkspace()->TransactionDepth(), 0);
}

}  // namespace
}  // namespace readingstest
