#pragma once
// The parts of the equation store that do not depend on the language: the
// label settings (ELLNo00..15 the character position of each label, ELVNo00..15
// its 8-character name), the line forms that name a label, and the entry
// points that hand the codec to the model's language.
#include <string>
#include <vector>

#include "platform/vb/Value.h"
#include "vyr/equation/EquLanguage.h"

namespace vyr::modEquShared {

inline constexpr char kTab = '\t';
inline constexpr int kLabelSlots = 16;
inline constexpr int kLabelNameLength = 8;

// A label of the program being built: its character position in the stored
// text and its name, cut or padded to 8 characters.
struct EquLabel {
  vb::Integer Position = 0;
  std::string Name;
};

// The name of the label at a character position: the saved name of the
// first slot holding that position, else the position's number; always 8
// characters.
std::string LabelNameAt(Recordset& results, vb::Integer position);
// text cut or padded with blanks to the 8 characters of a label name.
std::string FixedLabelName(const std::string& text);
// The label line of a position: "LAB: ", its name, TAB, ":".
std::string LabelLine(Recordset& results, vb::Integer position);
// The parts of a program line before and after its first TAB (a line
// without a TAB is both).
std::string LineDisplay(const std::string& line);
std::string LineCode(const std::string& line);
// The label name a branch or label line carries: its display's last 8 characters.
std::string LineLabelName(const std::string& line);

// Writes the first 16 labels into their slots and deletes the other slots.
void SaveLabelSlots(const EquEnv& env, Recordset& results, const std::vector<EquLabel>& labels,
                    const std::string& moduleName);

// The language's codec, through env.
void ReadEquationAndFillArray(const EquEnv& env, Recordset& results, ProgramList& list);
BuildProblems BuildEquationAndSave(const EquEnv& env, const ProgramList& list, bool showMessages,
                                   Recordset& results, const std::string& moduleName);

}  // namespace vyr::modEquShared
