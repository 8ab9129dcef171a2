#pragma once
// Window: vyr/editors/forms/Standards.h
// The wizard menu and steps editor's logic: the menu groups (Menu1) of the
// chosen menu, the items (Menu2) of the current group, the steps
// (StandSteps) of the current item's standard and the range types the
// wizard offers on the current step, kept in a cascade as the user moves;
// "+" and "-" of both menu tables. The window "Standards" shows this state.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/Model.h"

namespace vyr::editors {

// The option buttons OptMain(0) to (6).
extern const std::array<const char*, 7> kStandardsMenus;

// The steps of a standard, its name bound.
std::string StandardStepsSql();
// The range types a step with group pattern mg and channel pattern ch
// offers; the patterns are bound, their wildcards keep their meaning.
std::string StepRangesSql(const std::string& mg, const std::string& ch, std::vector<vb::Value>& bound);
// The grid's width for a column caption, in twips; none keeps the width.
std::optional<int> GridColumnWidth(const std::string& caption);

class StandardsEditor {
 public:
  StandardsEditor(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter);
  ~StandardsEditor();

  // Opening: the "Start" menu.
  void Load();
  // OptMain(option) clicked, or UpdateMenu1 with the chosen one.
  void ChooseMenu(int option);
  void UpdateMenu1();

  // List clicks by line index.
  void Menu1Clicked(int line);
  void Menu2Clicked(int line);
  // The steps grid's current row changed (0-based, -1 none).
  void StepBecameCurrent(int row);
  // The range type of a StepList line (double click); "" for none.
  std::string StepListType(int line) const;

  // The window closes: the boxes' edits are written.
  void Leave() {
    SaveMenu2();
    SaveMenu1();
  }
  // "+" and "-" of Menu1 (part 0) and Menu2 (part 1).
  void Plus(int part);
  void Minus(int part);

  // The bound boxes: txtMen1 Mgrp, Typ, Description, Helper; txtMen2 Mgrp,
  // Itm, Description, Helper, Std. Typing changes them, a move writes them.
  std::array<std::string, 4> txtMen1;
  std::array<std::string, 5> txtMen2;

  int Option() const { return option_; }
  const std::vector<std::string>& Menu1Lines() const { return menu1Lines_; }
  const std::vector<std::string>& Menu2Lines() const { return menu2Lines_; }
  const std::vector<std::string>& StepLines() const { return stepLines_; }
  int Menu1Selected() const { return menu1Selected_; }
  int Menu2Selected() const { return menu2Selected_; }
  bool Menu1NotFound() const { return labMen1Red_; }
  bool Menu2NotFound() const { return labMen2Red_; }
  bool Menu2Empty() const { return frmMenu2Red_; }
  const std::string& StepFrameCaption() const { return stepCaption_; }

  platform::db::Recordset* Steps() const { return steps_.get(); }

  std::function<void()> onChanged;
  std::function<void(bool busy)> hourglass;

 private:
  // A click on a line of Menu1 (part 0) or Menu2 (part 1): the boxes
  // written, then the row of the line's number found and what hangs on it
  // shown; a number without a row marks the list, and the row stays.
  void MenuClicked(int part, int line);
  void Menu1Reposition();
  void Menu2Reposition();
  void SelectRangeAndList(const std::string& mg, const std::string& ch);
  bool SaveMenu1();
  bool SaveMenu2();
  void FillMenu1Boxes();
  void FillMenu2Boxes();
  std::string KeyOf(const std::string& line) const;
  void Busy(bool on) const;
  void Changed() const;
  void Tell(const vb::RuntimeError& e) const;

  const Model& model_;
  platform::db::Database& db_;
  platform::ui::Prompter& prompter_;
  std::unique_ptr<platform::db::Recordset> menu1_;
  std::unique_ptr<platform::db::Recordset> menu2_;
  std::unique_ptr<platform::db::Recordset> steps_;
  int option_ = 0;
  std::vector<std::string> menu1Lines_, menu2Lines_, stepLines_;
  int menu1Selected_ = -1, menu2Selected_ = -1;
  bool labMen1Red_ = false, labMen2Red_ = false, frmMenu2Red_ = false;
  std::string stepCaption_;
  bool menuLoading_ = false, menu2Loading_ = false;
};

}  // namespace vyr::editors
