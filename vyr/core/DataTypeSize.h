#pragma once
// The one place where a memory item's DataType code becomes its size in
// bytes, and the "Coded String" conversion of the raw value editor (module
// modVyrScript). Image building, reading and the memory-map rebuild all
// step by these sizes, so the table must be exact.
#include <string>

#include "platform/vb/Value.h"
#include "vyr/core/Model.h"
#include "vyr/core/UserNotifier.h"

namespace vyr::modVyrScript {

// Size in bytes; 0 for an unknown code, which also writes
// "Unknown type: <code>'" to the status line and beeps. Text codes above the
// model's lastSizedText (Merin: 74 to 98) are unknown.
vb::Integer DataTypeSize(const Model& model, UserNotifier& notifier, vb::Byte dt);

// The first four characters of the text (blank-filled) as the nibble text of
// a 32-bit value, the first character most significant.
std::string TextToCodedLong(const std::string& text);

}  // namespace vyr::modVyrScript
