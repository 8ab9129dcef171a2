#pragma once
// Window: taldo/readings/forms/Read.h
// The readings log window's logic: one log (a ReadHeader row and its rows in
// Read), the latest live value of each of the eight channel slots, the
// recorder that writes a row of them on every tick of the window's timer
// (up to Max and then stop, or as a ring of the last Max rows), the header
// dialog's outcome, and the chart's choice of rows. The window (forms/Read)
// shows what it is told through ReadingsView; tests script a view of their
// own, hand in a clock and call the timer's tick themselves.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/Value.h"
#include "vyr/core/Model.h"
#include "vyr/core/records/RecordWindow.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/records/RecordWindows.h"
#include "taldo/readings/ReadingsClock.h"

namespace vyr::taldo {

constexpr int kSlots = 8;
// The Read fields of slots 0 to 7, which are also their labels and the
// chart's channel captions.
extern const std::array<const char*, kSlots> kSlotFields;
// The command code of slot 0's result update; slot i is code 32 + i.
constexpr uint8_t kFirstResultCode = 32;

// What the window shows; the form implements it.
class ReadingsView {
 public:
  virtual ~ReadingsView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // txtDescription and its changed flag (set by every change of its text).
  virtual std::string DescriptionText() const = 0;
  virtual bool DescriptionChanged() const = 0;
  // Fills the box and clears its changed flag.
  virtual void SetDescription(const std::string& text) = 0;
  // cmdRecord's caption and face, and whether "Show Progress" can be chosen.
  virtual void ShowRecording(bool recording) = 0;
  virtual void SetLabSetting(int index, const std::string& text) = 0;
  virtual std::string DispUnit(int slot) const = 0;
  virtual void SetDispUnit(int slot, const std::string& text) = 0;
  virtual void ShowReading(int slot, const std::string& value, const std::string& time) = 0;
  // The view of the selected tab: 0 current readings, 1 grid, 2 chart.
  virtual int CurrentView() const = 0;
  // Selects the grid's "Show Copy".
  virtual void SelectShowCopy() = 0;
  // A stored log was opened: the chart tab redraws, any other tab gives way
  // to the first.
  virtual void ShowOpenedLog() = 0;
  // The chart draws again (UpdateTheGraphV2).
  virtual void RedrawChart() = 0;
  // The record timer's interval (the log's Speed).
  virtual void SetTimerInterval(int32_t ms) = 0;
  // A row was written or overwritten: a grid that follows the recording reads again.
  virtual void RowsChanged() = 0;
  // Closes the window.
  virtual void Unload() = 0;
};

// The header dialog (ReadingsHeader.Edit): the row is in edit mode; True
// when "Open" (readOnly True) or "Record Replace" (readOnly False) was
// accepted and the row holds the dialog's values.
using HeaderDialog = std::function<bool(platform::db::Recordset& header, bool& readOnly)>;

// The module as a recording starts: the port, the module's mode, its serial
// number and the units by memory key.
struct ReadingsModule {
  std::function<bool()> canReadComPort;
  std::function<bool()> canProgramVyr;
  // The serial number, or -1.
  std::function<int32_t()> readSerialNumber;
  // The value of a memory key as text; False when the read failed.
  std::function<bool(const std::string& key, std::string& text)> readKey;
};

// The program's readings logs: ReadRecordingActive, True while any of them
// records, written only by UpdateRecordingFlag.
struct ReadingsState {
  bool ReadRecordingActive = false;
};

struct ReadingsEnv {
  const Model& model;
  platform::db::Database& mainDb;
  platform::ui::Prompter& prompter;
  Report& report;
  ReadingsClock clock;
  ReadingsModule module{};
  HeaderDialog headerDialog{};
  ReadingsState& state;
  // The program's windows, where the log registers as a "Read" window and
  // which UpdateRecordingFlag walks; null: this log alone.
  recordkeeping::RecordWindows* windows = nullptr;
  // The main window's record menu switch (Form_Activate and Deactivate).
  std::function<void(const std::string& caption, bool isActivate)> updateClientMenu{};
  // The main window's status line (the chart's point clicks).
  std::function<void(const std::string&)> setStatus{};
  std::function<void(int16_t pointer)> setMousePointer{};
};

namespace OpenNewProcedures {
// ReadRecordingActive := whether a loaded "Read" window records.
void UpdateRecordingFlag(ReadingsState& state, const recordkeeping::RecordWindows* windows,
                         const RecordWindow* alone = nullptr);
}  // namespace OpenNewProcedures

// What the chart draws.
struct ChartDrawing {
  enum class Outcome {
    Unchanged,  // no channel ticked: chart and label stay
    Failed,     // the query failed (no rows too): the label says why, the chart stays
    Hidden,     // one row, or another window records: the chart is hidden
    Drawn,
  };
  Outcome outcome = Outcome::Unchanged;
  std::string progress;  // ChartProgress
  std::vector<std::string> series;             // the ticked channels' captions
  std::vector<std::vector<double>> values;     // per series, one value per row
  int32_t divisionsPerTick = 1;
  std::string footnote;  // "Each division is 2.50 Seconds"
};

class ReadingsLog : public RecordWindow {
 public:
  ReadingsLog(ReadingsEnv env, ReadingsView& view);
  ~ReadingsLog() override;
  ReadingsLog(const ReadingsLog&) = delete;
  ReadingsLog& operator=(const ReadingsLog&) = delete;

  // RecordWindow
  bool OpenSaveRec(int32_t& id) override;
  void Unload() override { view_.Unload(); }
  int32_t GetID() override;
  std::string RecordTag() const override { return "Read"; }
  std::string RecordCaption() const override { return caption_; }
  std::string txtDescription() const override { return view_.DescriptionText(); }
  void AddReading(uint8_t address, uint8_t cmd, float reading) override;
  bool IsRecording() override { return Recording; }
  void GetXPrams(bool& selRange, vb::Date& startDate, vb::Date& endDate) override;
  void SetXPrams(bool selRange, vb::Date startDate, vb::Date endDate) override;

  // The header dialog, then the stored log or a new recording; False when
  // the dialog was cancelled (or failed and the user gave up).
  bool EditCurrentRec();
  // Stops a recording (storing StopDate), or stores an edited name.
  void UpdateHeading();
  // cmdRecord: stop, or the header dialog.
  void cmdRecord_Click();
  // One tick of the record timer.
  void Timer1_Timer();
  // Closing is never refused; a recording stops first.
  void Form_QueryUnload() { UpdateHeading(); }
  void Form_Activate();
  void Form_Deactivate();

  // The chart of the ticked channels (the captions of ChNo 0 to 7 in slot order).
  ChartDrawing UpdateTheGraphV2(const std::vector<std::string>& seriesFields);
  // A click on data point k (from 1) of the drawn chart, with or without
  // Shift. True when frmChartX is to open on the clicked range.
  bool ChartPointClicked(int32_t k, bool shift);
  bool ChartLoaded() const { return ChartLoaded_; }

  // State the views read.
  bool Recording = false;
  std::array<float, kSlots> LastReading{};
  bool SelRange = false;
  vb::Date StartDate{}, EndDate{};
  platform::db::Recordset* ReadingsRs() const { return readingsRs_.get(); }
  platform::db::Recordset* HeaderRs() const { return headerRs_.get(); }
  const std::string& ReadIdText() const { return readIdText_; }
  int32_t TimerInterval() const { return timerInterval_; }

 private:
  bool SelectHeader();
  bool SelectSession();
  void SetRecording(bool recording);
  bool StartRecording();
  void StopOnError(const std::string& what, const vb::RuntimeError& e);
  void WriteRow();
  // The recording's rows go to the file in one transaction a second, not
  // one journal flush per row.
  void CommitRows();
  int64_t Now() const { return env_.clock(); }
  void Pointer(int16_t p) const {
    if (env_.setMousePointer) env_.setMousePointer(p);
  }

  ReadingsEnv env_;
  ReadingsView& view_;
  std::string readIdText_;
  std::string caption_;
  std::unique_ptr<platform::db::Recordset> headerRs_;
  std::unique_ptr<platform::db::Recordset> readingsRs_;
  std::unique_ptr<platform::db::Recordset> chartRs_;
  bool ChartLoaded_ = false;
  int32_t timerInterval_ = 200;
  // The row the ring overwrites next (0-based in ReadingsRs).
  int32_t ringNext_ = 0;
  // Before this (local ms) a recording chart does not redraw.
  int64_t nextChartTime_ = 0;
  std::unique_ptr<platform::db::WriteBatch> rows_;
  int64_t rowsDue_ = 0;
  // Last, so that the log leaves the registry before anything else of it goes.
  std::unique_ptr<recordkeeping::RecordWindows::Registration> registration_;
};

}  // namespace vyr::taldo
