#include "vyr/wizard/WizardSources.h"

#include <memory>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/records/SourceData.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/wizard/FieldValidation.h"

namespace vyr::modWizShared {

namespace {

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
std::string Right(const std::string& s, size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }
std::string Str(const platform::db::Recordset& rs, const char* field) { return modVyr::VarToStr(rs.Get(field)); }

// A page field number from a definition row; a number no field has is a
// run-time error, as an index outside the control array was.
size_t FieldNo(const vb::Value& v, int first = 0, int last = kFields - 1) {
  const vb::Integer n = vb::CInt(v);
  if (n < first || n > last) vb::Raise(vb::err::SubscriptOutOfRange);
  return static_cast<size_t>(n);
}

// A page whose source values are fields of their own (a pulse-width
// relay's "Source low" and "Source high", keys <relay>CalMin and CalMax)
// offers the source's span where the module stores none, as an output page
// does: the range type's 0 to 100 is no span every source reaches.
void OfferSourceEnd(WizardPage& wiz, platform::db::Recordset& results, const std::string& end,
                    const std::string& value) {
  const std::string tag = wiz.ListTitle[3].Tag.substr(0, 2) + "Cal" + end;
  for (size_t n = 0; n < static_cast<size_t>(kFields); ++n) {
    const Label& label = wiz.labField[n];
    if (n >= 5 && n <= 7) continue;
    if (label.Enabled && label.Tag == tag && wiz.txtField[n].Enabled)
      wiz.txtField[n].SetText(modVyrWiz::ResultsReadValue(results, tag, value));
  }
}

// The engineering rows of the source with prefix on fields 5 to 7 (their
// ModuleKeys.txtField): shown read-only, or on an output page its span as
// the page's calibration fields. No row at all is the no-current-record
// error, unless the source may lack its rows (rangeMayBeUnset): then the
// fields stay empty.
void ShowSourceRows(const StoreEnv& env, WizardPage& wiz, platform::db::Recordset& results, WizardState& state,
                    const std::string& prefix, bool rangeMayBeUnset) {
  auto rows = env.mainDb.OpenRecordset(
      modVyr::BuildModuleKeysSql(state.ModuleName, "Module.Key Like " + SqlText(prefix + "Eng???")),
      platform::db::RecordsetType::Snapshot);
  if (rangeMayBeUnset && rows->Eof()) return rows->Close();
  rows->MoveFirst();
  const std::string calPrefix = wiz.labField[0].Tag.substr(0, 2) + "Cal";
  const bool outputPage = EndsWith(wiz.labField[0].Tag, "RanUnt");
  for (; !rows->Eof(); rows->MoveNext()) {
    const std::string key = Str(*rows, "Key");
    const size_t h = FieldNo(rows->Get("txtField"));
    Label& label = wiz.labField[h];
    TextBox& box = wiz.txtField[h];
    label.Enabled = true;
    label.ForeColor = Colour::WindowText;
    const std::string end = Right(key, 3);
    if (!outputPage || end == "Unt") {
      label.Caption = Str(*rows, "Description");
      label.Tag = "Source" + key;
      box.Enabled = false;
      box.SetText(Str(*rows, "txtValue"));
      if (!outputPage && (end == "Min" || end == "Max")) OfferSourceEnd(wiz, results, end, box.Text());
    } else if (end == "Min" || end == "Max") {
      const bool min = end == "Min";
      std::string& bound = min ? state.MinBoundText : state.MaxBoundText;
      label.Caption = min ? "Cal Min." : "Cal Max.";
      label.Tag = calPrefix + end;
      bound = Str(*rows, "txtValue");
      box.SetText(modVyrWiz::ResultsReadValue(results, label.Tag, bound));
      Button& shift = wiz.CmdShift[FieldNo(vb::Value(static_cast<vb::Integer>(h) - 5), 0, kShifts - 1)];
      shift.Caption = "<";
      shift.Enabled = true;
    } else {
      state.BuildMessages += "CheckAndSelectOutputSource:" + key + " Incorrect key name.\r\n";
    }
  }
  rows->Close();
}

}  // namespace

platform::db::Recordset& DetailRowsOf(WizardRun& run) {
  if (!run.rs.DetailRows) vb::Raise(vb::err::ObjectNotSet, "The wizard page has no range details");
  return *run.rs.DetailRows;
}

void FillSourceList(WizardRun& run, int index) {
  WizardPage& wiz = run.page;
  const StoreEnv env = run.Store();
  ListBox& list = wiz.ListOpt[static_cast<size_t>(index)];
  list.Clear();
  records::SourceTexts texts;
  // A module none of whose sources has an engineering range yet (a new
  // import, a file without them) is no failure to put in a box over the
  // wizard: the page says why its list is empty.
  bool none = false;
  if (!records::CollectSourceData(env.model, env.mainDb, env.prompter, run.state.ModuleName, texts,
                                  records::WithoutSettings::FailQuietly, &none)) {
    wiz.ListTitle[static_cast<size_t>(index)].ForeColor = Colour::Red;
    if (none)
      run.state.BuildMessages += "No source of this module has an engineering range yet, so the list has none to "
                                 "offer: set the inputs' ranges first.\r\n";
    return;
  }
  for (const std::string& text : texts)
    if (Right(text, 8) != "Not Used") list.AddItem(text);
}

void CheckAndSelectOutputSource(WizardRun& run) {
  WizardPage& wiz = run.page;
  WizardState& state = run.state;
  const StoreEnv env = run.Store();
  state.SourceMessages.clear();
  if (!wiz.ListTitle[3].Enabled || !EndsWith(wiz.ListTitle[3].Tag, "Source")) return;
  const std::string choice = wiz.ListOpt[3].Text();
  const vb::Integer source = modVyrWiz::SourceCode(env.model, choice);
  std::string prefix;
  if (source >= 0 && source <= 9) {
    prefix = modVyrWiz::ChannelPrefix(source);
  } else {
    wiz.ListTitle[3].ForeColor = Colour::Red;
    state.SourceMessages += choice + " not a valid source\r\n";
  }
  const bool valid = state.SourceMessages.empty();
  try {
    {
      BusyScope busy(state);
      for (size_t f = 5; f <= 7; ++f) {
        wiz.CmdShift[f - 5].Visible = false;
        wiz.CmdShift[f - 5].Enabled = false;
        Label& label = wiz.labField[f];
        label.Caption.clear();
        label.Visible = false;
        label.Enabled = false;
        label.Tag.clear();
        wiz.txtField[f].Visible = false;
        wiz.txtField[f].Enabled = true;
        wiz.txtField[f].SetText("");
      }
      // A memory of a module with an equation program is the equation's
      // output: no cell of the module holds its range, so a read-back
      // record has none until the equation's evaluation is given one.
      const bool equationOutput =
          source >= 4 && source <= 9 && !vb::Trim(modVyrWiz::ResultsReadValue(run.Results(), "EquForm", "")).empty();
      if (valid) ShowSourceRows(env, wiz, run.Results(), state, prefix, equationOutput);
    }
    if (valid) ValidateFields(run);
  } catch (const vb::RuntimeError& e) {
    // An invalid choice read nothing: a failure of its check is the caller's.
    if (!valid) throw;
    state.SourceMessages =
        e.Number() == vb::err::NoCurrentRecord ? std::string("Source has not been defined") : e.Description();
    ShowWizardMessages(run);
    return;
  }
  if (!valid) ValidateFields(run);
  ShowWizardMessages(run);
}

void SelectLinearisationTable(WizardRun& run) {
  WizardPage& wiz = run.page;
  WizardState& state = run.state;
  state.TableMessages.clear();
  Label& title = wiz.ListTitle[3];
  if (!title.Enabled || !EndsWith(title.Tag, "TableL")) return;
  const std::string prefix = title.Tag.substr(0, 2);
  platform::db::Recordset& results = run.Results();
  ListBox& list = wiz.ListOpt[3];
  Button& lookUp = wiz.cmdLookUp[3];
  auto rangeFields = [&](bool enabled) {
    for (size_t f : {1, 2, 6, 7}) wiz.txtField[f].Enabled = enabled;
    wiz.CmdShift[1].Enabled = enabled;
    wiz.CmdShift[2].Enabled = enabled;
  };
  rangeFields(true);
  const std::string choice = list.Text();
  if (choice == "None") {
    static const std::pair<size_t, const char*> kRestored[]{{1, "ValMin"}, {2, "ValMax"}, {6, "EngMin"}, {7, "EngMax"}};
    for (const auto& [f, field] : kRestored)
      wiz.txtField[f].SetText(modVyrWiz::ResultsReadValue(results, prefix + field, wiz.txtField[f].Text()));
    title.ForeColor = Colour::WindowText;
    lookUp.Enabled = false;
    list.ToolTipText = "No table in use";
  } else if (choice == "Add Table") {
    title.ForeColor = Colour::Red;
    state.TableMessages += "Click 'u' to add a user defined table.\r\n";
    lookUp.Enabled = true;
    lookUp.Caption = "&u";
    list.ToolTipText = "Add new or select existing table";
  } else {
    std::unique_ptr<platform::db::Recordset> points;
    std::string text;
    bool isSystem = false;
    if (!modVyrScript::OpenLookTable(run.Store(), points, choice, text, isSystem)) {
      title.ForeColor = Colour::Red;
      state.TableMessages += text;
      lookUp.Enabled = true;
    } else {
      title.ForeColor = Colour::WindowText;
      list.ToolTipText = text;
      if (isSystem) {
        lookUp.Caption = "&v";
        lookUp.ToolTipText = "View selected range table";
        lookUp.Enabled = true;
        for (size_t i = 0; i < 3; ++i) {
          wiz.labField[i].Enabled = false;
          wiz.CmdShift[i].Enabled = false;
        }
        wiz.txtField[5].Enabled = false;
      } else {
        rangeFields(false);
        lookUp.Enabled = true;
        lookUp.Caption = "&u";
        lookUp.ToolTipText = "View/Add/Edit User defined linearisation table";
        // The table's input ends as the settings store them: Str's place
        // for the sign is no part of the number (" 10" would be listed
        // "-10 to  10").
        points->MoveLast();
        const std::string lastIn = vb::LTrim(vb::Str(points->Get("In")));
        points->MoveFirst();
        wiz.txtField[1].SetText(vb::LTrim(vb::Str(points->Get("In"))));
        wiz.txtField[2].SetText(lastIn);
        std::string minOut, maxOut;
        modVyrWiz::ShowTableOutRange(*points, minOut, maxOut);
        wiz.txtField[6].SetText(minOut);
        wiz.txtField[7].SetText(maxOut);
      }
    }
  }
  ValidateFields(run);
  ShowWizardMessages(run);
}

void ShowAllowableRange(WizardRun& run) {
  WizardPage& wiz = run.page;
  WizardState& state = run.state;
  platform::db::Recordset& detailRows = DetailRowsOf(run);
  state.RanMinText.clear();
  state.RanMaxText.clear();
  auto inUnit = [&](const std::string& value) {
    return state.UnitConversion ? modVyr::ConvertDisplayUnit(value, wiz.txtField[0].Text()) : value;
  };
  for (detailRows.MoveFirst(); !detailRows.Eof(); detailRows.MoveNext()) {
    const std::string key = Str(detailRows, "Key");
    if (EndsWith(key, "RanMax")) state.RanMaxText = inUnit(Str(detailRows, "Value"));
    else if (EndsWith(key, "RanMin")) state.RanMinText = inUnit(Str(detailRows, "Value"));
  }
  if (!state.RanMinText.empty() || !state.RanMaxText.empty()) {
    wiz.LabAlowableRange.Caption = state.RanMinText + " to " + state.RanMaxText;
    wiz.LabAlowableRange.Enabled = true;
  } else {
    wiz.LabAlowableRange.Enabled = false;
  }
}

}  // namespace vyr::modWizShared
