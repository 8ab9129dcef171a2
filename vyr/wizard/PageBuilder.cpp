#include "vyr/wizard/PageBuilder.h"

#include <array>
#include <optional>
#include <string>

#include "platform/vb/Runtime.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/Results.h"
#include "vyr/wizard/ControlInputs.h"
#include "vyr/wizard/DisplayUnits.h"
#include "vyr/wizard/FieldValidation.h"
#include "vyr/wizard/WizardRules.h"
#include "vyr/wizard/MenuQueries.h"
#include "vyr/wizard/OptionLists.h"
#include "vyr/wizard/StepEngine.h"
#include "vyr/wizard/WizardSources.h"

namespace vyr::modWizShared {

namespace {

using platform::db::Recordset;

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
std::string Str(const Recordset& rs, const char* field) { return modVyr::VarToStr(rs.Get(field)); }

// The module's setting of key, when it has that row.
std::optional<std::string> CurrentSetting(Recordset& results, const std::string& key) {
  if (key.empty()) return std::nullopt;
  results.FindFirst("Key = " + SqlText(key));
  if (results.NoMatch()) return std::nullopt;
  return modVyr::VarToStr(results.Get("txtValue"));
}

// A control number of a definition row, or a message why the row has none.
std::optional<int> ControlNumber(const Recordset& row, const char* column, int first, int last,
                                 const std::string& missing, const std::string& outside, std::string& messages) {
  const std::string key = Str(row, "Key");
  const vb::Value v = row.Get(column);
  if (v.IsNull() || modVyr::VarToStr(v).empty()) {
    messages += "Key:" + key + missing + "\r\n";
    return std::nullopt;
  }
  const double n = vb::Val(modVyr::VarToStr(v));
  if (n < first || n > last) {
    messages += "Key:" + key + outside + "\r\n";
    return std::nullopt;
  }
  return static_cast<int>(n);
}

class PageBuild {
 public:
  explicit PageBuild(WizardRun& run)
      : run_(run), env_(run.Store()), results_(run.Results()), rows_(DetailRowsOf(run)), wiz_(run.page),
        state_(run.state) {}

  void Run() {
    {
      BusyScope busy(state_);
      state_.BuildMessages.clear();
      state_.UnitConversion = false;
      ClearPage(run_, 1);
      state_.AboutText = Str(rows_, "About");
      WriteRangeType();
      for (; !rows_.Eof(); rows_.MoveNext()) Row();
      const std::string rangeUnit = wiz_.txtField[0].Text();
      Preselect();
      if (state_.UnitConversion) ShowRangeTypeInUnit(run_, defaulted_, rangeUnit, wiz_.txtField[0].Text());
      SelectLinearisationTable(run_);
      CheckAndSelectOutputSource(run_);
      ShowAllowableRange(run_);
      SelectRelayAction(run_);
      state_.ControlMessages.clear();
      AllocateControlInput(run_, false, 2);
      AllocateControlInput(run_, false, 4);
      ShiftButtons();
      ValidateFields(run_);
      OfferPassingValues();
      ShowWizardMessages(run_);
    }
    if (state_.Type == wtModify) wiz_.cmdLookUp[0].Enabled = true;
  }

 private:
  void Replace(const std::string& key, const std::string& value) {
    modVyrWiz::ResultsReplaceRec(env_.report, results_, key, value, state_.ModuleName);
  }

  // The page's own type goes in before any row is laid out: the rows come
  // in key order, and a list keyed by the type (a relay's actions by
  // R1Type) would otherwise be filled for the type the module had before.
  void WriteRangeType() {
    const platform::db::Bookmark start = rows_.GetBookmark();
    for (; !rows_.Eof(); rows_.MoveNext())
      if (Str(rows_, "Use") == "r") Replace(Str(rows_, "Key"), Str(rows_, "Type"));
    rows_.SetBookmark(start);
  }

  void Row() {
    const std::string use = Str(rows_, "Use");
    const std::string key = Str(rows_, "Key");
    if (use == "g") {
      Replace(key, Str(rows_, "Value"));
      WizardPage::ShowDiagPicture(wiz_.ImageOption, key, Str(rows_, "Value"));
    } else if (use == "r") {
      Replace(key, Str(rows_, "Type"));
    } else if (use == "rg") {
      Replace(key, Str(rows_, "Value"));
    } else if (use == "t" || use == "e") {
      Field(use, key);
    } else if (use == "l" || use == "ll" || use == "lk" || use == "ls" || use == "lt" || use == "lc") {
      List(use, key);
    }
  }

  void Field(const std::string& use, const std::string& key) {
    const auto n = ControlNumber(rows_, "txtField", 0, kFields - 1, " no Wiz.txtField value.", " out of range",
                                 state_.BuildMessages);
    if (!n) return;
    const bool hasShift = *n < kShifts;
    if (use == "e" && !hasShift &&
        WizardRulesOf(run_.services.model.device).readOnlyNeedsShiftButton) {
      state_.BuildMessages += "Key:" + key + " txtfield No: " + std::to_string(*n) + " has no shift button\r\n";
      return;
    }
    Label& label = wiz_.labField[static_cast<size_t>(*n)];
    TextBox& box = wiz_.txtField[static_cast<size_t>(*n)];
    if (label.Enabled) state_.BuildMessages += "txtfield No: " + std::to_string(*n) + " already used\r\n";
    label.Caption = Str(rows_, "Description");
    label.Enabled = true;
    label.ForeColor = Colour::WindowText;
    label.Tag = key;
    box.MaxLength = vb::CInt(vb::Value(vb::Val(Str(rows_, "txtLen"))));
    if (use == "e") {
      box.SetText(Str(rows_, "Value"));
      box.Enabled = false;
      if (hasShift) wiz_.CmdShift[static_cast<size_t>(*n)].Enabled = true;
    } else {
      const std::optional<std::string> setting = CurrentSetting(results_, key);
      defaulted_[static_cast<size_t>(*n)] = !setting;
      defaultedKey_[static_cast<size_t>(*n)] = key;
      box.SetText(setting ? *setting : Str(rows_, "Value"));
    }
  }

  // A field of the wizard's own that fails its checks on the page as built
  // (a relay's trips or an output's calibration outside its source) takes
  // the end of the span its check names, one field at a time since the
  // trips bound each other (the later first, so that a high trip under a
  // low one that fits moves up); one whose check names no span, and that took
  // the range type's value, is left empty for the user. The wizard's own:
  // what the range type filled in, and in a New Module run what the run
  // stored on an earlier pass (its source may have changed since); the
  // settings of an existing module are shown as they are.
  void OfferPassingValues() {
    FieldSet done{};
    for (bool changed = true; changed;) {
      changed = false;
      for (size_t n = kFields; n-- > 0 && !changed;) {
        const Label& label = wiz_.labField[n];
        TextBox& box = wiz_.txtField[n];
        if (done[n] || !label.Enabled || label.ForeColor != Colour::Red || !box.Enabled) continue;
        // A position the source or table handling laid out anew is theirs.
        if (label.Tag != defaultedKey_[n] || (!defaulted_[n] && state_.Type != wtNewModule)) continue;
        const std::optional<std::string> end = SpanEndFor(run_, static_cast<int>(n));
        if (!end && (!defaulted_[n] || box.Text().empty())) continue;
        done[n] = true;
        changed = true;
        if (end && !defaulted_[n])
          state_.BuildMessages += label.Caption + " " + box.Text() + " lies outside the source's span: " + *end +
                                  " is offered.\r\n";
        box.SetText(end ? *end : std::string());
        ValidateFields(run_);
      }
    }
  }

  void List(const std::string& use, const std::string& key) {
    const auto m = ControlNumber(rows_, "ListOpt", 1, kLists - 1, " no Wiz.ListOpt value.", " Wiz.ListOpt out of range.",
                                 state_.BuildMessages);
    if (!m) return;
    Label& title = wiz_.ListTitle[static_cast<size_t>(*m)];
    ListBox& list = wiz_.ListOpt[static_cast<size_t>(*m)];
    title.Caption = Str(rows_, "Description");
    title.Tag = key;
    title.Enabled = true;
    const std::string value = Str(rows_, "Value");
    const std::string less = Str(rows_, "Less");
    const std::string greater = Str(rows_, "Greater");
    const bool unitList = EndsWith(key, "LookUp");
    if (use == "lc") {
      list.AddItem(modVyrWiz::ResultsReadValue(results_, key, value));
      list.SetListIndex(0);
      wiz_.cmdLookUp[static_cast<size_t>(*m)].Enabled = true;
      wiz_.cmdLookUp[static_cast<size_t>(*m)].Caption = "&s";
      return;
    }
    list.AddItem(value);
    if (use == "l") {
      if (unitList) state_.UnitConversion = true;
      list.Tag = greater;
    } else if (use == "ll") {
      if (unitList) state_.UnitConversion = true;
      list.Tag = value;
      FillListFromAddToList(run_, list, less, "", nullptr);
    } else if (use == "lk") {
      list.Tag = greater;
      FillListFromAddToList(run_, list, less, value, &results_);
    } else if (use == "ls") {
      list.Tag = value;
      FillSourceList(run_, *m);
    } else if (use == "lt") {
      list.Tag = value;
      list.SetListIndex(0);
      if (list.List(0) == "None") list.AddItem("Add Table");
    }
  }

  bool PulseWidthRelay(const std::string& key) const {
    const std::optional<std::string> type = CurrentSetting(results_, key.substr(0, 2) + "Type");
    return type && (EndsWith(*type, "PWM") || EndsWith(*type, "PWS"));
  }

  void Preselect() {
    for (size_t m = 1; m < kLists; ++m) {
      Label& title = wiz_.ListTitle[m];
      ListBox& list = wiz_.ListOpt[m];
      if (!title.Enabled) continue;
      const bool sourceList = EndsWith(title.Caption, "Source");
      std::string current = list.Tag;
      std::optional<std::string> setting = CurrentSetting(results_, title.Tag);
      if (setting) current = EndsWith(title.Tag, "Source") ? setting->substr(0, 3) : *setting;
      // A pulse-width relay's action that the record lacks or holds empty
      // (a read-back whose gain gave no way, a Verify that left it
      // unchosen) stays unchosen in a Verify or Modify: a default or the
      // last entry would look read. Nothing it programs depends on the
      // action.
      if ((!setting || setting->empty()) && EndsWith(title.Tag, "Action") && PulseWidthRelay(title.Tag) &&
          (state_.Type == wtVerify || state_.Type == wtModify)) {
        list.SetListIndex(-1);
        continue;
      }
      const int count = list.ListCount();
      bool matched = false;
      for (int j = 0; j < count && !matched; ++j) {
        list.SetListIndex(j);
        const std::string entry = list.List(j);
        if (sourceList) {
          matched = entry.substr(0, 3) == current;
        } else if (entry == current) {
          matched = true;
          if (state_.UnitConversion && EndsWith(title.Tag, "LookUp")) wiz_.txtField[0].SetText(current);
        }
      }
      if (matched) continue;
      // A definition's stored source that the list does not offer (a source
      // without a unit) stays as the user chose it, and the source check
      // tells what it lacks, rather than the last source taking its place.
      if (sourceList && setting && !setting->empty() && (state_.Type == wtVerify || state_.Type == wtModify)) {
        list.AddItem(*setting);
        list.SetListIndex(list.ListCount() - 1);
        continue;
      }
      if (count == 0) continue;
      // A user table the module names is offered; so is, in a Verify or
      // Modify, a system table the record holds on a range whose own
      // choice is none (a pulse input's, an equation's).
      if (title.Caption == "Table" && list.List(count - 1) == "Add Table") {
        std::unique_ptr<Recordset> points;
        std::string text;
        bool isSystem = false;
        if (!modVyrScript::OpenLookTable(env_, points, current, text, isSystem)) state_.BuildMessages += text;
        else if (!isSystem || (setting && (state_.Type == wtVerify || state_.Type == wtModify))) list.AddItem(current);
      }
      list.SetListIndex(list.ListCount() - 1);
    }
  }

  void ShiftButtons() {
    for (size_t d = 0; d < kShifts; ++d) {
      const Label& engineering = wiz_.labField[d + 5];
      const bool pair = engineering.Tag.size() >= 5 && engineering.Tag.substr(2, 3) == "Eng" &&
                        wiz_.labField[d].Enabled && engineering.Enabled && wiz_.txtField[d + 5].Enabled;
      if (pair) {
        wiz_.CmdShift[d].Enabled = true;
        if (state_.Type == wtModify) wiz_.cmdCalToMeasurement.Visible = true;
      } else {
        wiz_.cmdCalToMeasurement.Visible = false;
      }
    }
  }

  WizardRun& run_;
  const StoreEnv env_;
  Recordset& results_;
  Recordset& rows_;
  WizardPage& wiz_;
  WizardState& state_;
  // The fields that took the range type's value because the module has no
  // setting of their key.
  FieldSet defaulted_{};
  std::array<std::string, kFields> defaultedKey_;
};

}  // namespace

void BuildPage(WizardRun& run) { PageBuild(run).Run(); }

PageRoutines StandardPageRoutines() {
  PageRoutines r;
  r.SelectRangeAndList = SelectRangeAndList;
  r.FillMenuGroupList = FillMenuGroupList;
  r.OptionListClick = OptionListClick;
  r.ValidateFields = ValidateFields;
  r.ShowWizardMessages = ShowWizardMessages;
  r.FreeControlInputs = FreeControlInputs;
  r.SelectLinearisationTable = SelectLinearisationTable;
  r.AllocateControlInput = AllocateControlInput;
  return r;
}

}  // namespace vyr::modWizShared
