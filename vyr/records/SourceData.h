#pragma once
// The texts of the module's measurement sources, one per SourceNo 0 to 9:
// the short name, the engineering minimum " to " the maximum and the unit
// ("x", "y" and "Not Used" where a setting is missing). The block diagram's
// memory tips, the wizard's source lists and its field-bus chooser use them.
#include <array>
#include <string>

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"

namespace vyr::records {

inline constexpr int kSourceTexts = 10;
using SourceTexts = std::array<std::string, kSourceTexts>;

// What a module without any engineering setting gives: a failure with its
// box (the field-bus chooser then has no source to offer), a failure
// without a box (the wizard's source lists, whose page tells it), or the
// texts of the defaults (the block diagram's memory tips, which only show
// them).
enum class WithoutSettings { Fail, FailQuietly, Defaults };

// True when the texts were built. A database failure, and with Fail a
// module without any engineering setting, shows " CollectSourceData:" and
// the error's text (OK only) and returns False, sources untouched. With
// FailQuietly such a module returns False without a box and sets *none.
bool CollectSourceData(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
                       const std::string& moduleNo, SourceTexts& sources,
                       WithoutSettings without = WithoutSettings::Fail, bool* none = nullptr);

}  // namespace vyr::records
