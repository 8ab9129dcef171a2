#pragma once
// The traffic decoders of the debug programs: a link message or a memory
// value as one line of readable text for the operator. The script window
// shows them on the status line as the operator steps through a script.
//
// Numeric payloads are nibble text. A text shorter than a type reads (2, 4
// or 8 characters) is read as far as it goes: the missing characters count
// as nibble 0, nothing past the text's end is read.
#include <functional>
#include <optional>
#include <string>

#include "platform/vb/Value.h"
#include "vyr/core/Model.h"

namespace vyr::modVyr {

// A memory-map row as the decoders read it, its fields as stored (a DT
// that is Null or outside 0 to 255 fails the decoding).
struct MemMapEntry {
  vb::Value Description;
  vb::Value DT;
};

// Finds the first memory-map row whose AddDec is the address (MemMapRs,
// which it leaves on that row); nullopt when there is none. A failure (a
// closed recordset) is a RuntimeError.
using MemMapLookup = std::function<std::optional<MemMapEntry>(vb::Integer address)>;

// The search criterion of that lookup: "AddDec = 3072", "AddDec = -5".
std::string MemMapCriterion(vb::Integer address);

// True, the command's name and its payload's DataType for a known command
// character code; False, "Unknown Command: <code>" and type 0 otherwise.
bool GetCommandName(vb::Integer code, std::string& name, vb::Byte& dataType);

// A message without its frame: name of the command (character 3), ", ", and
// the payload after it decoded by the command's type. Never fails: a
// failure's description is the result.
std::string DecodeMessage(const Model& model, const std::string& message);

// The memory-map description of the address, ", ", and the data decoded by
// the row's DT (a decoded text that opens with ", " follows at once); "Cannot find add;<hex>H" for an address the map lacks.
// Never fails: a failure's description is the result.
std::string DecodeMemoryValue(const Model& model, const MemMapLookup& memMap, vb::Integer address,
                              const std::string& data);

// The display rule of every DataType code. Fails only where the runtime
// does (the callers above turn that into their text).
std::string DecodeDataValue(const Model& model, const std::string& data, vb::Byte dataType);

}  // namespace vyr::modVyr
