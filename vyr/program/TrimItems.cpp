#include "vyr/program/TrimItems.h"

#include <array>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/RangeLookups.h"
#include "vyr/program/TrimDialog.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"

namespace vyr::program {

void DisableTrimItem(TrimDialog& dialog, int16_t group, int16_t index) {
  dialog.SetTag(group, index, kTrimNotUsed);
  dialog.SetValue(group, index, false);
  dialog.SetEnabled(group, index, false);
}

namespace {

using modVyrWiz::ResultsReadValue;

// Group 0's position 3 ("ConfigDef") is the option pair, not a box.
constexpr int16_t kModeGroup = 0, kSectionGroup = 1, kInputGroup = 2, kConstantGroup = 5, kSystemGroup = 6;
constexpr int16_t kConfigDefPosition = 3;
constexpr int16_t kTrimGroupCount = 7;
constexpr int16_t kOutputSection = 2, kConstantSection = 5;
// A missing "Tr5" lists ten constants whatever the model offers.
constexpr int16_t kConstantDefaultNames = 10;
// The first source numbers of the constants' names, labels and values.
constexpr vb::Integer kConstantLabelBase = 79, kConstantValueBase = 63;

// Item positions of each group; group 0 counts ConfigDef among them.
int16_t Positions(const TrimLayout& layout, int16_t group) {
  if (group == kModeGroup) return layout.hotKey ? 4 : 3;
  return layout.LastIndex(group);
}

// The group each section's items are in (0: none of its own).
int16_t ItemGroupOfSection(int16_t section) {
  constexpr std::array<int16_t, 7> kGroups{0, kInputGroup, 0, 3, 4, kConstantGroup, kSystemGroup};
  return kGroups[static_cast<size_t>(section)];
}

class TrimChoice {
 public:
  TrimChoice(ProgramEnv& env, platform::db::Recordset& settings, const std::string& moduleId, TrimDialog& dialog)
      : env_(env), settings_(settings), moduleId_(moduleId), dialog_(dialog),
        layout_(TrimLayoutOf(env.model())) {}

  void Fill() {
    FillMode();
    FillSections();
    FillInputs();
    FillRelay(1);
    FillRelay(2);
    FillConstants();
    TickFound(kSystemGroup);
  }

  void Write() {
    Report& report = env_.script.report;
    for (int16_t group : {kModeGroup, kInputGroup, int16_t{3}, int16_t{4}, kConstantGroup, kSystemGroup})
      modVyrWiz::ResultsReplaceRec(report, settings_, Key(group), Chosen(group), moduleId_);
    // Sections last: one whose items all stayed out is not offered.
    std::string sections;
    for (int16_t s = 1; s <= layout_.LastIndex(kSectionGroup); ++s) {
      if (!dialog_.Value(kSectionGroup, s)) continue;
      const int16_t items = ItemGroupOfSection(s);
      if (items != 0 && ResultsReadValue(settings_, Key(items), "None") == "None") continue;
      sections += Name(kSectionGroup, s);
    }
    modVyrWiz::ResultsReplaceRec(report, settings_, Key(kSectionGroup), sections.empty() ? "None" : sections,
                                 moduleId_);
  }

 private:
  static std::string Key(int16_t group) { return modVyrWiz::ChannelKey(10) + std::to_string(group); }
  std::string Name(int16_t group, int16_t position) const {
    return modVyrWiz::SourceName(env_.model(), modVyrWiz::SourceGroupBase(group) + position);
  }
  std::string Read(const std::string& key, const std::string& def) { return ResultsReadValue(settings_, key, def); }
  // The group's stored choice; a missing setting chooses every item.
  std::string ReadChoice(int16_t group) {
    const int16_t names = group == kConstantGroup ? kConstantDefaultNames : Positions(layout_, group);
    std::string every;
    for (int16_t p = 1; p <= names; ++p) every += Name(group, p);
    return Read(Key(group), every);
  }
  static bool Found(const std::string& choice, const std::string& name) {
    return choice.find(name) != std::string::npos;
  }
  // Ticks each box of the group whose name the choice holds.
  std::string TickFound(int16_t group) {
    const std::string choice = ReadChoice(group);
    for (int16_t i = 1; i <= layout_.LastIndex(group); ++i)
      if (layout_.Has(group, i) && Found(choice, Name(group, i))) dialog_.SetValue(group, i, true);
    return choice;
  }

  void FillMode() {
    const std::string choice = ReadChoice(kModeGroup);
    // The other model's add-on offers a hot key this one has no box for,
    // nor a bit that programming would set: a definition from there keeps
    // its choice as it came, so that it goes back whole.
    const std::string& hotKey = env_.model().hotKeySourceName;
    keptHotKey_ = !layout_.hotKey && Found(choice, hotKey);
    for (int16_t p = 1; p <= Positions(layout_, kModeGroup); ++p)
      if (p != kConfigDefPosition) dialog_.SetValue(kModeGroup, p, Found(choice, Name(kModeGroup, p)));
    const bool trim = dialog_.Value(kModeGroup, 1);
    const bool config = dialog_.Value(kModeGroup, 2);
    const bool configMenu = Found(choice, Name(kModeGroup, kConfigDefPosition)) ? config : !trim && config;
    dialog_.SelectOptDefault(configMenu ? 1 : 0);
  }

  void FillSections() {
    TickFound(kSectionGroup);
    if (Read("O1Type", "O1NotSet") == "O1NotSet") DisableTrimItem(dialog_, kSectionGroup, kOutputSection);
  }

  void FillInputs() {
    const std::string choice = ReadChoice(kInputGroup);
    for (int16_t i = 1; i <= layout_.LastIndex(kInputGroup); ++i) {
      const vb::Integer source = static_cast<vb::Integer>(i - 1);
      const std::string p = modVyrWiz::ChannelPrefix(source);
      const std::string name = Name(kInputGroup, i);
      const std::string caption = name + " " + Read(p + "EngMin", "0") + " to " + Read(p + "EngMax", "0") + " " +
                                  Read(p + "EngUnt", kTrimNotUsed);
      dialog_.SetCaption(kInputGroup, i, caption);
      if (Found(choice, name)) dialog_.SetValue(kInputGroup, i, true);
      if (vb::Right(caption, 8) == kTrimNotUsed) DisableTrimItem(dialog_, kInputGroup, i);
      // An input that runs through a lookup table has no trim.
      if (Read(modVyrWiz::ChannelKey(source) + "TableL", "None") != "None")
        DisableTrimItem(dialog_, kInputGroup, i);
    }
  }

  void FillRelay(int16_t relay) {
    const int16_t group = static_cast<int16_t>(2 + relay);
    const int16_t section = static_cast<int16_t>(2 + relay);
    const std::string r = modVyrWiz::ChannelKey(static_cast<vb::Integer>(4 + relay));
    const vb::Integer order = GetRangeOrder(env_, Read(r + "Type", r + "NotSet"));
    if (order == 1 || order == 9) {
      for (int16_t i = 1; i <= layout_.LastIndex(group); ++i) dialog_.SetValue(group, i, false);
      DisableTrimItem(dialog_, kSectionGroup, section);
    } else if (order == 2) {
      TickFound(group);
      if (Read(r + "PowEna", "N") == "N") DisableTrimItem(dialog_, group, 5);
      const vb::Integer place = modVyrScript::ReadAndGetPlaceInList(env_.Store(), r + "Action", settings_, moduleId_);
      if (place == 3 || place == 4) {
        DisableTrimItem(dialog_, group, 2);
        DisableTrimItem(dialog_, group, 4);
      }
    }
  }

  void FillConstants() {
    const std::string choice = ReadChoice(kConstantGroup);
    const Model& model = env_.model();
    bool allUnused = true;
    for (int16_t k = 1; k <= layout_.constants; ++k) {
      const std::string name = Name(kConstantGroup, k);
      const std::string caption = name + " " + Read(modVyrWiz::SourceName(model, kConstantLabelBase + k), kTrimNotUsed) +
                                  " (" + Read(modVyrWiz::SourceName(model, kConstantValueBase + k), "0") + ")";
      dialog_.SetCaption(kConstantGroup, k, caption);
      if (Found(choice, name)) dialog_.SetValue(kConstantGroup, k, true);
      if (Found(caption, kTrimNotUsed)) DisableTrimItem(dialog_, kConstantGroup, k);
      if (dialog_.Tag(kConstantGroup, k) != kTrimNotUsed) allUnused = false;
    }
    if (allUnused) dialog_.SetTag(kSectionGroup, kConstantSection, kTrimNotUsed);
  }

  // The names of the ticked items in position order, "None" for none.
  std::string Chosen(int16_t group) const {
    std::string value;
    for (int16_t p = 1; p <= Positions(layout_, group); ++p) {
      const bool chosen = group == kModeGroup && p == kConfigDefPosition ? dialog_.OptDefault(1)
                                                                          : dialog_.Value(group, p);
      if (chosen) value += Name(group, p);
    }
    if (group == kModeGroup && keptHotKey_) value += env_.model().hotKeySourceName;
    return value.empty() ? "None" : value;
  }

  ProgramEnv& env_;
  platform::db::Recordset& settings_;
  const std::string& moduleId_;
  TrimDialog& dialog_;
  const TrimLayout layout_;
  bool keptHotKey_ = false;
};

}  // namespace

bool SelectTrimItems(ProgramEnv& env, platform::db::Recordset& settings, const std::string& moduleId, bool silent) {
  // The wizard's trim page: "No trim menu" gives the module no item at
  // all, so that the choice does what it says and the read-back, which
  // takes the page from the masks, gives it back.
  const std::string menu = modVyrWiz::ChannelKey(10) + "Type";
  const std::string kind = ResultsReadValue(settings, menu, "");
  if (silent && kind == modVyrWiz::ChannelKey(10) + "NotSet") {
    for (int16_t group = 0; group < kTrimGroupCount; ++group)
      modVyrWiz::ResultsReplaceRec(env.script.report, settings, modVyrWiz::ChannelKey(10) + std::to_string(group), "None",
                                   moduleId);
    return true;
  }
  if (!env.loadTrimDialog) vb::Raise(91, "The trim dialog is not available");
  // Loaded for this call only, so every call starts from the design state.
  const std::unique_ptr<TrimDialog> dialog = env.loadTrimDialog();
  if (!dialog) vb::Raise(91, "The trim dialog is not available");
  TrimChoice choice(env, settings, moduleId, *dialog);
  choice.Fill();
  bool accepted = true;
  if (!silent) {
    dialog->SetMsg(modVyr::GetMessage(env.model(), env.script.mainDb, "Tr"));
    accepted = dialog->MakeChoise();
  }
  if (accepted) choice.Write();
  // Items chosen in the dialog are the trim menu; none chosen is none.
  if (accepted && !silent && !kind.empty()) {
    bool any = false;
    for (int16_t group = 0; group < kTrimGroupCount; ++group)
      any = any || ResultsReadValue(settings, modVyrWiz::ChannelKey(10) + std::to_string(group), "None") != "None";
    modVyrWiz::ResultsReplaceRec(env.script.report, settings, menu,
                                 modVyrWiz::ChannelKey(10) + (any ? "Menu" : "NotSet"), moduleId);
  }
  return accepted;
}

}  // namespace vyr::program
