#pragma once
// The parts of the equation store that do not depend on the language: the
// label settings (ELLNo00..15 the character position of each label, ELVNo00..15
// its 8-character name), the line forms that name a label, and the entry
// points that hand the codec to the model's language.
#include <initializer_list>
#include <string>
#include <string_view>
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

// Codes compare by character code: a range holds every code that sorts
// between its ends, ends included.
bool CodeBetween(const std::string& code, std::string_view low, std::string_view high);
bool CodeOneOf(const std::string& code, std::initializer_list<std::string_view> codes);
// A two-character code of first with an operand from low to high ("m0" to "m9").
inline bool CodeWithOperand(const std::string& code, char first, char low, char high) {
  return code.size() == 2 && code[0] == first && code[1] >= low && code[1] <= high;
}
// One of the constants' codes "a" to "j".
inline bool IsConstantCode(const std::string& code) { return code.size() == 1 && code[0] >= 'a' && code[0] <= 'j'; }

// Writes the program list a reader makes: room for the lines its first pass
// counted (every element empty), more when more come, and the line forms.
class ListWriter {
 public:
  ListWriter(const EquLanguage& language, ProgramList& list, size_t count);
  void Put(std::string line);
  // The mnemonic, TAB, the code.
  void Instruction(const std::string& code);
  // A branch or test to the label name: "If" before all but Goto and Gosub.
  void Branch(const std::string& code, const std::string& name);
  // A branch whose target the stored text cuts off.
  void CutOff(const std::string& code);
  void End();

 private:
  const EquLanguage& language_;
  ProgramList& list_;
  size_t next_ = 0;
};

// Writes the first 16 labels into their slots and deletes the other slots.
void SaveLabelSlots(const EquEnv& env, Recordset& results, const std::vector<EquLabel>& labels,
                    const std::string& moduleName);


// The placeholder a builder writes for every branch target, and the
// position it points at when no label takes its place.
inline constexpr const char* kTargetPlaceholder = "12";
inline constexpr vb::Integer kPlaceholderPosition = 0x12;

// Puts the position of each branch's label in place of its placeholder.
// targetName[n] is the label name wanted by the placeholder whose last
// character is character n (1-based) of text. A name no label has keeps the
// placeholder; a label beyond lastTarget cannot be written in two nibble
// characters. Both are added to problems.
void ResolveBranchTargets(std::string& text, const std::vector<std::string>& targetName,
                          const std::vector<EquLabel>& labels, vb::Integer lastTarget, BuildProblems& problems);

// What an equation uses that the module must define: the control functions
// "ObjReset", "ObjHold", "ObjTare", the inputs read ("m0" to "m3"), the
// inputs and relays tested ("D1", "D2", "R1", "R2"); each once, in order of
// first use.
class UsedObjects {
 public:
  void Use(const std::string& object);
  const std::vector<std::string>& Objects() const { return objects_; }

 private:
  std::vector<std::string> objects_;
};

// The stored text a builder makes from the list's lines, with what the
// lines use, the relays they drive, their labels and the target names
// waiting for their labels' positions.
class EquTextBuilder {
 public:
  // A placeholder may end at character lastPosition at the most; one beyond
  // is run-time error 9.
  explicit EquTextBuilder(size_t lastPosition) : targetName(lastPosition + 1) {}
  // The line forms both languages share: "." (nothing), the tests ("?" or
  // "E" and one character, "?0", "?1", "E0" and "E1" those of the module),
  // the branches "[", "]", "{", "$", "#", a label line ("LAB: " and ":"),
  // and every other code appended as it is.
  void AddLine(const std::string& line);
  // stored followed by the placeholder; label names the target.
  void AddBranch(const std::string& stored, const std::string& label);
  // ResolveBranchTargets on what was added. A branch left with the
  // placeholder goes to kPlaceholderPosition, where the next read shows a
  // label line when an instruction ends there: that label is kept now, so
  // the next build leaves the label settings as they are.
  void ResolveTargets(vb::Integer lastTarget, BuildProblems& problems);

  std::string text;
  UsedObjects used;
  bool relay[2] = {false, false};
  std::vector<EquLabel> labels;
  std::vector<std::string> targetName;  // by the placeholder's last character

 private:
  std::vector<size_t> ends_{0};  // where each instruction ends, the start too
};

// The type setting key + "Type" that the equation decides: key + ending
// when on; otherwise a type that still says key + ending (a missing one
// counts so) becomes key + "NotSet".
void SetEquationType(const EquEnv& env, Recordset& results, const std::string& key, bool on,
                     const std::string& ending, const std::string& moduleName);
// Offers the wizard for each used object the module lacks: the Add in run
// for a control function no digital input serves, the Modify run for an
// input or relay without a type. Cancel ends the offers.
void OfferMissingObjects(const EquEnv& env, Recordset& results, const UsedObjects& used,
                         const std::string& moduleName);

// The language's codec, through env.
void ReadEquationAndFillArray(const EquEnv& env, Recordset& results, ProgramList& list);
BuildProblems BuildEquationAndSave(const EquEnv& env, const ProgramList& list, bool showMessages,
                                   Recordset& results, const std::string& moduleName);

}  // namespace vyr::modEquShared
