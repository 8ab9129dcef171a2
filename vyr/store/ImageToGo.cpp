// UpdateToGo: the data rows of a range as the pointer reads ("z1") and
// writes ("z2") of a download. Cells of 1 and 2 bytes (and words that follow
// them) are packed into 4-byte words, texts go in 8-character pieces, and a
// pointer read comes before every write that does not start where the
// module's pointer will stand.
#include <vector>

#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ImageByteMap.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::modVyrScript {

namespace {

struct DataRow {
  bool ok = false;
  vb::Integer address = 0;
  std::string data;
};

enum class CellClass { Text, Word, Packed };

struct ToGoWalk {
  ScriptEnv& env;
  const std::string& script;
  platform::db::Recordset& image;
  bool mustReadPacked;
  ByteMap map;
  std::vector<DataRow> rows;
  vb::Integer expected = 0;
  // Where the last whole "1W@" word of this build ended (-1: the last write
  // was no such word); the Merin completion of a short run needs it.
  int32_t lastWordEnd = -1;

  CellClass ClassOf(uint8_t dt) const {
    if (dt >= 58 && env.model.dataTypes.IsSizedText(dt)) return CellClass::Text;
    if (dt == 3 || dt == 4 || dt == 14) return CellClass::Word;
    return CellClass::Packed;
  }
  bool Write(vb::Integer address, const std::string& data, const std::string& prefix) {
    if (!AddAddressToGo(env, script, image, address, data, prefix)) return false;
    lastWordEnd = (prefix == "1W@" && data.size() == 8) ? address + 4 : -1;
    return true;
  }
  bool PointerRead(vb::Integer address, bool mustRead, bool replace) {
    return AddReadCommand(env, script, image, address, "1RB", "z1", mustRead, replace);
  }
  // The cell's data must be 2 characters a byte, or its bytes would land
  // at other addresses; such a cell and one without size are passed over.
  bool Writable(const DataRow& r, const ByteMapRow& m) {
    const int32_t size = map.Size(env, m.dt);
    std::string why;
    if (size == 0) why = "no size for DT " + std::to_string(m.dt);
    else if (ClassOf(m.dt) != CellClass::Text && r.data.size() != static_cast<size_t>(2 * size))
      why = "data of DT " + std::to_string(m.dt) + " is not " + std::to_string(2 * size) + " characters";
    if (why.empty()) return true;
    env.report.ReportMessage(ReportErrorShowTrace, "Update to go " + why + " at " + HexText(r.address));
    return false;
  }

  bool WriteRun(vb::Integer s, const std::string& text) {
    const vb::Integer e = expected;
    const auto length = static_cast<int32_t>(text.size());
    if (length < 8) {
      if (env.model.dataTypes.shortRunAsWholeWord && lastWordEnd == s && env.LastToGoData.size() == 8) {
        const auto at = vb::SubInt(e, 4);
        return PointerRead(at, mustReadPacked, false) && Write(at, vb::Right(env.LastToGoData + text, 8), "1W@");
      }
      // The bytes in front of the run are not known here: only the run's own.
      return Write(s, text, "1W@");
    }
    for (int32_t p = 0;; p += 8) {
      const auto a = static_cast<vb::Integer>(s + p / 2);
      if (p <= length - 8) {
        if (!Write(a, text.substr(static_cast<size_t>(p), 8), "1W@")) return false;
        if (a + 4 >= e) return true;
      } else {
        const auto at = vb::SubInt(e, 4);
        return PointerRead(at, mustReadPacked, true) && Write(at, vb::Right(text, 8), "1W@");
      }
    }
  }

  // A run of packed cells from row i; i ends on the row the walk takes next.
  bool Run(size_t& i, const ByteMapRow& m) {
    const vb::Integer s = expected = rows[i].address;
    expected = vb::AddInt(expected, static_cast<vb::Integer>(map.Size(env, m.dt)));
    std::string text = rows[i].data;
    ++i;
    for (;;) {
      if (i >= rows.size()) return WriteRun(s, text);
      const DataRow& r = rows[i];
      const ByteMapRow* next = r.ok ? map.Find(r.address) : nullptr;
      if (!next) {
        ++i;  // passed over
        return WriteRun(s, text);
      }
      if (ClassOf(next->dt) == CellClass::Text || r.address != expected || map.Size(env, next->dt) == 0 ||
          r.data.size() != static_cast<size_t>(2 * map.Size(env, next->dt)))
        return WriteRun(s, text);  // this row starts what comes next
      expected = vb::AddInt(expected, static_cast<vb::Integer>(map.Size(env, next->dt)));
      text += r.data;
      ++i;
      const int32_t bytes = expected - s;
      if (bytes % 8 == 0 && bytes >= 8 && bytes <= 96) return WriteRun(s, text);
    }
  }

  bool Walk() {
    size_t i = 0;
    while (i < rows.size()) {
      const DataRow& r = rows[i];
      const ByteMapRow* m = r.ok ? map.Find(r.address) : nullptr;
      if (!m || !m->CellStart() || !Writable(r, *m)) {
        ++i;
        continue;
      }
      if (r.address != expected && !PointerRead(r.address, true, true)) return false;
      ProgressFrom(env, rows.size() <= 1 ? 100.0 : 100.0 * static_cast<double>(i) / static_cast<double>(rows.size() - 1));
      TellRows(env, i, rows.size());
      const int32_t size = map.Size(env, m->dt);
      switch (ClassOf(m->dt)) {
        case CellClass::Text: {
          const std::string text = (r.data + std::string(static_cast<size_t>(size), ' ')).substr(0, static_cast<size_t>(size));
          vb::Integer a = r.address;
          for (size_t p = 0; p + 8 <= text.size(); p += 8) {
            if (!Write(a, text.substr(p, 8), "1WA")) return false;
            a = vb::AddInt(a, 8);
            expected = a;
          }
          ++i;
          break;
        }
        case CellClass::Word:
          if (!Write(r.address, r.data, "1W@")) return false;
          expected = vb::AddInt(r.address, 4);
          ++i;
          break;
        case CellClass::Packed:
          if (!Run(i, *m)) return false;
          break;
      }
      if (env.doEvents) env.doEvents();
    }
    return true;
  }
};

}  // namespace

bool UpdateToGo(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer start,
                vb::Integer end, const bool& mustReadPacked) {
  env.status.ShowStatus("Update to go " + HexText(start) + " to " + HexText(end));
  if ((start & 0xF) > 12) {
    env.status.ShowStatus("Build to Go; first digit must be 0 to C Hex");
    return false;
  }
  auto snapshot = env.mainDb.OpenRecordset(ScriptSelectSql(script, start, end, "d", false),
                                           platform::db::RecordsetType::Snapshot);
  if (snapshot->Eof()) {
    env.status.ShowStatus("No records selected");
    return false;
  }
  snapshot->MoveFirst();
  vb::Integer address = 0;
  std::string request;
  if (!GetCurrentRow(*snapshot, address, request)) {
    env.status.ShowStatus("First read fialed");
    return false;
  }
  if (address != start) {
    env.status.ShowStatus("Start address is not in selection");
    return false;
  }
  ToGoWalk w{env, script, image, mustReadPacked, {}, {}};
  if (!w.map.Load(env, env.model.byteMapTable)) return false;
  const ByteMapRow* endRow = w.map.Find(end);
  if (!endRow) {
    env.prompter.MsgBox("Cannot find end address", platform::ui::vbOKOnly);
    return false;
  }
  // One transaction for the whole build: otherwise every row written is a
  // journal commit of its own. What was written stays, as without it.
  platform::db::WriteBatch batch(env.mainDb.ParentWorkspace());
  if (!DeleteScriptAdd(env, script, start, static_cast<vb::Integer>(w.map.CellEnd(env, *endRow)), "z")) return false;
  for (; !snapshot->Eof(); snapshot->MoveNext()) {
    DataRow r;
    r.ok = GetCurrentRow(*snapshot, r.address, r.data);
    w.rows.push_back(std::move(r));
  }
  return w.Walk();
}

}  // namespace vyr::modVyrScript
