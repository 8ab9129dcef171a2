// The Taldo language in the equation editor: its keypad and layers, the
// formula table of the step simulation, the help keys, the key of a line
// and what each key inserts.
#include <string_view>

#include "platform/vb/Runtime.h"
#include "taldo/TaldoEquation.h"
#include "vyr/equation/EquStore.h"

namespace vyr::taldo {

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
using Caption = FaceChange::Caption;

FaceChange SetCaption(const char* text) { return FaceChange::Text(text); }
FaceChange MnemonicCaption() { return FaceChange::MnemonicText(); }
FaceChange Picture(const char* key, Caption caption = Caption::Set) { return FaceChange::Picture(key, caption); }

std::vector<LayerPair> MakeLayers() {
  std::vector<LayerPair> pairs;
  for (auto [n, i] : {std::pair{"*", "q"}, {"/", "r"}, {"+", "Q"}, {"-", "U"}})
    pairs.push_back({n, i, SetCaption("integer"), SetCaption("float")});
  for (auto [n, i] : {std::pair{">", "V"}, {"<", "W"}, {"|", "Y"}, {"S", "o"}, {"C", "n"}, {"T", "k"}, {"t", "%"}})
    pairs.push_back({n, i, MnemonicCaption(), MnemonicCaption()});
  pairs.push_back({"R", "@", MnemonicCaption(), SetCaption("RESET")});
  pairs.push_back({"!", "u", {Caption::Mnemonic, "", true, ""}, Picture("!")});
  modEquShared::AddPictureLayers(pairs);
  pairs.push_back({"a", "Mc", SetCaption("NV Save"), SetCaption("Constant")});
  return pairs;
}

constexpr auto Digit = modEquShared::CodeWithOperand;
constexpr auto IsConstant = modEquShared::IsConstantCode;
bool IsHotKey(const std::string& code) { return code.size() == 5 && CodeBetween(code, "K0000", "K1111"); }

std::string Digits2(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

TaldoEditorRules::TaldoEditorRules(const Model& model) : language_(model), layers_(MakeLayers()) {}

std::array<KeyFace, modEquShared::kEditorKeys> TaldoEditorRules::DesignKeys() const {
  return modEquShared::DesignFaces({
      {"C", "Cos"},      {"~", "Branch"},   {"L", "log"},          {"l", "ln"},           {"m", "Read"},
      {"|", "ABS"},      {"S", "Sin"},      {"G", "Square Root"},  {"T", "Tan"},          {"X", "1/x"},
      {"*", "float"},    {"/", "float"},    {"+", "float"},        {"-", "float"},        {"!", ""},
      {">", "MAX"},      {"<", "min"},      {"Mm", "Save"},        {"a", "Constant"},     {"^", "Delete Stack"},
      {"t", "TARE"},     {"H", "HOLD"},     {"R", "RESET"},        {"w", "Display"},      {"J", "+DegC Internal"},
      {"&", "Send M?"},
  });
}

std::string TaldoEditorRules::HelpKey(const std::string& code) const {
  if (code >= "a" && code <= "j") return "EquCon";
  if (CodeBetween(code, "Ma", "Mj")) return "EquConS";
  if (CodeBetween(code, "@0", "@3") || code == "@") return "Look";
  if (CodeOneOf(code, {"C", "S", "T", "n", "o", "k"})) return "EquC";
  if (CodeOneOf(code, {"%@", "%A", "%P", "%R"})) return "Equ%";
  if (code == "&" || CodeBetween(code, "&0", "&9")) return "EquSend";
  if (code == " ") return "EquExit";
  if (code == "|") return "EquABS";
  if (code == "L") return "EquLog";
  if (code == "l") return "EquLogN";
  if (CodeBetween(code, "M:", "MO")) return "EquSavV";
  if (CodeBetween(code, "m:", "mO")) return "EquReaV";
  if (CodeBetween(code, "M0", "M9") || code == "Mm") return "EquSave";
  if (CodeBetween(code, "m0", "m9") || code == "m") return "EquRead";
  if (CodeBetween(code, "w", "w9")) return "EquW2";
  if (code == "s") return "EquShift";
  if (code == "~") return "EquBranch";
  if (code == "u") return "EquU2";
  if (code == "r") return "EquR2";
  if (code == "Q") return "EquQ2";
  if (CodeBetween(code, "K0000", "K1111")) return "EquK";
  return "Equ" + code;
}

modEquShared::EditorRules::KeyOfLine TaldoEditorRules::KeyOf(const std::string& lineCode) const {
  KeyOfLine out;
  std::string code = lineCode;
  if (!code.empty()) {
    const char h = code[0];
    constexpr std::string_view kNormal = "lLXGSCTRtH*/+-!><|^";
    constexpr std::string_view kInv = ";D=BonkJ@%&qrQUVWYuw";
    if (kNormal.find(h) != std::string_view::npos || (h >= 'a' && h <= 'j')) out.layer = 0;
    else if (kInv.find(h) != std::string_view::npos) out.layer = 1;
    else if (h == '.') out.disableDelete = true;
    else if (h == 'K' || h == 'F') code = "~";
    else if (h == 'M') out.layer = code.size() > 1 && code[1] >= '0' && code[1] <= 'O' ? 0 : 1;
  }
  if (CodeBetween(code, "R0", "R9")) out.tag = "R";
  else if (CodeBetween(code, "Ma", "Mj")) out.tag = "Mc";
  else if (CodeBetween(code, "M0", "MO")) out.tag = "Mm";
  else if (CodeBetween(code, "m0", "mO")) out.tag = "m";
  else if (CodeBetween(code, "w0", "w9")) out.tag = "w";
  else if (code >= "a" && code <= "j") out.tag = "a";
  else if (CodeBetween(code, "%@", "%R")) out.tag = "%";
  else if (CodeBetween(code, "t0", "t9")) out.tag = "t";
  else if (CodeBetween(code, "@0", "@3")) out.tag = "@";
  else if (CodeBetween(code, "&0", "&9")) out.tag = "&";
  else if (CodeOneOf(code, {"$", "{", "}", "[", "]", "#", " ", "?0", "?1", "E0", "E1"}) || CodeBetween(code, "N", "P"))
    out.tag = "~";
  else out.tag = code;
  return out;
}

LineItem TaldoEditorRules::ItemOf(const std::string& code) const {
  if (IsConstant(code) || CodeBetween(code, "Ma", "Mj")) return {ItemKind::Constant, code.back() - 'a'};
  if (Digit(code, 'M', '0', '9') || Digit(code, 'm', '0', '9') || Digit(code, 't', '0', '7') ||
      Digit(code, 'R', '0', '7'))
    return {ItemKind::Memory, code[1] - '0'};
  if (Digit(code, 'M', ':', 'O') || Digit(code, 'm', ':', 'O')) return {ItemKind::Variable, code[1] - ':'};
  if (IsHotKey(code)) return {ItemKind::HotKey, 0};
  if (Digit(code, '@', '0', '3')) return {ItemKind::Table, code[1] - '0'};
  return {};
}

bool TaldoEditorRules::ThisCommandIsaBranch(const std::string& code) const {
  return CodeBetween(code, "R4", "R7") || code == "H" || CodeBetween(code, "t0", "t9") ||
         CodeOneOf(code, {"[", "N", "]", "O", "#", "P"});
}

bool TaldoEditorRules::RefersToLabel(const std::string& code) const {
  return !code.empty() && std::string_view("${[]#NOPK?E").find(code[0]) != std::string_view::npos;
}

int TaldoEditorRules::TableSlotOf(const std::string& code) const {
  return Digit(code, '@', '0', '3') ? code[1] - '0' : -1;
}

void TaldoEditorRules::SimulateCode(EquEditor& e, const std::string& code, bool replay) const {
  const std::string mnemonic = language_.EquCodeToText(code);
  const auto options = e.SimOptions;
  auto check = [&] { return e.StackPushPop(0, code); };
  std::string a, b;
  if (Digit(code, 'M', '0', 'O')) {
    if (check()) e.SimMem[static_cast<size_t>(code[1] - '0')] = e.Top();
  } else if (code == ":" || code == ".") {
  } else if (code == "%@" || code == "%A") {
    e.relayRed[0] = code == "%A";
  } else if (code == "%P" || code == "%R") {
    e.relayRed[1] = code == "%R";
  } else if (Digit(code, 'w', '0', '7') || Digit(code, '&', '0', '9')) {
  } else if (Digit(code, 'M', 'a', 'j')) {
    if (check()) e.AppendMessage(mnemonic + "=" + e.Top());
  } else if (Digit(code, 'm', ':', 'O')) {
    e.Push("m", "Var" + Digits2(code[1] - 58));
  } else if (Digit(code, 'R', '4', '7')) {
    e.StepConditional[static_cast<size_t>(e.SimStep)] = true;
    e.HadConditional = true;
    // An empty stack has nothing to store: reported, and the run goes on.
    if (check() && e.RuleA(options.CtlReset, "Is RESET active.", replay))
      e.SimMem[static_cast<size_t>(code[1] - '0')] = e.Top();
  } else if (CodeOneOf(code, {"Q", "U", "q"})) {
    if (e.Pop2(code, a, b)) e.Top() = "(" + a + " " + mnemonic + " " + b + ")";
  } else if (code == "r") {
    if (!e.Pop2(code, a, b)) return;
    const std::string s = "[" + a + " " + mnemonic + " " + b + "]";
    e.Top() = "Q" + s;
    ++e.SimDepth;
    e.Top() = "R" + s;
  } else if (code == "[" || code == "N" || code == "]" || code == "O" || code == "P") {
    e.HadConditional = true;
    const bool flag = code == "[" || code == "N" ? options.AssumeLess
                      : code == "P"              ? options.AssumeZero
                                                 : options.AssumeGreater;
    e.RuleB(flag, "Is " + e.TopForQuestion(code) + " " + mnemonic, replay);
  } else if (code == "#") {
    e.HadConditional = true;
    if (check()) e.RuleB(options.AssumeZero, "Is " + e.Top() + " " + mnemonic, replay);
  } else if (IsHotKey(code)) {
    e.HadConditional = true;
    e.RuleC(false, options.CtlHotKey && e.simChkCaption == code, "Are hot keys " + code + "active", code, replay);
  } else if (code == "F") {
    e.simChkCaption = "HK Rst";
  } else if (code == "V" || code == "W") {
    if (check()) e.Top() = "(" + e.Top() + (code == "V" ? "+1)" : "-1)");
  } else if (!e.SimulateShared(code, replay) && check()) {
    e.Top() = mnemonic + "(" + e.Top() + ")";
  }
}

void TaldoEditorRules::PressKey(EquEditor& e, const std::string& tag) const {
  auto m = [&](const std::string& code) { return language_.EquCodeToText(code); };
  auto line = [](const std::string& text, const std::string& code) { return text + kTab + code; };
  int16_t u = 0;
  std::vector<std::string> entries;
  // A chooser of the mnemonics of codes; the chosen code inserted with its entry's text.
  auto simple = [&](const std::vector<std::string>& codes, const char* key) { return e.ChooseAndInsert(codes, key); };
  auto variable = [&](char op, const char* key) {
    std::vector<std::string> vars;
    for (int v = 0; v < 22; ++v)
      vars.push_back(m(std::string{op, static_cast<char>(58 + v)}) + " " + e.registers.VarNames[static_cast<size_t>(v)]);
    int16_t v = 0;
    if (!e.Choose(v, vars, key)) return false;
    std::string& name = e.registers.VarNames[static_cast<size_t>(v)];
    if (name == modEquShared::kNotUsed) name = "EntName";
    const std::string code{op, static_cast<char>(58 + v)};
    e.InsertLine(line(m(code), code));
    return true;
  };
  auto memory = [&](char op, const char* key, const char* sep, const char* variables, const char* varKey) {
    for (int i = 0; i < 10; ++i) entries.push_back(m(std::string{op, static_cast<char>('0' + i)}) + sep + e.MemoryRangeText(i));
    entries.push_back(variables);
    if (!e.Choose(u, entries, key)) return false;
    if (u == 10) return variable(op, varKey);
    std::string& unit = e.registers.EngUnits[static_cast<size_t>(u)];
    if (unit == modEquShared::kNotUsed) unit = "EntName";
    const std::string code{op, static_cast<char>('0' + u)};
    e.InsertLine(line(m(code), code));
    return true;
  };

  bool changed = false;
  if (tag == "@") {
    for (const char* c : {"@3", "@2", "@1", "@0"}) entries.push_back(m(c));
    if (!e.Choose(u, entries, "Look")) return;
    const auto t = static_cast<size_t>(3 - u);
    const std::string code = "@" + std::to_string(3 - u);
    std::string& slot = e.SimOptions.TableKey[t];
    if (slot == "None") {
      const std::string chosen = e.Dialogs().viewUser ? e.Dialogs().viewUser("Add Table") : "Add Table";
      if (chosen != "Add Table") {
        slot = chosen;
        e.InsertLine(line(entries[static_cast<size_t>(u)], code));
      }
    } else {
      e.InsertLine(line(entries[static_cast<size_t>(u)], code));
    }
    changed = true;
  } else if (tag == "R") {
    changed = simple({"R4", "R5", "R6", "R7"}, "EquR");
  } else if (tag == "&") {
    changed = simple({"&0", "&1", "&2", "&3", "&4", "&5", "&6", "&7"}, "EquSend");
  } else if (tag == "t") {
    changed = simple({"t4", "t5", "t6", "t7"}, "EquT");
  } else if (tag == "%") {
    changed = simple({"%@", "%A", "%P", "%R"}, "Equ%");
  } else if (tag == "Mm") {
    changed = memory('M', "EquSave", "-", "Save Variable", "EquSavV");
  } else if (tag == "m") {
    changed = memory('m', "EquRead", " ", "Variables", "EquReaV");
  } else if (tag == "w") {
    for (int i = 0; i < 8; ++i) entries.push_back(m("w" + std::to_string(i)) + "-" + e.MemoryRangeText(i));
    if (!e.Choose(u, entries, "EquW2")) return;
    const std::string code = "w" + std::to_string(u);
    e.InsertLine(line(m(code), code));
    changed = true;
  } else if (tag == "Mc") {
    for (int i = 0; i < 10; ++i)
      entries.push_back(m(std::string{'M', static_cast<char>('a' + i)}) + "-" + e.registers.ConLabels[static_cast<size_t>(i)]);
    if (!e.Choose(u, entries, "EquNV") || !e.EditConstant(u, entries[static_cast<size_t>(u)])) return;
    const std::string code{'M', static_cast<char>('a' + u)};
    e.InsertLine(line(m(code), code));
    changed = true;
  } else if (tag >= "a" && tag <= "j") {
    for (int i = 0; i < 10; ++i)
      entries.push_back(e.Source(48 + i) + " " + e.registers.ConLabels[static_cast<size_t>(i)] + "(" +
                        e.registers.ConValues[static_cast<size_t>(i)] + ")");
    if (!e.Choose(u, entries, "EquCon") || !e.EditConstant(u, entries[static_cast<size_t>(u)])) return;
    e.InsertLine(line(e.Source(48 + u), std::string(1, static_cast<char>('a' + u))));
    changed = true;
  } else if (tag == "~") {
    changed = BranchKey(e);
  } else {
    e.InsertLine(line(m(tag), tag));
    changed = true;
  }
  if (changed) e.Refresh();
}

bool TaldoEditorRules::BranchKey(EquEditor& e) const {
  static const std::array<const char*, 17> kCodes{":", " ", "}", "{", "$", "[", "]", "#", "N",
                                                  "O", "P", "?0", "?1", "E0", "E1", "K1000", "F"};
  auto m = [&](const std::string& code) { return language_.EquCodeToText(code); };
  std::vector<std::string> entries;
  for (size_t i = 0; i < kCodes.size(); ++i) {
    if (i <= 4) entries.push_back("Insert " + m(kCodes[i]));
    else if (i == 15) entries.push_back("If Hot Key goto");
    else entries.push_back("Insert If " + m(kCodes[i]));
  }
  if (e.Code(e.selected) == ":") entries[0] = "Rename:" + vb::Right(e.Text(e.selected), modEquShared::kLabelNameLength);
  int16_t u = 0;
  if (!e.Choose(u, entries, "EquBranch")) return false;
  switch (u) {
    case 0: return e.LabelChoice(entries[0]);
    case 1: e.InsertExit(); return true;
    case 2:
    case 16: e.InsertLine(m(kCodes[u]) + kTab + kCodes[u]); return true;
    case 15:
      return e.InsertBranch(kCodes[u], [&e](std::string& code) { return e.Dialogs().hotKeys && e.Dialogs().hotKeys(code); });
    default: return e.InsertBranch(kCodes[u]);
  }
}

}  // namespace vyr::taldo
