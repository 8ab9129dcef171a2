#include "vyr/wizard/ControlInputs.h"

#include <array>
#include <span>

#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"

namespace vyr::modWizShared {

namespace {

constexpr std::array<const char*, 4> kFunctionKeys{"ObjReset", "ObjHold", "ObjTare", "ObjEnabl"};

std::string Right(const std::string& s, size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }

// Removes every function setting that names input.
void RemoveFunctionsOf(platform::db::Recordset& results, const std::string& input) {
  for (const char* key : kFunctionKeys) {
    results.FindFirst("Key = " + SqlText(key) + " AND txtValue = " + SqlText(input));
    if (!results.NoMatch()) results.Delete();
  }
}

}  // namespace

bool IsInputChannel(const std::string& key) { return !key.empty() && (key[0] == 'A' || key[0] == 'D'); }

std::string ControlKeyOf(DeviceModel device, const std::string& choice) {
  struct Rule {
    const char* choice;
    const char* controlKey;
  };
  // The newer model latches on and off in either sense; the older one has
  // one latching action each way.
  static constexpr std::array<Rule, 9> kTaldoRules{{{"Y", "ObjEnabl"},
                                                    {"Dir.LatOn", "ObjReset"},
                                                    {"Rev.LatOff", "ObjReset"},
                                                    {"Peak", "ObjReset"},
                                                    {"Valley", "ObjReset"},
                                                    {"Rev.LatOn", "ObjReset"},
                                                    {"Dir.LatOff", "ObjReset"},
                                                    {"Tare", "ObjTare"},
                                                    {"Hold", "ObjHold"}}};
  static constexpr std::array<Rule, 7> kMerinRules{{{"Y", "ObjEnabl"},
                                                    {"Latch", "ObjReset"},
                                                    {"Rev.Latch", "ObjReset"},
                                                    {"Peak", "ObjReset"},
                                                    {"Valley", "ObjReset"},
                                                    {"Tare", "ObjTare"},
                                                    {"Hold", "ObjHold"}}};
  const std::span<const Rule> taldo(kTaldoRules), merin(kMerinRules);
  for (const Rule& r : ByModel(device, taldo, merin))
    if (choice == r.choice) return r.controlKey;
  return "None";
}

void FreeControlInputs(WizardRun& run, const std::string& key, bool isY) {
  const WizardState& state = run.state;
  platform::db::Recordset& results = run.Results();
  const std::string input = key.substr(0, 2);
  if (state.Type == wtAddIn && isY) {
    RemoveFunctionsOf(results, input);
    modVyrWiz::ResultsReplaceRec(run.services.report, results, state.AddInCode, input, state.ModuleName);
  } else if (state.Type == wtNewModule && !isY) {
    RemoveFunctionsOf(results, input);
  }
}

namespace {

// One list's allocation: its channel, the field its title names and the
// settings keys the allocation writes.
struct Allocation {
  WizardRun& run;
  Label& title;
  Button& lookUp;
  std::string ch;
  bool option;  // a hold type or a relay action: the option picture shows it
  bool enable;  // a relay's enable input: the enable picture shows it
  std::string allocKey;
  std::string picKey;

  WizardPage& Page() const { return run.page; }
  platform::db::Recordset& Results() const { return run.Results(); }

  // The channel's own picture on the option picture, when it has one.
  std::string ShowChannelPicture() const {
    const std::string graphic = modVyrWiz::ResultsReadValue(Results(), picKey, "N");
    if (graphic != "N") WizardPage::ShowDiagPicture(Page().ImageOption, picKey, graphic);
    return graphic;
  }

  // controlKey needs an input: the input that serves it, on the pictures
  // and in the help; else the explanation why none does.
  std::string Serve(const std::string& controlKey, std::string& help) const {
    WizardPage& wiz = Page();
    std::string graphic;
    if (enable) {
      wiz.labField[11].Enabled = true;
      WizardPage::ShowDiagPicture(wiz.ImageEnable, wiz.ImageEnable.Tag, wiz.ImageEnable.Tag);
    } else {
      graphic = ShowChannelPicture();
    }
    const StoreEnv env = run.Store();
    std::string input, d1Use, d2Use;
    if (!modVyrWiz::CheckControlInputs(env, Results(), controlKey, input, d1Use, d2Use)) {
      if (option) {
        help += " (not defined).";
        WizardPage::ShowDiagOverlay(wiz.ImageOption, graphic, "D-ResHol");
      }
      return input;
    }
    lookUp.Enabled = true;
    help += modVyrScript::ChannelName(input);
    modVyrWiz::ResultsReplaceRec(env.report, Results(), allocKey, input, run.state.ModuleName);
    if (enable) WizardPage::ShowDiagOverlay(wiz.ImageEnable, wiz.ImageEnable.Tag, input + "ResHol");
    else WizardPage::ShowDiagOverlay(wiz.ImageOption, graphic, input + "ResHol");
    return {};
  }

  // A choice that needs no input: the allocation goes, the pictures show
  // the channel alone.
  void Free() const {
    WizardPage& wiz = Page();
    modVyrWiz::ResultsDeleteRec(Results(), allocKey);
    if (enable) {
      wiz.labField[11].Enabled = false;
      if (wiz.ImageEnable.Tag != "None") WizardPage::ShowDiagPicture(wiz.ImageEnable, wiz.ImageEnable.Tag, wiz.ImageEnable.Tag);
      else WizardPage::ClearPicture(wiz.ImageEnable);
    } else {
      ShowChannelPicture();
    }
    lookUp.Enabled = false;
  }

  // The list red, with its look-up button, while an explanation stands.
  void Mark(const std::string& explanation) const {
    run.state.ControlMessages += explanation;
    if (!explanation.empty()) {
      title.ForeColor = Colour::Red;
      lookUp.Enabled = true;
    } else {
      title.ForeColor = Colour::WindowText;
    }
  }
};

}  // namespace

void AllocateControlInput(WizardRun& run, bool showHelp, int index) {
  WizardState& state = run.state;
  Label& title = run.page.ListTitle[static_cast<size_t>(index)];
  if (!title.Enabled) return;
  const std::string ch = title.Tag.substr(0, 2);
  const std::string field = Right(title.Tag, 6);
  const bool option = field == "HoldTy" || field == "Action";
  const bool enable = field == "PowEna";
  if (!option && !enable) {
    title.ForeColor = Colour::WindowText;
    return;
  }
  const Allocation allocation{run, title, run.page.cmdLookUp[static_cast<size_t>(index)], ch, option, enable,
                              ch + (option ? "ContIn" : "Enable"), ch + "Graphi"};

  std::string help = modVyrScript::ChannelName(ch);
  // Each call tells afresh, so an explanation that no longer holds (the
  // input defined meanwhile, an Add in cancelled) does not stay or double.
  // Laying out a page (Busy) runs lists 2 and 4 after the builder emptied
  // the messages: there the second list keeps why the first one is red.
  if (!state.Busy) state.ControlMessages.clear();
  const std::string choice = run.page.ListOpt[static_cast<size_t>(index)].Text();
  const std::string controlKey = ControlKeyOf(run.services.model.device, choice);
  help += run.GetMessage("Co" + choice);
  state.AddInCode = controlKey;

  std::string explanation;
  if (controlKey != "None") explanation = allocation.Serve(controlKey, help);
  else if (!state.Busy) allocation.Free();
  allocation.Mark(explanation);
  if (showHelp) state.HelperText = help;
}

}  // namespace vyr::modWizShared
