// MakeMemBlock: the data rows of a range, cut out of the read rows' replies.
// The replies are first laid out by byte address (binary words and text
// pieces apart), then every cell of the byte map takes its bytes from there:
// a reply that is missing from a run therefore never shifts the bytes of
// the cells after it.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "codec/Codec.h"
#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ImageByteMap.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::modVyrScript {

namespace {

// What the read rows say about one byte, as a binary byte and as a text
// character.
struct ByteRead {
  std::string nibbles;
  char text = ' ';
  bool binAsked = false, binRead = false, textAsked = false, textRead = false;
};

bool IsReply(const vb::Value& cmdRec) { return !cmdRec.IsNull() && cmdRec.ToString().size() > 10; }

}  // namespace

bool ParseReadRecord(platform::db::Recordset& rows, vb::Integer& address, bool& binary, std::string& data) {
  if (rows.Eof()) return false;
  const vb::Value datSend = rows.Get("DatSend"), cmdRec = rows.Get("CmdRec");
  if (datSend.IsNull() || cmdRec.IsNull()) return false;
  const std::string request = datSend.ToString();
  if (request.size() < 6) return false;
  if (request[2] == 'B') binary = true;
  else if (request[2] == 'C') binary = false;
  const std::string reply = cmdRec.ToString();
  data = reply.size() >= 11 ? vb::Right(reply, 8) : std::string(8, ' ');
  address = codec::GetInt(request, 3);
  return true;
}

bool GetCurrentRow(platform::db::Recordset& rows, vb::Integer& address, std::string& request) {
  if (rows.Eof()) return false;
  const vb::Value datSend = rows.Get("DatSend");
  if (datSend.IsNull()) return false;
  request = datSend.ToString();
  address = vb::CInt(rows.Get("Add"));
  return true;
}

bool MakeMemBlock(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer start,
                  vb::Integer end) {
  if (env.doEvents) env.doEvents();
  env.status.ShowStatus("Build from " + HexText(start) + " to " + HexText(end));
  return vb::OneHandler(
      [&] {
        env.status.SetStopRequested(false);
        ByteMap map;
        if (!map.Load(env, env.model.byteMapTable)) return false;
        const ByteMapRow* endRow = map.Find(end);
        if (!endRow) {
          env.prompter.MsgBox("Cannot find end address", platform::ui::vbOKOnly);
          return false;
        }
        const auto selectionEnd = static_cast<vb::Integer>(map.CellEnd(env, *endRow));
        auto rows = env.mainDb.OpenRecordset(ScriptSelectSql(script, start, selectionEnd, "b", false),
                                             platform::db::RecordsetType::Snapshot);
        if (rows->Eof()) {
          env.status.ShowStatus("No records selected");
          return false;
        }
        rows->MoveFirst();
        vb::Integer address = 0;
        bool binary = false;
        std::string data;
        if (!ParseReadRecord(*rows, address, binary, data)) {
          env.status.ShowStatus("First read fialed");
          return false;
        }
        if (address != start) {
          env.status.ShowStatus("Start address is not in selection");
          return false;
        }
        // The old data rows and the new in one transaction, committed however
        // the build ends (what it wrote stays, as a build always left it): a
        // kill leaves the rows before or after.
        platform::db::WriteBatch batch(env.mainDb.ParentWorkspace());
        if (!DeleteScriptAdd(env, script, start, end, "d")) return false;

        std::unordered_map<int32_t, ByteRead> bytes;
        int32_t lastAsked = end;
        for (; !rows->Eof(); rows->MoveNext()) {
          const vb::Value datSend = rows->Get("DatSend");
          if (datSend.IsNull() || datSend.ToString().size() < 6) continue;
          const std::string request = datSend.ToString();
          if (request[2] != 'B' && request[2] != 'C') continue;
          const bool isBinary = request[2] == 'B';
          const int32_t at = codec::GetInt(request, 3);
          const vb::Value cmdRec = rows->Get("CmdRec");
          const bool read = IsReply(cmdRec);
          const std::string got = read ? vb::Right(cmdRec.ToString(), 8) : std::string();
          lastAsked = std::max(lastAsked, at + (isBinary ? 3 : 7));
          for (int32_t k = 0; k < (isBinary ? 4 : 8); ++k) {
            ByteRead& b = bytes[at + k];
            if (isBinary) {
              b.binAsked = true;
              if (read) b.nibbles = got.substr(static_cast<size_t>(2 * k), 2), b.binRead = true;
            } else {
              b.textAsked = true;
              if (read) b.text = got[static_cast<size_t>(k)], b.textRead = true;
            }
          }
        }

        std::vector<std::string> unread;
        const auto& all = map.Rows();
        const int32_t first = map.IndexOf(start) >= 0 ? map.IndexOf(start) : 0;
        size_t made = 0;  // the data rows written; the map's rows are bytes
        // Past end the walk goes on over what the selected reads hold: the
        // range's deletion took the data rows up to 40 past end with it.
        for (size_t i = static_cast<size_t>(first); i < all.size() && all[i].lookAdd <= lastAsked; ++i) {
          const ByteMapRow& cell = all[i];
          if (cell.lookAdd < start || !cell.CellStart()) continue;
          const bool text = cell.dt >= 58;
          // A text of a type without a size is the first reply's 8 characters.
          const int32_t cellSize = map.Size(env, cell.dt);
          const int32_t size = text && cellSize == 0 ? 8 : cellSize;
          // A byte asked for without a reply, or a byte not asked for with
          // bytes read after it, is a reply missing from the reads; bytes
          // past the last read are only the edge of what was read.
          int32_t asked = 0, got = 0;
          bool missing = false, gap = false;
          std::string value;
          auto askedAt = [&](int32_t a) {
            auto it = bytes.find(a);
            return it != bytes.end() && (text ? it->second.textAsked : it->second.binAsked);
          };
          for (int32_t k = 0; k < size; ++k) {
            const bool isAsked = askedAt(cell.lookAdd + k);
            if (!isAsked) {
              gap = true;
              continue;
            }
            if (gap) missing = true;
            ++asked;
            const ByteRead& b = bytes[cell.lookAdd + k];
            if (text ? b.textRead : b.binRead) {
              ++got;
              value += text ? std::string(1, b.text) : b.nibbles;
            } else {
              missing = true;
            }
          }
          if (gap && asked > 0 && askedAt(cell.lookAdd + size)) missing = true;
          const bool touched = bytes.count(cell.lookAdd) > 0;
          if (size == 0) {
            if (touched)
              env.report.ReportMessage(ReportErrorShowTrace, "Make Memory Block no size for DT " + std::to_string(cell.dt) +
                                                                 " at " + HexText(static_cast<vb::Integer>(cell.lookAdd)));
            continue;
          }
          if (asked == 0) continue;
          ProgressFrom(env, 100.0 * static_cast<double>(i) / static_cast<double>(all.size()));
          TellRowsMade(env, made);
          if (missing) {
            unread.push_back(HexText(static_cast<vb::Integer>(cell.lookAdd)));
            continue;
          }
          if (got < size) continue;
          if (!AddAddress(env, script, image, static_cast<vb::Integer>(cell.lookAdd), value, true)) return false;
          TellRowsMade(env, ++made);
        }
        if (!unread.empty()) {
          std::string list;
          for (const auto& a : unread) list += (list.empty() ? "" : ", ") + a;
          env.report.ReportMessage(ReportErrorShowTrace, "Make Memory Block Error not all bytes read at " + list);
          return false;
        }
        env.status.SetProgress(0);
        return true;
      },
      [&](const vb::RuntimeError& e) {
        env.report.ReportMessage(ReportErrorShowTrace, "Make Memory Block Error " + e.Description());
        return false;
      });
}

}  // namespace vyr::modVyrScript
