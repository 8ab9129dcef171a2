#include "vyr/wizard/OptionLists.h"

#include <array>
#include <span>

#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/wizard/ControlInputs.h"
#include "vyr/wizard/DisplayUnits.h"
#include "vyr/wizard/FieldValidation.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/StepEngine.h"
#include "vyr/wizard/WizardSources.h"

namespace vyr::modWizShared {

namespace {

using platform::db::Recordset;

// The relay actions of each model; the older one latches with one action
// each way where the newer has four.
constexpr std::array<RelayAction, 10> kTaldoRelayActions{{
    {"Direct", "Direct", true, "CoTimer"},
    {"Reverse", "Revers", true, "CoTimer"},
    {"Dir.LatOn", "DirLon", false, "CoTimer"},
    {"Rev.LatOff", "RevLof", false, "CoTimer"},
    {"Rev.LatOn", "RevLon", false, "CoTimer"},
    {"Dir.LatOff", "DirLof", false, "CoTimer"},
    {"Window", "DirWin", true, "CoTimer"},
    {"Rev.Win.", "RevWin", true, "CoTimer"},
    {"Direct PWM", "DirPwm", std::nullopt, "None"},
    {"Reverse PWM", "RevPwm", std::nullopt, "None"},
}};
constexpr std::array<RelayAction, 8> kMerinRelayActions{{
    {"Direct", "Direct", true, "CoTimer"},
    {"Reverse", "Revers", true, "CoTimer"},
    {"Window", "DirWin", true, "CoTimer"},
    {"Latch", "DirLat", false, "CoTimer"},
    {"Rev.Win.", "RevWin", true, "CoTimer"},
    {"Rev.Latch", "RevLat", false, "CoTimer"},
    {"Direct PWM", "DirPwm", std::nullopt, "None"},
    {"Reverse PWM", "RevPwm", std::nullopt, "None"},
}};

const char* const kRangeListHead = "SELECT Range.Description, Range.Type FROM Range\r\n";
const char* const kRangeListOrder = " ORDER BY Range.Mg, Range.Ord;";

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
std::string Str(const Recordset& rs, const char* field) { return modVyr::VarToStr(rs.Get(field)); }
bool HasRow(const std::unique_ptr<Recordset>& rs) { return rs && rs->HasCurrent(); }

// Finds the row whose numeric field equals code. A code that is no number
// names no row, and no SQL is made of it.
bool FindNumber(Recordset* rs, const char* field, const std::string& code) {
  if (!rs) return false;
  std::string number;
  try {
    number = SqlNumber(code);
  } catch (const vb::RuntimeError&) {
    return false;
  }
  if (number.find_first_not_of(' ') == std::string::npos) return false;
  rs->FindFirst(std::string(field) + " = " + number);
  return !rs->NoMatch();
}

// The settings keys of the menu page's group and item in this wizard ("" in
// Verify and Modify).
std::string MainKey(WizardType type) {
  if (type == wtNewModule) return "StanMain";
  if (type == wtAddIn || type == wtChangeRange) return "AddiMain";
  return "";
}
std::string DetailKey(WizardType type) {
  if (type == wtNewModule) return "StanDeta";
  if (type == wtAddIn || type == wtChangeRange) return "AddiDeta";
  return "";
}

// A step page's title over its range list. ChannelName names the ten
// channels and leaves any other code as it is; the equation's and the trim
// menu's pages would read "E" and "Tr".
std::string PageCaption(const std::string& ch) {
  if (ch == "E") return " Equation ";
  if (ch == "Tr") return " Trim Menu ";
  return modVyrScript::ChannelName(ch);
}

void Replace(WizardRun& run, const std::string& key, const std::string& value) {
  modVyrWiz::ResultsReplaceRec(run.services.report, run.Results(), key, value, run.state.ModuleName);
}

// The pulse input an Add in run gives its function: the one that has it,
// else a free one, else the user's choice. False: the user cancelled.
bool AddInInput(WizardRun& run, std::string& input) {
  std::string text, d1Use, d2Use;
  if (modVyrWiz::CheckControlInputs(run.Store(), run.Results(), run.state.AddInCode, text, d1Use, d2Use)) {
    input = text;
    return true;
  }
  if (d1Use == "None") {
    input = "D1";
    return true;
  }
  if (d2Use == "None") {
    input = "D2";
    return true;
  }
  int index = 0;
  if (!run.window.SelectOption ||
      !run.window.SelectOption(index, {"Use P1 and loose;" + d1Use, "Use P2 and loose;" + d2Use},
                               "Select P1 or P2 as a Control Input.", text))
    return false;
  input = index == 1 ? "D2" : "D1";
  return true;
}

// The closing step of a commit: a user's click shows the page's messages
// and the page; a commit by the program leaves a hint while a choice is
// still to be made.
void Closing(WizardRun& run, bool userClick) {
  WizardPage& wiz = run.page;
  if (userClick) {
    ShowWizardMessages(run);
    ShowPage(run);
    if (wiz.ListTitle[0].ForeColor == Colour::Red && run.window.SetFocusList) run.window.SetFocusList(0);
  } else if (wiz.ListTitle[0].ForeColor == Colour::Red || wiz.ListTitle[1].ForeColor == Colour::Red) {
    run.state.HelperText = run.GetMessage("WizClickRed");
  }
}

// Fills and preselects list 1 from the current menu group. False: the user
// cancelled the Add in's input question and the window is gone.
bool MenuGroup(WizardRun& run) {
  WizardPage& wiz = run.page;
  WizardState& state = run.state;
  ListBox& list = wiz.ListOpt[1];
  Label& title = wiz.ListTitle[1];
  Recordset& menu = *run.rs.MenuRows;
  if (!modVyrWiz::OpenMenu2Group(run.Store(), run.rs.ItemRows, Str(menu, "Mgrp"))) {
    title.ForeColor = Colour::Red;
    return true;
  }
  Recordset& items = *run.rs.ItemRows;
  for (items.MoveFirst(); !items.Eof(); items.MoveNext())
    list.AddItem(Str(items, "Description") + "\t" + Str(items, "Itm"));
  const std::string key = state.Type == wtAddIn ? "AddiDeta" : state.Type == wtNewModule ? "StanDeta" : "";
  const std::string choice =
      key.empty() ? "." : modVyrWiz::ResultsGetOrAdd(run.Results(), key, ".", state.ModuleName);
  auto noChoice = [&] {
    items.MoveFirst();
    list.SetListIndex(-1);
    title.Enabled = true;
    title.ForeColor = Colour::Red;
    return true;
  };
  if (choice == ".") return noChoice();
  if (state.Type == wtNewModule) {
    for (int j = 0; j < list.ListCount(); ++j) {
      list.SetListIndex(j);
      if (EntryCode(list.List(j)) != choice) continue;
      if (!FindNumber(&items, "Itm", choice)) {
        run.services.prompter.MsgBox(choice + "was not found", platform::ui::vbOKOnly);
        modVyrWiz::ResultsDeleteRec(run.Results(), key);
      } else {
        title.ForeColor = Colour::WindowText;
        title.Enabled = true;
        OptionListClick(run, 1, false);
      }
      title.Enabled = true;
      return true;
    }
    return noChoice();
  }
  // Add in: the item whose input (ModType) is the one that takes the function.
  std::string input;
  if (!AddInInput(run, input)) {
    if (run.window.Unload) run.window.Unload();
    return false;
  }
  for (int j = 0; j < list.ListCount(); ++j) {
    list.SetListIndex(j);
    if (FindNumber(&items, "Itm", EntryCode(list.List(j))) && Str(items, "ModType") == input) {
      OptionListClick(run, 1, false);
      title.Enabled = true;
      title.ForeColor = Colour::WindowText;
      break;
    }
  }
  if (!title.Enabled) {
    items.MoveFirst();
    list.SetListIndex(0);
    Replace(run, "AddiDeta", Str(items, "Itm"));
    title.Enabled = true;
    title.ForeColor = Colour::Red;
  }
  return true;
}

void MenuPageClick(WizardRun& run, int index, bool userClick) {
  WizardPage& wiz = run.page;
  WizardState& state = run.state;
  const std::string code = EntryCode(wiz.ListOpt[static_cast<size_t>(index)].Text());
  if (index == 0) {
    Replace(run, MainKey(state.Type), code);
    if (!FindNumber(run.rs.MenuRows.get(), "Mgrp", code)) {
      wiz.ListTitle[0].ForeColor = Colour::Red;
      state.BuildMessages = code + " Standard function, was not found.";
    } else {
      state.AboutText = Str(*run.rs.MenuRows, "Helper");
      wiz.ListTitle[0].ForeColor = Colour::WindowText;
    }
    FillMenuGroupList(run);
    return Closing(run, userClick);
  }
  if (index != 1) return Closing(run, userClick);
  state.HelperText.clear();
  Replace(run, DetailKey(state.Type), code);
  Button& next = wiz.CmdBackNext[kNext];
  if (!FindNumber(run.rs.ItemRows.get(), "Itm", code)) {
    wiz.ListTitle[1].ForeColor = Colour::Red;
    state.BuildMessages = code + " detail, was not found.";
  } else {
    Recordset& item = *run.rs.ItemRows;
    const std::string std = Str(item, "Std");
    if (userClick && state.Type != wtAddIn) {
      state.AboutText = Str(item, "Helper");
      state.HelperText.clear();
    } else if (userClick) {
      std::string text, d1Use, d2Use;
      if (modVyrWiz::CheckControlInputs(run.Store(), run.Results(), state.AddInCode, text, d1Use, d2Use)) {
        if (std.substr(0, 2) != text) {
          state.AboutText = run.GetMessage("AddAlready");
          wiz.ListTitle[1].ForeColor = Colour::Red;
          UpdateNextButton(run);
          ShowWizardMessages(run);
          return;
        }
        state.AboutText = run.GetMessage("AddChanPar");
        next.BackColor = Colour::ButtonFace;
      } else if ((d1Use == "None" && std.rfind("D1", 0) == 0) || (d2Use == "None" && std.rfind("D2", 0) == 0)) {
        state.AboutText = Str(item, "Helper");
        next.BackColor = Colour::ButtonFace;
      } else {
        state.AboutText = "Overwrite existing function ! " + text;
        next.BackColor = Colour::Red;
      }
    } else {
      next.BackColor = Colour::ButtonFace;
    }
    wiz.ListTitle[1].ForeColor =
        modVyrWiz::OpenStandardSteps(run.Store(), run.rs.StepRows, std) ? Colour::WindowText : Colour::Red;
  }
  if (state.Type != wtChangeRange && HasRow(run.rs.MenuRows) && HasRow(run.rs.ItemRows))
    wiz.labHeadline.Caption = Str(*run.rs.MenuRows, "Description") + " " + Str(*run.rs.ItemRows, "Description");
  Closing(run, userClick);
}

}  // namespace

const RelayAction* FindRelayAction(DeviceModel device, const std::string& entry) {
  const std::span<const RelayAction> taldo(kTaldoRelayActions), merin(kMerinRelayActions);
  for (const RelayAction& a : ByModel(device, taldo, merin))
    if (entry == a.entry) return &a;
  return nullptr;
}

std::string RangeListSql(const std::string& mg, const std::string& ch, const std::string& rangeType) {
  if (!rangeType.empty()) return kRangeListHead + ("WHERE Range.Type=" + SqlText(rangeType)) + kRangeListOrder;
  if (mg != "*")
    return kRangeListHead + ("WHERE Range.Mg LIKE " + SqlText(mg) + " AND Range.Ch=" + SqlText(ch) +
                             " OR Range.Type=" + SqlText(ch + "NotSet")) +
           kRangeListOrder;
  return kRangeListHead + ("WHERE Range.Ch LIKE " + SqlText(ch)) + kRangeListOrder;
}

void SelectRangeAndList(WizardRun& run, const std::string& mg, const std::string& ch, const std::string& rangeType) {
  WizardPage& wiz = run.page;
  Label& title = wiz.ListTitle[0];
  ListBox& list = wiz.ListOpt[0];
  try {
    title.Caption = PageCaption(ch);
    auto types = run.services.mainDb.OpenRecordset(RangeListSql(mg, ch, rangeType), platform::db::RecordsetType::Snapshot);
    types->MoveFirst();
    list.Clear();
    BusyScope busy(run.state);
    for (; !types->Eof(); types->MoveNext()) list.AddItem(Str(*types, "Description") + "\t" + Str(*types, "Type"));
    title.Enabled = true;
    Recordset& results = run.Results();
    for (int i = 0; i < list.ListCount(); ++i) {
      list.SetListIndex(i);
      results.FindFirst("txtValue = " + SqlText(EntryCode(list.List(i))));
      if (results.NoMatch()) continue;
      OptionListClick(run, 0, false);
      title.ForeColor = Colour::WindowText;
      return;
    }
    types->MoveFirst();
    if (ch == "Co") {
      list.SetListIndex(0);
      OptionListClick(run, 0, false);
      title.ForeColor = Colour::WindowText;
    } else {
      list.SetListIndex(-1);
      wiz.Helper.Text = run.GetMessage("WizClickRed");
      title.ForeColor = Colour::Red;
    }
  } catch (const vb::RuntimeError& e) {
    wiz.Helper.Text =
        "SelectRangeAndList: " + rangeType + " : " + e.Description() + "\r\n" + run.GetMessage("SelRgeList");
    if (run.state.Type == wtVerify || run.state.Type == wtModify) wiz.cmdLookUp[0].Enabled = true;
    title.ForeColor = Colour::Red;
    title.Enabled = true;
  }
}

void FillMenuGroupList(WizardRun& run) {
  WizardPage& wiz = run.page;
  wiz.ListTitle[1].Caption = "Range";
  wiz.ListTitle[1].Enabled = false;
  wiz.ListOpt[1].Clear();
  wiz.ListOpt[1].Visible = false;
  if (!HasRow(run.rs.MenuRows)) {
    // Nothing to list: said on the page, not a fault.
    run.state.BuildMessages += "FillMenuGroupList: no menu group is chosen.\r\n";
    wiz.ListTitle[1].Enabled = true;
    wiz.ListTitle[1].ForeColor = Colour::Red;
    wiz.ListOpt[1].Visible = true;
    wiz.ListTitle[1].Visible = true;
    wiz.Helper.Text = run.state.BuildMessages;
    return;
  }
  {
    BusyScope busy(run.state);
    if (!MenuGroup(run)) return;
  }
  wiz.ListOpt[1].Visible = true;
  wiz.ListTitle[1].Visible = true;
  if (HasRow(run.rs.MenuRows)) wiz.Helper.Text = Str(*run.rs.MenuRows, "Helper");
}

void OptionListClick(WizardRun& run, int index, bool userClick) {
  WizardPage& wiz = run.page;
  WizardState& state = run.state;
  if (state.Step <= 1) return MenuPageClick(run, index, userClick);
  const Label& title = wiz.ListTitle[static_cast<size_t>(index)];
  switch (index) {
    case 0:
      if (modVyrWiz::OpenRangeDetails(run.Store(), run.rs.DetailRows, EntryCode(wiz.ListOpt[0].Text()))) {
        wiz.ListTitle[0].ForeColor = Colour::WindowText;
        BuildPage(run);
      } else {
        wiz.ListTitle[0].ForeColor = Colour::Red;
      }
      break;
    case 1:
      if (title.Enabled && EndsWith(title.Tag, "LookUp")) {
        const std::string shown = wiz.txtField[0].Text();
        {
          BusyScope busy(state);
          wiz.txtField[0].SetText(wiz.ListOpt[1].Text());
          wiz.txtField[5].SetText(wiz.ListOpt[1].Text());
        }
        // The values on the page were in the unit it showed until now.
        if (state.UnitConversion) ShowPageInUnit(run, shown, wiz.ListOpt[1].Text());
        ShowAllowableRange(run);
        ValidateFields(run);
        ShowWizardMessages(run);
      }
      break;
    case 2:
    case 4:
      if (index == 2) {
        SelectRelayAction(run);
        ValidateFields(run);
      }
      if (userClick) state.ControlMessages.clear();
      AllocateControlInput(run, userClick, index);
      break;
    case 3:
      CheckAndSelectOutputSource(run);
      SelectLinearisationTable(run);
      break;
    case 5:
      if (userClick && EndsWith(title.Tag, "SamRat")) state.HelperText = run.GetMessage("FastSlowRate");
      break;
    default:
      break;
  }
  Closing(run, userClick);
}

void SelectRelayAction(WizardRun& run) {
  WizardPage& wiz = run.page;
  const Label& title = wiz.ListTitle[2];
  if (!title.Enabled || (title.Tag != "R1Action" && title.Tag != "R2Action")) return;
  Recordset& rows = DetailRowsOf(run);
  rows.FindFirst("Key = " + SqlText(wiz.ImageOption.Tag));
  if (rows.NoMatch()) {
    run.state.BuildMessages += "SelectRelayAction: no picture key " + wiz.ImageOption.Tag + " on this page.\r\n";
    return;
  }
  const std::string key = Str(rows, "Key");
  // Without an action the relay keeps its type's own picture.
  std::string value = Str(rows, "Value");
  if (const RelayAction* action = FindRelayAction(run.services.model.device, wiz.ListOpt[2].Text())) {
    if (action->usesFields) {
      wiz.labField[1].Enabled = *action->usesFields;
      wiz.labField[8].Enabled = *action->usesFields;
    }
    wiz.ImageEnable.Tag = action->enablePicture;
    value = Str(rows, "Ch") + action->code;
  }
  WizardPage::ShowDiagPicture(wiz.ImageOption, key, value);
  Replace(run, key, value);
}

}  // namespace vyr::modWizShared
