#include "vyr/store/Names.h"

#include <array>
#include <utility>

namespace vyr::modVyrWiz {

namespace {

constexpr std::array<const char*, 11> kChannelKeys{"A1", "A2", "D1", "D2", "O1", "R1", "R2",
                                                   "Co", "Fi", "E",  "Tr"};

// Names of the codes that have one fixed name each.
struct FixedName {
  vb::Integer code;
  const char* name;
};
constexpr std::array<FixedName, 19> kFixedNames{{
    {0, "Ch1"},     {1, "Ch2"},     {2, "P1 "},        {3, "P2 "},   {16, "Inp "},
    {17, "Out "},   {18, "Ry1 "},   {19, "Ry2 "},      {20, "Con "}, {21, "Sys "},
    {32, "HTrp "},  {33, "LTrp "},  {34, "OnDl "},     {35, "OfDl "}, {36, "OvTm "},
    {96, "Aux "},   {97, "Trig "},  {112, "Trim "},    {113, "Config "},
}};

// Runs of eleven codes named by a stem and one letter.
struct LetterRun {
  vb::Integer first;
  const char* stem;
  char firstLetter;
};
constexpr std::array<LetterRun, 3> kLetterRuns{{{48, "Con_", 'a'}, {64, "Econ", 'A'}, {80, "Elab", 'A'}}};

}  // namespace

std::string ChannelKey(vb::Integer index) {
  if (index < 0 || index >= static_cast<vb::Integer>(kChannelKeys.size())) return "";
  return kChannelKeys[static_cast<size_t>(index)];
}

bool IsOutputChannel(vb::Integer index) { return index >= 4 && index <= 6; }

std::string ChannelPrefix(vb::Integer sourceNo) {
  if (sourceNo == 0 || sourceNo == 1) return "A" + std::to_string(sourceNo + 1);
  if (sourceNo == 2 || sourceNo == 3) return "D" + std::to_string(sourceNo - 1);
  return "E" + std::to_string(sourceNo);
}

bool MarksInputNoSource(const std::string& key, const std::string& value) {
  return (key.ends_with("Type") && value.ends_with("NotSet")) || (key.ends_with("Contro") && value == "Y");
}

std::string SourceName(const Model& model, vb::Integer sourceNo) {
  for (const auto& f : kFixedNames)
    if (f.code == sourceNo) return f.name;
  if (sourceNo >= 4 && sourceNo <= 9) return std::string(1, model.memoryNameLetter) + std::to_string(sourceNo) + " ";
  for (const auto& run : kLetterRuns)
    if (sourceNo >= run.first && sourceNo <= run.first + 10)
      return run.stem + std::string(1, static_cast<char>(run.firstLetter + (sourceNo - run.first)));
  if (sourceNo == 114) return "ConfigDef";
  if (sourceNo == 115 && model.hasHotKey) return model.hotKeySourceName;
  return "??";
}

vb::Integer SourceCode(const Model& model, const std::string& name) {
  const std::string h = name.substr(0, 3);
  for (vb::Integer code = 0; code <= 3; ++code)
    if (h == kFixedNames[static_cast<size_t>(code)].name) return code;
  // The memories "M4 " to "M9 " in character-code order, so the second
  // character is a digit 4 to 9.
  const std::string low = std::string(1, model.memoryNameLetter) + "4 ";
  const std::string high = std::string(1, model.memoryNameLetter) + "9 ";
  if (h >= low && h <= high) return static_cast<vb::Integer>(name[1] - '0');
  return 255;
}

vb::Integer SourceGroupBase(vb::Integer group) {
  constexpr std::array<vb::Integer, 7> kBases{111, 15, -1, 31, 31, 47, 95};
  if (group < 0 || group >= static_cast<vb::Integer>(kBases.size())) return 0;
  return kBases[static_cast<size_t>(group)];
}

}  // namespace vyr::modVyrWiz

namespace vyr::modVyrScript {

std::string ChannelName(const std::string& code) {
  static const std::array<std::pair<const char*, const char*>, 10> kNames{{
      {"A1", " Channel 1 "}, {"A2", " Channel 2 "}, {"Ad", " Differential "}, {"D1", " Pulse 1 "},
      {"D2", " Pulse 2 "},   {"O1", " Output 1 "},  {"R1", " Relay 1 "},      {"R2", " Relay 2 "},
      {"Co", " Control "},   {"Fi", " Fieldbus "},
  }};
  for (const auto& [key, name] : kNames)
    if (code == key) return name;
  return code;
}

}  // namespace vyr::modVyrScript
