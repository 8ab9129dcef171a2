/*
 * Runs an equation's program on the simulator and turns the outcome into range texts and a result
 * line. Both entry points load values into sim.state, clear ErrorText, run, and then judge success
 * by whether ErrorText is still empty. AutoEvaluate runs the whole program for each combination of
 * input extremes and folds the memories into low and high; EvaluateWithInitialValues drives
 * ExecuteStep line by line and advances StepIndex itself. Neither puts the simulator's earlier
 * constants and memories back.
 */
#include "vyr/equation/Evaluate.h"

#include <cfloat>
#include <vector>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/equation/EquSettings.h"
#include "vyr/equation/EquStore.h"
#include "vyr/store/Names.h"

namespace vyr::EvalEquat {

namespace {

constexpr int kInputs = 4;
constexpr int kSources = 10;

// Clears Evaluating however the call ends.
struct EvaluatingFlag {
  explicit EvaluatingFlag(EquSimulator& sim) : sim_(sim) { sim_.Evaluating = true; }
  ~EvaluatingFlag() { sim_.Evaluating = false; }
  EquSimulator& sim_;
};

// The sources whose ranges an evaluation may write back: the inputs the
// program reads and every source it saves into. Any other source only holds
// what an earlier run left in the simulator (another module's inputs, say),
// which is no range of this module.
std::array<bool, kSources> RangesFound(const std::vector<int>& read, const ProgramList& list) {
  std::array<bool, kSources> found{};
  for (int i : read) found[static_cast<size_t>(i)] = true;
  // Only the code after the TAB is tested. "M5" marks source 5; "M:" also has two characters but
  // lies beyond '9', so it marks none and the index stays below kSources.
  for (const std::string& line : list) {
    const std::string code = modEquShared::LineCode(line);
    if (code.size() == 2 && (code[0] == 'M' || code[0] == 'R') && code[1] >= '0' && code[1] <= '9')
      found[static_cast<size_t>(code[1] - '0')] = true;
  }
  return found;
}

std::string Name(const EquSimulator& sim, int source) {
  return modVyrWiz::SourceName(sim.ModelProfile(), static_cast<vb::Integer>(source));
}

}  // namespace

std::string GeneralNumber(vb::Single value) { return vb::Format(vb::Value(value)); }

bool AutoEvaluate(EquSimulator& sim, platform::ui::Prompter& prompter, const std::array<std::string, 10>& constantTexts,
                  std::array<std::string, 10>& maxTexts, std::array<std::string, 10>& minTexts,
                  const ProgramList& list, std::string& resultText, const SimOptions& conditions) {
  if (sim.Evaluating) prompter.MsgBox("The equation is already evaluating", platform::ui::vbOKOnly);
  EvaluatingFlag flag(sim);
  const EvaluateRules rules = sim.Language().EvaluationRules(sim.ModelProfile(), sim.Notifier());
  // With the inputs left out, the folding, the result text and the write-back start at source 4;
  // texts 0 to 3 are then only read.
  const size_t first = rules.inputsTakePart ? 0 : kInputs;  // the first source reported
  // Used by both failing exits. The caller's range texts are written only after the last run, so
  // there is nothing to undo here.
  auto failed = [&] {
    resultText = "!!User Evaluate!! WARNINGS " + sim.state.ErrorText;
    return false;
  };

  std::array<vb::Single, kSources> low{}, high{}, givenLow{}, givenHigh{};
  std::array<bool, kSources> found{};
  try {
    std::vector<int> read;
    for (int i = 0; i < kInputs; ++i)
      if (modEquShared::ListHasText(list, sim.Language().EquCodeToText("m" + std::to_string(i)))) read.push_back(i);
    found = RangesFound(read, list);
    // Beyond a single's range a constant or an input end is the Overflow, which
    // fails the evaluation, not an infinity folded into the ranges.
    for (size_t i = 0; i < constantTexts.size(); ++i) sim.state.Constant[i].Value = vb::ValSingle(constantTexts[i]);
    sim.state.ErrorText.clear();

    // An input starts from its given range, so the runs can only widen it; the given ends are kept
    // to tell later whether it moved.
    for (size_t i = 0; rules.inputsTakePart && i < kInputs; ++i) {
      givenLow[i] = low[i] = vb::CSng(vb::Value(minTexts[i]));
      givenHigh[i] = high[i] = vb::CSng(vb::Value(maxTexts[i]));
    }
    // The ends start inverted so that the first run replaces both: a result of 5 is above -FLT_MAX
    // and below FLT_MAX.
    for (size_t s = kInputs; s < kSources; ++s) {
      high[s] = -FLT_MAX;
      low[s] = FLT_MAX;
    }

    const unsigned combinations = read.empty() ? 1u : 1u << read.size();
    // Bit k of j picks the end for the k-th input read. With inputs 0 and 3 read there are 4 runs,
    // and j = 2 (binary 10) gives input 0 its lowest and input 3 its highest value. With no input
    // read the program still runs once.
    for (unsigned j = 0; j < combinations; ++j) {
      for (size_t k = 0; k < read.size(); ++k) {
        const auto i = static_cast<size_t>(read[k]);
        sim.state.Memory[i].Value = vb::ValSingle((j >> k) & 1u ? maxTexts[i] : minTexts[i]);
      }
      sim.RunEquation(list, conditions);
      if (!sim.state.ErrorText.empty()) return failed();
      for (size_t s = first; s < kSources; ++s) {
        high[s] = modVyr::MaxSingle(high[s], sim.state.Memory[s].Value);
        low[s] = modVyr::MinSingle(low[s], sim.state.Memory[s].Value);
      }
    }
  } catch (...) {
    sim.state.ErrorText = vb::CurrentError().Description();
    return failed();
  }

  std::string text = "!!Auto Evaluate!! ";
  for (size_t s = first; s < kSources; ++s) {
    if (!found[s]) continue;
    minTexts[s] = rules.rangeText(low[s]);
    maxTexts[s] = rules.rangeText(high[s]);
    // An input is reported when its range differs from the given one, an output when its range is
    // not 0 to 0; the texts are written back either way.
    const bool changed = s < kInputs ? (low[s] != givenLow[s] || high[s] != givenHigh[s]) : (low[s] != 0 || high[s] != 0);
    if (changed)
      text += rules.entryName(static_cast<int>(s)) + "=" + GeneralNumber(low[s]) + " to " + GeneralNumber(high[s]) + ", ";
  }
  resultText = text;
  return true;
}

bool EvaluateWithInitialValues(EquSimulator& sim, const std::array<vb::Single, 10>& constValues,
                               const std::array<bool, 10>& constIsInteger, const std::array<vb::Single, 32>& memValues,
                               const std::array<bool, 32>& memIsInteger, const ProgramList& list,
                               std::string& resultText, const std::vector<bool>& stepAnswers, vb::Integer& lastStep,
                               const std::array<std::string, 4>& tableCodes) {
  EquSimState& st = sim.state;
  for (size_t i = 0; i < constValues.size(); ++i) st.Constant[i] = {constValues[i], constIsInteger[i]};
  st.ErrorText.clear();
  for (size_t i = 0; i < memValues.size(); ++i) st.Memory[i] = {memValues[i], memIsInteger[i]};
  st.StackDepth = 0;
  st.ReturnStep = -1;
  st.StepIndex = 0;
  st.StopFlag = false;
  SimOptions conditions;
  conditions.TableKey = tableCodes;

  const int last = static_cast<int>(list.size()) - 1;  // the end line
  // ordinal counts executed lines while StepIndex is the position in the list; they part once a
  // branch is taken. A list of one line or none executes nothing and reports step 0.
  for (int ordinal = 0; last > 0;) {
    try {
      // A line without an answer becomes an ErrorText through the catch, so the caller gets a
      // failed result and no exception.
      if (static_cast<size_t>(ordinal) >= stepAnswers.size()) vb::Raise(vb::err::SubscriptOutOfRange);
      const bool answer = stepAnswers[static_cast<size_t>(ordinal)];
      for (bool* field : {&conditions.AssumeZero, &conditions.AssumeLess, &conditions.AssumeGreater,
                          &conditions.CtlReset, &conditions.CtlTare, &conditions.CtlHold, &conditions.CtlP1,
                          &conditions.CtlP2, &conditions.CtlRelay1, &conditions.CtlRelay2, &conditions.CtlHotKey})
        *field = answer;
      conditions.SimHotKeyCode = answer ? "Yes  " : "No   ";
    } catch (...) {
      st.ErrorText = vb::CurrentError().Description();
    }
    sim.ExecuteStep(list, conditions);
    ++st.StepIndex;
    if (st.StepIndex >= last) break;
    // A program that branches back may never reach the end line, so the executed lines are limited
    // as well.
    if (++ordinal == kRunLineLimit) sim.AddError("Equation too long");
    // lastStep itself is still executed: with lastStep = 3 the ordinals 0 to 3 run and ordinal 4
    // ends the loop.
    if (!st.ErrorText.empty() || st.StopFlag || ordinal > lastStep) break;
  }

  const bool ok = st.ErrorText.empty();
  std::string text = ok ? "Evaluate to " + std::to_string(st.StepIndex) + "\r\n"
                        : "FAILED at " + std::to_string(st.StepIndex) + " " + st.ErrorText + "\r\n";
  auto kind = [](const SimValue& v) { return std::string(v.IsInteger ? "Integer " : "Float "); };
  for (size_t i = 0; i < st.Memory.size(); ++i) {
    // Only values are compared, so a memory that merely changed between integer and float is not
    // listed. Indexes past the ten sources print as variables: memory 12 is "v2".
    if (st.Memory[i].Value == memValues[i]) continue;
    text += (i < kSources ? Name(sim, static_cast<int>(i)) : "v" + std::to_string(i - kSources)) + "=" +
            kind(st.Memory[i]) + GeneralNumber(st.Memory[i].Value) + ", ";
  }
  for (size_t i = 0; i < st.Constant.size(); ++i) {
    if (st.Constant[i].Value == constValues[i]) continue;
    text += std::string("Con_") + static_cast<char>('a' + i) + "=" + kind(st.Constant[i]) +
            GeneralNumber(st.Constant[i].Value) + ", ";
  }
  resultText = text;
  return ok;
}

}  // namespace vyr::EvalEquat
