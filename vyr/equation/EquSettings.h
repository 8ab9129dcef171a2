#pragma once
// The settings around the equation: its description, the values and labels
// of the constants, the engineering units and ranges of the sources M0 to
// M9, the names of the variables; a search of a program list; and the
// equation's part of a module printout.
#include <array>
#include <string>

#include "platform/ui/Printer.h"
#include "platform/vb/Value.h"
#include "vyr/equation/EquLanguage.h"

namespace vyr::modEquShared {

inline constexpr const char* kNotUsed = "Not Used";

// The registers' names and ranges as the editor and the evaluation exchange
// them; "Not Used" marks a constant label, unit or variable name not in use.
struct EquRegisters {
  std::array<std::string, 10> ConValues, ConLabels;
  std::array<std::string, 10> EngUnits, EngMaxs, EngMins;  // by source 0 to 9
  std::array<std::string, 22> VarNames;                    // V00 to V21
};

// "EAbout" (default the About text "EquAbout"), its stored line-end
// characters 130 and 128 turned back into CR and LF.
std::string GetEquationDescription(const EquEnv& env, Recordset& results);

void LoadEquationLabels(const EquEnv& env, Recordset& results, EquRegisters& registers);
// Writes what is in use and deletes the keys of what is not (a source not in
// use loses its unit and range, the inputs' keys included).
void SaveEquationLabels(const EquEnv& env, Recordset& results, const std::string& moduleName,
                        const EquRegisters& registers);

// True when an element contains text (letter case counts); False for an
// empty list.
bool ListHasText(const ProgramList& list, const std::string& text);

// The description and the program list on the page in progress, from the
// printer's current position; header, pageNo and top are the printout's
// layout state (vyr/core/printing/Print.h).
void PrintEquation(const EquEnv& env, platform::ui::Printer& printer, Recordset& results,
                   const std::string& moduleName, const std::string& header, vb::Integer& pageNo, vb::Integer& top);

}  // namespace vyr::modEquShared
