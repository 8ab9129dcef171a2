// The codec between the stored Taldo program ("EquForm") and the program list.
#include <array>
#include <string_view>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "taldo/TaldoEquation.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/modVyrDb.h"
#include "vyr/equation/EquStore.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/Results.h"

namespace vyr::taldo {

namespace {

using modEquShared::BuildProblems;
using modEquShared::EquEnv;
using modEquShared::EquLabel;
using modEquShared::kTab;
using modEquShared::LabelLine;
using modEquShared::LabelNameAt;
using modEquShared::ProgramList;
using modEquShared::Recordset;
using modVyrWiz::ResultsReadValue;

// The target-name table and the parser's label flags reach character 260.
constexpr size_t kLastPosition = 260;
// Two nibble characters reach positions 0 to 255.
constexpr vb::Integer kLastTarget = 255;
// An unresolved placeholder "12" reads back as this position.
constexpr const char* kPlaceholder = "12";

constexpr std::string_view kOperandCodes = "Mm%Rt&@w";
constexpr std::string_view kBranchCodes = "[]{$#NOP";

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
bool Between(const std::string& code, const char* low, const char* high) { return code >= low && code <= high; }

}  // namespace

void TaldoEquationLanguage::ReadEquationAndFillArray(const EquEnv& /*env*/, Recordset& results,
                                                     ProgramList& list) const {
  const std::string text = vb::RTrim(ResultsReadValue(results, "EquForm", " ")) + " ";
  const auto length = static_cast<size_t>(text.size());
  // Characters count from 1 as the stored positions do: at(p) is character p.
  auto at = [&](size_t p) { return text[p - 1]; };
  auto value = [&](size_t p) {
    return static_cast<size_t>(modVyr::NibbleTextToValue(model_, vb::Mid(text, static_cast<int64_t>(p), 2)));
  };
  std::array<bool, kLastPosition + 1> flagged{};
  auto flag = [&](size_t position) {
    if (position <= kLastPosition) flagged[position] = true;
  };

  size_t count = 3;
  for (size_t p = 1; p <= length; ++p) {
    const char c = at(p);
    if (In(kOperandCodes, c)) {
      ++count;
      if (p < length) ++p;
    } else if (c == '?' || c == 'E' || c == 'K') {
      count += 2;
      if (length > p + 2) {
        flag(value(p + 2));
        p += 3;
      }
    } else if (In(kBranchCodes, c)) {
      count += 2;
      if (length > p + 1) {
        flag(value(p + 1));
        p += 2;
      }
    } else {
      count += c == ' ' ? 2 : 1;
    }
  }

  list.assign(count + 1, std::string());
  size_t i = 0;
  auto put = [&](std::string line) {
    if (i >= list.size()) list.resize(i + 1);
    list[i++] = std::move(line);
  };
  auto target = [&](size_t p) { return LabelNameAt(results, static_cast<vb::Integer>(value(p))); };
  auto cutOff = [&](const std::string& c) { return EquCodeToText(c) + "Err no goto ?" + kTab + c; };
  if (flagged[0]) put(LabelLine(results, 0));
  for (size_t p = 1; p <= kLastPosition && p <= length; ++p) {
    const char c = at(p);
    const std::string one(1, c);
    if (In(kOperandCodes, c)) {
      const std::string code = vb::Mid(text, static_cast<int64_t>(p), 2);
      ++p;
      put(EquCodeToText(code) + kTab + code);
    } else if (In(kBranchCodes, c)) {
      if (length > p + 1) {
        const std::string name = target(p + 1);
        p += 2;
        put((c == '$' || c == '{' ? "" : "If") + EquCodeToText(one) + name + kTab + one);
      } else {
        put(cutOff(one));
      }
    } else if (c == 'K' || c == '?' || c == 'E') {
      if (length > p + (c == 'K' ? 1 : 2)) {
        const std::string code = c == 'K' ? "K" + HotKeyMaskToBits(model_, vb::Mid(text, static_cast<int64_t>(p + 1), 1))
                                          : vb::Mid(text, static_cast<int64_t>(p), 2);
        const std::string name = target(p + 2);
        p += 3;
        put("If" + EquCodeToText(code) + name + kTab + code);
      } else {
        put(cutOff(one));
      }
    } else if (c == ' ') {
      put(std::string("Exit") + kTab + " ");
      put(std::string(" ") + kTab + ".");
    } else {
      put(EquCodeToText(one) + kTab + one);
    }
    // p now counts the characters consumed: the position of the next instruction.
    if (p <= kLastPosition && flagged[p]) put(LabelLine(results, static_cast<vb::Integer>(p)));
  }
  put(std::string("<End>") + kTab + ".");
}

BuildProblems TaldoEquationLanguage::BuildEquationAndSave(const EquEnv& env, const ProgramList& list,
                                                          bool showMessages, Recordset& results,
                                                          const std::string& moduleName) const {
  std::string text;
  std::vector<std::string> required;  // in order of first use, each once
  auto need = [&](const std::string& what) {
    for (const auto& r : required)
      if (r == what) return;
    required.push_back(what);
  };
  bool relay[2] = {false, false};
  bool overwrite[4] = {false, false, false, false};
  std::vector<EquLabel> labels;
  BuildProblems problems;

  if (list.size() < 4) {
    text = " ";
  } else {
    std::array<std::string, kLastPosition + 1> targetName;
    auto placeholder = [&](const std::string& code, const std::string& name) {
      text += code + kPlaceholder;
      if (text.size() > kLastPosition)
        vb::Raise(vb::err::SubscriptOutOfRange,
                  "A branch ends at character " + std::to_string(text.size()) + ", beyond " +
                      std::to_string(kLastPosition) + ": the equation is too long to build");
      targetName[text.size()] = name;
    };
    for (const std::string& element : list) {
      const std::string code = modEquShared::LineCode(element);
      const std::string name = modEquShared::LineLabelName(element);
      if (code == ".") continue;
      if (code == "?0" || code == "?1") {
        placeholder(code, name);
        need(code == "?0" ? "D1" : "D2");
      } else if (code == "E0" || code == "E1") {
        placeholder(code, name);
        need(code == "E0" ? "R1" : "R2");
      } else if (code == "[" || code == "]" || code == "{" || code == "$" || code == "#" || Between(code, "N", "P")) {
        placeholder(code, name);
      } else if (Between(code, "K", "K1111")) {
        placeholder("K" + HotKeyBitsToMask(vb::Mid(code, 2, 4)), name);
      } else if (code == ":") {
        labels.push_back({static_cast<vb::Integer>(text.size()), modEquShared::FixedLabelName(name)});
      } else {
        text += code;
        if (Between(code, "R0", "R7")) need("ObjReset");
        else if (code == "H") need("ObjHold");
        else if (Between(code, "t0", "t7")) need("ObjTare");
        else if (Between(code, "m0", "m3")) need(code);
        else if (code == "%@" || code == "%A") relay[0] = true;
        else if (code == "%P" || code == "%R") relay[1] = true;
        else if (code == "M0" || code == "M1" || code == "M2" || code == "M3") overwrite[code[1] - '0'] = true;
      }
    }
    // Each placeholder's last character is its width, the "2" of "12".
    for (size_t n = 0; n <= text.size() && n <= kLastPosition; ++n) {
      if (targetName[n].empty()) continue;
      const EquLabel* label = nullptr;
      for (const EquLabel& l : labels)
        if (l.Name == targetName[n]) {
          label = &l;
          break;
        }
      if (!label) {
        problems.push_back("The branch to \"" + targetName[n] + "\" names no label; it is stored as a branch to " +
                           "character 18.");
        continue;
      }
      if (label->Position > kLastTarget)
        problems.push_back("The label \"" + label->Name + "\" stands at character " + std::to_string(label->Position) +
                           ", beyond the 255 a branch reaches; its branches are stored wrong.");
      const auto width = static_cast<size_t>(vb::Val(std::string(1, text[n - 1])));
      text.replace(n - width, width, modVyr::ValueToNibbleText(label->Position, static_cast<vb::Integer>(width)));
    }
  }

  modEquShared::SaveLabelSlots(env, results, labels, moduleName);
  const auto length = static_cast<int>(text.size());
  if (showMessages) {
    const std::string lengthText = vb::Str(vb::Value(static_cast<vb::Long>(length)));
    if (length > MaxStoredLength())
      env.ShowMsg("The equation is" + lengthText + modVyr::GetMessage(env.store.model, env.store.mainDb, "EquLong"));
    for (const std::string& problem : problems) env.ShowMsg(problem);
    if (env.status) env.status->ShowStatus("Build Equation and Save" + lengthText + " of 256");
    auto setType = [&](const std::string& key, bool on, const std::string& ending) {
      const std::string typeKey = key + "Type";
      if (on) modVyrWiz::ResultsReplaceRec(env.store.report, results, typeKey, key + ending, moduleName);
      else if (ResultsReadValue(results, typeKey, key + ending) == key + ending)
        modVyrWiz::ResultsReplaceRec(env.store.report, results, typeKey, key + "NotSet", moduleName);
    };
    setType("A1", overwrite[0], "OvrWrt");
    setType("A2", overwrite[1], "OvrWrt");
    setType("D1", overwrite[2], "OvrWrt");
    setType("D2", overwrite[3], "OvrWrt");
    setType("R1", relay[0], "Equati");
    setType("R2", relay[1], "Equati");

    auto ask = [&](const std::string& message) {
      return env.confirm ? env.confirm(message, "Build Equation and Save") : false;
    };
    for (const std::string& entry : required) {
      if (entry == "ObjReset" || entry == "ObjHold" || entry == "ObjTare") {
        std::string reason, d1, d2;
        if (modVyrWiz::CheckControlInputs(env.store, results, entry, reason, d1, d2)) continue;
        if (!ask(reason + modVyr::GetMessage(env.store.model, env.store.mainDb, "EquCont"))) break;
        if (env.wizAddIn) env.wizAddIn(entry, results, moduleName);
        continue;
      }
      std::string channel, shown;
      if (entry == "m0") channel = shown = "A1";
      else if (entry == "m1") channel = shown = "A2";
      else if (entry == "m2" || entry == "D1") channel = "D1", shown = "P1";
      else if (entry == "m3" || entry == "D2") channel = "D2", shown = "P2";
      else if (entry == "R1") channel = "R1", shown = "RY1";
      else if (entry == "R2") channel = "R2", shown = "RY2";
      else continue;
      if (ResultsReadValue(results, channel + "Type", channel + "NotSet") != channel + "NotSet") continue;
      if (!ask(shown + modVyr::GetMessage(env.store.model, env.store.mainDb, "EquNoDin"))) break;
      if (env.wizModify) env.wizModify(results, moduleName, channel);
    }
  }

  if (length > MaxStoredLength())
    problems.push_back("The equation is " + std::to_string(length) + " characters long, more than " +
                       std::to_string(MaxStoredLength()) + ".");
  if (text.empty() || text.back() != ' ') text += ' ';
  modVyrWiz::ResultsReplaceRec(env.store.report, results, "EquForm", text, moduleName);
  return problems;
}

}  // namespace vyr::taldo
