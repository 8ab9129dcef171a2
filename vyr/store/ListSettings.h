#pragma once
// Settings chosen from a pick list: the definition keeps the entry's text,
// the module its place in the list (the entry's Odr). A setting's list is
// named by its ModuleKeys row: Use "ll" is a plain list named Less; any
// other Use a list that depends on the setting Less (default Greater),
// narrowed to the entries whose KeyValue is that setting's value.
//
// Every failure is reported once (kind 4) and answered with kNotInList or
// with the settings unchanged; a database error outside those steps (a Null
// ListEntry, a failing settings row) reaches the caller as a RuntimeError.
#include <string>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/store/StoreEnv.h"

namespace vyr::modVyrScript {

// The place that means "not found"; no list uses it as a real place.
inline constexpr vb::Integer kNotInList = 99;

// Stores in results, as the value of key, the entry of key's list at place.
void MakeSettingFromPlaceInList(const StoreEnv& env, const std::string& key, platform::db::Recordset& results,
                                const std::string& module, vb::Integer place);
// The place of key's current entry (a missing setting reads as "N"); entries
// are compared exactly, the first in Odr order wins.
vb::Integer ReadAndGetPlaceInList(const StoreEnv& env, const std::string& key, platform::db::Recordset& results,
                                  const std::string& module);
// The place of entry in the plain list keyName.
vb::Integer GetPlaceInList(const StoreEnv& env, const std::string& keyName, const std::string& entry);
// The entry at place in the plain list keyName: preferred when it is one
// of that place's entries (two entries may share a place), else the first;
// "" when the place has none.
std::string EntryAtPlace(const StoreEnv& env, const std::string& keyName, vb::Integer place,
                         const std::string& preferred);
// The entries of key's list in place order; none when it has no list.
std::vector<std::string> EntriesOfList(const StoreEnv& env, const std::string& key, platform::db::Recordset& results,
                                       const std::string& module);

}  // namespace vyr::modVyrScript
