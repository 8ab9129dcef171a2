#pragma once
// The two vocabularies of a module: its channels (ChannelIndex 0 to 10 and
// their keys, which begin every settings key of the channel) and the
// numbered sources that outputs, relays, displays and the equation refer to.
// Pure look-ups; the models differ only in the memory names (profile field
// memoryNameLetter) and the name of source 115 (hasHotKey, hotKeySourceName).
#include <string>

#include "platform/vb/Value.h"
#include "vyr/core/Model.h"

namespace vyr::modVyrWiz {

// "A1", "A2", "D1", "D2", "O1", "R1", "R2", "Co", "Fi", "E", "Tr" for 0 to 10;
// "" for any other index.
std::string ChannelKey(vb::Integer index);
// True for the output and the two relays (4, 5, 6).
bool IsOutputChannel(vb::Integer index);
// The settings-key prefix of a measurement source: "A1", "A2", "D1", "D2"
// for 0 to 3, else "E" and the number ("E4", "E16", "E-1").
std::string ChannelPrefix(vb::Integer sourceNo);

// A source's short fixed-width name ("Ch1", "P1 ", "M4 ", "Con_a", ...), or
// "??" for a code without one.
std::string SourceName(const Model& model, vb::Integer sourceNo);
// The code of a measurement source (0 to 9) from the first three characters
// of its name; 255 for any other name.
vb::Integer SourceCode(const Model& model, const std::string& name);
// True when a setting of an input (source 0 to 3) makes it no measurement
// source: its type out of use ("A2Type" ending in "NotSet") or the input
// serving as a control input ("D2Contro" = "Y"). Whatever engineering rows
// a read-back or an editor left such an input, no list offers it and no
// editor writes its range.
bool MarksInputNoSource(const std::string& key, const std::string& value);

// The code just before the first member of an add-on menu's source group;
// 0 for a group that does not exist.
vb::Integer SourceGroupBase(vb::Integer group);

}  // namespace vyr::modVyrWiz

namespace vyr::modVyrScript {

// The display name of a channel code (" Channel 1 ", " Pulse 2 ", ...); any
// other code is returned unchanged.
std::string ChannelName(const std::string& code);

}  // namespace vyr::modVyrScript
