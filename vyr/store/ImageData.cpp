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

namespace {

// The read rows' replies laid out by byte address, and the last byte any
// of them asked for (at least the range's end).
struct Replies {
  std::unordered_map<int32_t, ByteRead> bytes;
  int32_t lastAsked = 0;
};

Replies LayOutReplies(platform::db::Recordset& rows, int32_t end) {
  Replies r;
  r.lastAsked = end;
  for (; !rows.Eof(); rows.MoveNext()) {
    const vb::Value datSend = rows.Get("DatSend");
    if (datSend.IsNull() || datSend.ToString().size() < 6) continue;
    const std::string request = datSend.ToString();
    if (request[2] != 'B' && request[2] != 'C') continue;
    const bool isBinary = request[2] == 'B';
    const int32_t at = codec::GetInt(request, 3);
    const vb::Value cmdRec = rows.Get("CmdRec");
    const bool read = IsReply(cmdRec);
    const std::string got = read ? vb::Right(cmdRec.ToString(), 8) : std::string();
    r.lastAsked = std::max(r.lastAsked, at + (isBinary ? 3 : 7));
    for (int32_t k = 0; k < (isBinary ? 4 : 8); ++k) {
      ByteRead& b = r.bytes[at + k];
      if (isBinary) {
        b.binAsked = true;
        if (read) b.nibbles = got.substr(static_cast<size_t>(2 * k), 2), b.binRead = true;
      } else {
        b.textAsked = true;
        if (read) b.text = got[static_cast<size_t>(k)], b.textRead = true;
      }
    }
  }
  return r;
}

// One cell's bytes as the replies hold them.
struct CellRead {
  std::string value;
  int32_t asked = 0, got = 0;
  bool missing = false;
};

// A byte asked for without a reply, or a byte not asked for with bytes
// read after it, is a reply missing from the reads; bytes past the last
// read are only the edge of what was read.
CellRead ReadCell(const Replies& r, int32_t at, int32_t size, bool text) {
  auto byteAt = [&](int32_t a) -> const ByteRead* {
    auto it = r.bytes.find(a);
    if (it == r.bytes.end() || !(text ? it->second.textAsked : it->second.binAsked)) return nullptr;
    return &it->second;
  };
  CellRead c;
  bool gap = false;
  for (int32_t k = 0; k < size; ++k) {
    const ByteRead* b = byteAt(at + k);
    if (!b) {
      gap = true;
      continue;
    }
    if (gap) c.missing = true;
    ++c.asked;
    if (text ? b->textRead : b->binRead) {
      ++c.got;
      c.value += text ? std::string(1, b->text) : b->nibbles;
    } else {
      c.missing = true;
    }
  }
  if (gap && c.asked > 0 && byteAt(at + size)) c.missing = true;
  return c;
}

// The first selected read row must be a read at the range's start.
bool FirstReadIsStart(ScriptEnv& env, platform::db::Recordset& rows, vb::Integer start) {
  vb::Integer address = 0;
  bool binary = false;
  std::string data;
  if (!ParseReadRecord(rows, address, binary, data)) {
    env.status.ShowStatus("First read fialed");
    return false;
  }
  if (address != start) {
    env.status.ShowStatus("Start address is not in selection");
    return false;
  }
  return true;
}

// Writes a data row for every cell of the byte map from start that the
// replies hold whole; the cells with a reply missing go to unread.
bool WriteCells(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, ByteMap& map,
                const Replies& r, vb::Integer start, std::vector<std::string>& unread) {
  const auto& all = map.Rows();
  const int32_t first = map.IndexOf(start) >= 0 ? map.IndexOf(start) : 0;
  size_t made = 0;  // the data rows written; the map's rows are bytes
  // Past end the walk goes on over what the selected reads hold: the
  // range's deletion took the data rows up to 40 past end with it.
  for (size_t i = static_cast<size_t>(first); i < all.size() && all[i].lookAdd <= r.lastAsked; ++i) {
    const ByteMapRow& cell = all[i];
    if (cell.lookAdd < start || !cell.CellStart()) continue;
    const bool text = cell.dt >= 58;
    // A text of a type without a size is the first reply's 8 characters.
    const int32_t cellSize = map.Size(env, cell.dt);
    const int32_t size = text && cellSize == 0 ? 8 : cellSize;
    if (size == 0) {
      if (r.bytes.count(cell.lookAdd) > 0)
        env.report.ReportMessage(ReportErrorShowTrace, "Make Memory Block no size for DT " + std::to_string(cell.dt) +
                                                           " at " + HexText(static_cast<vb::Integer>(cell.lookAdd)));
      continue;
    }
    const CellRead c = ReadCell(r, cell.lookAdd, size, text);
    if (c.asked == 0) continue;
    ProgressFrom(env, 100.0 * static_cast<double>(i) / static_cast<double>(all.size()));
    TellRowsMade(env, made);
    if (c.missing) {
      unread.push_back(HexText(static_cast<vb::Integer>(cell.lookAdd)));
      continue;
    }
    if (c.got < size) continue;
    if (!AddAddress(env, script, image, static_cast<vb::Integer>(cell.lookAdd), c.value, true)) return false;
    TellRowsMade(env, ++made);
  }
  return true;
}

bool BuildBlock(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer start,
                vb::Integer end) {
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
  if (!FirstReadIsStart(env, *rows, start)) return false;
  // The old data rows and the new in one transaction, committed however
  // the build ends (what it wrote stays, as a build always left it): a
  // kill leaves the rows before or after.
  platform::db::WriteBatch batch(env.mainDb.ParentWorkspace());
  if (!DeleteScriptAdd(env, script, start, end, "d")) return false;
  const Replies replies = LayOutReplies(*rows, end);
  std::vector<std::string> unread;
  if (!WriteCells(env, script, image, map, replies, start, unread)) return false;
  if (!unread.empty()) {
    std::string list;
    for (const auto& a : unread) list += (list.empty() ? "" : ", ") + a;
    env.report.ReportMessage(ReportErrorShowTrace, "Make Memory Block Error not all bytes read at " + list);
    return false;
  }
  env.status.SetProgress(0);
  return true;
}

}  // namespace

bool MakeMemBlock(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer start,
                  vb::Integer end) {
  if (env.doEvents) env.doEvents();
  env.status.ShowStatus("Build from " + HexText(start) + " to " + HexText(end));
  return vb::OneHandler([&] { return BuildBlock(env, script, image, start, end); },
                        [&](const vb::RuntimeError& e) {
                          env.report.ReportMessage(ReportErrorShowTrace, "Make Memory Block Error " + e.Description());
                          return false;
                        });
}

}  // namespace vyr::modVyrScript
