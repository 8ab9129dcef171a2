#pragma once
// The add-on display's standard equations (RangeDet rows of key "EquForm")
// and the labels of its menus (table AccLab).
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// True when equation (one trailing blank removed from the caller's text) is
// a standard equation of the kind; its menu-2 item is then written to
// "M2Sel".
bool SpecialEquation(ProgramEnv& env, const std::string& moduleId, platform::db::Recordset& image,
                     const std::string& kind, std::string& equation, bool& shifted, bool& temperaturePair,
                     bool& singleInput);
// The two menu labels joined by a blank, or "Menu name not found".
std::string GetMenuNames(ProgramEnv& env, uint8_t menu1, uint8_t menu2);

}  // namespace vyr::program
