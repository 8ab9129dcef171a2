// The equation editor's item editor (the selected line's name, unit, range,
// value or table), its entry checks, the evaluation period's check and the
// help box. A red label keeps a bad entry out of the equation's settings.
#include "vyr/equation/EquEditor.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/vb/Runtime.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/Results.h"

namespace vyr::modEquShared {

// --- Item editor ------------------------------------------------------------------

void EquEditor::ShowSelectedItem() {
  if (Replaying) return;
  if (!item.labEditRed) {
    const auto n = static_cast<size_t>(std::clamp(static_cast<int>(vb::Val(item.labEditTag)), 0, 31));
    const std::string& tag = item.txtEditTag;
    if (tag == "E" && n < 10) {
      registers.EngUnits[n] = item.txtEdit;
      if (!AutoEvaluated) {
        if (ItemRangeTaken(0)) registers.EngMins[n] = item.txtRange[0];
        if (ItemRangeTaken(1)) registers.EngMaxs[n] = item.txtRange[1];
      }
    } else if ((tag == "C" || tag == "Mc") && n < 10) {
      // A value no single holds is never taken: the module could not be programmed with it.
      if (ItemRangeTaken(1)) registers.ConValues[n] = item.txtRange[1];
      registers.ConLabels[n] = item.txtEdit;
    } else if (tag == "V" && n < 22) {
      registers.VarNames[n] = item.txtEdit;
    } else if (tag == "@" && n < 4) {
      SimOptions.TableKey[n] = item.txtEdit;
    }
  }
  item = ItemEditor{};
  if (lines.empty()) return;
  const int line = selected >= 0 ? selected : static_cast<int>(lines.size()) - 1;
  const std::string code = Code(line);
  programListCaption = "Program List - " + std::to_string(line + 1);
  ShowCommandHelp(code);
  const LineItem what = rules_.ItemOf(code);
  const auto n = static_cast<size_t>(what.index);
  switch (what.kind) {
    case ItemKind::Constant:
      item.labRange[0] = "Constant " + code.substr(code.size() - 1);
      item.labRangeVisible[0] = true;
      item.labRange[1] = "Value ";
      item.labRangeVisible[1] = true;
      item.txtRangeMaxLength[1] = 12;
      item.txtRangeEnabled[1] = true;
      item.txtRange[1] = registers.ConValues[n];
      item.txtEdit = registers.ConLabels[n];
      item.txtEditLocked = false;
      item.txtEditTag = code[0] == 'M' ? "Mc" : "C";
      item.labEdit = "Name";
      item.labEditTag = std::to_string(what.index);
      EditChanged(item.txtEdit);
      break;
    case ItemKind::Memory:
      item.labEdit = "Engineering Unit";
      item.labEditTag = std::to_string(what.index);
      item.txtEdit = registers.EngUnits[n];
      item.txtEditLocked = false;
      item.txtEditTag = "E";
      // Only the memories' ranges are the equation's to set, where the model says so.
      item.txtRangeEnabled.fill(profile.inputRangesEditable || what.index > 3);
      item.txtRange = {registers.EngMins[n], registers.EngMaxs[n]};
      EditChanged(item.txtEdit);
      break;
    case ItemKind::Variable:
      item.labRange[0] = "Variable " + std::to_string(what.index);
      item.labRangeVisible[0] = true;
      item.txtEdit = registers.VarNames[n];
      item.txtEditLocked = false;
      item.txtEditTag = "V";
      item.labEdit = "Name";
      item.labEditTag = std::to_string(what.index);
      EditChanged(item.txtEdit);
      break;
    case ItemKind::HotKey:
      item.labEdit = "Hot Key";
      item.labEditTag = "K";
      item.txtEdit = code;
      item.txtEditTag = "K";
      item.lookUpVisible = true;
      EditChanged(item.txtEdit);
      break;
    case ItemKind::Table:
      item.labEdit = "Table Key";
      item.labEditTag = std::to_string(what.index);
      item.txtEdit = SimOptions.TableKey[n];
      item.txtEditTag = "@";
      item.lookUpVisible = true;
      if (profile.chooseMissingTable) {
        if (item.txtEdit == "None") LookUpClick();
        else EditChanged(item.txtEdit);
      }
      break;
    case ItemKind::None: break;
  }
  EquShowResult();
}

bool EquEditor::ItemRangeTaken(size_t i) const {
  const std::string& tag = item.txtEditTag;
  if (tag == "E") return !item.labRangeRed[i] && item.txtRangeEnabled[i];
  if ((tag == "C" || tag == "Mc") && i == 1)
    return (profile.constantTakenUnchecked && modVyrWiz::FitsSingle(item.txtRange[1])) || !item.labRangeRed[0];
  return false;
}

bool EquEditor::ItemRangeRefused() const {
  if (item.labEditRed) return false;
  const auto n = static_cast<size_t>(std::clamp(static_cast<int>(vb::Val(item.labEditTag)), 0, 31));
  if (n >= 10) return false;
  const std::string& tag = item.txtEditTag;
  // Only a text the user typed is lost: a stored value shown red stays.
  const auto typedAndRefused = [&](size_t i, const std::string& held) {
    return item.txtRange[i] != held && !ItemRangeTaken(i);
  };
  if (tag == "C" || tag == "Mc") return typedAndRefused(1, registers.ConValues[n]);
  if (tag == "E" && !AutoEvaluated)
    return (item.txtRangeEnabled[0] && typedAndRefused(0, registers.EngMins[n])) ||
           (item.txtRangeEnabled[1] && typedAndRefused(1, registers.EngMaxs[n]));
  return false;
}

void EquEditor::EditChanged(const std::string& text) {
  item.txtEdit = text;
  const std::string& tag = item.txtEditTag;
  if (tag == "E") {
    item.labRange = {"Min:", "Max:"};
    if (!text.empty()) {
      item.labEditRed = false;
      item.labRangeVisible = {true, true};
      item.txtRangeVisible = {true, true};
      item.labRangeRed = {false, false};
      RangeCheck(0);
    } else {
      ShowHelperText("Engineering units cannot be zero length", true, false);
      item.labEditRed = true;
    }
  } else if (tag == "C" || tag == "Mc") {
    item.txtRangeVisible[1] = true;
    RangeCheck(1);
  } else if (tag == "@") {
    if (text == "None") {
      item.lookUpTip = "Add new or select existing table";
      item.labEditRed = true;
      return;
    }
    std::unique_ptr<platform::db::Recordset> rs;
    std::string said;
    bool isSystem = false;
    if (modVyrScript::OpenLookTable(env_.store, rs, text, said, isSystem)) {
      item.txtEditTip = said;
      item.lookUpTip = "View/Add/Edit User defined linearisation table";
      item.labEditRed = false;
    } else {
      ShowHelperText(said, true, false);
      item.labEditRed = true;
    }
  }
}

void EquEditor::RangeChanged(int index, const std::string& text) {
  item.txtRange[static_cast<size_t>(index)] = text;
  RangeCheck(index);
}

void EquEditor::RangeCheck(int /*index*/) {
  std::string msg;
  std::string helpKey;
  const std::string& tag = item.txtEditTag;
  if (tag == "E") {
    for (size_t i = 0; i < 2; ++i) {
      item.labRangeRed[i] = item.txtRangeEnabled[i] && !modVyrWiz::CheckSingle(item.txtRange[i], msg, item.labRange[i]);
    }
    if (item.txtRange[0] == item.txtRange[1] && item.txtRangeEnabled[1]) {
      msg += item.labRange[0] + item.labRange[1] + " " + " must be different.";
      item.labRangeRed = {true, true};
    }
    if (msg.empty()) {
      ShowHelperText(Message(vb::Left(Text(selected), 1) == "R" ? "EquRead" : "EquSave"), false, true);
      return;
    }
    helpKey = "EquRange";
  } else if (tag == "C" || tag == "Mc") {
    const std::string key = tag == "C" ? "EquCon" : "EquConS";
    if (item.txtRangeVisible[1] && !modVyrWiz::CheckSingle(item.txtRange[1], msg, item.labRange[0])) {
      item.labRangeRed[0] = true;
      helpKey = key;
    } else {
      item.labRangeRed[0] = false;
      ShowHelperText(Message(key), false, true);
      return;
    }
  } else {
    return;
  }
  ShowHelperText(msg + "\r\n" + Message(helpKey), true, false);
}

// --- Evaluation period --------------------------------------------------------

void EquEditor::SetEval(int index, bool ticked) {
  chkEval[static_cast<size_t>(index)] = ticked;
  UpdateTimerBox();
}

void EquEditor::EvalTextChanged(const std::string& text) {
  txtEval = text;
  timerWarningEnabled = false;
  if (vb::IsNumeric(vb::Value(text))) {
    std::string msg;
    if (!modVyrWiz::CheckNumeric(text, msg, std::string("Equation evaluate on.."))) {
      ShowHelperText(msg, true, false);
      frmEvalRed = true;
      return;
    }
    const double value = vb::CDbl(vb::Value(text));
    if (value >= profile.shortestTimer && value <= 160) {
      frmEvalRed = false;
      timerWarningEnabled = value < 0.1;
      return;
    }
  }
  frmEvalRed = true;
  ShowHelperText(Message("EquTimEr"), true, false);
}

void EquEditor::TimerWarningClick() {
  if (dialogs_.showMsg) dialogs_.showMsg(Message("EquTimFt"));
}

// --- Help box -------------------------------------------------------------------

void EquEditor::ShowHelperText(const std::string& text, bool force, bool onlyWhenEditOk) {
  if (force) SetHelpOption(0);
  if (helpOption != 0) return;
  if (force || (onlyWhenEditOk && !item.labEditRed)) helpText = text;
}

void EquEditor::SetHelpOption(int index) {
  helpOption = index;
  // The limit bounds what the user types (the window's part); what was stored is shown whole.
  if (index == 1) helpText = EquDescription;
  else helpText = Message("EquHelp");
}

void EquEditor::HelpBoxChanged(const std::string& text) {
  helpText = text;
  if (helpOption == 1) EquDescription = text;
}

void EquEditor::MouseOverHelp(const std::string& key) {
  if (!key.empty()) ShowHelperText(Message(key), false, true);
}

}  // namespace vyr::modEquShared
