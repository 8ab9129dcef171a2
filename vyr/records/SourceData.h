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

// What a module without any engineering setting gives: a failure (the
// wizard's lists then have no source to offer), or the texts of the
// defaults (the block diagram's memory tips, which only show them).
enum class WithoutSettings { Fail, Defaults };

// True when the texts were built. A database failure, and by default a
// module without any engineering setting, shows " CollectSourceData:" and
// the error's text (OK only) and returns False, sources untouched.
bool CollectSourceData(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
                       const std::string& moduleNo, SourceTexts& sources,
                       WithoutSettings without = WithoutSettings::Fail);

}  // namespace vyr::records
