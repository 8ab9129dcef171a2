#include "vyr/store/FiniteSingles.h"

#include <cmath>
#include <memory>

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::modVyrScript {

namespace {

// DataType 14 is a filler of four raw bytes, any pattern of which is fair.
bool SingleCell(uint8_t dt) { return dt == 4; }

// The bytes a write puts into memory as nibble text, two characters a byte
// in address order; "" for a request that writes no bytes this way.
std::string WrittenNibbles(const std::string& request) {
  if (request.rfind("1W@", 0) == 0) return request.substr(3);
  if (request.rfind("1WA", 0) == 0) {
    std::string out;
    for (size_t i = 3; i < request.size(); ++i) out += codec::CharString(static_cast<unsigned char>(request[i]));
    return out;
  }
  return {};
}

std::string KeyAt(ScriptEnv& env, int32_t address) {
  env.memMapRs.FindFirst("AddDec = " + NumberText(address));
  return env.memMapRs.NoMatch() ? std::string() : vb::CStr(env.memMapRs.Get("MemKey"));
}

}  // namespace

bool WritesNonFiniteSingle(const ByteMap& map, int32_t address, const std::string& request) {
  const std::string nibbles = WrittenNibbles(request);
  for (size_t byte = 0; 2 * byte + 8 <= nibbles.size(); ++byte) {
    const ByteMapRow* cell = map.Find(address + static_cast<int32_t>(byte));
    if (!cell || !cell->CellStart() || !SingleCell(cell->dt)) continue;
    if (!std::isfinite(codec::GetFloat(nibbles.substr(2 * byte, 8)))) return true;
  }
  return false;
}

std::optional<NonFiniteWrite> FirstNonFiniteWrite(ScriptEnv& env, const platform::db::Recordset& rows, bool toEnd) {
  ByteMap map;
  if (!map.Load(env, env.model.byteMapTable)) return NonFiniteWrite{-1, {}, {}};
  if (rows.Eof() || rows.Bof()) return std::nullopt;
  std::unique_ptr<platform::db::Recordset> walk = rows.Clone();
  walk->SetBookmark(rows.GetBookmark());
  for (; !walk->Eof(); walk->MoveNext()) {
    if (vb::CStr(walk->Get("Ty")).rfind('z', 0) != 0) continue;
    const int32_t address = vb::CLng(walk->Get("Add"));
    const std::string request = vb::CStr(walk->Get("DatSend"));
    if (WritesNonFiniteSingle(map, address, request)) return NonFiniteWrite{address, KeyAt(env, address), request};
    if (!toEnd) break;
  }
  return std::nullopt;
}

std::string NonFiniteWriteMessage(const NonFiniteWrite& write) {
  if (write.address < 0) return "The memory map could not be read: nothing was written to the VYR.";
  const std::string where = write.key.empty() ? HexText(static_cast<vb::Integer>(write.address))
                                              : write.key + " (" + HexText(static_cast<vb::Integer>(write.address)) + ")";
  return "The write " + write.data + " at " + where +
         " holds a value no single can hold (an infinity or not a number). Nothing was written to the VYR.";
}

}  // namespace vyr::modVyrScript
