#include "vyr/editors/MemMapCommands.h"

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
  s.step = modVyrScript::DataTypeSize(env.model, env.notifier, vb::CByte(rs.Get(env.model.memMapStepField)));
  s.about = modVyr::VarToStr(rs.Get("MemAbout"));
  s.addHex = modVyr::VarToStr(rs.Get("AddHex"));
  return s;
}

std::vector<std::string> ArrayFieldCaptions() {
  return {"Number of elements", "Base Description (Number will be added to end)",
          "Base Key (Number will be added to end)"};
}

std::vector<std::string> ArrayFieldValues(const ArraySource& source) { return {"101", source.description, source.key}; }

std::vector<int16_t> ArrayFieldLengths() { return {3, 40, 6}; }

void MakeMultibleEntries(MemMapEnv& env, const ArraySource& source, const std::vector<std::string>& fields) {
  if (fields.size() < 3 || !vb::IsNumeric(vb::Value(fields[0]))) return;
  vb::Integer address = 0;
  switch (ReadHexAddress(source.addHex, address)) {
    case HexReading::NotHex: vb::Raise(vb::err::TypeMismatch, source.addHex + " is not a numeric HEX value.");
    case HexReading::TooLong:
      vb::Raise(vb::err::Overflow, source.addHex + " is not a HEX address of at most 4 digits.");
    case HexReading::Address: break;
  }
  const vb::Integer copies = vb::CInt(vb::Value(vb::CDbl(vb::Value(fields[0])) - 1));
  Recordset& rs = env.memMapRs;
  for (int n = 1; n <= copies; ++n) {
    address = Add16(address, source.step);
    const std::string hex = AddressHex(address);
    rs.AddNew();
    rs.Set("MemKey", vb::Value(fields[2] + vb::Format(vb::Value(n), "000")));
    rs.Set("Description", vb::Value(fields[1] + " " + std::to_string(n) + " of " + fields[0]));
    rs.Set("AddHex", vb::Value(hex));
    rs.Set("DT", vb::Value(source.dt));
    rs.Set("MemAbout", vb::Value(source.about));
    env.ui.SetTest("Adding:" + hex);
    rs.Update();
  }
}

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
    rs.MovePrevious();
  }
  rs.Delete();
  rs.Requery();
  if (keeps) rs.FindFirst(MemKeyCriterion(keep));
}

}  // namespace vyr::editors
