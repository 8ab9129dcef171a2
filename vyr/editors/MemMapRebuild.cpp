/*
 * Rebuilds the byte map of the memory items and reports the unmapped stretches of each group.
 * RebuildMemoryMap first turns the hex bounds of the groups and the addresses of the items into
 * numbers, then enters each item's bytes in a ByteMap. FillGroup walks that map to find the holes
 * of a group, and FillTheHoles closes them with filler chunks. Only then is the map written to
 * MemMapLookEdit and copied to the run tables. One transaction, held by Rebuilding, spans all of
 * it, so any early return undoes the tables.
 */
#include "vyr/editors/MemMapRebuild.h"

#include <algorithm>
#include <map>

#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::editors {

using platform::db::dbFailOnError;
using platform::db::Recordset;
namespace ui = platform::ui;

namespace {

const char* const kCrLf = "\r\n";

// Gives -1 for a character that is no hex digit, which ReadHexAddress takes as its sign to stop.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// What one byte of the map holds; a filler has no Head.
struct Byte {
  // The address of the first byte of the item or filler chunk, the same for each of its bytes.
  vb::Integer partOff = 0;
  vb::Value head;
  bool mapped = false;
  vb::Byte dt = 0;
};

}  // namespace

// The byte map as the rebuild makes it, in memory: written to
// MemMapLookEdit in a few statements, not a row at a time.
struct ByteMap {
  // Keyed by signed 16-bit address and kept in ascending order, which the walk in FillGroup
  // depends on. Addresses from 8000 hex up are negative and come before 0.
  std::map<int32_t, Byte> bytes;
  // The size of each data type the items have: their bytes are written
  // from MemMapEdit itself.
  std::map<vb::Byte, vb::Integer> sizes;
  // The filler chunks, as they were made.
  struct Run {
    vb::Integer first, count;
    vb::Byte dt;
  };
  // Kept beside bytes because Write builds the filler rows from these chunks, not from the single
  // bytes.
  std::vector<Run> fillers;
  // count bytes from first (no two of them at one address).
  void Add(vb::Integer first, vb::Integer count, const Byte& b) {
    // emplace leaves a byte that is already there as it was; MapTheItems refuses overlapping items
    // before it calls this. Add16 raises an error when the run would pass 7FFF.
    for (vb::Integer i = 0; i < count; ++i) bytes.emplace(Add16(first, i), b);
  }
  void Write(platform::db::Database& db);
};

namespace {

// Progress as the position moves on, told only when its percent changes.
class Progress {
 public:
  explicit Progress(MemMapEnv& env) : env_(env) {}
  void Of(const Recordset& rs) {
    const int16_t percent = vb::CInt(vb::Value(rs.PercentPosition()));
    if (percent == last_) return;
    last_ = percent;
    env_.ui.SetProgress(percent);
  }

 private:
  MemMapEnv& env_;
  // No percentage is -1, so the first position is reported even when it is 0.
  int last_ = -1;
};

// The text of the hex check that failed, or "" when both read.
std::string GroupHexProblem(const std::string& stHex, const std::string& enHex, vb::Integer& st, vb::Integer& en) {
  // Both texts are read before either is judged, and a text that is not hex is reported ahead of
  // one that is too long.
  const HexReading a = ReadHexAddress(enHex, en), b = ReadHexAddress(stHex, st);
  if (a == HexReading::NotHex || b == HexReading::NotHex) return stHex + "," + enHex + " are not a numeric HEX value.";
  if (a == HexReading::TooLong || b == HexReading::TooLong)
    return stHex + "," + enHex + " are not a HEX address of at most 4 digits.";
  return "";
}

std::string ItemHexProblem(const std::string& addHex, vb::Integer& address) {
  switch (ReadHexAddress(addHex, address)) {
    case HexReading::NotHex: return addHex + " is not a numeric HEX value. MemMapEdit";
    case HexReading::TooLong: return addHex + " is not a HEX address of at most 4 digits. MemMapEdit";
    case HexReading::Address: break;
  }
  return "";
}

// Add16 with 0 serves as a range check here: it raises an error when the number does not fit 16
// bits.
void AddHole(std::vector<Hole>& holes, int32_t first, int32_t length, const std::string& group) {
  if (holes.size() >= static_cast<size_t>(kMaxHoles))
    vb::Raise(vb::err::SubscriptOutOfRange, "Subscript out of range: more than " + std::to_string(kMaxHoles) +
                                                " holes in " + group);
  holes.push_back({Add16(first, 0), Add16(length, 0)});
}

// Steps 2 to 5: the emptied byte map, the groups with their decimal bounds.
// False when a step ended the rebuild with its own report.
bool PrepareGroups(MemMapEnv& env, std::unique_ptr<Recordset>& groups) {
  // The table is emptied first because ByteMap::Write only inserts. The statement is set as the
  // window's text and read back from there to be run.
  env.ui.SetTest("DELETE MemMapLookEdit.* FROM MemMapLookEdit;");
  env.db.Execute(env.ui.Test(), dbFailOnError);
  env.ui.SetTest("Open Headings Map");
  std::string source = "SELECT MemGroupEdit.* From MemGroupEdit ORDER BY MemGroupEdit.StDec;";
  if (!modVyr::OpenQuery(env.db, groups, source, false, false)) return false;

  groups->MoveFirst();
  env.ui.SetTest("Updating; MemGroupEdit");
  Progress progress(env);
  while (!groups->Eof()) {
    const std::string stHex = modVyr::VarToStr(groups->Get("StHex")), enHex = modVyr::VarToStr(groups->Get("EnHex"));
    vb::Integer st = 0, en = 0;
    if (const std::string problem = GroupHexProblem(stHex, enHex, st, en); !problem.empty()) {
      env.ui.SetTest(problem);
      env.prompter.MsgBox(env.ui.Test(), ui::vbOKOnly);
      return false;
    }
    groups->Edit();
    groups->Set("StDec", vb::Value(static_cast<vb::Long>(st)));
    groups->Set("EnDec", vb::Value(static_cast<vb::Long>(en)));
    groups->Update();
    progress.Of(*groups);
    groups->MoveNext();
  }
  // The query sorts by StDec, which the loop has just rewritten, so it is run again to bring the
  // groups into their new order.
  groups->Requery();
  return true;
}

// The items' decimal addresses, a few hundred items a statement.
void WriteAddresses(platform::db::Database& db, const std::vector<std::pair<std::string, vb::Integer>>& addresses) {
  // 450 items make three statements, of 200, 200 and 50.
  constexpr size_t kItems = 200;
  for (size_t from = 0; from < addresses.size(); from += kItems) {
    const size_t n = std::min(kItems, addresses.size() - from);
    std::string cases, keys;
    for (size_t i = from; i < from + n; ++i) {
      const std::string key = SqlText(addresses[i].first);
      cases += " WHEN " + key + " THEN " + std::to_string(addresses[i].second);
      keys += (i == from ? "" : ", ") + key;
    }
    // The CASE has no ELSE and would give Null for a key it does not list; the WHERE keeps the
    // statement to the listed keys.
    db.Execute("UPDATE MemMapEdit SET AddDec = CASE MemKey" + cases + " END WHERE MemKey IN (" + keys + ")",
               dbFailOnError);
  }
}

// Steps 7 and 8: the items' decimal addresses and their bytes. Two items
// that claim one byte are refused here, with both named.
bool MapTheItems(MemMapEnv& env, ByteMap& byteMap) {
  Recordset& items = env.memMapRs;
  // Both passes move the recordset, so the key is noted here and the item found again at the end.
  const std::string current = modVyr::VarToStr(items.Get("MemKey"));
  // Read whole once: rows that went stale would each be read again alone.
  items.Requery();
  items.MoveFirst();
  env.ui.SetTest("Updating; MemMapEdit");
  Progress progress(env);
  std::vector<std::pair<std::string, vb::Integer>> addresses;
  while (!items.Eof()) {
    const std::string addHex = modVyr::VarToStr(items.Get("AddHex"));
    vb::Integer address = 0;
    if (const std::string problem = ItemHexProblem(addHex, address); !problem.empty()) {
      env.ui.SetTest(problem);
      env.prompter.MsgBox(env.ui.Test(), ui::vbOKOnly);
      return false;
    }
    addresses.emplace_back(modVyr::VarToStr(items.Get("MemKey")), address);
    progress.Of(items);
    items.MoveNext();
  }
  WriteAddresses(env.db, addresses);
  // The second pass reads AddDec, which WriteAddresses changed by SQL behind the open recordset.
  items.Requery();
  items.MoveFirst();

  env.ui.SetTest("Updating; MemMapLookEdit");
  std::map<int32_t, std::string> owner;  // byte address: the key of the item that holds it
  while (!items.Eof()) {
    const vb::Byte dt = vb::CByte(items.Get("DT"));
    const vb::Integer size = modVyrScript::DataTypeSize(env.model, env.notifier, dt);
    const vb::Integer start = vb::CInt(items.Get("AddDec"));
    const std::string key = modVyr::VarToStr(items.Get("MemKey"));
    const vb::Value head = items.Get("Head");
    for (vb::Integer i = 0; i < size; ++i) {
      const vb::Integer at = Add16(start, i);
      // A byte that already has an owner ends the rebuild; RebuildMemoryMap catches the error, and
      // the recordset still stands on the second of the two items.
      if (auto [it, fresh] = owner.emplace(at, key); !fresh)
        vb::Raise(vb::err::InvalidProcedureCall, key + " at " + AddressHex(start) + " overlaps " + it->second +
                                                     ": the byte at " + AddressHex(at) + " belongs to both.");
    }
    byteMap.Add(start, size, Byte{start, head, true, dt});
    // One entry per data type, however many items use it; Write joins the items to it by DT.
    byteMap.sizes[dt] = size;
    progress.Of(items);
    items.MoveNext();
  }
  items.FindFirst(MemKeyCriterion(current));
  return true;
}

// Step 9 for one group: its holes, its MemAbout and its fillers. False when
// its first address holds no byte (reported).
bool FillGroup(MemMapEnv& env, ByteMap& byteMap, Recordset& groups) {
  const std::string stDec = modVyr::VarToStr(groups.Get("StDec"));
  // The walk needs a held byte to start from. Fillers of groups handled earlier are in the map too
  // and count as held.
  auto at = byteMap.bytes.find(vb::CLng(groups.Get("StDec")));
  if (at == byteMap.bytes.end()) {
    env.ui.SetTest(stDec + " in sdMap is not a look address.");
    env.prompter.MsgBox(env.ui.Test(), ui::vbOKOnly);
    return false;
  }
  const std::string description = modVyr::VarToStr(groups.Get("Description"));
  std::string text = description + kCrLf;
  env.ui.SetTest("Holes in: " + description);
  std::vector<Hole> holes;
  int32_t last = at->first;
  const int32_t end = vb::CLng(groups.Get("EnDec"));
  // EnDec itself lies outside the group. In a group from 10 to 20 hex with bytes at 10 to 13 and
  // 18 to 19, the holes are 14 with length 4 and 1A with length 6. The stretch after the last byte
  // is entered even when its length is 0.
  for (++at;; ++at) {
    if (at == byteMap.bytes.end() || at->first >= end) {
      AddHole(holes, Add16(last, 1), end - last - 1, description);
      break;
    }
    if (at->first != last + 1) AddHole(holes, Add16(last, 1), at->first - last - 1, description);
    last = at->first;
  }
  env.ui.SetTest("Done");
  // The second address is the one just after the hole, so the holes in that example read "14 to
  // 18, 1A to 20, ".
  for (const Hole& h : holes) text += AddressHex(h.first) + " to " + AddressHex(Add16(h.first, h.length)) + ", ";
  groups.Edit();
  groups.Set("MemAbout", vb::Value(text));
  groups.Update();
  // Called after the walk is over, so the new bytes do not mix with the search for holes.
  FillTheHoles(env, byteMap, holes);
  return true;
}

// Step 11: the run tables.
void WriteRunTables(MemMapEnv& env) {
  // Each run table is emptied before it is filled. The last statement copies MemMapLookEdit, so
  // ByteMap::Write has to come before this.
  static const char* const kStatements[] = {
      "DELETE MemMapRun.* FROM MemMapRun;",
      "INSERT INTO MemMapRun ( MemKey, AddDec, DT ) SELECT MemMapEdit.MemKey, MemMapEdit.AddDec, MemMapEdit.DT FROM "
      "MemMapEdit;",
      "DELETE MemMapLookRun.* FROM MemMapLookRun;",
      "INSERT INTO MemMapLookRun ( LookAdd, PartOff,  DT ) SELECT MemMapLookEdit.LookAdd, MemMapLookEdit.PartOff, "
      "MemMapLookEdit.DT FROM MemMapLookEdit;",
  };
  for (const char* statement : kStatements) {
    env.ui.SetTest(statement);
    env.db.Execute(env.ui.Test(), dbFailOnError);
  }
}

// The rebuild's one transaction: what it wrote stays only when it ran to
// its end; else every table is as before and MemMapRs shows it again.
class Rebuilding {
 public:
  explicit Rebuilding(MemMapEnv& env) : env_(env), ws_(env.db.ParentWorkspace()) {
    if (ws_ == nullptr) vb::Raise(vb::err::ObjectNotSet, "The rebuild needs the database's workspace");
    try {
      // Without a current item the read fails and key_ stays empty; the rebuild goes on, and no
      // item is looked for after a rollback.
      key_ = modVyr::VarToStr(env.memMapRs.Get("MemKey"));
    } catch (const vb::RuntimeError&) {
    }
    // Taken before BeginTrans, so the destructor can tell whether this transaction is still open
    // even inside an outer one. From depth 0 it is 1 during the work and 0 again after the commit.
    depth_ = ws_->TransactionDepth();
    ws_->BeginTrans();
  }
  ~Rebuilding() {
    if (ws_->TransactionDepth() <= depth_) return;
    // Errors stop here because an exception that leaves a destructor ends the program.
    try {
      ws_->Rollback();
      env_.memMapRs.Requery();
      if (!key_.empty()) env_.memMapRs.FindFirst(MemKeyCriterion(key_));
    } catch (const vb::RuntimeError&) {
    }
  }
  void Commit() { ws_->CommitTrans(); }

 private:
  MemMapEnv& env_;
  platform::db::Workspace* ws_;
  std::string key_;
  int depth_ = 0;
};

}  // namespace


// address is set only when the result is Address. "7FFF" gives 32767, "8000" gives -32768 and
// "FFFF" gives -1. Blanks at the ends are ignored, but leading zeros count as digits, so "00010"
// is too long.
HexReading ReadHexAddress(const std::string& text, vb::Integer& address) {
  const std::string digits = vb::Trim(text);
  if (digits.empty()) return HexReading::NotHex;
  int32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return HexReading::NotHex;
    // The mask keeps a long text from overflowing the number. The length is judged after the loop,
    // so "12345G" is reported as not hex rather than as too long.
    value = (value << 4 | d) & 0xFFFFF;
  }
  if (digits.size() > 4) return HexReading::TooLong;
  address = static_cast<vb::Integer>(value >= 0x8000 ? value - 0x10000 : value);
  return HexReading::Address;
}

std::string AddressHex(vb::Integer address) { return vb::Hex(vb::Value(address)); }

std::string MemKeyCriterion(const std::string& key) { return "MemKey = " + SqlText(key); }

vb::Integer Add16(int32_t a, int32_t b) {
  // Summed in 64 bits, so the addition itself cannot overflow before the range test. 7FFF + 1
  // raises an error, while -1 + 1 passes from FFFF to 0.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum < INT16_MIN || sum > INT16_MAX) vb::Raise(vb::err::Overflow);
  return static_cast<vb::Integer>(sum);
}

// Each start row is counted up inside SQL: an item at 16 with 4 bytes gives the addresses 16 to
// 19, each with PartOff 16. In kCount, k stops the counting at n, and n > 0 keeps a type of size 0
// from leaving a row.
void ByteMap::Write(platform::db::Database& db) {
  // SQLite counts out the bytes: an item's from its address as many as its
  // type's size, a filler chunk's from its start. The values are numbers the
  // rebuild made, written as literals.
  constexpr const char* kCount =
      "b(at, k, n, p, h, m, d) AS (SELECT st, 1, n, p, h, m, d FROM r WHERE n > 0 UNION ALL "
      "SELECT at + 1, k + 1, n, p, h, m, d FROM b WHERE k < n) "
      "INSERT INTO MemMapLookEdit (LookAdd, PartOff, Head, Mapped, DT) SELECT at, p, h, m, d FROM b";
  if (!sizes.empty()) {
    std::string z;
    for (const auto& [dt, size] : sizes) z += (z.empty() ? "(" : ", (") + std::to_string(dt) + ", " + std::to_string(size) + ")";
    // Reads AddDec from MemMapEdit, so WriteAddresses must have run. A Head that is Null stays
    // Null, and a true one is stored as -1.
    db.Execute("WITH RECURSIVE z(t, n) AS (VALUES " + z +
                   "), r(st, n, p, h, m, d) AS (SELECT MemMapEdit.AddDec, z.n, MemMapEdit.AddDec, CASE WHEN "
                   "MemMapEdit.Head IS NULL THEN NULL WHEN MemMapEdit.Head THEN -1 ELSE 0 END, -1, MemMapEdit.DT "
                   "FROM MemMapEdit INNER JOIN z ON MemMapEdit.DT = z.t), " + kCount,
               dbFailOnError);
  }
  constexpr size_t kRuns = 200;
  for (size_t from = 0; from < fillers.size(); from += kRuns) {
    const size_t n = std::min(kRuns, fillers.size() - from);
    std::string sql = "WITH RECURSIVE r(st, n, p, h, m, d) AS (VALUES ";
    for (size_t i = from; i < from + n; ++i) {
      const Run& run = fillers[i];
      sql += i == from ? "(" : ", (";
      // The start is written twice, as the first address and as the PartOff of the whole chunk.
      // Fillers get no Head and Mapped 0.
      sql += std::to_string(run.first) + ", " + std::to_string(run.count) + ", " + std::to_string(run.first) +
             ", Null, 0, " + std::to_string(run.dt) + ")";
    }
    db.Execute(sql + "), " + kCount, dbFailOnError);
  }
  // Emptied so that a second call would not insert the same rows again; bytes is left as it is.
  sizes.clear();
  fillers.clear();
}

bool RebuildMemoryMap(MemMapEnv& env) {
  env.ui.Hourglass();
  // Declared before groups and byteMap and so destroyed after them: the groups recordset is gone
  // by the time a rollback runs.
  Rebuilding rebuilding(env);
  std::unique_ptr<Recordset> groups;
  ByteMap byteMap;
  // Stands outside the try blocks, so a database error in it goes on to the caller; the
  // transaction is rolled back all the same.
  if (!PrepareGroups(env, groups)) return false;
  try {
    if (!MapTheItems(env, byteMap)) return false;
  } catch (const vb::RuntimeError& e) {
    std::string key;
    try {
      // The recordset stands where MapTheItems stopped, so this names the item at fault. The read
      // has its own try because there may be no current item.
      key = modVyr::VarToStr(env.memMapRs.Get("MemKey"));
    } catch (const vb::RuntimeError&) {
    }
    env.prompter.MsgBox("MemKey:" + key + kCrLf + e.Description(), ui::vbCritical, kItemStepTitle);
    return false;
  }
  std::string message = std::string("Un maped Mem/Add Sections") + kCrLf;
  try {
    groups->MoveFirst();
    while (!groups->Eof()) {
      if (!FillGroup(env, byteMap, *groups)) return false;
      groups->MoveNext();
    }
    env.ui.SetProgress(0);
    // Written once all groups are done, because each of them can still add fillers.
    byteMap.Write(env.db);
    WriteRunTables(env);
    // A second pass over the groups gathers the texts that FillGroup stored in MemAbout.
    groups->MoveFirst();
    while (!groups->Eof()) {
      message += modVyr::VarToStr(groups->Get("MemAbout"));
      groups->MoveNext();
    }
    rebuilding.Commit();
  } catch (const vb::RuntimeError& e) {
    env.prompter.MsgBox(e.Description(), ui::vbCritical, kHoleStepTitle);
    return false;
  }
  // Shown after the commit, so no transaction stays open while the box waits for the user.
  env.prompter.MsgBox(message, ui::vbInformation);
  return true;
}

// Cuts each hole into chunks of 4, 2 or 1 bytes, the largest first. A hole of 7 becomes 4, 2 and
// 1, with the types 14, 12 and 11; a hole of length 0 adds nothing.
void FillTheHoles(MemMapEnv& env, ByteMap& byteMap, const std::vector<Hole>& holes) {
  for (const Hole& hole : holes) {
    vb::Integer position = hole.first;
    const vb::Integer end = Add16(hole.first, hole.length);
    while (end - position > 0) {
      const int left = end - position;
      const vb::Integer chunk = left == 1 ? 1 : left < 4 ? 2 : 4;
      const auto dt = static_cast<vb::Byte>(10 + chunk);
      byteMap.Add(position, chunk, Byte{position, vb::Value::Null(), false, dt});
      // The bytes go into the map for the groups still to come, the chunk into the list that Write
      // turns into rows; both are needed.
      byteMap.fillers.push_back({position, chunk, dt});
      position = Add16(position, chunk);
      env.ui.SetTest("Adding entries at;" + AddressHex(position));
      env.ui.DoEvents();
    }
  }
}

}  // namespace vyr::editors
