#pragma once
// Lookups between a channel's range type (table Range, RangeDet) and the
// device's view of it: the mux range code, the order within a group, and
// whether the add-on display can show it.
#include <optional>
#include <string>
#include <utility>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// Sets <ch>Type to the add-on-showable type of group mg whose mux range is
// the channel's <ch>MuxRan; reports and changes nothing when none is found.
void GetRangeType(ProgramEnv& env, const std::string& mg, const std::string& ch, const std::string& moduleId,
                  platform::db::Recordset& settings);
// Range.Ord of the type; 0 when there is none.
vb::Integer GetRangeOrder(ProgramEnv& env, const std::string& type);
// The type of order ord in group mg for channel ch (an add-on-showable one
// first); ch followed by "NotSet" when there is none.
std::string GetRangeTypeByOrder(ProgramEnv& env, vb::Integer ord, const std::string& mg, const std::string& ch);
// Range.Acc of the type; False when there is none.
bool GetRangeAcc(ProgramEnv& env, const std::string& type);
// Range.Mg of the type; "" when there is none.
std::string GetRangeGroup(ProgramEnv& env, const std::string& type);
// The range's detail of the key; "" when the range has none.
std::string RangeDetail(ProgramEnv& env, const std::string& type, const std::string& key);
// The settings' key where it holds a value; else the range's detail of the
// key, written into the settings; "" (and nothing written) when the range
// has none. A read-back takes what the module does not hold this way.
std::string SettingOrRangeDetail(ProgramEnv& env, platform::db::Recordset& settings, const std::string& moduleId,
                                 const std::string& type, const std::string& key);

// The engineering span (low, high) of the source the name starts with
// ("Ch1", "P1 "), where the settings hold both its ends; nothing else.
std::optional<std::pair<double, double>> SourceSpan(ProgramEnv& env, platform::db::Recordset& settings,
                                                    const std::string& sourceName);

}  // namespace vyr::program
