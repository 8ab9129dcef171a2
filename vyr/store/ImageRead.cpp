// MakeMemBlockRead: the read rows of a range, texts in 8-character pieces,
// everything else in 4-byte words, headings at the memory groups.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ImageByteMap.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::modVyrScript {

namespace {

enum class Step { Go, EndTrue, EndFalse };
using Policy = ImageEnginePolicy;

struct ReadWalk {
  ScriptEnv& env;
  platform::db::Recordset& image;
  const std::string& script;
  bool mustRead;
  ByteMap map;
  std::unordered_map<int32_t, vb::Value> groups;  // StDec -> Description
  int32_t cur = 0;
  int32_t lastGood = 0;
  int32_t at = -1;  // the byte map's current row
  size_t made = 0;  // the script rows written, headings included

  const ReadBuilderTexts& texts() const { return env.model.readBuilderTexts; }
  const ByteMapRow& Row() const { return map.Rows()[static_cast<size_t>(at)]; }
  void Progress() {
    const auto n = map.Rows().size();
    ProgressFrom(env, n <= 1 ? 100.0 : 100.0 * at / static_cast<double>(n - 1));
    // The map's rows are bytes; the script gets a row a read.
    TellRowsMade(env, made);
  }
  bool FindLook(int32_t address) {
    const int32_t i = map.IndexOf(address);
    if (i < 0) return false;
    at = i;
    return true;
  }
  std::string AtText(const std::string& text, int32_t address) const {
    return texts().readFailedNamesAddress ? text + NumberText(address) : text;
  }

  Step ReadStep(const std::string& prefix, int32_t step) {
    const Policy& policy = env.model.engine;
    if (!FindLook(cur) && !FindLook(lastGood) && policy.tracesAlignError)
      env.report.ReportMessage(ReportErrorShowTrace, texts().alignError);
    const ByteMapRow& row = Row();
    if (policy.headingRows && row.head && row.CellStart()) {
      auto g = groups.find(row.lookAdd);
      if (g == groups.end()) {
        env.status.ShowStatus(texts().headingNotFound + HexText(static_cast<vb::Integer>(row.lookAdd)));
      } else if (!AddMemMapLabel(env, script, image, static_cast<vb::Integer>(cur), g->second.ToString())) {
        env.report.ReportMessage(ReportErrorShowTrace, texts().addLabelError);
      } else {
        ++made;
      }
    }
    if (AddReadCommand(env, script, image, static_cast<vb::Integer>(cur), prefix, "b", mustRead, false)) {
      ++made;
    } else {
      env.notifier.Beep();
      if (policy.tracesReadFailure) env.report.ReportMessage(ReportErrorShowTrace, AtText(texts().readFailed, cur));
      if (mustRead || env.status.StopRequested()) return Step::EndFalse;
    }
    cur = vb::AddInt(static_cast<vb::Integer>(cur), static_cast<vb::Integer>(step));
    if (FindLook(cur)) {
      lastGood = cur;
      return Step::Go;
    }
    if (!FindLook(lastGood)) {
      env.notifier.Beep();
      if (policy.tracesReadFailure) env.report.ReportMessage(ReportErrorShowTrace, AtText(texts().alignAt, cur));
    }
    for (size_t i = static_cast<size_t>(at) + 1;; ++i) {
      if (i >= map.Rows().size()) return Step::EndTrue;
      if (map.Rows()[i].lookAdd > lastGood + 4) {
        at = static_cast<int32_t>(i);
        cur = lastGood = map.Rows()[i].lookAdd;
        return Step::Go;
      }
    }
  }

  // Past a cell that gives no piece to read: to the first byte above it;
  // or, where the edition says so, the end of the walk.
  Step PassOver(const ByteMapRow& row) {
    if (env.model.engine.unsizedCellFails) {
      env.status.ShowStatus("Unknown type: " + std::to_string(row.dt) + "'");
      return Step::EndFalse;
    }
    env.report.ReportMessage(ReportErrorShowTrace, "Make Memory Block Read  no size for DT " +
                                                       std::to_string(row.dt) + " at " + HexText(static_cast<vb::Integer>(cur)));
    for (size_t i = static_cast<size_t>(at) + 1; i < map.Rows().size(); ++i) {
      if (map.Rows()[i].lookAdd > cur && map.Rows()[i].partOff != row.partOff) {
        at = static_cast<int32_t>(i);
        cur = lastGood = map.Rows()[i].lookAdd;
        return Step::Go;
      }
    }
    return Step::EndTrue;
  }

  Step Pass() {
    const ByteMapRow row = Row();
    const int32_t before = cur;
    Step s = Step::Go;
    if (row.dt >= 58) {
      const int32_t size = map.Size(env, row.dt);
      const auto pieces = static_cast<int32_t>(std::nearbyint(size / 8.0));
      if (pieces == 0) return PassOver(row);
      for (int32_t k = 0; k < pieces && s == Step::Go; ++k) s = ReadStep("1RC", 8);
      if (s != Step::Go) return s;
      // on to the row of the cell that starts at the current address, if any
      const int32_t j = map.IndexOf(cur);
      if (j >= 0 && map.Rows()[static_cast<size_t>(j)].partOff == cur) at = j;
    } else {
      s = ReadStep("1RB", 4);
      if (s != Step::Go) return s;
      if (FindLook(cur) && Row().dt >= 58 && Row().partOff > before) cur = Row().partOff;
    }
    if (cur <= before) cur = before + 4;  // the walk always moves on
    return Step::Go;
  }
};

}  // namespace

bool MakeMemBlockRead(ScriptEnv& env, platform::db::Recordset& image, const std::string& script, vb::Integer start,
                      vb::Integer end, bool mustRead) {
  const ReadBuilderTexts& texts = env.model.readBuilderTexts;
  env.status.ShowStatus("Make Memory Block Read " + HexText(start) + " to " + HexText(end));
  ReadWalk w{env, image, script, mustRead, {}, {}};
  // The group table gives the headings; an edition without them opens none.
  if (env.model.engine.headingRows) {
    try {
      auto groups = env.mainDb.OpenRecordset("MemGroupEdit", platform::db::RecordsetType::Snapshot);
      for (; !groups->Eof(); groups->MoveNext()) {
        const vb::Value st = groups->Get("StDec");
        // A Null heading is an error only for the read that reaches it.
        if (!st.IsNull() && !w.groups.count(vb::CLng(st))) w.groups[vb::CLng(st)] = groups->Get("Description");
      }
    } catch (...) {
      return false;
    }
  }
  if (!w.map.Load(env, env.model.byteMapTable)) return false;
  const int style = texts.boxesCriticalWithTitle ? platform::ui::vbCritical : platform::ui::vbOKOnly;
  const std::string title = texts.boxesCriticalWithTitle ? "Make Memory Block Read " : "";
  const ByteMapRow* endRow = w.map.Find(end);
  if (!endRow) {
    env.prompter.MsgBox(texts.notEndAddress, style, title);
    return false;
  }
  const int32_t effectiveEnd = w.map.CellEnd(env, *endRow);
  if (!w.FindLook(start)) {
    env.prompter.MsgBox(texts.notStartAddress, style, title);
    return false;
  }
  w.Progress();
  w.cur = start;
  const auto deleteEnd = static_cast<vb::Integer>(effectiveEnd);
  // The range's rows in one transaction (a commit each would cost a journal
  // sync a reply); what was read stays, however the walk ends.
  platform::db::WriteBatch batch(env.mainDb.ParentWorkspace());
  if (!DeleteScriptAdd(env, script, start, deleteEnd, "a")) return false;
  if (!DeleteScriptAdd(env, script, start, deleteEnd, "b")) return false;
  do {
    const Step s = w.Pass();
    if (s == Step::EndFalse) return false;
    if (s == Step::EndTrue) {
      env.status.SetProgress(0);
      return true;
    }
    w.Progress();
    if (env.doEvents) env.doEvents();
  } while (w.cur < effectiveEnd);
  image.Requery();
  image.FindFirst("Add = " + std::to_string(start));
  env.status.SetProgress(0);
  return true;
}

}  // namespace vyr::modVyrScript
