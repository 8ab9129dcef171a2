// The codec between the stored Merin program ("EquForm") and the program list.
#include <string_view>
#include <vector>

#include "merin/MerinEquation.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/equation/EquStore.h"
#include "vyr/store/Results.h"

namespace vyr::merin {

namespace {

using modEquShared::BuildProblems;
using modEquShared::EquEnv;
using modEquShared::EquLabel;
using modEquShared::kTab;
using modEquShared::ProgramList;
using modEquShared::Recordset;
using modVyrWiz::ResultsReadValue;

constexpr std::string_view kOperandCodes = "Mm%Rt&@";
constexpr std::string_view kBranchCodes = "[]{$#";

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
using modEquShared::CodeBetween;

constexpr const char* kTooLong = "This program was probably written for VYR Config 106, import has failed";

}  // namespace

void MerinEquationLanguage::ReadEquationAndFillArray(const EquEnv& env, Recordset& results,
                                                     ProgramList& list) const {
  const std::string text = vb::RTrim(ResultsReadValue(results, "EquForm", " ")) + " ";
  const size_t length = text.size();
  // Positions count from 1 here: at(p) is character p, and after an
  // instruction p is the position of the next one.
  auto at = [&](size_t p) { return text[p - 1]; };
  auto target = [&](size_t p) {
    return static_cast<size_t>(modVyr::NibbleTextToValue(model_, vb::Mid(text, static_cast<int64_t>(p), 2)));
  };
  // A target is marked where a label line may go; a target that two
  // characters of no nibble digits make (a damaged or imported text) can lie
  // beyond every position and marks nothing.
  std::vector<bool> marked(kLongestReadable + 1, false);
  auto mark = [&](size_t t) {
    if (t < marked.size()) marked[t] = true;
  };

  size_t count = 3;
  for (size_t p = 1; p <= length; ++p) {
    const char c = at(p);
    if (In(kOperandCodes, c)) {
      ++count;
      if (p < length) ++p;
    } else if (c == '?' || c == 'E') {
      count += 2;
      if (p + 3 <= length) {
        mark(target(p + 2));
        p += 3;
      }
    } else if (In(kBranchCodes, c)) {
      count += 2;
      if (p + 2 <= length) {
        mark(target(p + 1));
        p += 2;
      }
    } else {
      count += c == ' ' ? 2 : 1;
    }
  }

  modEquShared::ListWriter out(*this, list, count);
  auto name = [&](size_t p) { return modEquShared::LabelNameAt(results, static_cast<vb::Integer>(target(p))); };
  if (marked[0]) out.Put(modEquShared::LabelLine(results, 0));
  for (size_t p = 1; p <= length; ++p) {
    const char c = at(p);
    const std::string one(1, c);
    if (In(kOperandCodes, c)) {
      // An operand code that ends the text is listed with "?" for its operand.
      out.Instruction(p < length ? text.substr(p++ - 1, 2) : one + "?");
    } else if (In(kBranchCodes, c)) {
      if (p + 2 > length) {
        out.CutOff(one);
      } else {
        out.Branch(one, name(p + 1));
        p += 2;
      }
    } else if (c == '?' || c == 'E') {
      if (p + 3 > length) {
        out.CutOff(one);
      } else {
        out.Branch(text.substr(p - 1, 2), name(p + 2));
        p += 3;
      }
    } else if (c == ' ') {
      out.Put(std::string("Exit") + kTab + " ");
      out.Put(std::string(1, kTab) + ".");
    } else {
      out.Instruction(one);
    }
    // The marks end at position 150: a longer program was written for
    // another model, and what was read stays without an end line.
    if (p > static_cast<size_t>(kLongestReadable)) {
      env.store.prompter.MsgBox(kTooLong, platform::ui::vbCritical, "ReadEquationAndFillArrayErr");
      return;
    }
    if (marked[p]) out.Put(modEquShared::LabelLine(results, static_cast<vb::Integer>(p)));
  }
  out.End();
}

std::string LongEquationProblem(size_t length) {
  return "The equation is " + std::to_string(length) + " characters long, more than " +
         std::to_string(kDesignedLength) + ". Program refuses it.";
}

BuildProblems MerinEquationLanguage::BuildEquationAndSave(const EquEnv& env, const ProgramList& list,
                                                          bool showMessages, Recordset& results,
                                                          const std::string& moduleName) const {
  // A line adds at most 4 characters, so every placeholder has its place.
  modEquShared::EquTextBuilder b(4 * list.size());
  BuildProblems problems;

  if (list.size() < 4) {
    b.text = " ";
  } else {
    for (const std::string& element : list) b.AddLine(element);
    // A target past 150 is written, but reads back as 150.
    b.ResolveTargets(kLongestReadable, problems);
    for (const std::string& problem : problems) env.store.report.ReportMessage(ReportError, problem);
  }
  std::string& text = b.text;

  modEquShared::SaveLabelSlots(env, results, b.labels, moduleName);
  // The closing Exit (a stored program's last blank, read back as a line)
  // is no part of the length, as Program, which cuts it, counts it.
  const auto length = static_cast<int>(vb::RTrim(text).size());
  if (showMessages) {
    if (length > kDesignedLength)
      env.ShowMsg("The equation is" + vb::Str(vb::Value(static_cast<vb::Long>(length))) +
                  modVyr::GetMessage(env.store.model, env.store.mainDb, "EquLong"));
    modEquShared::SetEquationType(env, results, "R1", b.relay[0], "Equati", moduleName);
    modEquShared::SetEquationType(env, results, "R2", b.relay[1], "Equati", moduleName);
    modEquShared::OfferMissingObjects(env, results, b.used, moduleName);
  }
  if (length > kDesignedLength) problems.push_back(LongEquationProblem(static_cast<size_t>(length)));
  if (text.empty() || text.back() != ' ') text += ' ';
  modVyrWiz::ResultsReplaceRec(env.store.report, results, "EquForm", text, moduleName);
  return problems;
}

}  // namespace vyr::merin
