/*
 * Drives a ReadingsLog from a test with no window, dialog or real time. ReadingsTest builds the
 * world in SetUp, and Env() gives each log callbacks that lead back to the fixture's members.
 * OpenLog queues a DialogAnswer, makes a view and a log, and the log's request for the header
 * dialog takes that answer and writes it to the header record. Tick then moves the shared clock
 * and fires the log's timer, after which a test reads the view's fields or queries the rows
 * through Scalar, Rows and Column.
 */
#pragma once
// The readings log's headless tests: the Taldo databases in a temporary
// folder, the simulated module on a pseudo-terminal behind the program's
// link, a clock the test sets, a view that keeps what it was shown and a
// header dialog that answers as the test says.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vb/Runtime.h"
#include "taldo/readings/ReadingsHeaderRules.h"
#include "taldo/readings/ReadingsLog.h"
#include "tests/support/ModuleWorld.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/Identity.h"
#include "vyr/program/ProgramEnv.h"
#include "vyr/core/records/RecordWindows.h"
#include "vyr/store/ScriptAccess.h"

namespace readingstest {

using vyr::taldo::ReadingsLog;

// A test sets description, changed and view to play the user, and reads the other fields to see
// what the log did. The counters only go up, so a test compares them with their earlier value.
// Array access goes through at(), so a channel out of range throws instead of writing past the
// end.
struct HeadlessView : vyr::taldo::ReadingsView {
  std::string caption, description;
  bool changed = false;
  bool recordingFace = false;
  std::array<std::string, 4> labSetting;
  std::array<std::string, 8> units, values, times;
  int view = 0;
  int showCopy = 0, openedLog = 0, redraws = 0, rowsChanged = 0, unloaded = 0;
  // Only records what the log asked for; Tick takes its step from the log's own TimerInterval().
  int32_t interval = 200;

  void SetCaption(const std::string& c) override { caption = c; }
  std::string DescriptionText() const override { return description; }
  bool DescriptionChanged() const override { return changed; }
  // Text set by the log clears the changed mark, so it does not count as an edit by the user.
  void SetDescription(const std::string& t) override {
    description = t;
    changed = false;
  }
  void ShowRecording(bool r) override { recordingFace = r; }
  void SetLabSetting(int i, const std::string& t) override { labSetting.at(static_cast<size_t>(i)) = t; }
  std::string DispUnit(int s) const override { return units.at(static_cast<size_t>(s)); }
  void SetDispUnit(int s, const std::string& t) override { units.at(static_cast<size_t>(s)) = t; }
  void ShowReading(int s, const std::string& v, const std::string& t) override {
    values.at(static_cast<size_t>(s)) = v;
    times.at(static_cast<size_t>(s)) = t;
  }
  int CurrentView() const override { return view; }
  void SelectShowCopy() override { ++showCopy; }
  void ShowOpenedLog() override { ++openedLog; }
  void RedrawChart() override { ++redraws; }
  void SetTimerInterval(int32_t ms) override { interval = ms; }
  void RowsChanged() override { ++rowsChanged; }
  void Unload() override { ++unloaded; }
};

// How the header dialog is answered.
struct DialogAnswer {
  // Open makes the log read-only, RecordReplace makes it writable, and Cancel leaves the header
  // untouched.
  enum class Button { RecordReplace, Open, Cancel } button = Button::Open;
  // An unset optional keeps what the header record already holds; this goes for the fields below
  // too.
  std::optional<std::string> max;
  std::optional<bool> autoStop;
  std::optional<int32_t> intervalMs;
  std::optional<std::string> description;
};

class ReadingsTest : public vyr::test::ModuleWorld {
 protected:
  // The order matters: the script, link and model used further down must exist before programEnv_
  // and windows_ are built on them.
  void SetUp() override {
    NewWorld(vyr::DeviceModel::Taldo);
    Open(CopyShipped());
    Connect();
    program_->link->SetInterlocksOn(true);
    programEnv_ = std::make_unique<vyr::program::ProgramEnv>(
        vyr::program::ProgramEnv{.script = *script_, .state = programState_, .version = vyr::ProgramVersion{19, 2, 6},
                                 .loadTrimDialog = {}, .beep = {}, .setMousePointer = {}, .showMsg = {}});
    windows_ = std::make_unique<vyr::recordkeeping::RecordWindows>(model_, prompter_);
  }
  // Takes things down in reverse order of use. Logs go first because each was given a reference to
  // its view and callbacks into programEnv_; the base world, which those rely on, goes last.
  void TearDown() override {
    logs_.clear();
    views_.clear();
    windows_.reset();
    programEnv_.reset();
    ModuleWorld::TearDown();
  }

  // Local time 15 December 2026, at h:m:s and ms.
  static int64_t At(int h, int m, int s, int ms = 0) {
    // Milliseconds since midnight are added to that day's start: At(10, 0, 0) adds 10 * 3600 *
    // 1000 = 36000000.
    return vyr::taldo::LocalMilliseconds(vb::DateSerial(2026, 12, 15)) + ((h * 60 + m) * 60 + s) * 1000 + ms;
  }

  // The callbacks capture this, so no log may outlive the fixture. The clock reads now_ at each
  // call, so logs already open see the time a test sets later.
  vyr::taldo::ReadingsEnv Env() {
    vyr::taldo::ReadingsEnv env{.model = model_,
                                .mainDb = *db_,
                                .prompter = prompter_,
                                .report = program_->report,
                                .clock = [this] { return now_; },
                                .state = state_,
                                .windows = windows_.get()};
    env.module.canReadComPort = [this] { return program_->link->CanReadComPort(); };
    env.module.canProgramVyr = [this] { return program_->link->CanProgramVyr(); };
    env.module.readSerialNumber = [this] { return vyr::program::ReadSerialNumber(*programEnv_); };
    env.module.readKey = [this](const std::string& key, std::string& text) {
      vb::Value v;
      // On failure text is left as it was.
      if (!vyr::modVyrScript::ReadVyrViaKey(*script_, v, key)) return false;
      text = vb::CStr(v);
      return true;
    };
    env.headerDialog = [this](platform::db::Recordset& header, bool& readOnly) {
      // EXPECT does not end the function, so an unexpected dialog fails the test and the next line
      // then answers it as a cancel.
      EXPECT_FALSE(answers_.empty()) << "the header dialog was not expected";
      if (answers_.empty()) return false;
      const DialogAnswer a = answers_.front();
      // Answers are used up in the order they were queued, one for each dialog.
      answers_.erase(answers_.begin());
      // Counted before the button is looked at, so cancelled dialogs are included.
      ++dialogs_;
      vyr::taldo::HeaderFields f = vyr::taldo::ReadHeaderFields(header);
      if (a.button == DialogAnswer::Button::Cancel) return false;
      if (a.max) f.maxText = *a.max;
      if (a.autoStop) f.autoStop = *a.autoStop;
      if (a.intervalMs) f.intervalIndex = vyr::taldo::IndexOfInterval(*a.intervalMs);
      if (a.description) f.description = *a.description;
      // The answer passes the same check as typed text, so a test cannot write a header the rules
      // refuse; a refused answer fails the test and acts as a cancel.
      const vyr::taldo::HeaderCheck check = vyr::taldo::TestResult(f.maxText, f.description);
      EXPECT_TRUE(check.ok) << check.message;
      if (!check.ok) return false;
      // Must be set before WriteHeaderFields, which is passed it.
      readOnly = a.button == DialogAnswer::Button::Open;
      vyr::taldo::WriteHeaderFields(header, readOnly, check, f);
      return true;
    };
    env.setStatus = [this](const std::string& t) { status_ = t; };
    return env;
  }

  // A new readings log header (as New/Open makes it); returns its number.
  int32_t NewLog(const std::string& description = "Pump test") {
    // Numbers run 101, 102 and so on within one test.
    const int32_t id = ++lastId_ + 100;
    Exec("INSERT INTO ReadHeader (Read, Description, Date) VALUES (" + std::to_string(id) + ", " +
         vyr::SqlText(description) + ", #12/1/26#)");
    return id;
  }

  // A window on log id, opened with the dialog's answer; null when refused.
  ReadingsLog* OpenLog(int32_t id, DialogAnswer answer) {
    // The answer is queued before OpenSaveRec so that the dialog finds it. If the log never asks,
    // the answer stays queued and the next dialog gets it.
    answers_.push_back(std::move(answer));
    views_.push_back(std::make_unique<HeadlessView>());
    // The log and its view are pushed together and share an index, which ViewOf relies on. A
    // refused log stays here until TearDown.
    logs_.push_back(std::make_unique<ReadingsLog>(Env(), *views_.back()));
    int32_t number = id;
    if (!logs_.back()->OpenSaveRec(number)) return nullptr;
    return logs_.back().get();
  }
  // Matches by address, and throws for a log that OpenLog did not make or that is already gone.
  HeadlessView& ViewOf(const ReadingsLog* log) {
    for (size_t i = 0; i < logs_.size(); ++i)
      if (logs_[i].get() == log) return *views_[i];
    throw std::logic_error("no such log");
  }

  // Leaves the description unset, so the log keeps the one NewLog gave it.
  static DialogAnswer Record(int32_t max, bool autoStop, int32_t intervalMs) {
    DialogAnswer a;
    a.button = DialogAnswer::Button::RecordReplace;
    a.max = std::to_string(max);
    a.autoStop = autoStop;
    a.intervalMs = intervalMs;
    return a;
  }

  // One tick of the log's timer, the clock moved on by its interval first.
  void Tick(ReadingsLog& log) {
    // With an interval of 100, the first tick from 10:00:00.000 runs at 10:00:00.100. Firing the
    // timer first would give the reading the previous tick's time.
    now_ += log.TimerInterval();
    log.Timer1_Timer();
  }

  // Gives an empty string both for no row and for a null, so a test cannot tell the two apart.
  std::string Scalar(const std::string& sql) {
    auto rs = db_->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    if (rs->Eof()) return "";
    const vb::Value v = rs->Get(0);
    return v.IsNull() ? "" : vb::CStr(v);
  }
  int Rows(int32_t id) { return std::stoi(Scalar("SELECT Count(*) FROM Read WHERE Read = " + std::to_string(id))); }
  // One field of the log's rows in Date, Timer order.
  std::vector<double> Column(int32_t id, const std::string& field) {
    std::vector<double> out;
    auto rs = db_->OpenRecordset("SELECT " + field + " FROM Read WHERE Read = " + std::to_string(id) +
                                     " ORDER BY Date, Timer",
                                 platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) out.push_back(vb::CDbl(rs->Get(0)));
    return out;
  }

  int64_t now_ = At(10, 0, 0);
  vyr::taldo::ReadingsState state_;
  vyr::program::ProgramState programState_;
  std::unique_ptr<vyr::program::ProgramEnv> programEnv_;
  std::unique_ptr<vyr::recordkeeping::RecordWindows> windows_;
  std::vector<DialogAnswer> answers_;
  int dialogs_ = 0;
  std::string status_;
  int32_t lastId_ = 0;
  // Declared before logs_, so the views also outlive the logs when members are destroyed in
  // reverse order.
  std::vector<std::unique_ptr<HeadlessView>> views_;
  std::vector<std::unique_ptr<ReadingsLog>> logs_;
};

}  // namespace readingstest
