#pragma once
// The bound boxes of a data control's current row, as the editors write them
// when the row is left: the changed fields into the row (or a new one), a
// refused write cancelled and told, the row and the boxes kept.
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"

namespace vyr::editors {

// Fields and the values their boxes give.
using BoundValues = std::vector<std::pair<std::string, vb::Value>>;

// A box's text as its field takes it: an empty box is Null.
vb::Value BoxValue(const std::string& text);

// True when the row's field, read as text, is not what its box shows.
bool BoxDiffers(const platform::db::Recordset& rs, const std::string& field, const std::string& text);

inline constexpr const char* kDataErrorPrefix = "Data error event hit err:";

// Writes values into a new row (adding) or into the current one and saves
// it; nothing is done for an empty list unless adding. On a refused write
// the edit is cancelled and a box shows prefix and the error's text; false
// then, and refusedField (when given) names the field whose typed entry
// was no number (empty when the write failed otherwise).
bool WriteBoundRow(platform::db::Recordset& rs, const BoundValues& values, bool adding,
                   platform::ui::Prompter& prompter, const std::string& prefix = kDataErrorPrefix,
                   std::string* refusedField = nullptr);

}  // namespace vyr::editors
