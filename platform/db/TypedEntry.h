#pragma once
// What a user types into a box or a grid cell bound to a field. The engine
// reads a text into a number field by the runtime's implicit rule, which
// takes "2,5" as 25 and "1,000" as 1000; a user who types that means another
// number, so such an entry is refused as a word is.
#include <string_view>

#include "platform/db/Recordset.h"

namespace platform::db {

// True for the fields that hold numbers (not Booleans).
bool IsNumberField(const Recordset& rs, int field);
bool IsNumberField(const Recordset& rs, std::string_view field);

// Raises the conversion error (3421, naming the field) for a text entry of
// a number field that does not read whole as a number; any other entry
// passes.
void CheckTypedEntry(const Recordset& rs, std::string_view field, const vb::Value& entry);

}  // namespace platform::db
