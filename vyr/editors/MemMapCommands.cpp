/*
 * Copies the current memory-map item into a numbered series and deletes items, both on a recordset
 * the caller owns. For a series, ReadArraySource takes the item's values, the Array lists describe
 * the dialog, and MakeMultibleEntries gets the answers back, plans all the copies in memory and
 * then writes them in one transaction. Both commands requery the recordset where rows went away
 * and find their place again by MemKey.
 */
#include "vyr/editors/MemMapCommands.h"

#include <map>

#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/modVyr.h"

namespace vyr::editors {

using platform::db::Recordset;

ArraySource ReadArraySource(MemMapEnv& env) {
  Recordset& rs = env.memMapRs;
  ArraySource s;
  s.description = modVyr::VarToStr(rs.Get("Description"));
  s.key = modVyr::VarToStr(rs.Get("MemKey"));
  s.dt = vb::CByte(rs.Get("DT"));
  // The distance between copies comes from the field the profile names, not from DT, so it can
  // differ from the size of the item.
  s.step = modVyrScript::DataTypeSize(env.model, env.notifier, vb::CByte(rs.Get(env.model.memMapStepField)));
  s.about = modVyr::VarToStr(rs.Get("MemAbout"));
  s.addHex = modVyr::VarToStr(rs.Get("AddHex"));
  return s;
}

// The captions, values and lengths are matched by position, and MakeMultibleEntries reads its
// fields in the same order: count, description, key. A change to one list needs the same change in
// the others.
std::vector<std::string> ArrayFieldCaptions() {
  return {"Number of elements", "Base Description (Number will be added to end)",
          "Base Key (Number will be added to end)"};
}

// The count includes the item itself, so 101 stands for 100 copies.
std::vector<std::string> ArrayFieldValues(const ArraySource& source) { return {"101", source.description, source.key}; }

// Three digits hold the count to 999, which fits the three-digit number added to the key.
std::vector<int16_t> ArrayFieldLengths() { return {3, 40, 6}; }

namespace {

// Keeps the unknown types' reports of the bytes check to itself: the
// command tells only about the item it copies.
struct QuietNotifier : UserNotifier {
  void ShowStatus(const std::string&) override {}
  void Beep() override {}
  void ReportMessage(ReportKind, const std::string&) override {}
};

// Every byte an item claims, as the rebuild maps them: the key that holds it.
std::map<int32_t, std::string> MappedBytes(MemMapEnv& env) {
  QuietNotifier quiet;
  std::map<int32_t, std::string> owner;
  std::unique_ptr<Recordset> items =
      env.db.OpenRecordset("SELECT MemMapEdit.MemKey, MemMapEdit.AddHex, MemMapEdit.DT FROM MemMapEdit",
                           platform::db::RecordsetType::Snapshot);
  for (; !items->Eof(); items->MoveNext()) {
    vb::Integer start = 0;
    const vb::Value dt = items->Get("DT");
    // An item without a type or a readable address claims no bytes here and does not stop the
    // command.
    if (dt.IsNull() || ReadHexAddress(modVyr::VarToStr(items->Get("AddHex")), start) != HexReading::Address) continue;
    const vb::Integer size = modVyrScript::DataTypeSize(env.model, quiet, vb::CByte(dt));
    // The addresses are signed 16-bit keys, the same form in which the copies look them up.
    // emplace keeps the first owner of a byte.
    for (int32_t i = 0; i < size; ++i) owner.emplace(static_cast<int16_t>(start + i), modVyr::VarToStr(items->Get("MemKey")));
  }
  return owner;
}

}  // namespace

void MakeMultibleEntries(MemMapEnv& env, const ArraySource& source, const std::vector<std::string>& fields) {
  if (fields.size() < 3 || !vb::IsTypedNumber(fields[0])) return;
  vb::Integer address = 0;
  switch (ReadHexAddress(source.addHex, address)) {
    case HexReading::NotHex: vb::Raise(vb::err::TypeMismatch, source.addHex + " is not a numeric HEX value.");
    case HexReading::TooLong:
      vb::Raise(vb::err::Overflow, source.addHex + " is not a HEX address of at most 4 digits.");
    case HexReading::Address: break;
  }
  // The item itself is number one of the count, so a count of 1 or less makes no copy.
  const vb::Integer copies = vb::CInt(vb::Value(vb::CDbl(vb::Value(fields[0])) - 1));
  if (copies < 1) return;

  // Every copy is placed and checked before any is written: a copy may not
  // claim a byte another item holds, as the rebuild would refuse it.
  struct Copy {
    std::string key, hex;
    vb::Integer address;
  };
  std::vector<Copy> planned;
  std::map<int32_t, std::string> owner = MappedBytes(env);
  QuietNotifier quiet;
  const vb::Integer size = modVyrScript::DataTypeSize(env.model, quiet, source.dt);
  for (int n = 1; n <= copies; ++n) {
    // With the item at 10 hex and a step of 4, the copies stand at 14, 18 and 1C. Add16 raises an
    // error past 7FFF, before anything is written.
    address = Add16(address, source.step);
    Copy copy{fields[2] + vb::Format(vb::Value(n), "000"), AddressHex(address), address};
    for (vb::Integer i = 0; i < size; ++i) {
      const int32_t at = static_cast<int16_t>(address + i);
      // Each copy enters its own bytes too, so copies that overlap each other are caught as well.
      // With 4 bytes and a step of 2, the first copy already meets the item it was made from.
      if (auto [it, fresh] = owner.emplace(at, copy.key); !fresh)
        vb::Raise(vb::err::InvalidProcedureCall, copy.key + " at " + copy.hex + " overlaps " + it->second +
                                                     ": the byte at " + AddressHex(static_cast<vb::Integer>(at)) +
                                                     " belongs to both.");
    }
    planned.push_back(std::move(copy));
  }

  // All copies or none.
  Recordset& rs = env.memMapRs;
  platform::db::Workspace* ws = env.db.ParentWorkspace();
  // Without a workspace the rows are written with no transaction round them.
  if (ws) ws->BeginTrans();
  try {
    for (size_t i = 0; i < planned.size(); ++i) {
      rs.AddNew();
      rs.Set("MemKey", vb::Value(planned[i].key));
      rs.Set("Description", vb::Value(fields[1] + " " + std::to_string(i + 1) + " of " + fields[0]));
      rs.Set("AddHex", vb::Value(planned[i].hex));
      rs.Set("DT", vb::Value(source.dt));
      rs.Set("MemAbout", vb::Value(source.about));
      env.ui.SetTest("Adding:" + planned[i].hex);
      rs.Update();
    }
    if (ws) ws->CommitTrans();
  } catch (...) {
    // The failure may have come between AddNew and Update; that unfinished row is dropped before
    // the rollback.
    if (rs.GetEditMode() != platform::db::EditMode::None) rs.CancelUpdate();
    if (ws) ws->Rollback();
    // The rows added before the failure are gone again.
    rs.Requery();
    rs.FindFirst(MemKeyCriterion(source.key));
    throw;
  }
}

// The neighbour's key is noted before the deletion because Requery loses the current row. Needs a
// current item.
void DeleteItem(Recordset& rs) {
  std::string keep;
  bool keeps = false;
  rs.MovePrevious();
  if (!rs.Bof()) {
    keep = modVyr::VarToStr(rs.Get("MemKey"));
    keeps = true;
    rs.MoveNext();
  } else {
    // The first item: the window then shows the one after it.
    rs.MoveNext();
    rs.MoveNext();
    if (!rs.Eof()) {
      keep = modVyr::VarToStr(rs.Get("MemKey"));
      keeps = true;
    }
    // Back to the item to be deleted, also from the end when it has no follower.
    rs.MovePrevious();
  }
  rs.Delete();
  rs.Requery();
  if (keeps) rs.FindFirst(MemKeyCriterion(keep));
}

}  // namespace vyr::editors
