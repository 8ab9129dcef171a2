#pragma once
// Window: vyr/editors/forms/MemMap.h
// The memory-map editor's commands on MemMapRs that need no window: the
// numbered copies of "Make Multible Entries", "Delete" and the criterion of
// "&Goto". The window asks the user and hands the answers in.
#include <string>
#include <vector>

#include "vyr/editors/MemMapRebuild.h"

namespace vyr::editors {

// What the copies are made of: the current item of MemMapRs.
struct ArraySource {
  std::string description;
  std::string key;
  vb::Byte dt = 0;
  vb::Integer step = 0;  // the size of the profile's step field's code
  std::string about;
  std::string addHex;
};
// Fails (RuntimeError) without a current item, or when DT or the step field
// is no byte (an empty Merin Length).
ArraySource ReadArraySource(MemMapEnv& env);

// The dialog "Create Array": message, caption, the fields' captions,
// starting values and length limits.
inline constexpr const char* kArrayMessage = "This will copy the currently selected record to make an aray";
inline constexpr const char* kArrayCaption = "Create Array";
std::vector<std::string> ArrayFieldCaptions();
std::vector<std::string> ArrayFieldValues(const ArraySource& source);
std::vector<int16_t> ArrayFieldLengths();

// Appends copies 1 to count - 1 of the item (fields: count, base
// description, base key, as the dialog returned them): keys base & "001",
// descriptions "<base> n of <count>", addresses stepped as signed 16-bit
// sums. A count that is no typed number adds nothing. A copy that would claim
// a byte of another item is refused before anything is written; any failure
// (also an address past 7FFF or a key already taken) leaves no copy.
void MakeMultibleEntries(MemMapEnv& env, const ArraySource& source, const std::vector<std::string>& fields);

// Deletes the current item of rs and stands on the one before it (on the
// first item: the one after it; none when it was the last one left).
void DeleteItem(platform::db::Recordset& rs);

}  // namespace vyr::editors
