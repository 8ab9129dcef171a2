// The Merin language in the equation editor: its keypad and layers, the
// formula table of the step simulation, the help keys, the key of a line,
// what each key inserts and the warnings of OK.
#include <string_view>

#include "merin/MerinEquation.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/Value.h"
#include "vyr/equation/EquStore.h"
#include "vyr/store/Results.h"

namespace vyr::merin {

namespace {

using modEquShared::CodeBetween;
using modEquShared::CodeOneOf;
using modEquShared::EquEditor;
using modEquShared::FaceChange;
using modEquShared::ItemKind;
using modEquShared::KeyFace;
using modEquShared::kTab;
using modEquShared::LayerPair;
using modEquShared::LineItem;

constexpr int kKeys = 23;
constexpr const char* kEightBlanks = "        ";

std::vector<LayerPair> MakeLayers() {
  std::vector<LayerPair> pairs;
  for (auto [n, i] : {std::pair{"S", "o"}, {"C", "n"}, {"T", "k"}})
    pairs.push_back({n, i, FaceChange::MnemonicText(), FaceChange::MnemonicText()});
  for (auto [n, i, back] : {std::tuple{"a", "J", "Constant"}, {"R", "@", "RESET"}, {"t", "%", "Tare"}, {"H", "&", "HOLD"}})
    pairs.push_back({n, i, FaceChange::MnemonicText(), FaceChange::Text(back)});
  modEquShared::AddPictureLayers(pairs);
  return pairs;
}

constexpr auto Digit = modEquShared::CodeWithOperand;
constexpr auto IsConstant = modEquShared::IsConstantCode;

// The text the build stores of the list, before its closing blank.
std::string BuiltText(const modEquShared::ProgramList& lines) {
  if (lines.size() < 4) return " ";
  modEquShared::EquTextBuilder b(4 * lines.size());
  for (const std::string& line : lines) b.AddLine(line);
  return b.text;
}

}  // namespace

MerinEditorRules::MerinEditorRules(const Model& model) : language_(model), layers_(MakeLayers()) {}

modEquShared::EditorProfile MerinEditorRules::Profile() const {
  modEquShared::EditorProfile p;
  p.keyCount = kKeys;
  p.controlCount = 7;
  p.confirmLeave = false;
  p.trimInitialValues = false;
  p.retryEachStep = false;
  p.conditionalClearsEauto = false;
  p.offerLastStepPosition = false;
  p.stepClickEnablesForward = false;
  p.externalEditor = false;
  p.modeFrame = false;
  p.inputRangesEditable = false;
  p.chooseMissingTable = true;
  p.numberedResults = true;
  p.shortestTimer = 0.01;
  p.constantTakenUnchecked = true;
  return p;
}

std::array<KeyFace, modEquShared::kEditorKeys> MerinEditorRules::DesignKeys() const {
  // The arithmetic and change-sign keys show only their pictures.
  return modEquShared::DesignFaces({
      {"C", "Cos"},  {"~", "Branch"}, {"L", "log"},      {"l", "ln"},          {"m", "Read"},     {"|", "ABS"},
      {"S", "Sin"},  {"G", "Square Root"}, {"T", "Tan"}, {"X", "1/x"},         {"*", ""},         {"/", ""},
      {"+", ""},     {"-", ""},       {"!", ""},         {">", "MAX"},         {"<", "min"},      {"M", "Save"},
      {"a", "Constant"}, {"^", "Delete Stack"}, {"t", "TARE"}, {"H", "HOLD"}, {"R", "RESET"},
  });
}

std::string MerinEditorRules::HelpKey(const std::string& code) const {
  // The first character decides (a code or a key's Tag).
  const std::string c = code.substr(0, 1);
  if (IsConstant(c)) return "EquCon";
  if (c == "@") return "Look";
  if (CodeOneOf(c, {"C", "S", "T", "n", "o", "k"})) return "EquC";
  if (c == "&") return "EquSend";
  if (c == " ") return "EquExit";
  if (c == "|") return "EquABS";
  if (c == "L") return "EquLog";
  if (c == "l") return "EquLogN";
  if (c == "M") return "EquSave";
  if (c == "m") return "EquRead";
  if (c == "s") return "EquShift";
  if (c == "~") return "EquBranch";
  return "Equ" + c;
}

modEquShared::EditorRules::KeyOfLine MerinEditorRules::KeyOf(const std::string& code) const {
  KeyOfLine out;
  if (!code.empty()) {
    const char h = code[0];
    if (std::string_view("lLXGSCTRtH").find(h) != std::string_view::npos || (h >= 'a' && h <= 'j')) out.layer = 0;
    else if (std::string_view(";D=BonkJ@%&").find(h) != std::string_view::npos) out.layer = 1;
    else if (h == '.') out.disableDelete = true;
  }
  if (CodeBetween(code, "R0", "R9")) out.tag = "R";
  else if (CodeBetween(code, "M0", "M9") || code == "M?") out.tag = "M";
  else if (CodeBetween(code, "m0", "m9") || code == "m?") out.tag = "m";
  else if (IsConstant(code)) out.tag = "a";
  else if (CodeBetween(code, "%@", "%R")) out.tag = "%";
  else if (CodeBetween(code, "t0", "t9")) out.tag = "t";
  else if (CodeBetween(code, "@0", "@3")) out.tag = "@";
  else if (CodeBetween(code, "&0", "&9")) out.tag = "&";
  else if (CodeOneOf(code, {"$", "{", "}", "[", "]", "#", " ", "?0", "?1", "E0", "E1"})) out.tag = "~";
  else out.tag = code;
  return out;
}

LineItem MerinEditorRules::ItemOf(const std::string& code) const {
  if (IsConstant(code)) return {ItemKind::Constant, code[0] - 'a'};
  if (Digit(code, 'M', '0', '9') || Digit(code, 'm', '0', '9') || Digit(code, 't', '0', '9') ||
      Digit(code, 'R', '0', '9'))
    return {ItemKind::Memory, code[1] - '0'};
  if (Digit(code, '@', '0', '3')) return {ItemKind::Table, code[1] - '0'};
  return {};
}

bool MerinEditorRules::ThisCommandIsaBranch(const std::string& code) const {
  return CodeBetween(code, "R4", "R9") || code == "H" || CodeBetween(code, "t0", "t9") ||
         CodeOneOf(code, {"[", "]", "#"});
}

bool MerinEditorRules::RefersToLabel(const std::string& code) const {
  return !code.empty() && std::string_view("${[]#?E").find(code[0]) != std::string_view::npos;
}

int MerinEditorRules::TableSlotOf(const std::string& code) const {
  return Digit(code, '@', '0', '3') ? code[1] - '0' : -1;
}

std::string MerinEditorRules::RenamedReference(const std::string& code, const std::string& name) const {
  // The input and relay tests keep their "If"; the other branches lose it.
  const bool test = !code.empty() && (code[0] == '?' || code[0] == 'E');
  return (test ? "If" : "") + language_.EquCodeToText(test ? code : code.substr(0, 1)) + name;
}

void MerinEditorRules::SimulateCode(EquEditor& e, const std::string& code, bool replay) const {
  const std::string mnemonic = language_.EquCodeToText(code);
  const auto& options = e.SimOptions;
  if (Digit(code, 'M', '0', '3')) {
    // The inputs are not the equation's to write: this report stands alone.
    e.SimMessages = "Cannot write to " + code + "\r\n";
  } else if (Digit(code, 'M', '4', '9')) {
    if (e.StackPushPop(0, code)) e.SimMem[static_cast<size_t>(code[1] - '0')] = e.Top();
  } else if (code.size() == 2 && code[0] == 'm' && !Digit(code, 'm', '0', '9')) {
    e.Push("m", "m?");
  } else if (Digit(code, 'R', '4', '9')) {
    e.StepConditional[static_cast<size_t>(e.SimStep)] = true;
    // An empty stack has nothing to store: reported, and the run goes on.
    if (e.StackPushPop(0, code) && e.RuleA(options.CtlReset, "Is RESET active.", replay))
      e.SimMem[static_cast<size_t>(code[1] - '0')] = e.Top();
  } else if (CodeOneOf(code, {"[", "]", "#"})) {
    const bool flag = code == "[" ? options.AssumeLess : code == "]" ? options.AssumeGreater : options.AssumeZero;
    // On an empty stack the question names "?", after the report.
    e.RuleB(flag, "Is " + e.TopForQuestion(code) + " " + mnemonic, replay);
  } else {
    // Labels, markers, relays and sends do nothing here.
    e.SimulateShared(code, replay);
  }
}

void MerinEditorRules::PressKey(EquEditor& e, const std::string& tag) const {
  auto m = [&](const std::string& code) { return language_.EquCodeToText(code); };
  int16_t u = 0;
  std::vector<std::string> entries;
  // A register chooser: the option's whole text goes into the line.
  auto registers = [&](char op, int first, const char* key) {
    for (int n = first; n <= 9; ++n)
      entries.push_back(m(std::string{op, static_cast<char>('0' + n)}) + kEightBlanks + e.MemoryRangeText(n));
    if (!e.Choose(u, entries, key)) return false;
    const int n = first + u;
    std::string& unit = e.registers.EngUnits[static_cast<size_t>(n)];
    if (unit == modEquShared::kNotUsed) unit = "EntName";
    e.InsertLine(entries[static_cast<size_t>(u)] + kTab + std::string{op, static_cast<char>('0' + n)});
    return true;
  };

  bool changed = false;
  if (tag == "@") {
    for (const char* c : {"@3", "@2", "@1", "@0"}) entries.push_back(m(c));
    if (!e.Choose(u, entries, "Look")) return;
    const int at = e.selected;
    e.InsertLine(entries[static_cast<size_t>(u)] + kTab + "@" + std::to_string(3 - u));
    // The new line is shown, so that its table is chosen.
    if (at > 0) e.selected = at;
    changed = true;
  } else if (tag == "R") {
    changed = e.ChooseAndInsert({"R4", "R5", "R6", "R7"}, "EquR");
  } else if (tag == "&") {
    changed = e.ChooseAndInsert({"&0", "&1", "&2", "&3", "&4", "&5", "&6", "&7"}, "EquSend");
  } else if (tag == "t") {
    changed = e.ChooseAndInsert({"t4", "t5", "t6", "t7"}, "EquT");
  } else if (tag == "%") {
    changed = e.ChooseAndInsert({"%@", "%A", "%P", "%R"}, "Equ%");
  } else if (tag == "M") {
    changed = registers('M', 4, "EquSave");
  } else if (tag == "m") {
    changed = registers('m', 0, "EquRead");
  } else if (tag == "a") {
    for (int i = 0; i < 10; ++i)
      entries.push_back(e.Source(48 + i) + kEightBlanks + e.registers.ConLabels[static_cast<size_t>(i)] + "(" +
                        e.registers.ConValues[static_cast<size_t>(i)] + ")");
    if (!e.Choose(u, entries, "EquCon") || !e.EditConstant(u, entries[static_cast<size_t>(u)])) return;
    e.InsertLine(e.Source(48 + u) + kTab + std::string(1, static_cast<char>('a' + u)));
    changed = true;
  } else if (tag == "~") {
    changed = BranchKey(e);
  } else {
    e.InsertLine(m(tag) + kTab + tag);
    changed = true;
  }
  if (changed) e.Refresh();
}

bool MerinEditorRules::BranchKey(EquEditor& e) const {
  static const std::array<const char*, 12> kCodes{":", " ", "}", "{", "$", "[", "]", "#", "?0", "?1", "E0", "E1"};
  std::vector<std::string> entries;
  for (size_t i = 0; i < kCodes.size(); ++i) entries.push_back((i <= 6 ? "Insert " : "Insert If ") + language_.EquCodeToText(kCodes[i]));
  if (e.Code(e.selected) == ":") entries[0] = "Rename:" + vb::Right(e.Text(e.selected), modEquShared::kLabelNameLength);
  int16_t u = 0;
  if (!e.Choose(u, entries, "EquBranch")) return false;
  switch (u) {
    case 0: return e.LabelChoice(entries[0]);
    case 1: e.InsertExit(); return true;
    case 2: e.InsertLine(language_.EquCodeToText("}") + kTab + "}"); return true;
    default: return e.InsertBranch(kCodes[u]);
  }
}

bool MerinEditorRules::ToldAtOk(const EquEditor& e, const std::string& problem) const {
  // The build counts the text before its closing blank, OK with it: whenever
  // the build finds the equation too long, OK warned of it.
  const size_t stored = StoredLength(e.lines);
  return problem == LongEquationProblem(stored) || problem == LongEquationProblem(stored - 1);
}

size_t MerinEditorRules::StoredLength(const modEquShared::ProgramList& lines) {
  const std::string text = BuiltText(lines);
  return text.size() + (text.empty() || text.back() != ' ' ? 1 : 0);
}

std::vector<std::string> MerinEditorRules::OkWarnings(const EquEditor& e) const {
  std::vector<std::string> out;
  std::string msg;
  const std::string& period = e.txtEval;
  // Save keeps the stored period for one the runtime would read otherwise than typed.
  if (!modVyrWiz::CheckNumeric(period, msg, std::string("Equation evaluate on..")))
    out.push_back("The evaluation period \"" + period + "\" is no number and is not saved.");
  else if (const double value = vb::CDbl(vb::Value(period)); value < 0.01 || value > 160)
    out.push_back("The evaluation period \"" + period + "\" is not 0.01 to 160 seconds.");
  for (int i = 0; i < 10; ++i) {
    const auto k = static_cast<size_t>(i);
    // A constant named "Not Used" is not saved.
    if (e.registers.ConLabels[k] == modEquShared::kNotUsed) continue;
    msg.clear();
    const std::string name = "Constant " + std::string(1, static_cast<char>('a' + i));
    const std::string& value = e.registers.ConValues[k];
    if (!modVyrWiz::CheckNumeric(value, msg, name))
      out.push_back(name + " (\"" + value + "\") is no number.");
    else if (!modVyrWiz::FitsSingle(value))
      out.push_back(name + " (\"" + value + "\") is beyond the range of a single: the module cannot hold it.");
  }
  const size_t length = StoredLength(e.lines);
  // Program refuses the equation once it is longer than its cell without
  // the closing blank.
  const bool refused = vb::RTrim(BuiltText(e.lines)).size() > static_cast<size_t>(kDesignedLength);
  if (length > static_cast<size_t>(kDesignedLength))
    out.push_back("The equation is " + std::to_string(length) + " characters long, more than " +
                  std::to_string(kDesignedLength) + " a module holds." + (refused ? " Program refuses it." : ""));
  return out;
}

}  // namespace vyr::merin
