/*
 * Holds what the languages share in turning a stored program into a list and back. On reading,
 * ListWriter lays down the lines and LabelNameAt supplies the label names. On building,
 * EquTextBuilder takes the lines through AddLine, gathering text, label positions, branch ends and
 * used objects; ResolveTargets must follow once the last line is in, since a branch may name a
 * label further down. The label slots, type settings and wizard offers work on the same results
 * record.
 */
#include "vyr/equation/EquStore.h"

#include <algorithm>
#include <cstdio>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/COMON.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/Results.h"

namespace vyr::modEquShared {

namespace {

// Two digits with a leading zero, so slot 7 of "ELLNo" is "ELLNo07". The buffer takes 15
// characters, and a longer key would be cut.
std::string Slot(const char* prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
  return buf;
}

}  // namespace

// Padding first and cutting afterwards gives the full width for a short, long or empty text.
// LineLabelName relies on this width when it takes the name from the end of a display text.
std::string FixedLabelName(const std::string& text) {
  return vb::Left(text + std::string(kLabelNameLength, ' '), kLabelNameLength);
}

std::string LabelNameAt(Recordset& results, vb::Integer position) {
  const std::string number = std::to_string(position);
  for (int n = 0; n < kLabelSlots; ++n) {
    // A slot's position is an imported setting like any other: one that
    // reads as no number (Val's overflow of "1e400") names no position.
    double slot = 255;
    try {
      slot = vb::Val(modVyrWiz::ResultsReadValue(results, Slot("ELLNo", n), "255"));
    } catch (const vb::RuntimeError&) {
      continue;
    }
    // The first slot with the position wins, and a slot without a name falls back to the number.
    // An absent slot reads as 255; asked for position 255 it normally ends in the same number text
    // as no match at all.
    if (slot == position)
      return FixedLabelName(modVyrWiz::ResultsReadValue(results, Slot("ELVNo", n), number));
  }
  return FixedLabelName(number);
}

std::string LabelLine(Recordset& results, vb::Integer position) {
  // AddLine knows a label line by exactly this prefix together with the code ":", so the two must
  // change together.
  return "LAB: " + LabelNameAt(results, position) + kTab + ":";
}

std::string LineDisplay(const std::string& line) { return COMON::SplitText(line, "\t", true); }
std::string LineCode(const std::string& line) { return COMON::SplitText(line, "\t", false); }
std::string LineLabelName(const std::string& line) { return vb::Right(LineDisplay(line), kLabelNameLength); }

// All slots are visited so that those left from a longer program are deleted. Labels beyond
// kLabelSlots are not written; LabelNameAt then names their positions by number.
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

// This is text order with both ends included, not a number range: "R10" also lies between "R0" and
// "R7", while "R" alone does not.
bool CodeBetween(const std::string& code, std::string_view low, std::string_view high) {
  return code >= low && code <= high;
}

bool CodeOneOf(const std::string& code, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (code == c) return true;
  return false;
}

ListWriter::ListWriter(const EquLanguage& language, ProgramList& list, size_t count)
    : language_(language), list_(list) {
  // Drops whatever the list held and makes elements 0 to count, all empty; Put extends the list
  // when more lines come.
  list_.assign(count + 1, std::string());
}

void ListWriter::Put(std::string line) {
  if (next_ >= list_.size()) list_.resize(next_ + 1);
  list_[next_++] = std::move(line);
}

void ListWriter::Instruction(const std::string& code) { Put(language_.EquCodeToText(code) + kTab + code); }

void ListWriter::Branch(const std::string& code, const std::string& name) {
  // The name must end the display text, as LineLabelName reads it from there. The plain jumps "$"
  // and "{" get no "If".
  Put((code == "$" || code == "{" ? "" : "If") + language_.EquCodeToText(code) + name + kTab + code);
}

void ListWriter::CutOff(const std::string& code) { Put(language_.EquCodeToText(code) + "Err no goto ?" + kTab + code); }

void ListWriter::End() { Put(std::string("<End>") + kTab + "."); }

// targetName is indexed by the text length just after a branch, so entry n belongs to the two
// characters at n - 2 and n - 1. A branch "$" at the start ends at 3 and has its target at 1 and
// 2. The replacement must keep the width, because labels and targetName hold positions in this
// same text.
void ResolveBranchTargets(std::string& text, const std::vector<std::string>& targetName,
                          const std::vector<EquLabel>& labels, vb::Integer lastTarget, BuildProblems& problems) {
  constexpr size_t width = 2;
  for (size_t n = width; n <= text.size() && n < targetName.size(); ++n) {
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
    // The problem is only reported; the target is still written below. A missing label, by
    // contrast, leaves the placeholder in place.
    if (label->Position > lastTarget)
      problems.push_back("The label \"" + label->Name + "\" stands at character " + std::to_string(label->Position) +
                         ", beyond the " + std::to_string(lastTarget) + " a branch reaches; its branches are stored wrong.");
    text.replace(n - width, width, modVyr::ValueToNibbleText(label->Position, static_cast<vb::Integer>(width)));
  }
}

// Keeps the order of first use without duplicates, which is the order in which OfferMissingObjects
// asks.
void UsedObjects::Use(const std::string& object) {
  for (const auto& o : objects_)
    if (o == object) return;
  objects_.push_back(object);
}

void EquTextBuilder::AddBranch(const std::string& stored, const std::string& label) {
  text += stored + kTargetPlaceholder;
  // The check follows the append, so the text is already longer when the error is raised; the
  // builder is not to be used further after that.
  if (text.size() >= targetName.size())
    vb::Raise(vb::err::SubscriptOutOfRange, "A branch ends at character " + std::to_string(text.size()) +
                                                ", beyond " + std::to_string(targetName.size() - 1) +
                                                ": the equation is too long to build");
  targetName[text.size()] = label;
  ends_.push_back(text.size());
}

// A branch without a label keeps its placeholder, which itself reads as a branch to
// kPlaceholderPosition. If a line ends there and no label stands there, a label named after that
// number is added, so that the saved slots match what the stored text says.
void EquTextBuilder::ResolveTargets(vb::Integer lastTarget, BuildProblems& problems) {
  ResolveBranchTargets(text, targetName, labels, lastTarget, problems);
  const auto named = [&](const std::string& name) {
    return std::any_of(labels.begin(), labels.end(), [&](const EquLabel& l) { return l.Name == name; });
  };
  const bool placeholderLeft = std::any_of(targetName.begin(), targetName.end(),
                                           [&](const std::string& name) { return !name.empty() && !named(name); });
  const auto at = static_cast<size_t>(kPlaceholderPosition);
  // A position inside an instruction cannot carry a label line, hence the look into ends_.
  if (!placeholderLeft || std::find(ends_.begin(), ends_.end(), at) == ends_.end()) return;
  if (std::any_of(labels.begin(), labels.end(), [&](const EquLabel& l) { return l.Position == kPlaceholderPosition; }))
    return;
  // AddLine appends labels with growing positions; inserting before the first larger one keeps
  // that order.
  const auto after = std::find_if(labels.begin(), labels.end(),
                                  [](const EquLabel& l) { return l.Position > kPlaceholderPosition; });
  labels.insert(after, {kPlaceholderPosition, FixedLabelName(std::to_string(kPlaceholderPosition))});
}

void EquTextBuilder::AddLine(const std::string& line) {
  const std::string code = LineCode(line);
  const std::string label = LineLabelName(line);
  if (code == ".") return;
  // The reader takes a target after every test code, also one the module
  // lacks ("E2" of a damaged text): stored so, the text reads back the same.
  if (code.size() == 2 && (code[0] == '?' || code[0] == 'E')) {
    AddBranch(code, label);
    if (code == "?0" || code == "?1") used.Use(code == "?0" ? "D1" : "D2");
    else if (code == "E0" || code == "E1") used.Use(code == "E0" ? "R1" : "R2");
  } else if (CodeOneOf(code, {"[", "]", "{", "$", "#"})) {
    AddBranch(code, label);
  } else if (code == ":" && LineDisplay(line).rfind("LAB: ", 0) == 0) {
    // A label line adds nothing to the text. Its position is the number of characters before it:
    // after 12 stored characters it is 12.
    labels.push_back({static_cast<vb::Integer>(text.size()), FixedLabelName(label)});
  } else {
    // A ":" that is no label line is a character the reader found in a
    // stored text: it stays there, as every other code does.
    text += code;
    ends_.push_back(text.size());
    if (CodeBetween(code, "R0", "R7")) used.Use("ObjReset");
    else if (code == "H") used.Use("ObjHold");
    else if (CodeBetween(code, "t0", "t7")) used.Use("ObjTare");
    else if (CodeBetween(code, "m0", "m3")) used.Use(code);
    else if (code == "%@" || code == "%A") relay[0] = true;
    else if (code == "%P" || code == "%R") relay[1] = true;
  }
}

// Switching off resets the type only when it is this equation's own; any other setting stays. A
// missing row reads as the equation's own and is therefore written as "NotSet" too.
void SetEquationType(const EquEnv& env, Recordset& results, const std::string& key, bool on,
                     const std::string& ending, const std::string& moduleName) {
  const std::string typeKey = key + "Type";
  if (on) modVyrWiz::ResultsReplaceRec(env.store.report, results, typeKey, key + ending, moduleName);
  else if (modVyrWiz::ResultsReadValue(results, typeKey, key + ending) == key + ending)
    modVyrWiz::ResultsReplaceRec(env.store.report, results, typeKey, key + "NotSet", moduleName);
}

void OfferMissingObjects(const EquEnv& env, Recordset& results, const UsedObjects& used,
                         const std::string& moduleName) {
  auto ask = [&](const std::string& message) {
    // Without a confirm box the answer is no, which ends the offers at the first missing object.
    return env.confirm ? env.confirm(message, "Build Equation and Save") : false;
  };
  auto text = [&](const char* key) { return modVyr::GetMessage(env.store.model, env.store.mainDb, key); };
  for (const std::string& entry : used.Objects()) {
    if (entry == "ObjReset" || entry == "ObjHold" || entry == "ObjTare") {
      std::string reason, d1, d2;
      if (modVyrWiz::CheckControlInputs(env.store, results, entry, reason, d1, d2)) continue;
      // A refusal ends the whole round, not just this offer, while an object already set up merely
      // moves on to the next.
      if (!ask(reason + text("EquCont"))) break;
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
    // The type is read again for each entry. "m2" and "D1" both lead to channel D1, so once the
    // first offer has set it up, the second passes without a question.
    if (modVyrWiz::ResultsReadValue(results, channel + "Type", channel + "NotSet") != channel + "NotSet") continue;
    if (!ask(shown + text("EquNoDin"))) break;
    if (env.wizModify) env.wizModify(results, moduleName, channel);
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
