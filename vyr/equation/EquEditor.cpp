#include "vyr/equation/EquEditor.h"

#include <algorithm>
#include <cstdio>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/equation/EquStore.h"
#include "vyr/equation/Evaluate.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"

namespace vyr::modEquShared {

namespace {

using platform::ui::vbCancel;
using platform::ui::vbCritical;
using platform::ui::vbDefaultButton2;
using platform::ui::vbInformation;
using platform::ui::vbOK;
using platform::ui::vbOKCancel;
using platform::ui::vbOKOnly;
using platform::ui::vbQuestion;
using platform::ui::vbRetry;
using platform::ui::vbRetryCancel;
using platform::ui::vbYes;
using platform::ui::vbYesNo;

constexpr const char* kCrLf = "\r\n";

std::string YesNo(bool on) { return on ? "Y" : "N"; }

std::string Number(int n) { return std::to_string(n); }

}  // namespace

std::array<KeyFace, kEditorKeys> DesignFaces(std::initializer_list<std::pair<const char*, const char*>> tagAndCaption) {
  std::array<KeyFace, kEditorKeys> keys;
  size_t i = 0;
  for (const auto& [tag, caption] : tagAndCaption) {
    if (i == keys.size()) break;
    keys[i].tag = tag;
    keys[i++].caption = caption;
  }
  for (size_t k = 10; k <= 13; ++k) keys[k].picture = "face" + keys[k].tag;
  keys[14].picture = "!";
  return keys;
}

void AddPictureLayers(std::vector<LayerPair>& pairs) {
  using Caption = FaceChange::Caption;
  pairs.push_back({"l", ";", FaceChange::Picture(";"), {Caption::Mnemonic, "", true, ""}});
  pairs.push_back({"L", "D", FaceChange::Picture("D"), {Caption::Set, "log", true, ""}});
  // Back from INV these two keep the empty caption and show their pictures.
  pairs.push_back({"X", "=", FaceChange::Picture("="), FaceChange::Picture("X", Caption::Keep)});
  pairs.push_back({"G", "B", FaceChange::Picture("B"), FaceChange::Picture("G", Caption::Keep)});
}

EquEditor::EquEditor(const EquEnv& env, const EditorRules& rules, EvalEquat::EquSimulator& sim,
                     EditorDialogs dialogs)
    : profile(rules.Profile()), env_(env), rules_(rules), sim_(sim), dialogs_(std::move(dialogs)) {
  stackSlots_ = std::clamp<uint8_t>(rules_.Language().SimulatorRules().stackSlots, 1, 10);
  // The window's load.
  StepMode = false;
  LastStepPos = 0;
  SimOptions.AssumeZero = true;
  SimOptions.TableKey.fill("None");
  keys = rules_.DesignKeys();
  for (int i = 0; i < kMemInBoxes; ++i) txtMemIn[static_cast<size_t>(i)] = "0";
  for (int i = 0; i < kConBoxes; ++i) txtCon[static_cast<size_t>(i)] = "0";
}

std::string EquEditor::Message(const std::string& key) const {
  return modVyr::GetMessage(env_.store.model, env_.store.mainDb, key);
}

std::string EquEditor::Source(int sourceNo) const {
  return modVyrWiz::SourceName(env_.store.model, static_cast<vb::Integer>(sourceNo));
}

std::string EquEditor::Code(int line) const {
  if (line < 0 || line >= static_cast<int>(lines.size())) return "";
  return LineCode(lines[static_cast<size_t>(line)]);
}

std::string EquEditor::Text(int line) const {
  if (line < 0 || line >= static_cast<int>(lines.size())) return "";
  return LineDisplay(lines[static_cast<size_t>(line)]);
}

// --- Edit ---------------------------------------------------------------------

bool EquEditor::Step(const std::function<void()>& body) {
  if (cancelled_) return false;
  std::string description;
  try {
    body();
    return true;
  } catch (const vb::RuntimeError& e) {
    description = e.Description();
  } catch (const std::exception& e) {
    description = e.what();
  }
  if (!profile.retryEachStep) {
    // One handler: the box ends Edit.
    env_.store.prompter.MsgBox(description, vbCritical | vbOKOnly, "Equation.Edit");
  } else if (env_.store.prompter.MsgBox(description, vbCritical | vbRetryCancel, "Equation.Edit") == vbRetry) {
    return true;
  }
  cancelled_ = true;
  return false;
}

bool EquEditor::Load(Recordset& results) {
  using modVyrWiz::ResultsReadValue;
  cancelled_ = false;
  EditAccepted = false;
  auto ticked = [&](const std::string& key) { return ResultsReadValue(results, key, "N") != "N"; };
  Step([&] { EquDescription = GetEquationDescription(env_, results); });
  Step([&] { chkEval[1] = ticked("EOnMeas"); });
  Step([&] { chkEval[0] = ticked("EtimerE"); });
  Step([&] {
    txtEval = ResultsReadValue(results, "Etimer", "1");
    UpdateTimerBox();
    // Filling the box runs its check, as typing does.
    EvalTextChanged(txtEval);
  });
  Step([&] { LoadEquationLabels(env_, results, registers); });
  for (int i = 0; i < 4; ++i)
    Step([&] { SimOptions.TableKey[static_cast<size_t>(i)] = ResultsReadValue(results, "E" + Number(i) + "TableL", "None"); });
  ProgramList list;
  Step([&] { ReadEquationAndFillArray(env_, results, list); });
  Step([&] {
    lines.clear();
    selected = -1;
    for (const std::string& line : list) {
      if (line.empty()) break;
      lines.push_back(line);
    }
  });
  Step([&] {
    SetInv(true);
    SetInv(false);
  });
  // The first line is selected as a click selects it: its item, Delete and the caption's number.
  Step([&] {
    if (lines.size() > 1) ListClick(0);
  });
  Step([&] { chkEauto = ticked("Eauto"); });
  for (int i = 0; i < (profile.trimInitialValues ? kMemInBoxes : 0); ++i) {
    const auto k = static_cast<size_t>(i);
    Step([&] { txtMemIn[k] = ResultsReadValue(results, "MemIn" + Number(i), i <= 9 ? registers.EngMaxs[k] : "0"); });
    Step([&] { Inthk[k] = ticked("Inthk" + Number(i)); });
  }
  for (int i = 0; i < (profile.trimInitialValues ? kConBoxes : 0); ++i) {
    const auto k = static_cast<size_t>(i);
    bool converted = false;
    const bool retry = Step([&] {
      const double value = vb::CDbl(vb::Value(registers.ConValues[k]));
      converted = true;
      txtCon[k] = value != 0 ? registers.ConValues[k] : ResultsReadValue(results, "Con" + Number(i), "0");
    });
    // A value that is no number goes on as a value that is not 0.
    if (retry && !converted) txtCon[k] = registers.ConValues[k];
    Step([&] { InCon[k] = ticked("InCon" + Number(i)); });
  }
  Step([&] { SimulateAll(); });
  return !cancelled_;
}

bool EquEditor::Save(Recordset& results, const std::string& moduleName) {
  cancelled_ = false;
  Report& report = env_.store.report;
  auto write = [&](const std::string& key, const std::string& value) {
    modVyrWiz::ResultsReplaceRec(report, results, key, value, moduleName);
  };
  // One transaction: Cancel in an error box leaves nothing half written.
  platform::db::Workspace* ws = env_.store.mainDb.ParentWorkspace();
  if (ws) ws->BeginTrans();
  Step([&] { write("EOnMeas", YesNo(chkEval[1])); });
  Step([&] { write("EtimerE", YesNo(chkEval[0])); });
  // A period the runtime would read otherwise than typed ("0,5" as 0) keeps the stored one.
  Step([&] {
    if (vb::IsTypedNumber(txtEval)) write("Etimer", txtEval);
  });
  Step([&] { write("Eauto", YesNo(chkEauto && !(profile.conditionalClearsEauto && HadConditional))); });
  for (int i = 0; i < (profile.trimInitialValues ? kMemInBoxes : 0); ++i) {
    Step([&] { write("MemIn" + Number(i), txtMemIn[static_cast<size_t>(i)]); });
    Step([&] { write("Inthk" + Number(i), YesNo(Inthk[static_cast<size_t>(i)])); });
  }
  for (int i = 0; i < (profile.trimInitialValues ? kConBoxes : 0); ++i) {
    Step([&] { write("Con" + Number(i), txtCon[static_cast<size_t>(i)]); });
    Step([&] { write("InCon" + Number(i), YesNo(InCon[static_cast<size_t>(i)])); });
  }
  BuildProblems problems;
  Step([&] { problems = BuildEquationAndSave(env_, ProgramList(lines), false, results, moduleName); });
  Step([&] { SaveEquationLabels(env_, results, moduleName, registers); });
  for (int i = 0; i < 4; ++i) {
    Step([&] {
      const std::string key = "E" + Number(i) + "TableL";
      const std::string& code = SimOptions.TableKey[static_cast<size_t>(i)];
      if (code != "None") write(key, code);
      else modVyrWiz::ResultsDeleteRec(results, key);
    });
  }
  Step([&] {
    std::string stored = EquDescription;
    for (char& c : stored) {
      if (c == '\n') c = '\x80';
      else if (c == '\r') c = '\x82';
    }
    write("EAbout", stored);
  });
  if (!ws) {
    if (!cancelled_) TellProblems(problems);
    return !cancelled_;
  }
  if (cancelled_) {
    ws->Rollback();
    try {
      results.Requery();
    } catch (const vb::RuntimeError&) {
    }
    return false;
  }
  try {
    ws->CommitTrans();
  } catch (const vb::RuntimeError& e) {
    env_.store.prompter.MsgBox(e.Description(), vbCritical | vbOKOnly, "Equation.Edit");
    try {
      ws->Rollback();
      results.Requery();
    } catch (const vb::RuntimeError&) {
    }
    return false;
  }
  TellProblems(problems);
  return true;
}

void EquEditor::TellProblems(const BuildProblems& problems) {
  std::string text;
  for (const std::string& p : problems)
    if (!rules_.ToldAtOk(*this, p)) text += kCrLf + p;
  if (!text.empty())
    env_.store.prompter.MsgBox("The equation was saved with these problems:" + text,
                               platform::ui::vbExclamation | vbOKOnly, windowCaption);
}

bool EquEditor::OkClick() {
  if (profile.confirmLeave) {
    if (static_cast<int>(lines.size()) > kMaxEditorLines) {
      env_.store.prompter.MsgBox(Message("EquLines"), vbCritical | vbOKOnly);
      return false;
    }
    if (env_.store.prompter.MsgBox("Close And Save Changes", vbQuestion | vbOKCancel) != vbOK) return false;
  }
  ShowSelectedItem();
  // What would be saved other than the user sees it is said first; Cancel goes back.
  const std::vector<std::string> warnings = rules_.OkWarnings(*this);
  if (!warnings.empty()) {
    std::string text;
    for (const std::string& w : warnings) text += w + kCrLf;
    text += kCrLf + std::string("Save all the same?");
    if (env_.store.prompter.MsgBox(text, platform::ui::vbExclamation | vbOKCancel) != vbOK) return false;
  }
  EditAccepted = true;
  return true;
}

bool EquEditor::CancelClick() {
  if (profile.confirmLeave &&
      env_.store.prompter.MsgBox("Close And Loose Changes", vbCritical | vbOKCancel | vbDefaultButton2) != vbOK)
    return false;
  EditAccepted = false;
  return true;
}

// --- The list -------------------------------------------------------------------

void EquEditor::ListClick(int index) {
  selected = index >= 0 && index < static_cast<int>(lines.size()) ? index : -1;
  cmdDeleteEnabled = lines.size() >= 2 && selected >= 0 && selected != static_cast<int>(lines.size()) - 1;
  ShowSelectedItem();
  HighlightCommandKey();
}

void EquEditor::Refresh() {
  ListClick(selected);
  SimulateAll();
}

void EquEditor::InsertLine(const std::string& line) { InsertLineAt(selected, line); }

void EquEditor::InsertLineAt(int at, const std::string& line) {
  at = std::clamp(at, 0, static_cast<int>(lines.size()));
  lines.insert(lines.begin() + at, line);
  // The selection stays on the line it was on, now one lower.
  if (selected >= at) ++selected;
}

void EquEditor::ReplaceLines(const std::vector<std::string>& newLines) {
  lines = newLines;
  selected = lines.empty() ? -1 : 0;
  Refresh();
}

bool EquEditor::IsLabelNameUnique(const std::string& name) {
  if (selected < 0) return true;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i)
    if (Code(i) == ":" && vb::Right(Text(i), kLabelNameLength) == name) return false;
  return true;
}

void EquEditor::RenameLabelReferences(const std::string& oldName, const std::string& newName) {
  for (std::string& line : lines) {
    const std::string code = LineCode(line);
    if (rules_.RefersToLabel(code) && vb::Right(LineDisplay(line), kLabelNameLength) == oldName)
      line = rules_.RenamedReference(code, newName) + kTab + code;
  }
}

bool EquEditor::LabelUsed(const std::string& name) const {
  for (const std::string& line : lines)
    if (rules_.RefersToLabel(LineCode(line)) && vb::Right(LineDisplay(line), kLabelNameLength) == name) return true;
  return false;
}

void EquEditor::DeleteLine(int index) { lines.erase(lines.begin() + index); }

void EquEditor::DeleteClick() {
  const int b = selected;
  if (b < 0 || b >= static_cast<int>(lines.size())) return;
  const std::string code = Code(b);
  if (code == ":") {
    const std::string name = vb::Right(Text(b), kLabelNameLength);
    if (LabelUsed(name)) {
      env_.store.prompter.MsgBox("Cannot delete as " + Text(b) + Message("EquLineUsed"), vbOKOnly);
      cmdDeleteEnabled = false;
      return;
    }
    DeleteLine(b);
  } else if (const int slot = rules_.TableSlotOf(code); slot >= 0) {
    DeleteLine(b);
    bool stillUsed = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) stillUsed = stillUsed || Code(i) == code;
    if (!stillUsed) {
      item.txtEdit = "None";
      SimOptions.TableKey[static_cast<size_t>(slot)] = item.txtEdit;
    }
  } else if (code == " ") {
    DeleteLine(b);
    // Its companion goes with it wherever it stands; the last line is "<End>".
    if (b < static_cast<int>(lines.size()) - 1 && Code(b) == ".") DeleteLine(b);
  } else {
    DeleteLine(b);
  }
  SimulateAll();
  const int last = static_cast<int>(lines.size()) - 1;
  if (lines.size() < 2) {
    selected = -1;
    cmdDeleteEnabled = false;
    return;
  }
  if (b == last) ListClick(b - 1);
  else if (b < last) ListClick(b);
  else ListClick(0);
}

void EquEditor::LookUpClick() {
  if (item.txtEditTag == "@" && profile.chooseMissingTable) {
    if (!dialogs_.viewUser) return;
    const std::string chosen = dialogs_.viewUser(item.txtEdit == "None" ? "Add Table" : item.txtEdit);
    EditChanged(chosen == "Cancel" || chosen == "Add Table" ? "None" : chosen);
  } else if (item.txtEditTag == "@") {
    if (dialogs_.viewUser) EditChanged(dialogs_.viewUser(item.txtEdit));
  } else if (item.txtEditTag == "K") {
    std::string code = item.txtEdit;
    if (!dialogs_.hotKeys || !dialogs_.hotKeys(code)) return;
    if (selected >= 0 && selected < static_cast<int>(lines.size()))
      lines[static_cast<size_t>(selected)] =
          "If" + Mnemonic(code) + vb::Right(Text(selected), kLabelNameLength) + kTab + code;
    EditChanged(code);
  }
}

// --- Keypad ---------------------------------------------------------------------

std::string EquEditor::MemoryRangeText(int memory) const {
  const auto k = static_cast<size_t>(memory);
  return registers.EngMins[k] + " to " + registers.EngMaxs[k] + " " + registers.EngUnits[k];
}

void EquEditor::SetInv(bool on) {
  if (inv == on) return;
  inv = on;
  SetKeypadLayer();
}

void EquEditor::SetKeypadLayer() {
  for (KeyFace& key : keys) {
    key.highlighted = false;
    for (const LayerPair& pair : rules_.Layers()) {
      const bool match = inv ? key.tag == pair.normal : key.tag == pair.inv;
      if (!match) continue;
      key.tag = inv ? pair.inv : pair.normal;
      const FaceChange& face = inv ? pair.toInv : pair.toNormal;
      if (face.caption == FaceChange::Caption::Set) key.caption = face.text;
      else if (face.caption == FaceChange::Caption::Mnemonic) key.caption = Mnemonic(key.tag);
      if (face.setPicture) key.picture = face.picture;
      break;
    }
  }
}

void EquEditor::KeyClick(int index) {
  if (index < 0 || index >= profile.keyCount || !keysEnabled) return;
  if (selected < 0) {
    env_.store.prompter.MsgBox(Message("EquSelect"), vbInformation);
    return;
  }
  rules_.PressKey(*this, keys[static_cast<size_t>(index)].tag);
}

bool EquEditor::Choose(int16_t& index, const std::vector<std::string>& options, const std::string& messageKey) {
  return ChooseText(index, options, Message(messageKey));
}

bool EquEditor::ChooseText(int16_t& index, const std::vector<std::string>& options, const std::string& message) {
  index = 0;
  return dialogs_.run && dialogs_.run(index, options, env_.store.model.programTitle, message);
}

bool EquEditor::ChooseAndInsert(const std::vector<std::string>& codes, const std::string& messageKey) {
  std::vector<std::string> entries;
  for (const std::string& c : codes) entries.push_back(Mnemonic(c));
  int16_t u = 0;
  if (!Choose(u, entries, messageKey)) return false;
  InsertLine(entries[static_cast<size_t>(u)] + kTab + codes[static_cast<size_t>(u)]);
  return true;
}

bool EquEditor::LabelChoice(const std::string& option) {
  const int p = selected;
  const bool onLabel = Code(p) == ":";
  auto askName = [&](std::string text, const char* firstKey, std::string& name) {
    const char* key = firstKey;
    for (;;) {
      if (!dialogs_.fldOne || !dialogs_.fldOne(Message(key), text, option, 8, windowCaption)) return false;
      name = FixedLabelName(text);
      if (IsLabelNameUnique(name)) return true;
      key = "EquLab1";
    }
  };
  std::string name;
  if (onLabel) {
    const std::string oldName = vb::Right(option, kLabelNameLength);
    if (!askName(oldName, "EquLab2", name)) return false;
    lines[static_cast<size_t>(p)] = "LAB: " + name + kTab + ":";
    RenameLabelReferences(oldName, name);
  } else {
    if (!askName("Label ? ", "EquLab0", name)) return false;
    InsertLine("LAB: " + name + kTab + ":");
  }
  return true;
}

void EquEditor::InsertExit() {
  const int p = selected;
  InsertLineAt(p, std::string() + kTab + ".");
  InsertLineAt(p, Mnemonic(" ") + kTab + " ");
}

bool EquEditor::InsertBranch(std::string code, const std::function<bool(std::string&)>& prepare) {
  std::vector<std::string> labels;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i)
    if (Code(i) == ":") labels.push_back(Text(i));
  if (labels.empty()) {
    env_.store.prompter.MsgBox("There are no line labels to go to", vbOKOnly);
    return false;
  }
  if (prepare && !prepare(code)) return false;
  int16_t l = 0;
  if (!ChooseText(l, labels, "Select the line label to go to.")) return false;
  const std::string target = vb::Right(labels[static_cast<size_t>(l)], kLabelNameLength);
  if (code == "$" || code == "{") InsertLine(Mnemonic(code) + target + kTab + code);
  else InsertLine("If" + Mnemonic(code) + target + kTab + code);
  return true;
}

bool EquEditor::EditConstant(int u, const std::string& formCaption) {
  const auto k = static_cast<size_t>(u);
  std::vector<std::string> values{registers.ConValues[k],
                                  registers.ConLabels[k] == kNotUsed ? "EntName" : registers.ConLabels[k]};
  if (!dialogs_.fldsEdit ||
      !dialogs_.fldsEdit(Message("EquCon"), values, {"Value", "Name"}, {-1, 8}, formCaption))
    return false;
  registers.ConValues[k] = values[0];
  registers.ConLabels[k] = values[1];
  return true;
}

void EquEditor::ShowCommandHelp(const std::string& code) { ShowHelperText(Message(rules_.HelpKey(code)), false, true); }

void EquEditor::HighlightCommandKey() {
  if (Replaying) return;
  const EditorRules::KeyOfLine key = rules_.KeyOf(Code(selected));
  if (key.layer >= 0) SetInv(key.layer == 1);
  if (key.disableDelete) cmdDeleteEnabled = false;
  for (KeyFace& face : keys) face.highlighted = !key.tag.empty() && face.tag == key.tag;
}

// --- Step simulation --------------------------------------------------------------

void EquEditor::ResetSimulation() {
  for (int i = 0; i < 4; ++i) SimMem[static_cast<size_t>(i)] = Source(i);
  for (size_t i = 4; i < SimMem.size(); ++i) SimMem[i].clear();
  for (std::string& t : SimTareText) t.clear();
  relayRed = {false, false};
  SimDepth = 0;
  SimMessages.clear();
  ReturnLine = -1;
  SimLine = 0;
  SimStopped = false;
}

bool EquEditor::StackPushPop(uint8_t op, const std::string& code) {
  switch (op) {
    case 0: break;
    case 1: ++SimDepth; break;
    case 2:
      if (SimDepth == stackSlots_ + 1) SimDepth = stackSlots_;
      if (SimDepth > 0) --SimDepth;
      break;
    default: return false;
  }
  if (SimDepth > stackSlots_) {
    AppendMessage("Err " + Number(SimLine) + " " + Mnemonic(code) + "(S Overflow)");
    SimDepth = static_cast<uint8_t>(stackSlots_ + 1);
    return false;
  }
  if (SimDepth > 0) return true;
  AppendMessage("Err " + Number(SimLine) + " " + Mnemonic(code) + "(S Empty)");
  SimDepth = 0;
  return false;
}

bool EquEditor::Pop2(const std::string& code, std::string& a, std::string& b) {
  if (SimDepth < 2) {
    SimMessages = Mnemonic(code) + "(Need 2 items on S)" + kCrLf;
    return false;
  }
  if (!StackPushPop(2, code)) return false;
  b = SimStack[SimDepth];
  a = SimStack[static_cast<size_t>(SimDepth - 1)];
  return true;
}

void EquEditor::Push(const std::string& reportCode, const std::string& text) {
  if (StackPushPop(1, reportCode)) Top() = text;
}

std::string EquEditor::TopForQuestion(const std::string& code) {
  if (SimDepth >= 1 && SimDepth <= stackSlots_) return Top();
  StackPushPop(0, code);
  return "?";
}

bool EquEditor::RuleA(bool flag, const std::string& question, bool replay) {
  const auto step = static_cast<size_t>(SimStep);
  if (!StepMode) return flag;
  if (replay) return StepAnswer[step];
  StepAnswer[step] = env_.store.prompter.MsgBox(question, vbQuestion | vbYesNo) == vbYes;
  return StepAnswer[step];
}

void EquEditor::RuleB(bool flag, const std::string& question, bool replay) {
  const auto step = static_cast<size_t>(SimStep);
  StepConditional[step] = true;
  bool jump = false;
  if (!StepMode) jump = flag;
  else if (replay) jump = StepAnswer[step];
  else jump = StepAnswer[step] = env_.store.prompter.MsgBox(question, vbQuestion | vbYesNo) == vbYes;
  if (jump) Jump();
}

void EquEditor::RuleC(bool flag, bool hotKeyJump, const std::string& question, const std::string& hotKeyCode,
                      bool replay) {
  const auto step = static_cast<size_t>(SimStep);
  StepConditional[step] = true;
  bool jump = false;
  if (!StepMode) {
    jump = hotKeyCode.empty() ? flag : hotKeyJump;
  } else {
    jump = replay ? StepAnswer[step] : env_.store.prompter.MsgBox(question, vbQuestion | vbYesNo) == vbYes;
    if (!replay) StepAnswer[step] = jump;
    if (jump && !hotKeyCode.empty()) simChkCaption = hotKeyCode;
  }
  if (jump) Jump();
}

void EquEditor::Jump() {
  const std::string code = Code(SimLine);
  const std::string target = vb::Right(Text(SimLine), kLabelNameLength);
  // The back-replay stops before the latest jump; a run in Edit mode follows every one.
  if (StepMode && code != "{" && SimStep == ReplayStopStep) return;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (Code(i) == ":" && vb::Right(Text(i), kLabelNameLength) == target) {
      SimLine = static_cast<int16_t>(i - 1);
      if (StepMode) StepSimulation(false, true, false);
      return;
    }
  }
  AppendMessage("Branch command on line " + Number(SimLine) + " line " + target + "not found. ");
}

void EquEditor::ApplyTare(const std::string& code, bool active) {
  if (code.size() != 2 || code[0] != 't' || code[1] < '0' || code[1] > '7') return;
  const auto n = static_cast<size_t>(code[1] - '0');
  if (active) {
    SimTareText[n] = Top();
    SimMem[n] = Top();
  } else {
    Top() = "{" + Top() + "-" + Mnemonic(code) + "}";
    SimMem[n] = Top();
  }
}

bool EquEditor::SimulateShared(const std::string& code, bool replay) {
  const std::string mnemonic = Mnemonic(code);
  auto check = [&] { return StackPushPop(0, code); };
  auto digit = [&](char first, char low, char high) { return CodeWithOperand(code, first, low, high); };
  auto conditional = [&] {
    StepConditional[static_cast<size_t>(SimStep)] = true;
    HadConditional = true;
  };
  std::string a, b;
  if (CodeOneOf(code, {"*", "=", "/", "-", "+", ">", "<"})) {
    if (!Pop2(code, a, b)) return true;
    std::string& r = Top();
    if (code == "*") r = "(" + a + " x " + b + ")";
    else if (code == "=") r = "(" + a + "^" + b + ")";
    else if (code == ">" || code == "<") r = mnemonic + "[" + a + ", " + b + "] ";
    else r = "(" + a + " " + code + " " + b + ")";
  } else if (digit('m', '0', '9')) {
    static const char* const kInputs[4] = {"Ch1", "Ch2", "P1", "P2"};
    const int d = code[1] - '0';
    Push("m", d < 4 ? std::string(kInputs[d]) : "MEM" + Number(d));
  } else if (IsConstantCode(code)) {
    Push(code, mnemonic);
  } else if (digit('@', '0', '3')) {
    if (check()) Top() = mnemonic + "{" + Top() + "}";
  } else if (code == "^") {
    if (check()) --SimDepth;
  } else if (code == "}") {
    if (ReturnLine == -1) AppendMessage("Return without Gosub");
    else SimLine = ReturnLine;
  } else if (code == "{" || code == "$") {
    StepConditional[static_cast<size_t>(SimStep)] = true;
    if (code == "{") ReturnLine = SimLine;
    Jump();
  } else if (CodeOneOf(code, {"?0", "?1", "E0", "E1"})) {
    HadConditional = true;
    if (code == "?0") RuleC(SimOptions.CtlP1, false, "Is P1 active", "", replay);
    else if (code == "?1") RuleC(SimOptions.CtlP2, false, "Is P2 active", "", replay);
    else if (code == "E0") RuleC(SimOptions.CtlRelay1, false, "Is RLY1 active", "", replay);
    else RuleC(SimOptions.CtlRelay2, false, "Is RLY2 active", "", replay);
  } else if (code == " ") {
    stepForwardEnabled = false;
    SimStopped = true;
  } else if (code == "H") {
    conditional();
    if (RuleA(SimOptions.CtlHold, "Is HOLD active.", replay)) {
      stepForwardEnabled = false;
      SimStopped = true;
    }
  } else if (digit('t', '0', '9')) {
    conditional();
    if (check()) ApplyTare(code, RuleA(SimOptions.CtlTare, "Is TARE active.", replay));
  } else if (CodeOneOf(code, {"B", "D", "X", ";", "J", "C", "G", "k", "L", "l", "n", "o", "S", "T", "!", "|"})) {
    if (!check()) return true;
    std::string& x = Top();
    if (code == "B") x = "(" + x + ")^2";
    else if (code == "D") x = "10^(" + x + ")";
    else if (code == "X") x = "(1/" + x + ")";
    else if (code == ";") x = "e^(" + x + ")";
    else if (code == "J") x = "(" + x + mnemonic + ")";
    else x = mnemonic + "(" + x + ")";
  } else {
    return false;
  }
  return true;
}

void EquEditor::SimulateLine(bool replay) {
  if (SimLine < 0 || SimLine >= static_cast<int>(lines.size()) || SimStep < 0 || SimStep >= kStepPositions) return;
  const std::string code = Code(SimLine);
  if (StepMode) ListClick(SimLine);
  StepConditional[static_cast<size_t>(SimStep)] = false;
  rules_.SimulateCode(*this, code, replay);
}

void EquEditor::SimulateAll() {
  ResetSimulation();
  SimStep = 0;
  simChkCaption = SimOptions.SimHotKeyCode;
  HadConditional = false;
  const int count = static_cast<int>(lines.size());
  while (count > 0) {
    SimulateLine(false);
    ++SimLine;
    if (SimLine >= count) break;
    ++SimStep;
    if (SimStep >= EvalEquat::kRunLineLimit) {
      env_.store.prompter.MsgBox(Message("EquLoop"), vbInformation | vbOKOnly);
      break;
    }
    if (SimStopped) break;
  }
  EquShowResult();
}

// --- Step mode --------------------------------------------------------------------

void EquEditor::EnableEditKeys(bool enabled) {
  keysEnabled = enabled;
  cmdDeleteEnabled = enabled;
  cmdDeleteVisible = enabled;
  stepButtonsVisible = !enabled;
  stepForwardEnabled = !enabled;
  stepBackEnabled = false;
}

void EquEditor::StepSimulation(bool back, bool forward, bool restart) {
  const int count = static_cast<int>(lines.size());
  if (restart) {
    EnableEditKeys(false);
    stepBackEnabled = false;
    ResetSimulation();
    SimStep = 0;
    SimLine = 0;
    ReplayStopStep = EvalEquat::kRunLineLimit;
    loopReported_ = false;
    SimulateLine(false);
  } else if (forward) {
    if (SimLine > count - 2) {
      stepForwardEnabled = false;
    } else if (SimStep >= kStepPositions - 1) {
      // The last step position is taken: a further step would run past the answers.
      stepForwardEnabled = false;
    } else if (SimLine + 1 >= EvalEquat::kRunLineLimit) {
      stepForwardEnabled = false;
      env_.store.prompter.MsgBox(Message("EquLoop"), vbInformation | vbOKOnly);
    } else {
      ++SimLine;
      ++SimStep;
      SimulateLine(false);
      if (SimStep >= kStepPositions - 1 && !SimStopped && !loopReported_) {
        loopReported_ = true;
        stepForwardEnabled = false;
        env_.store.prompter.MsgBox(Message("EquLoop"), vbInformation | vbOKOnly);
      }
    }
  } else if (back) {
    if (SimStep > 0) {
      stepForwardEnabled = true;
      --SimStep;
      ReplayStopStep = SimStep;
    }
    ResetSimulation();
    SimLine = 0;
    Replaying = true;
    loopReported_ = false;
    int i = std::min<int>(ReplayStopStep, kStepPositions - 1);
    while (i > 0 && StepConditional[static_cast<size_t>(i)]) --i;
    ReplayStopStep = static_cast<int16_t>(std::max(i, 0));
    for (SimStep = 0; SimStep <= ReplayStopStep;) {
      if (SimStep + 2 == ReplayStopStep) Replaying = false;
      SimulateLine(true);
      ++SimLine;
      ++SimStep;
    }
    // A replay of one or two steps never reached the point where the lines show again.
    Replaying = false;
    --SimLine;
    SimStep = ReplayStopStep;
  }
  EquShowResult();
}

void EquEditor::StepClick(int index) {
  // While a trim initial value is red the run waits for it where it stands:
  // a step would walk the program on with a value no single holds.
  std::string refusal;
  if (StepMode && profile.trimInitialValues && MarkRefusedStepValues(refusal)) {
    ShowHelperText(refusal, false, true);
    return;
  }
  // So it does for a value typed into the item editor that it refuses: the
  // step selects the next line, which would drop the value without a word.
  if (StepMode && ItemRangeRefused()) {
    RangeCheck(0);
    return;
  }
  stepBackEnabled = false;
  if (profile.stepClickEnablesForward) stepForwardEnabled = false;
  StepSimulation(index == 1, index == 0, false);
  if (SimStep <= 0) {
    stepBackEnabled = false;
    StepSimulation(false, false, true);
  } else {
    stepBackEnabled = true;
  }
  if (profile.stepClickEnablesForward)
    stepForwardEnabled = selected < static_cast<int>(lines.size()) && !SimStopped && SimStep < kStepPositions - 1;
}

void EquEditor::SetMode(bool step) {
  if (step) {
    if (StepMode) return;
    simulationOptionsEnabled = false;
    StepMode = true;
    if (profile.offerLastStepPosition && LastStepPos != 0 && env_.store.prompter.MsgBox("Move To Last Step Position", vbYesNo) == vbYes) {
      EnableEditKeys(false);
      SimStep = static_cast<int16_t>(LastStepPos + 1);
      StepSimulation(true, false, false);
      stepBackEnabled = true;
    } else {
      StepSimulation(false, false, true);
    }
  } else {
    if (!StepMode) return;
    LastStepPos = SimStep;
    simulationOptionsEnabled = true;
    Replaying = false;
    StepMode = false;
    EnableEditKeys(true);
    SimulateAll();
  }
}

void EquEditor::SetBranch(int index) {
  branchOption = index;
  SimOptions.AssumeZero = index == 0;
  SimOptions.AssumeLess = index == 1;
  SimOptions.AssumeGreater = index == 2;
  SimulateAll();
}

void EquEditor::SetControl(int index, bool ticked) {
  if (index >= 0 && index < static_cast<int>(control.size())) {
    control[static_cast<size_t>(index)] = ticked;
    bool* fields[8] = {&SimOptions.CtlReset, &SimOptions.CtlTare,    &SimOptions.CtlHold,
                       &SimOptions.CtlP1,    &SimOptions.CtlP2,      &SimOptions.CtlRelay1,
                       &SimOptions.CtlRelay2, &SimOptions.CtlHotKey};
    *fields[index] = ticked;
  }
  SimulateAll();
}

void EquEditor::SimHkClick() {
  std::string code = SimOptions.SimHotKeyCode;
  const bool ok = dialogs_.hotKeys && dialogs_.hotKeys(code);
  code.resize(5, ' ');
  SimOptions.SimHotKeyCode = code;
  if (ok) simHkCaption = code;
  SimulateAll();
}

void EquEditor::EquShowResult() {
  try {
    if (SimDepth > stackSlots_) SimDepth = stackSlots_;
    std::string stack;
    for (int e = SimDepth; e >= 1; --e) stack += "S(" + Number(e) + ")=" + SimStack[static_cast<size_t>(e - 1)] + kCrLf;
    stackText = SimMessages + stack;

    std::string mem;
    for (int i = 0; i < 4; ++i)
      if (SimMem[static_cast<size_t>(i)] != Source(i)) mem += Source(i) + "=" + SimMem[static_cast<size_t>(i)] + kCrLf;
    for (int i = 4; i <= 9; ++i) {
      const std::string name = profile.numberedResults ? "M(" + Number(i) + ")" : Source(i);
      if (!SimMem[static_cast<size_t>(i)].empty()) mem += name + "=" + SimMem[static_cast<size_t>(i)] + kCrLf;
    }
    for (int v = 0; v < 22; ++v)
      if (!SimMem[static_cast<size_t>(v + 10)].empty()) mem += "V" + Number(v) + "=" + SimMem[static_cast<size_t>(v + 10)] + kCrLf;
    for (int t = 0; t < 8; ++t)
      if (!SimTareText[static_cast<size_t>(t)].empty()) mem += "Tare" + Number(t) + "=" + SimTareText[static_cast<size_t>(t)] + kCrLf;
    memoryResultsRed = false;

    const ProgramList list(lines);
    std::string result;
    if (!StepMode || !profile.trimInitialValues) {
      if (chkEauto) {
        AutoEvaluated = EvalEquat::AutoEvaluate(sim_, env_.store.prompter, registers.ConValues, registers.EngMaxs,
                                                registers.EngMins, list, result, SimOptions);
        if (!AutoEvaluated) memoryResultsRed = true;
      } else {
        AutoEvaluated = false;
        result = "Auto Evaluate Disabled !!";
      }
      memoryText = mem + result;
    } else {
      AutoEvaluated = false;
      // A box marked red as it was typed is told there, not in a box of
      // its own: the run waits for it.
      std::string refusal;
      if (MarkRefusedStepValues(refusal)) {
        memoryResultsRed = true;
        memoryText = refusal + kCrLf + mem;
        lastResultError_.clear();
        return;
      }
      std::array<vb::Single, 32> memValues{};
      std::array<bool, 32> memInt{};
      for (size_t i = 0; i < 32; ++i) {
        // A value no single holds is the overflow a constant gives, not infinity.
        memValues[i] = vb::ValSingle(txtMemIn[i]);
        memInt[i] = Inthk[i];
        memInTip[i] = i >= 10 ? registers.VarNames[i - 10] : registers.EngUnits[i];
      }
      std::array<vb::Single, 10> conValues{};
      std::array<bool, 10> conInt{};
      for (size_t i = 0; i < 10; ++i) {
        // "2,5" would be 25: no number as typed, as "" is none.
        if (!vb::IsTypedNumber(txtCon[i])) vb::Raise(vb::err::TypeMismatch);
        conValues[i] = vb::ValSingle(txtCon[i]);
        conInt[i] = InCon[i];
        conTip[i] = registers.ConLabels[i];
      }
      std::vector<bool> answers(StepAnswer.begin(), StepAnswer.end());
      vb::Integer last = SimStep;
      if (!EvalEquat::EvaluateWithInitialValues(sim_, conValues, conInt, memValues, memInt, list, result, answers,
                                                last, SimOptions.TableKey))
        memoryResultsRed = true;
      memoryText = result + kCrLf + mem;
    }
    lastResultError_.clear();
  } catch (const vb::RuntimeError& e) {
    // A box that stays wrong while the user types is reported once.
    if (e.Description() != lastResultError_)
      env_.store.prompter.MsgBox(e.Description(), vbCritical | vbOKOnly, "Equation.EquShowResult");
    lastResultError_ = e.Description();
  }
}

std::string EquEditor::MemLabel(int i) {
  static const char* const kInputs[4] = {"CH1", "CH2", "P1", "P2"};
  if (i < 4) return kInputs[i];
  if (i < 10) return "M" + Number(i);
  return "V" + Number(i - 10);
}

std::string EquEditor::ConLabel(int i) { return i == 9 ? "J" : std::string(1, static_cast<char>('a' + i)); }

bool EquEditor::MarkRefusedStepValues(std::string& msg) {
  bool failed = false;
  for (int i = 0; i < kMemInBoxes; ++i) {
    const auto k = static_cast<size_t>(i);
    labMemRed[k] = !modVyrWiz::CheckSingle(txtMemIn[k], msg, MemLabel(i));
    failed = failed || labMemRed[k];
  }
  for (int i = 0; i < kConBoxes; ++i) {
    const auto k = static_cast<size_t>(i);
    labConRed[k] = !modVyrWiz::CheckSingle(txtCon[k], msg, ConLabel(i));
    failed = failed || labConRed[k];
  }
  return failed;
}

void EquEditor::CheckEvaluateMsg() {
  if (!StepMode) return;
  std::string msg;
  const bool failed = MarkRefusedStepValues(msg);
  ShowHelperText(failed ? msg : Message("EquStp"), false, true);
  EquShowResult();
}

void EquEditor::SetMemIn(int i, const std::string& text) {
  txtMemIn[static_cast<size_t>(i)] = text;
  CheckEvaluateMsg();
}
void EquEditor::SetMemInt(int i, bool ticked) {
  Inthk[static_cast<size_t>(i)] = ticked;
  CheckEvaluateMsg();
}
void EquEditor::SetCon(int i, const std::string& text) {
  txtCon[static_cast<size_t>(i)] = text;
  CheckEvaluateMsg();
}
void EquEditor::SetConInt(int i, bool ticked) {
  InCon[static_cast<size_t>(i)] = ticked;
  CheckEvaluateMsg();
}

}  // namespace vyr::modEquShared
