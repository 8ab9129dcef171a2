#include "vyr/program/StandardEquations.h"

#include <memory>
#include <span>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

// A standard equation the add-on's second menu offers: the name after the
// signal kind in RangeDet's type, its menu-2 item, and whether the item
// moves one on (shifted menus, the RTD half of the temperature menu).
struct Candidate {
  const char* name;
  vb::Integer item;
  bool movesOn;
};

constexpr Candidate kTemperature[] = {{"Ave", 3, true}, {"Dif", 5, true}};
constexpr Candidate kOneInput[] = {{"Invert", 9, true}, {"Expone", 10, true}};
constexpr Candidate kTwoInputs[] = {{"Adder", 2, false},  {"Ave", 3, false},    {"Subtra", 4, false},
                                    {"Multip", 5, true},  {"Devide", 6, true},  {"MinSel", 7, true},
                                    {"MaxSel", 8, true}};

void PcSpecialReason(ProgramEnv& env, const std::string& reason) {
  env.Diagnostic("!! Is a PC Special !! Reason: " + reason);
}

}  // namespace

bool SpecialEquation(ProgramEnv& env, const std::string& moduleId, platform::db::Recordset& image,
                     const std::string& kind, std::string& equation, bool& shifted, bool& temperaturePair,
                     bool& singleInput) {
  if (equation.size() <= 1) {
    if (!singleInput) PcSpecialReason(env, "Two inputs are configured but there is no equation.");
    return false;
  }
  // The stored program ends in its Exit blank; the standard ones are kept without it.
  if (equation.back() == ' ') equation.pop_back();

  std::span<const Candidate> list = kTwoInputs;
  bool movesOn = shifted;
  if (temperaturePair) {
    list = kTemperature;
    movesOn = kind == "Pt";
  } else if (singleInput) {
    list = kOneInput;
  }
  const StoreEnv store = env.Store();
  for (const Candidate& c : list) {
    if (modVyrScript::GetRangeValue(store, "EquForm", kind + c.name) != equation) continue;
    const vb::Integer item = static_cast<vb::Integer>(c.item + (c.movesOn && movesOn ? 1 : 0));
    env.state.LastWriteResult = modVyrScript::ScriptWriteValueTo(env.script, moduleId, image, vb::Value(item), "M2Sel");
    return true;
  }
  if (temperaturePair || !singleInput) PcSpecialReason(env, equation + " is a special equation.");
  return false;
}

std::string GetMenuNames(ProgramEnv& env, uint8_t menu1, uint8_t menu2) {
  constexpr const char* kNotFound = "Menu name not found";
  return vb::OneHandler(
      [&]() -> std::string {
        std::unique_ptr<platform::db::Recordset> rs;
        std::string sql = gobCon::BuildSelectSql("AccLab", "", "", false, "");
        if (!modVyr::OpenQuery(env.script.mainDb, rs, sql, true, false)) return kNotFound;
        const std::string ty = "Ty = " + SqlNumber(menu1);
        rs->FindFirst(ty + " and Fu = 0");
        if (rs->NoMatch()) return kNotFound;
        const std::string first = vb::CStr(rs->Get("La"));
        rs->FindFirst(ty + " and Fu = " + SqlNumber(menu2));
        if (rs->NoMatch()) return kNotFound;
        // A Null second label adds nothing; only the first must be there.
        return first + " " + modVyr::VarToStr(rs->Get("La"));
      },
      [&](const vb::RuntimeError&) { return kNotFound; });
}

}  // namespace vyr::program
