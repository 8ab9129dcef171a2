#include "vyr/equation/EquStore.h"

#include <cstdio>

#include "platform/vb/Runtime.h"
#include "vyr/core/COMON.h"
#include "vyr/store/Results.h"

namespace vyr::modEquShared {

namespace {

std::string Slot(const char* prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
  return buf;
}

}  // namespace

std::string FixedLabelName(const std::string& text) {
  return vb::Left(text + std::string(kLabelNameLength, ' '), kLabelNameLength);
}

std::string LabelNameAt(Recordset& results, vb::Integer position) {
  const std::string number = std::to_string(position);
  for (int n = 0; n < kLabelSlots; ++n) {
    if (vb::Val(modVyrWiz::ResultsReadValue(results, Slot("ELLNo", n), "255")) == position)
      return FixedLabelName(modVyrWiz::ResultsReadValue(results, Slot("ELVNo", n), number));
  }
  return FixedLabelName(number);
}

std::string LabelLine(Recordset& results, vb::Integer position) {
  return "LAB: " + LabelNameAt(results, position) + kTab + ":";
}

std::string LineDisplay(const std::string& line) { return COMON::SplitText(line, "\t", true); }
std::string LineCode(const std::string& line) { return COMON::SplitText(line, "\t", false); }
std::string LineLabelName(const std::string& line) { return vb::Right(LineDisplay(line), kLabelNameLength); }

void SaveLabelSlots(const EquEnv& env, Recordset& results, const std::vector<EquLabel>& labels,
                    const std::string& moduleName) {
  for (int n = 0; n < kLabelSlots; ++n) {
    if (static_cast<size_t>(n) < labels.size()) {
      const EquLabel& label = labels[static_cast<size_t>(n)];
      modVyrWiz::ResultsReplaceRec(env.store.report, results, Slot("ELVNo", n), FixedLabelName(label.Name), moduleName);
      modVyrWiz::ResultsReplaceRec(env.store.report, results, Slot("ELLNo", n), std::to_string(label.Position),
                                   moduleName);
    } else {
      modVyrWiz::ResultsDeleteRec(results, Slot("ELVNo", n));
      modVyrWiz::ResultsDeleteRec(results, Slot("ELLNo", n));
    }
  }
}

void ReadEquationAndFillArray(const EquEnv& env, Recordset& results, ProgramList& list) {
  env.language.ReadEquationAndFillArray(env, results, list);
}

BuildProblems BuildEquationAndSave(const EquEnv& env, const ProgramList& list, bool showMessages,
                                   Recordset& results, const std::string& moduleName) {
  return env.language.BuildEquationAndSave(env, list, showMessages, results, moduleName);
}

}  // namespace vyr::modEquShared
