#pragma once
// Two evaluations of the equation on the simulator: the ranges of every
// source over the extremes of the inputs the program reads (AutoEvaluate),
// and a replay from the user's initial values along the branch answers of
// the editor's step simulation (EvaluateWithInitialValues).
#include <array>
#include <string>
#include <vector>

#include "platform/ui/Prompter.h"
#include "vyr/equation/EquSim.h"

namespace vyr::EvalEquat {

// The general number format of a single: up to seven significant digits,
// exponent form for very large and very small values.
std::string GeneralNumber(vb::Single value);

// Runs the program once for every combination of the lowest and highest
// value (minTexts, maxTexts 0 to 3) of the inputs it reads, from the
// constants' texts. True: minTexts and maxTexts 0 to 9 hold the range found
// for every source and resultText starts "!!Auto Evaluate!! "; False: the
// arrays are as they were and resultText starts "!!User Evaluate!! WARNINGS ".
bool AutoEvaluate(EquSimulator& sim, platform::ui::Prompter& prompter, const std::array<std::string, 10>& constantTexts,
                  std::array<std::string, 10>& maxTexts, std::array<std::string, 10>& minTexts,
                  const ProgramList& list, std::string& resultText, const SimOptions& conditions);

// Replays the program from line 0 with the initial values, every branch
// question of the ordinal-th executed line answered stepAnswers[ordinal],
// up to the ordinal lastStep. resultText: where it stopped, then every
// memory and constant that ended with another value. True without an error.
bool EvaluateWithInitialValues(EquSimulator& sim, const std::array<vb::Single, 10>& constValues,
                               const std::array<bool, 10>& constIsInteger, const std::array<vb::Single, 32>& memValues,
                               const std::array<bool, 32>& memIsInteger, const ProgramList& list,
                               std::string& resultText, const std::vector<bool>& stepAnswers, vb::Integer& lastStep,
                               const std::array<std::string, 4>& tableCodes);

}  // namespace vyr::EvalEquat
