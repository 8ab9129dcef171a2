#include "platform/db/TypedEntry.h"

#include <string>

#include "platform/db/Errors.h"
#include "platform/vb/Runtime.h"

namespace platform::db {

bool IsNumberField(const Recordset& rs, int field) {
  if (field < 0 || field >= rs.FieldCount()) return false;
  switch (rs.Field(field).type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Single:
    case FieldType::Double: return true;
    default: return false;
  }
}

bool IsNumberField(const Recordset& rs, std::string_view field) { return IsNumberField(rs, rs.FieldIndex(field)); }

void CheckTypedEntry(const Recordset& rs, std::string_view field, const vb::Value& entry) {
  if (!entry.IsString() || entry.Get<std::string>().empty() || !IsNumberField(rs, field)) return;
  if (!vb::IsTypedNumber(entry.Get<std::string>())) err::Raise(err::ConversionError, std::string(field));
}

}  // namespace platform::db
