/*
 * Runs a cascade over the database: the chosen menu opens its groups, the current group opens its
 * items, the current item opens the steps of its standard, and the current step lists the matching
 * ranges. A click enters through MenuClicked, which writes the edited boxes, finds the row and
 * hands over to a Reposition method that refills the boxes and opens the level below. The boxes
 * hold edits of the row their recordset stands on, so they must be saved before that recordset
 * moves or is replaced, and refilled afterwards. Two loading flags hold back clicks while the
 * lists are being filled.
 */
#include "vyr/editors/StandardsEditor.h"

#include <set>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/COMON.h"
#include "vyr/core/modVyr.h"
#include "vyr/editors/BoundRow.h"
#include "vyr/store/Names.h"
#include "vyr/store/WizardSql.h"

namespace vyr::editors {

using platform::db::EditMode;
using platform::db::Recordset;
using platform::db::RecordsetType;
namespace ui = platform::ui;

const std::array<const char*, 7> kStandardsMenus{"Start", "Add In", "CH1", "CH2", "P1", "P2", "Fieldbus"};

namespace {

// The wizard's names of the Change Range menus, by option button.
constexpr const char* kMenuNames[7] = {"", "Main", "A1", "A2", "D1", "D2", "Fi"};
// The order is that of txtMen1: Menu1Reposition and Plus read Mgrp as txtMen1[0] and Typ as
// txtMen1[1], so reordering the names means changing those uses too.
constexpr const char* kMenu1Fields[4] = {"Mgrp", "Typ", "Description", "Helper"};
// Std stands at index 4, where Menu2Reposition picks up the standard whose steps it opens.
constexpr const char* kMenu2Fields[5] = {"Mgrp", "Itm", "Description", "Helper", "Std"};

// The menu types of the option buttons (Menu1.Typ).
constexpr int kMenuTypes[7] = {0, 99, 1, 2, 3, 4, 9};
// A new group or item takes this number, or the first one above it that is free.
constexpr int kNewNumber = 255;

std::string Text(const Recordset& rs, const char* field) { return modVyr::VarToStr(rs.Get(field)); }
// At most nine digits keep the number within a 32-bit int (999999999), and digits alone let
// MenuClicked append the key to a search condition as it is. "", "-5" and "12a" are refused.
bool IsWholeNumber(const std::string& key) {
  if (key.empty() || key.size() > 9) return false;
  for (char c : key)
    if (c < '0' || c > '9') return false;
  return true;
}

// The boxes' values when any differs from the current (bound) row; none else.
template <size_t N>
BoundValues ChangedBoxes(const Recordset& rs, const char* const (&fields)[N], const std::array<std::string, N>& boxes) {
  BoundValues values;
  if (!rs.HasCurrent()) return values;
  bool changed = false;
  for (size_t i = 0; i < N; ++i) changed = changed || BoxDiffers(rs, fields[i], boxes[i]);
  // One changed box is enough to hand over all N fields: editing only a group's Description also
  // passes its Mgrp, Typ and Helper.
  if (changed)
    for (size_t i = 0; i < N; ++i) values.emplace_back(fields[i], BoxValue(boxes[i]));
  return values;
}

// kNewNumber or the first number above it that the statement's column does not hold.
vb::Integer FreeNumber(platform::db::Database& db, const std::string& sql, std::vector<vb::Value> bound) {
  std::set<int> used;
  std::unique_ptr<Recordset> rs = db.OpenRecordset(sql, std::move(bound), RecordsetType::Snapshot);
  for (; !rs->Eof(); rs->MoveNext())
    if (const vb::Value v = rs->Get(0); !v.IsNull()) used.insert(vb::CInt(v));
  // With 255, 256 and 258 in use the result is 257; numbers below 255 never matter, and an empty
  // table gives 255.
  int n = kNewNumber;
  while (used.count(n)) ++n;
  return static_cast<vb::Integer>(n);
}

template <size_t N>
void ReadBound(const Recordset* rs, const char* const (&fields)[N], std::array<std::string, N>& boxes) {
  // Without a recordset or a current row the boxes are emptied, so they don't go on showing a row
  // that is gone.
  for (size_t i = 0; i < N; ++i) boxes[i] = rs && rs->HasCurrent() ? Text(*rs, fields[i]) : std::string();
}

}  // namespace

std::string StandardStepsSql() {
  // The Where clause fixes Std, so the rows come in Step order, and the row index given to
  // StepBecameCurrent counts in that order.
  return "SELECT StandSteps.* From StandSteps\r\nWhere StandSteps.Std = ? ORDER BY StandSteps.Std, StandSteps.Step;";
}

std::string StepRangesSql(const std::string& mg, const std::string& ch, std::vector<vb::Value>& bound) {
  std::string sql = "SELECT Range.* FROM Range\r\n";
  // The vector is the caller's; leftovers would no longer match the number of question marks.
  bound.clear();
  // An empty or "*" group pattern drops the Mg condition altogether, which also keeps rows whose
  // Mg is Null. For mg "*" and ch "X" bound holds just "X"; for mg "M" it holds "M", then "X".
  if (!mg.empty() && mg != "*") {
    sql += "WHERE Range.Mg LIKE ? AND Range.Ch LIKE ?";
    bound.emplace_back(mg);
  } else {
    sql += "WHERE Range.Ch LIKE ?";
  }
  // The channel pattern goes in last because values are bound in the order of the question marks.
  bound.emplace_back(ch);
  return sql + "\r\nORDER BY Range.Mg, Range.Ord;";
}

std::optional<int> GridColumnWidth(const std::string& caption) {
  static const std::pair<const char*, int> kWidths[] = {{"Mg", 400},   {"Ch", 400},          {"Type", 400},
                                                        {"Std", 800},  {"Description", 2000}, {"Helper", 4000},
                                                        {"ModType", 800}, {"MenLevel", 400}};
  for (const auto& [name, width] : kWidths)
    if (caption == name) return width;
  return std::nullopt;
}

// Model, database and prompter are kept as references and must outlive the editor.
StandardsEditor::StandardsEditor(const Model& model, platform::db::Database& db, ui::Prompter& prompter)
    : model_(model), db_(db), prompter_(prompter) {}

StandardsEditor::~StandardsEditor() = default;

void StandardsEditor::Busy(bool on) const {
  if (hourglass) hourglass(on);
}
void StandardsEditor::Changed() const {
  if (onChanged) onChanged();
}
void StandardsEditor::Tell(const vb::RuntimeError& e) const { prompter_.MsgBox(e.Description(), ui::vbOKOnly); }

void StandardsEditor::Load() { ChooseMenu(0); }

void StandardsEditor::ChooseMenu(int option) {
  // option_ indexes kMenuNames and kMenuTypes unchecked later on, so a value outside 0 to 6 must
  // not get past here.
  if (option < 0 || option >= static_cast<int>(kStandardsMenus.size())) return;
  option_ = option;
  UpdateMenu1();
}

bool StandardsEditor::SaveMenu1() {
  try {
    // With no recordset open there is nothing to write and the answer is true. A false answer
    // keeps MenuClicked and Plus from leaving the row, so the typed text stays in the boxes.
    return !menu1_ || WriteBoundRow(*menu1_, ChangedBoxes(*menu1_, kMenu1Fields, txtMen1), false, prompter_, "");
  } catch (const vb::RuntimeError& e) {
    Tell(e);
    return false;
  }
}

bool StandardsEditor::SaveMenu2() {
  try {
    return !menu2_ || WriteBoundRow(*menu2_, ChangedBoxes(*menu2_, kMenu2Fields, txtMen2), false, prompter_, "");
  } catch (const vb::RuntimeError& e) {
    Tell(e);
    return false;
  }
}

void StandardsEditor::FillMenu1Boxes() { ReadBound(menu1_.get(), kMenu1Fields, txtMen1); }
void StandardsEditor::FillMenu2Boxes() { ReadBound(menu2_.get(), kMenu2Fields, txtMen2); }

void StandardsEditor::UpdateMenu1() {
  Busy(true);
  // Both levels are written while the old recordsets still stand on the rows the boxes were filled
  // from.
  SaveMenu2();
  SaveMenu1();
  // While this is set, MenuClicked and Menu1Reposition return at once. It is released only when
  // the menu turns out to have rows; for an empty menu it stays on until Plus has added a group.
  menuLoading_ = true;
  menu1Lines_.clear();
  menu1Selected_ = -1;
  try {
    // Option 2, for example, asks for the Change Range menu "A1", while option 0 takes the New
    // Module menu and needs no name.
    const std::string sql = option_ == 0 ? modWizShared::MakeMenu1Sql(modWizShared::wtNewModule, "")
                                         : modWizShared::MakeMenu1Sql(modWizShared::wtChangeRange, kMenuNames[option_]);
    menu1_ = db_.OpenRecordset(sql, RecordsetType::Dynaset);
    if (menu1_->RecordCount() > 0) {
      for (menu1_->MoveFirst(); !menu1_->Eof(); menu1_->MoveNext())
        menu1Lines_.push_back(Text(*menu1_, "Description") + "\t" + Text(*menu1_, "Mgrp"));
      // The flag must drop before Menu1Clicked(0) below, which would otherwise return without
      // opening the items.
      menuLoading_ = false;
      menu1_->MoveFirst();
      // The boxes follow the row before anything can write them back.
      FillMenu1Boxes();
      Menu1Clicked(0);
    } else {
      FillMenu1Boxes();
    }
  } catch (const vb::RuntimeError& e) {
    Tell(e);
  }
  Busy(false);
  Changed();
}

// List lines are built as text, tab, key; this gives back the key, so "Motor\t255" yields "255".
std::string StandardsEditor::KeyOf(const std::string& line) const { return COMON::SplitTrimmed(model_, line, "\t", false); }

void StandardsEditor::Menu1Clicked(int line) { MenuClicked(0, line); }
void StandardsEditor::Menu2Clicked(int line) { MenuClicked(1, line); }

void StandardsEditor::MenuClicked(int part, int line) {
  const bool items = part == 1;
  const std::vector<std::string>& lines = items ? menu2Lines_ : menu1Lines_;
  std::unique_ptr<Recordset>& rs = items ? menu2_ : menu1_;
  if (menuLoading_ || (items && menu2Loading_) || line < 0 || line >= static_cast<int>(lines.size()) || !rs) return;
  (items ? menu2Selected_ : menu1Selected_) = line;
  const std::string key = KeyOf(lines[static_cast<size_t>(line)]);
  bool& notFound = items ? labMen2Red_ : labMen1Red_;
  // The mark goes on first and comes off only when the row is found, so a key that is no number, a
  // failed save, a missing row and an error all leave it on.
  notFound = true;
  // The save comes before FindFirst, which moves the recordset off the row the boxes belong to.
  if (IsWholeNumber(key) && (items ? SaveMenu2() : SaveMenu1())) {
    try {
      // -1 means there was no row to return to.
      const platform::db::Bookmark here = rs->HasCurrent() ? rs->GetBookmark() : -1;
      rs->FindFirst((items ? "Itm=" : "Mgrp=") + key);
      if (!rs->NoMatch()) {
        notFound = false;
        if (items) Menu2Reposition();
        else Menu1Reposition();
      } else if (here >= 0) {
        // After a vain search the recordset goes back to the row the boxes still show; a later
        // save would otherwise compare them with the wrong row.
        rs->SetBookmark(here);
      }
    } catch (const vb::RuntimeError& e) {
      Tell(e);
    }
  }
  Changed();
}

void StandardsEditor::Menu1Reposition() {
  if (menuLoading_ || menu2Loading_) return;
  FillMenu1Boxes();
  Busy(true);
  vb::StepByStep steps;
  // The item boxes still belong to the previous group's recordset, which the next step replaces.
  SaveMenu2();
  // The group number comes from the box, so FillMenu1Boxes must have run before this.
  steps.Try([&] { menu2_ = db_.OpenRecordset(modWizShared::MakeMenu2Sql(modWizShared::wtNewModule, txtMen1[0]), RecordsetType::Dynaset); });
  menu2Lines_.clear();
  menu2Selected_ = -1;
  steps.Try([&] {
    if (!menu2_ || menu2_->RecordCount() == 0) {
      frmMenu2Red_ = true;
      // No item: no standard's steps are on show.
      steps_.reset();
      stepLines_.clear();
      FillMenu2Boxes();
      return;
    }
    frmMenu2Red_ = false;
    // Keeps MenuClicked from acting on item clicks while the lines are being built; it has to be
    // off again before Menu2Clicked(0).
    menu2Loading_ = true;
    for (menu2_->MoveFirst(); !menu2_->Eof(); menu2_->MoveNext())
      menu2Lines_.push_back(Text(*menu2_, "Description") + "\t" + Text(*menu2_, "Itm"));
    menu2Loading_ = false;
    menu2_->MoveFirst();
    FillMenu2Boxes();
    Menu2Clicked(0);
  });
  // An error in the filling loop skips the reset above, and the item list would then ignore clicks
  // for good.
  menu2Loading_ = false;
  Busy(false);
}

void StandardsEditor::Menu2Reposition() {
  FillMenu2Boxes();
  Busy(true);
  stepLines_.clear();
  try {
    steps_ = db_.OpenRecordset(StandardStepsSql(), {vb::Value(txtMen2[4])}, RecordsetType::Dynaset);
    // The first step becomes current at once and fills the range list; a standard without steps
    // leaves that list empty.
    if (steps_->RecordCount() > 0) StepBecameCurrent(0);
  } catch (const vb::RuntimeError& e) {
    // The error text takes the place of the range lines instead of opening a message box.
    stepLines_.push_back(e.Description());
  }
  Busy(false);
}

void StandardsEditor::StepBecameCurrent(int row) {
  // The grid reports -1 for no row, and it may do so before any steps were opened.
  if (!steps_ || row < 0 || row >= steps_->RecordCount()) return;
  try {
    steps_->SetAbsolutePosition(row);
    SelectRangeAndList(Text(*steps_, "Mg"), Text(*steps_, "Ch"));
  } catch (const vb::RuntimeError& e) {
    stepLines_ = {e.Description()};
  }
  Changed();
}

void StandardsEditor::SelectRangeAndList(const std::string& mg, const std::string& ch) {
  stepLines_.clear();
  try {
    std::vector<vb::Value> bound;
    const std::string sql = StepRangesSql(mg, ch, bound);
    std::unique_ptr<Recordset> rs = db_.OpenRecordset(sql, bound, RecordsetType::Snapshot);
    rs->MoveFirst();
    stepCaption_ = modVyrScript::ChannelName(ch);
    // The type goes behind the tab, where StepListType reads it back through KeyOf.
    for (; !rs->Eof(); rs->MoveNext()) stepLines_.push_back(Text(*rs, "Description") + "\t" + Text(*rs, "Type"));
  } catch (const vb::RuntimeError& e) {
    stepLines_.push_back(e.Description());
  }
}

std::string StandardsEditor::StepListType(int line) const {
  if (line < 0 || line >= static_cast<int>(stepLines_.size())) return "";
  return KeyOf(stepLines_[static_cast<size_t>(line)]);
}

void StandardsEditor::Plus(int part) {
  Recordset* rs = part == 0 ? menu1_.get() : menu2_.get();
  // Pending edits are written first; if that fails nothing is added, and the boxes keep what was
  // typed.
  if (!rs || !(part == 0 ? SaveMenu1() : SaveMenu2())) return;
  try {
    // Each new row gets a number of its own, so that a click on its line
    // finds it; a group made in an empty menu belongs to that menu.
    const bool emptyMenu = part == 0 && !rs->HasCurrent();
    // Group numbers are unique across all of Menu1, item numbers only within their group, so two
    // groups may both hold an item 255.
    const vb::Integer number =
        part == 0 ? FreeNumber(db_, "Select [Mgrp] From [Menu1]", {})
                  : FreeNumber(db_, "Select [Itm] From [Menu2] Where [Mgrp] = ?", {BoxValue(txtMen1[0])});
    rs->AddNew();
    if (part == 0) {
      rs->Set("Mgrp", vb::Value(number));
      // An empty menu has no group to copy Typ from, so option 4 gives 3 from kMenuTypes;
      // otherwise the new group takes the type of the current one.
      rs->Set("Typ", emptyMenu ? vb::Value(vb::Integer{static_cast<vb::Integer>(kMenuTypes[option_])})
                               : BoxValue(txtMen1[1]));
    } else {
      rs->Set("Mgrp", BoxValue(txtMen1[0]));
      rs->Set("Itm", vb::Value(number));
      rs->Set("Std", vb::Value("Std"));
    }
    rs->Set("Description", vb::Value("New Record"));
    rs->Update();
    // The Reposition call below fills the boxes from the current row, so the recordset must stand
    // on the new one.
    rs->MoveLast();
  } catch (const vb::RuntimeError& e) {
    // An error between AddNew and Update leaves a half-made row pending, which has to be dropped
    // before the recordset is used again.
    if (rs->GetEditMode() != EditMode::None) rs->CancelUpdate();
    Tell(e);
    Changed();
    return;
  }
  if (part == 0) {
    // A menu that was empty has a row now: the boxes show it, so that
    // nothing else is written into it.
    menuLoading_ = false;
    Menu1Reposition();
  } else {
    Menu2Reposition();
  }
  Changed();
}

void StandardsEditor::Minus(int part) {
  Recordset* rs = part == 0 ? menu1_.get() : menu2_.get();
  if (!rs || !rs->HasCurrent()) {
    prompter_.MsgBox(part == 0 ? "There is no menu group to delete." : "There is no menu item to delete.",
                     ui::vbOKOnly | ui::vbExclamation);
    return;
  }
  try {
    rs->Delete();
  } catch (const vb::RuntimeError& e) {
    Tell(e);
    return;
  }
  if (part == 0) {
    // The deleted row's boxes are not written back.
    txtMen1 = {};
    // Without a recordset SaveMenu1 does nothing, so the save at the start of UpdateMenu1 cannot
    // touch another row.
    menu1_.reset();
    UpdateMenu1();
  } else {
    txtMen2 = {};
    menu2_.reset();
    // Reopens the items of the same group. Unlike UpdateMenu1 it doesn't report the change itself,
    // hence the call after it.
    Menu1Reposition();
    Changed();
  }
}

}  // namespace vyr::editors
