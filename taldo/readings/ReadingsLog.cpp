/*
 * Runs one readings log from opening through recording to charting. EditCurrentRec lets the user
 * open the stored log or record over it. While recording, AddReading keeps the latest value per
 * slot and Timer1_Timer writes them all as one row at each tick, grouped into batches that
 * CommitRows stores. A stop goes through UpdateHeading, which saves the end time and calls
 * SetRecording(false). headerRs_ holds the log's header, readingsRs_ its rows and chartRs_ the
 * rows last charted; readIdText_ ties them together.
 */
#include "taldo/readings/ReadingsLog.h"

#include <algorithm>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "taldo/readings/ReadingsExport.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/core/link/Trace.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Names.h"

namespace vyr::taldo {

// The position is the slot number: result code kFirstResultCode + 2 is slot 2 and lands in P1.
// Reordering these names would move readings to other columns.
const std::array<const char*, kSlots> kSlotFields{"A1", "A2", "P1", "P2", "M4", "M5", "M6", "M7"};

namespace {

constexpr int16_t kArrowHourglass = 13;
// A recording chart shows this many record intervals back from now.
constexpr int64_t kRecordingChartIntervals = 100;
// A recording chart is drawn again at most this often.
constexpr int64_t kRecordingChartPeriodMs = 3000;
// Recorded rows reach the file at least this often.
constexpr int64_t kRowsCommitMs = 1000;

using modVyr::VarToStr;

int32_t LongOr0(const vb::Value& v) { return v.IsNull() || v.IsEmpty() ? 0 : vb::CLng(v); }
bool BoolOrFalse(const vb::Value& v) { return !(v.IsNull() || v.IsEmpty()) && vb::CBool(v); }
// An SQL date literal, month first and exact to the second. Finer limits need the Timer column as
// well.
std::string DateLiteral(vb::Date d) { return "#" + vb::Format(vb::Value(d), "m/d/yy h:mm:s") + "#"; }

}  // namespace

namespace OpenNewProcedures {

// With a set of windows the flag is true while any of them records; without one it follows the
// single window passed in, and is false if there is none.
void UpdateRecordingFlag(ReadingsState& state, const recordkeeping::RecordWindows* windows, const RecordWindow* alone) {
  if (windows) {
    state.ReadRecordingActive = windows->AnyRecording();
    return;
  }
  state.ReadRecordingActive = alone && const_cast<RecordWindow*>(alone)->IsRecording();
}

}  // namespace OpenNewProcedures

ReadingsLog::ReadingsLog(ReadingsEnv env, ReadingsView& view) : env_(std::move(env)), view_(view) {
  if (env_.windows) registration_ = std::make_unique<recordkeeping::RecordWindows::Registration>(*env_.windows, *this);
}

ReadingsLog::~ReadingsLog() {
  // The order matters: pending rows are stored while the view and recordsets are still in use,
  // then the log leaves the window set so that the flag update no longer counts it.
  CommitRows();
  registration_.reset();
  // The flag follows the window that goes.
  if (Recording) OpenNewProcedures::UpdateRecordingFlag(env_.state, env_.windows);
}

bool ReadingsLog::OpenSaveRec(int32_t& id) {
  readIdText_ = std::to_string(id);
  if (!SelectHeader()) return false;
  headerRs_->FindFirst("Read = " + readIdText_);
  if (headerRs_->NoMatch()) {
    env_.prompter.MsgBox("Did not find '" + readIdText_ + "'", platform::ui::vbCritical);
    return false;
  }
  return EditCurrentRec();
}

bool ReadingsLog::SelectHeader() {
  try {
    headerRs_ = env_.mainDb.OpenRecordset("SELECT * from ReadHeader;", platform::db::RecordsetType::Dynaset);
    return true;
  } catch (...) {
    env_.prompter.MsgBox(vb::CurrentError().Description(), platform::ui::vbCritical);
    return false;
  }
}

bool ReadingsLog::SelectSession() {
  try {
    const std::string sql =
        gobCon::BuildSelectSql("Read", "Read", readIdText_, true, "") + " ORDER BY Read.Date, Read.Timer;";
    readingsRs_ = env_.mainDb.OpenRecordset(sql, platform::db::RecordsetType::Dynaset);
    return true;
  } catch (...) {
    env_.prompter.MsgBox(vb::CurrentError().Description(), platform::ui::vbCritical, "Select Readings");
    return false;
  }
}

bool ReadingsLog::EditCurrentRec() {
  std::optional<platform::db::Bookmark> mark;
  if (headerRs_->HasCurrent()) mark = headerRs_->GetBookmark();
  caption_ = "Readings " + readIdText_;
  view_.SetCaption(caption_);
  // Drops a pending edit and returns to the row that was current before. The moves may fail, for
  // instance on an empty table, and that is ignored because the call reports failure anyway.
  auto giveUp = [&] {
    if (headerRs_->GetEditMode() != platform::db::EditMode::None) headerRs_->CancelUpdate();
    try {
      headerRs_->MoveFirst();
      if (mark) headerRs_->SetBookmark(*mark);
    } catch (const vb::RuntimeError&) {
    }
    return false;
  };
  // Each pass repeats the whole sequence, dialog included, so Retry starts from a fresh edit.
  for (;;) {
    try {
      headerRs_->Edit();
      // A description typed in the window goes into the row first, so that the dialog gets the new
      // text; giving up discards it with the rest of the edit.
      if (view_.DescriptionChanged()) headerRs_->Set("Description", view_.DescriptionText());
      bool readOnly = true;
      if (!env_.headerDialog || !env_.headerDialog(*headerRs_, readOnly)) return giveUp();
      // Ends this edit before StartRecording, which opens one of its own on the same row.
      headerRs_->Update();
      if (readOnly) {
        // Stores any pending rows before SelectSession replaces the recordset they were written
        // through.
        SetRecording(false);
        const bool result = SelectSession();
        view_.SetDescription(VarToStr(headerRs_->Get("Description")));
        timerInterval_ = LongOr0(headerRs_->Get("Speed"));
        view_.SetTimerInterval(timerInterval_);
        for (int i = 0; i < kSlots; ++i)
          view_.SetDispUnit(i, OpenNewProcedures::UnitText(VarToStr(headerRs_->Get("EU" + std::to_string(i)))));
        if (view_.CurrentView() == 2) SelRange = false;
        view_.ShowOpenedLog();
        return result;
      }
      // Runs before SelectSession because it deletes the old rows: the recordset opened afterwards
      // starts empty. If the port cannot be read nothing is deleted, and the stored rows are
      // opened as they were.
      const bool recording = StartRecording();
      SetRecording(recording);
      view_.SetDescription(VarToStr(headerRs_->Get("Description")));
      return SelectSession();
    } catch (...) {
      const vb::RuntimeError e = vb::CurrentError();
      if (headerRs_->GetEditMode() != platform::db::EditMode::None) headerRs_->CancelUpdate();
      if (env_.prompter.MsgBox(e.Description(), platform::ui::vbCritical | platform::ui::vbRetryCancel) ==
          platform::ui::vbRetry)
        continue;
      return giveUp();
    }
  }
}

// Returns false, with nothing changed, when the port cannot be read. Database errors are left to
// EditCurrentRec, which offers a retry.
bool ReadingsLog::StartRecording() {
  if (!env_.module.canReadComPort || !env_.module.canReadComPort()) return false;
  env_.mainDb.Execute("DELETE * From Read Where Read.Read = " + readIdText_, platform::db::dbFailOnError);
  headerRs_->Edit();
  const bool configured = env_.module.canProgramVyr && env_.module.canProgramVyr();
  // -1 stands for a module without a readable serial number; its units are then shown and stored
  // as question marks.
  const int32_t sn = configured && env_.module.readSerialNumber ? env_.module.readSerialNumber() : -1;
  headerRs_->Set("SN", vb::Value(static_cast<vb::Long>(sn)));
  for (int i = 0; i < kSlots; ++i) {
    if (sn != -1) {
      std::string text;
      const std::string key = modVyrWiz::ChannelPrefix(static_cast<vb::Integer>(i)) + "EngUnt";
      // If the key cannot be read, the unit already shown stays and is stored below.
      if (env_.module.readKey && env_.module.readKey(key, text)) view_.SetDispUnit(i, OpenNewProcedures::UnitText(text));
    } else {
      view_.SetDispUnit(i, "?????");
    }
    headerRs_->Set("EU" + std::to_string(i), vb::Value(view_.DispUnit(i)));
  }
  const int64_t now = Now();
  headerRs_->Set("Date", vb::Value(DateOf(now)));
  headerRs_->Update();
  timerInterval_ = LongOr0(headerRs_->Get("Speed"));
  view_.SetTimerInterval(timerInterval_);
  // The ring starts over at the oldest row, and a chart time of 0 lets the first tick draw at
  // once.
  ringNext_ = 0;
  nextChartTime_ = 0;
  return true;
}

void ReadingsLog::SetRecording(bool recording) {
  // Must come before the flag changes: if the commit fails while Recording is still true,
  // CommitRows ends the recording through UpdateHeading, which comes back here with no batch left.
  if (!recording) CommitRows();
  Recording = recording;
  view_.SetLabSetting(0, "Start: " + vb::Format(headerRs_->Get("Date"), "General Date"));
  view_.ShowRecording(recording);
  if (recording)
    view_.SetLabSetting(1, "Recording...");
  else
    view_.SetLabSetting(1, "End:  " + vb::Format(headerRs_->Get("StopDate"), "General Date"));
  view_.SetLabSetting(2, "Record reading every " + FormatMilliseconds(LongOr0(headerRs_->Get("Speed"))));
  view_.SetLabSetting(3, std::string(BoolOrFalse(headerRs_->Get("AutoStop")) ? "Stop recording after "
                                                                              : "Continiously loop maximum of  ") +
                             vb::Format(headerRs_->Get("Max"), "######") + " readings.");
  if (view_.CurrentView() == 1) view_.SelectShowCopy();
  // Comes after Recording is set, because the shared flag is worked out from the windows' present
  // state.
  OpenNewProcedures::UpdateRecordingFlag(env_.state, env_.windows, this);
}

// Does two jobs: it ends a running recording, storing description and end time, or otherwise saves
// a changed description. The first ends in SetRecording(false) even when storing fails.
void ReadingsLog::UpdateHeading() {
  if (!headerRs_) return;
  if (Recording) {
    try {
      headerRs_->Edit();
      headerRs_->Set("Description", view_.DescriptionText());
      headerRs_->Set("StopDate", vb::Value(DateOf(Now())));
      headerRs_->Update();
    } catch (...) {
      // The recording stops all the same; the user learns that its end is not stored.
      const vb::RuntimeError e = vb::CurrentError();
      if (headerRs_->GetEditMode() != platform::db::EditMode::None) headerRs_->CancelUpdate();
      env_.prompter.MsgBox("The end of the recording could not be stored: " + e.Description(),
                           platform::ui::vbCritical, "Stop Recording");
    }
    SetRecording(false);
    return;
  }
  if (!headerRs_->HasCurrent() || !view_.DescriptionChanged()) return;
  try {
    headerRs_->Edit();
    headerRs_->Set("Description", view_.DescriptionText());
    headerRs_->Update();
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    if (headerRs_->GetEditMode() != platform::db::EditMode::None) headerRs_->CancelUpdate();
    env_.prompter.MsgBox(e.Description(), platform::ui::vbCritical, "Store Readings");
  }
}

void ReadingsLog::cmdRecord_Click() {
  if (Recording)
    UpdateHeading();
  else
    EditCurrentRec();
}

void ReadingsLog::StopOnError(const std::string& what, const vb::RuntimeError& e) {
  // A row that was not written is dropped whole; the recording ends here.
  env_.prompter.MsgBox("Recording stopped: " + what + " failed: " + e.Description(), platform::ui::vbCritical,
                       "Record Readings");
  UpdateHeading();
}

// Needs a row opened by AddNew or Edit. Date and Timer come from one clock value so that they
// agree: 10:00:01.230 gives the date 10:00:01 and the timer 3600123. A slot without a new reading
// repeats its last value.
void ReadingsLog::WriteRow() {
  platform::db::Recordset& rs = *readingsRs_;
  const int64_t now = Now();
  for (int i = 0; i < kSlots; ++i) rs.Set(kSlotFields[i], vb::Value(LastReading[i]));
  rs.Set("Date", vb::Value(DateOf(now)));
  rs.Set("Timer", vb::Value(TimerOf(now)));
  rs.Set("Read", vb::Value(vb::Val(readIdText_)));
  rs.Update();
}

void ReadingsLog::CommitRows() {
  if (!rows_) return;
  // Emptying rows_ first stops the recursion: a failed commit calls UpdateHeading, then
  // SetRecording(false), then this method again, which returns at once.
  const std::unique_ptr<platform::db::WriteBatch> rows = std::move(rows_);
  try {
    rows->Commit();
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    env_.prompter.MsgBox("The last readings could not be stored: " + e.Description(), platform::ui::vbCritical,
                         "Record Readings");
    if (Recording) UpdateHeading();
  }
}

void ReadingsLog::Timer1_Timer() {
  if (!Recording || !readingsRs_) return;
  platform::db::Recordset& rs = *readingsRs_;
  // A batch of its own only outside other work's transaction, whose end
  // then takes the rows with it.
  platform::db::Workspace* ws = env_.mainDb.ParentWorkspace();
  if (!rows_ && ws && ws->TransactionDepth() == 0) {
    rows_ = std::make_unique<platform::db::WriteBatch>(ws);
    // Set when the batch opens, so at 50 ms per tick about twenty rows share one commit.
    rowsDue_ = Now() + kRowsCommitMs;
  }
  try {
    const int32_t max = LongOr0(headerRs_->Get("Max"));
    const int32_t count = rs.RecordCount();
    if (count < max) {
      rs.AddNew();
    } else if (BoolOrFalse(headerRs_->Get("AutoStop"))) {
      // Recording is true here, so the click stops it and stores the end time. This tick's values
      // are not written.
      cmdRecord_Click();
      view_.RedrawChart();
      return;
    } else {
      // The ring: the rows in the order they were added, oldest first.
      if (ringNext_ >= count) ringNext_ = 0;
      rs.SetAbsolutePosition(ringNext_++);
      rs.Edit();
    }
    WriteRow();
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    // Discards the half-written row before the recording is stopped; earlier rows in the batch are
    // still committed on the way.
    if (rs.GetEditMode() != platform::db::EditMode::None) rs.CancelUpdate();
    StopOnError("writing a reading", e);
    return;
  }
  const int64_t now = Now();
  if (rows_ && now >= rowsDue_) CommitRows();
  view_.SetLabSetting(1, "Recorded:" + std::to_string(rs.RecordCount()));
  view_.RowsChanged();
  // Limits redraws to one per period however short the interval is. A selected range is dropped
  // because a recording chart follows the latest rows.
  if (view_.CurrentView() == 2 && now > nextChartTime_) {
    nextChartTime_ = now + kRecordingChartPeriodMs;
    SelRange = false;
    view_.RedrawChart();
  }
}

// Stores and shows the value but writes no row; the timer does that at its own pace. Codes outside
// the eight slots are ignored, and errors go to the report without a message box.
void ReadingsLog::AddReading(uint8_t address, uint8_t cmd, float reading) {
  if (cmd < kFirstResultCode || cmd >= kFirstResultCode + kSlots) return;
  try {
    const int slot = cmd - kFirstResultCode;
    LastReading[static_cast<size_t>(slot)] = reading;
    view_.ShowReading(slot, vb::Format(vb::Value(reading), "####0.0####"), TimeText(Now()));
  } catch (...) {
    env_.report.ReportMessage(ReportError, "Add:" + std::to_string(address) + " Cmd:" + std::to_string(cmd) +
                                               "Reading:" + vb::CStr(vb::Value(reading)) + " " +
                                               vb::CurrentError().Description());
  }
}

int32_t ReadingsLog::GetID() { return vb::CLng(vb::Value(vb::Val(readIdText_))); }

void ReadingsLog::GetXPrams(bool& selRange, vb::Date& startDate, vb::Date& endDate) {
  selRange = SelRange;
  // Without a selection the range is that of the first and last row, which works because the rows
  // were selected in time order. This moves the current row; the timer picks its own row before
  // writing.
  if (!SelRange && readingsRs_ && readingsRs_->RecordCount() > 0) {
    readingsRs_->MoveFirst();
    StartDate = readingsRs_->Get("Date").ToDate();
    readingsRs_->MoveLast();
    EndDate = readingsRs_->Get("Date").ToDate();
  } else if (!SelRange && headerRs_ && headerRs_->HasCurrent()) {
    // A log without rows: the time of its header.
    const vb::Value date = headerRs_->Get("Date");
    if (!date.IsNull()) StartDate = EndDate = date.ToDate();
  }
  startDate = StartDate;
  endDate = EndDate;
}

void ReadingsLog::SetXPrams(bool selRange, vb::Date startDate, vb::Date endDate) {
  SelRange = selRange;
  // Clearing the selection keeps the old dates; GetXPrams works them out again when asked.
  if (selRange) {
    StartDate = startDate;
    EndDate = endDate;
  }
  view_.RedrawChart();
}

void ReadingsLog::Form_Activate() {
  if (env_.updateClientMenu) env_.updateClientMenu(caption_, true);
}

void ReadingsLog::Form_Deactivate() {
  if (env_.updateClientMenu) env_.updateClientMenu("", false);
}

// Builds the query for the rows to chart, loads them and returns series, texts and outcome for the
// view to draw. The trailing part of a running recording comes first, then a selected range, then
// the whole log.
ChartDrawing ReadingsLog::UpdateTheGraphV2(const std::vector<std::string>& seriesFields) {
  ChartDrawing d;
  if (seriesFields.empty()) return d;
  d.series = seriesFields;
  try {
    Pointer(kArrowHourglass);
    d.progress = "Selecting Records";
    std::string sql = "SELECT Read.* From Read Where (Read.Read = " + SqlNumber(readIdText_) + ") ";
    std::string prefix;
    if (Recording) {
      prefix = "Select end of" + std::to_string(readingsRs_ ? readingsRs_->RecordCount() : 0) +
               " records recorded so far-Chart";
      // The last intervals by date and time, so that a recording past
      // midnight keeps its chart.
      const int64_t cut = Now() - static_cast<int64_t>(timerInterval_) * kRecordingChartIntervals;
      const std::string second = DateLiteral(DateOf(cut));
      sql += " AND ((Read.Date)>" + second + " OR ((Read.Date)=" + second + " AND Read.Timer >= " +
             SqlNumber(static_cast<int64_t>(TimerOf(cut))) + "))";
    } else if (env_.state.ReadRecordingActive) {
      d.outcome = ChartDrawing::Outcome::Hidden;
      d.progress = "Cannot chart stored records while others are recording.";
      Pointer(vbDefault);
      return d;
    } else if (SelRange) {
      sql += "  AND ((Read.Date)>=" + DateLiteral(StartDate) + " And (Read.Date)<=" + DateLiteral(EndDate) + ")";
      prefix = "Selective Chart";
    } else {
      prefix = "Chart all ";
    }
    sql += " Order by Date, Timer;";
    std::string source = sql;
    if (!modVyr::OpenQuery(env_.mainDb, chartRs_, source, false, true)) {
      d.outcome = ChartDrawing::Outcome::Failed;
      d.progress = "GraphError:" + source;
      ChartLoaded_ = false;
      Pointer(vbDefault);
      return d;
    }
    ChartLoaded_ = true;
    // Read before MoveFirst, while the current row is still where the query left it; it becomes
    // the end of the range in the progress text.
    const std::string lastText = vb::Format(chartRs_->Get("Date"), "General Date");
    const int32_t rows = chartRs_->RecordCount();
    // A single row makes no line, so the chart is hidden, and clearing ChartLoaded_ makes clicks
    // on it do nothing.
    if (rows == 1) {
      ChartLoaded_ = false;
      d.outcome = ChartDrawing::Outcome::Hidden;
      Pointer(vbDefault);
      return d;
    }
    chartRs_->MoveFirst();
    d.progress = prefix + std::to_string(rows) + " records from " +
                 vb::Format(chartRs_->Get("Date"), "General Date") + " to " + lastText;
    std::vector<int> fields;
    for (const std::string& f : seriesFields) {
      const int index = chartRs_->FieldIndex(f);
      // An unknown series name ends in the handler below as a failed chart.
      if (index < 0) vb::Raise(3265, "field '" + f + "'");
      fields.push_back(index);
    }
    d.values.assign(fields.size(), {});
    for (auto& v : d.values) v.reserve(static_cast<size_t>(rows));
    for (; !chartRs_->Eof(); chartRs_->MoveNext())
      for (size_t c = 0; c < fields.size(); ++c) {
        const vb::Value v = chartRs_->Get(fields[c]);
        // A Null is plotted as 0 rather than skipped, so that the series stay equally long and
        // point k still belongs to row k.
        d.values[c].push_back(v.IsNull() ? 0.0 : vb::CDbl(v));
      }
    chartRs_->MoveFirst();
    // Ten divisions over the rows; never none, so that a short log draws too.
    d.divisionsPerTick = std::max<int32_t>(1, vb::CInt(vb::Value(static_cast<double>(rows) / 10.0)));
    d.footnote = "Each division is " +
                 vb::Format(vb::Value(static_cast<double>(timerInterval_) * d.divisionsPerTick / 1000.0), "0.00") +
                 " Seconds";
    d.outcome = ChartDrawing::Outcome::Drawn;
    Pointer(vbDefault);
  } catch (...) {
    d.outcome = ChartDrawing::Outcome::Failed;
    d.progress = "Chart Error:" + vb::CurrentError().Description();
    d.values.clear();
    Pointer(vbDefault);
  }
  return d;
}

// Picks a range with two clicks: a plain one sets the start, one with Shift the end. Returns true
// once the range is complete, and false while it is not or the click does not count.
bool ReadingsLog::ChartPointClicked(int32_t k, bool shift) {
  if (Recording || !ChartLoaded_ || !chartRs_) return false;
  if (k < 1 || k > chartRs_->RecordCount()) return false;
  // Points count from 1, row positions from 0.
  chartRs_->SetAbsolutePosition(k - 1);
  const vb::Date date = chartRs_->Get("Date").ToDate();
  auto status = [&](const std::string& text) {
    if (env_.setStatus) env_.setStatus(text);
  };
  if (!shift) {
    StartDate = date;
    status("Chart from :" + vb::Format(vb::Value(StartDate), "General Date") + " Hold shift key and select end point.");
    return false;
  }
  EndDate = date;
  // Both ends may be the same point. SelRange is not set by a rejected end, so an earlier setting
  // stays.
  if (StartDate.serial > EndDate.serial) {
    status("Start point (left click) must be < end point (Shift + left click).");
    return false;
  }
  SelRange = true;
  return true;
}

}  // namespace vyr::taldo
