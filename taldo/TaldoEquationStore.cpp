// The codec between the stored Taldo program ("EquForm") and the program list.
#include <array>
#include <string_view>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "taldo/TaldoEquation.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/equation/EquStore.h"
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

constexpr std::string_view kOperandCodes = "Mm%Rt&@w";
constexpr std::string_view kBranchCodes = "[]{$#NOP";

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
using modEquShared::CodeBetween;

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

  modEquShared::ListWriter out(*this, list, count);
  auto target = [&](size_t p) { return LabelNameAt(results, static_cast<vb::Integer>(value(p))); };
  if (flagged[0]) out.Put(LabelLine(results, 0));
  for (size_t p = 1; p <= kLastPosition && p <= length; ++p) {
    const char c = at(p);
    const std::string one(1, c);
    if (In(kOperandCodes, c)) {
      out.Instruction(vb::Mid(text, static_cast<int64_t>(p), 2));
      ++p;
    } else if (In(kBranchCodes, c)) {
      if (length > p + 1) {
        out.Branch(one, target(p + 1));
        p += 2;
      } else {
        out.CutOff(one);
      }
    } else if (c == 'K' || c == '?' || c == 'E') {
      if (length > p + (c == 'K' ? 1 : 2)) {
        const std::string code = c == 'K' ? "K" + HotKeyMaskToBits(model_, vb::Mid(text, static_cast<int64_t>(p + 1), 1))
                                          : vb::Mid(text, static_cast<int64_t>(p), 2);
        out.Branch(code, target(p + 2));
        p += 3;
      } else {
        out.CutOff(one);
      }
    } else if (c == ' ') {
      out.Put(std::string("Exit") + kTab + " ");
      out.Put(std::string(" ") + kTab + ".");
    } else {
      out.Instruction(one);
    }
    // p now counts the characters consumed: the position of the next instruction.
    if (p <= kLastPosition && flagged[p]) out.Put(LabelLine(results, static_cast<vb::Integer>(p)));
  }
  out.End();
}

BuildProblems TaldoEquationLanguage::BuildEquationAndSave(const EquEnv& env, const ProgramList& list,
                                                          bool showMessages, Recordset& results,
                                                          const std::string& moduleName) const {
  modEquShared::EquTextBuilder b(kLastPosition);
  bool overwrite[4] = {false, false, false, false};
  BuildProblems problems;

  if (list.size() < 4) {
    b.text = " ";
  } else {
    for (const std::string& element : list) {
      const std::string code = modEquShared::LineCode(element);
      const std::string name = modEquShared::LineLabelName(element);
      if (CodeBetween(code, "N", "P")) {
        b.AddBranch(code, name);
      } else if (CodeBetween(code, "K", "K1111")) {
        b.AddBranch("K" + HotKeyBitsToMask(vb::Mid(code, 2, 4)), name);
      } else {
        b.AddLine(element);
        if (code == "M0" || code == "M1" || code == "M2" || code == "M3") overwrite[code[1] - '0'] = true;
      }
    }
    b.ResolveTargets(kLastTarget, problems);
  }
  std::string& text = b.text;

  modEquShared::SaveLabelSlots(env, results, b.labels, moduleName);
  // The closing Exit (a stored program's last blank, read back as a line)
  // is no part of the length, as Program, which cuts it, counts it.
  const auto length = static_cast<int>(vb::RTrim(text).size());
  if (showMessages) {
    if (length > MaxStoredLength())
      env.ShowMsg("The equation is" + vb::Str(vb::Value(static_cast<vb::Long>(length))) +
                  modVyr::GetMessage(env.store.model, env.store.mainDb, "EquLong"));
    for (const std::string& problem : problems) env.ShowMsg(problem);
    if (env.status)
      env.status->ShowStatus("Build Equation and Save" + vb::Str(vb::Value(static_cast<vb::Long>(text.size()))) +
                             " of 256");
    for (int i = 0; i < 4; ++i)
      modEquShared::SetEquationType(env, results, i < 2 ? "A" + std::to_string(i + 1) : "D" + std::to_string(i - 1),
                                    overwrite[i], "OvrWrt", moduleName);
    modEquShared::SetEquationType(env, results, "R1", b.relay[0], "Equati", moduleName);
    modEquShared::SetEquationType(env, results, "R2", b.relay[1], "Equati", moduleName);
    modEquShared::OfferMissingObjects(env, results, b.used, moduleName);
  }

  if (length > MaxStoredLength())
    problems.push_back("The equation is " + std::to_string(length) + " characters long, more than " +
                       std::to_string(MaxStoredLength()) + ". Program refuses it.");
  if (text.empty() || text.back() != ' ') text += ' ';
  modVyrWiz::ResultsReplaceRec(env.store.report, results, "EquForm", text, moduleName);
  return problems;
}

}  // namespace vyr::taldo
