#pragma once
// Window: vyr/editors/forms/Range.h
// The range editor's logic: the Range rows with the header boxes of the
// current one, the detail rows of its type (RangeDet joined with
// ModuleKeys), the diagram and multiplexer notes of those rows, the cell
// buttons, Add Cmds, Add and Update, and the five commands that rename and
// copy range types and key codes. The window "Range" shows this state and
// hands the user's typing and clicks back to it; the dialogs it opens come
// in through RangeDialogs, so it runs headless in tests.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"

namespace platform::ui {
class ImageList;
class Printer;
}  // namespace platform::ui

namespace vyr::editors {

// The dialogs the editor asks through (the shared field and search dialogs
// in the program).
struct RangeDialogs {
  std::function<bool(const std::string& message, std::vector<std::string>& values,
                     const std::vector<std::string>& captions, const std::vector<int16_t>& lengths,
                     const std::string& formCaption)>
      FldsEdit;
  std::function<bool(const std::string& message, std::string& text, const std::string& fieldCaption,
                     int16_t maxLength, const std::string& formCaption, const std::string& passwordChar)>
      FldOne;
  std::function<bool(const std::string& message, std::string& text, int16_t maxLength,
                     const std::string& fieldCaption, const std::string& fontName, const std::string& formCaption)>
      FldMemo;
  std::function<std::string(const std::string& fld0Name, const std::string& fld0Filter, const std::string& fld1Name,
                            const std::string& fld1Filter, const std::string& fld2Name,
                            const std::string& fld2Filter, const std::string& baseSql,
                            const std::string& orderByClause, const std::string& heading)>
      AndYouShallFind;
};

// The header boxes txtFields(0) to (4) and their fields.
constexpr int kRangeMg = 0, kRangeType = 1, kRangeDescription = 2, kRangeCh = 3, kRangeOrd = 4;
// The labels lblLabels(0) to (3), which the copy command uses as field names.
extern const std::array<const char*, 4> kRangeLabelCaptions;
extern const std::array<int16_t, 5> kRangeBoxLengths;

// The detail grid's columns in order (Grp has no field behind it).
extern const std::array<const char*, 11> kRangeDetailColumns;

// The about text of key "Eabout" as stored (codes 130 for CR, 128 for LF)
// and as edited.
std::string AboutToEditText(const std::string& stored);
std::string EditTextToAbout(const std::string& edited);

class RangeEditor {
 public:
  RangeEditor(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
              RangeDialogs dialogs);
  ~RangeEditor();

  // The window's load: the multiplexer keys, then every Range row with the
  // first one current.
  void Load();
  // The window's unload.
  void Unload();

  // Moves the Range rows as the navigator's arrows do (0 first, 1 previous,
  // 2 next, 3 last); the pending header edits are written first.
  void Navigate(int move);
  void ShowTypeDetails(const std::string& type) { GotoType(type); }
  void GotoType(const std::string& type);

  // The header boxes as the user sees them; typing changes them, a move or
  // Update writes them.
  std::array<std::string, 5> txtFields;
  bool Access = false;
  std::string About;
  // Option1: 0 "Menu Group", 1 "Option Group".
  int Option1 = 1;
  // The navigator's caption.
  std::string Caption() const { return caption_; }
  // Image1's tag and picture key, ExtraInfo(0) and (1).
  std::string ImageTag() const { return imageTag_; }
  std::array<std::string, 2> ExtraInfo() const { return extraInfo_; }
  const std::string& CurrentType() const { return currentType_; }

  platform::db::Recordset* Details() const { return details_.get(); }

  // The grid's current detail row became row (0-based; -1 none).
  void DetailBecameCurrent(int row);
  // Before the grid writes a detail row.
  void BeforeDetailWrite(platform::db::Recordset& row) const;
  // What the user typed into a detail row's cell: a Value whose key holds
  // a number (ValType "S", "I" or "L") reads whole as a number, else the
  // conversion error naming "Value" is raised, as a number field gets it.
  static void CheckDetailEntry(const platform::db::Recordset& row, const std::string& field, const vb::Value& entry);
  // The button of the current cell in the column of this caption; the
  // grid's row is row. Returns the key picked for a Key cell ("" for none).
  std::string CellButton(const std::string& columnCaption, int row, const std::string& cellText);

  // The grid's Delete: the detail row (0-based) goes from RangeDet; the
  // key's ModuleKeys row, which other types share, stays.
  void DeleteDetail(int row);

  // Add Cmds: the four key-value pairs.
  std::array<std::string, 4> AddCode;
  std::array<std::string, 4> AddValue;
  void AddCmds();
  // "&Add" and "&Update".
  void AddRow();
  void UpdateRow();
  // cmdFunct(index): 0 Go To, 1 Transfer, 2 Copy Details To, 3 Copy Parent
  // And Details, 4 Trans. Key Code.
  void Funct(int index);

  // "Print Graphicies": the wiring diagrams catalogue; false when nothing
  // was printed (the reason was shown).
  bool PrintGraphicies(platform::ui::Printer& printer, platform::ui::ImageList& diags);

  // Runs after anything the window shows has changed (rows, boxes, notes).
  std::function<void()> onChanged;
  // The window takes the focus back (after a dialog).
  std::function<void()> takeFocus;
  // A beep (Add Cmds' failure).
  std::function<void()> beep;
  // The font the memo dialog uses.
  std::string fontName = "MS Sans Serif";

 private:
  struct Abandoned {};
  void RowBecameCurrent();
  void DetailRowCurrent();
  // The data control's update-record: writes the header boxes into the
  // current (or new) row; false after a data error was shown.
  bool SaveRecord();
  void FillBoxes();
  void LoadDetails();
  void ValueStep(int row);
  bool FindType(const std::string& type, bool tell);
  void NotFound(const std::string& type);
  void ReturnTo(const std::string& type);
  void Changed() const;

  void GoTo();
  void Transfer();
  void CopyDetailsTo();
  void CopyParentAndDetails();
  void TransKeyCode();
  // Appends the detail rows on show to target's, but for the keys target
  // held before: those are returned.
  std::vector<std::string> CopyDetails(const std::string& target);
  void TellSkipped(const std::string& target, const std::vector<std::string>& skipped);
  // Runs sql bound to values; step becomes the statement as the failure
  // message shows it.
  void Run(std::string& step, const std::string& sql, std::vector<vb::Value> values);
  // Runs body in one transaction, which ends on landOn: the values a type
  // takes on becoming current (its "r" and "rg" rows) are written in the
  // same transaction. A failure shows its text and the step, rolls back,
  // returns to returnType and throws Abandoned.
  void InTransaction(const std::string& returnType, const std::string& landOn,
                     const std::function<void(std::string& step)>& body);

  const Model& model_;
  platform::db::Database& db_;
  platform::ui::Prompter& prompter_;
  RangeDialogs dialogs_;
  std::unique_ptr<platform::db::Recordset> primary_;
  std::unique_ptr<platform::db::Recordset> details_;
  std::unique_ptr<platform::db::Recordset> muxKeys_;
  std::string currentType_;
  std::string caption_;
  std::string imageTag_;
  std::array<std::string, 2> extraInfo_;
  bool adding_ = false;
};

}  // namespace vyr::editors
