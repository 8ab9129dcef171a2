/*
 * Edits the rows of the Range table and, below each, its RangeDet details, as the logic behind a
 * window with boxes and a details grid. Boxes are public texts that RowBecameCurrent fills from
 * the current row and SaveRecord writes back, so a step that leaves the row saves first and stops
 * when the save fails. Becoming current also sets the type in use, opens its details and brings
 * some of their values in line with the range. Renames and copies go through one transactional
 * helper that throws Abandoned after a rollback. Load must run before the rest, since it opens the
 * recordsets.
 */
#include "vyr/editors/RangeEditor.h"

#include <cmath>
#include <set>

#include "platform/db/Errors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Printer.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/printing/Print.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/editors/BoundRow.h"
#include "vyr/editors/Navigate.h"

namespace vyr::editors {

using platform::db::dbFailOnError;
using platform::db::EditMode;
using platform::db::Recordset;
using platform::db::RecordsetType;
namespace ui = platform::ui;

// These captions also serve as column names: CopyParentAndDetails puts them in brackets into its
// Insert, so a changed caption must still name a column of Range. Their order is that of the first
// four boxes.
const std::array<const char*, 4> kRangeLabelCaptions{"Mg", "Type", "Description", "Ch"};
// One length per box in the order of kRangeFields; CopyParentAndDetails hands the first four to
// its dialog.
const std::array<int16_t, 5> kRangeBoxLengths{4, 8, 20, 2, 4};
const std::array<const char*, 11> kRangeDetailColumns{"Key",     "Value", "Less", "Greater", "Description", "ValType",
                                                      "txtLen",  "Use",   "Grp",  "txtField", "ListOpt"};

namespace {

// The position here is the index into txtFields, for reading, comparing and writing alike. A
// change of order has to be made in the captions, the lengths and the kRange indexes too.
constexpr const char* kRangeFields[5] = {"Mg", "Type", "Description", "Ch", "Ord"};
constexpr const char kCrLf[] = "\r\n";

// The details of one type, its value bound.
constexpr const char* kDetailsSql =
    "SELECT RangeDet.Type, RangeDet.Key, RangeDet.Value, "
    "ModuleKeys.Less, ModuleKeys.Greater, ModuleKeys.Description, "
    "ModuleKeys.ValType, ModuleKeys.txtLen, ModuleKeys.Use, "
    "ModuleKeys.Ch, ModuleKeys.txtField, ModuleKeys.ListOpt\r\n"
    "FROM ModuleKeys INNER JOIN RangeDet ON ModuleKeys.Key = RangeDet.Key\r\n"
    "WHERE (((RangeDet.Type)=?))\r\n"
    "ORDER BY RangeDet.Key;  ";

// For FindFirst, which takes a criterion text and no bound values; SqlText does the quoting.
std::string Criterion(const char* field, const std::string& value) { return std::string(field) + " = " + SqlText(value); }

// The statement as the failure message shows it: each mark as its quoted value.
std::string Shown(const std::string& sql, const std::vector<vb::Value>& values) {
  std::string out;
  size_t next = 0;
  for (char c : sql) {
    // Marks take the values in order, and a mark beyond the last value stays a question mark. The
    // result is only for display; Run executes the statement with its values bound.
    if (c == '?' && next < values.size()) {
      out += SqlText(modVyr::VarToStr(values[next++]));
    } else {
      out += c;
    }
  }
  return out;
}

std::string Text(const Recordset& rs, const char* field) { return modVyr::VarToStr(rs.Get(field)); }

}  // namespace

// Stored texts keep a line feed as character 128 and a carriage return as 130. The stored sequence
// 'A', 130, 128, 'B' becomes A, carriage return, line feed, B.
std::string AboutToEditText(const std::string& stored) {
  std::string out;
  for (char c : stored) {
    // Where char is signed, 128 would read as -128 and the comparisons below would not match,
    // hence the cast.
    const auto code = static_cast<unsigned char>(c);
    out += code == 128 ? '\n' : code == 130 ? '\r' : c;
  }
  return out;
}

// The inverse of AboutToEditText, applied when the memo dialog of ValueStep is confirmed.
std::string EditTextToAbout(const std::string& edited) {
  std::string out;
  for (char c : edited) out += c == '\n' ? static_cast<char>(128) : c == '\r' ? static_cast<char>(130) : c;
  return out;
}

RangeEditor::RangeEditor(const Model& model, platform::db::Database& db, ui::Prompter& prompter, RangeDialogs dialogs)
    : model_(model), db_(db), prompter_(prompter), dialogs_(std::move(dialogs)) {}

RangeEditor::~RangeEditor() = default;

void RangeEditor::Changed() const {
  if (onChanged) onChanged();
}

// MuxKeys is opened first because RowBecameCurrent walks the details and looks mux values up in
// it. An empty Range table is allowed: no row is current then, and the boxes come up blank.
void RangeEditor::Load() {
  muxKeys_ = db_.OpenRecordset("Select * from MuxKeys", RecordsetType::Snapshot);
  primary_ = db_.OpenRecordset("Range", RecordsetType::Dynaset);
  if (primary_->RecordCount() > 0) primary_->MoveFirst();
  RowBecameCurrent();
}

void RangeEditor::Unload() {
  // What the boxes hold is written, as any other leave of the row does.
  SaveRecord();
  // Load may not have run, so the pointer is tested; SaveRecord returns early in that case as
  // well.
  if (muxKeys_) muxKeys_->Close();
  muxKeys_.reset();
  currentType_.clear();
}

// Blanks the boxes when there is no row to show or a new one is being entered; otherwise copies
// the row into them. A Null Acc shows as False.
void RangeEditor::FillBoxes() {
  if (!primary_ || adding_ || !primary_->HasCurrent()) {
    txtFields = {};
    Access = false;
    About.clear();
    return;
  }
  for (int i = 0; i < 5; ++i) txtFields[static_cast<size_t>(i)] = Text(*primary_, kRangeFields[i]);
  const vb::Value acc = primary_->Get("Acc");
  Access = !acc.IsNull() && vb::CBool(acc);
  About = Text(*primary_, "About");
}

// True means the caller may leave the row: it was written, nothing had changed, or there was no
// row to write. False means that Load has not run or that comparing or writing failed, and the
// boxes still hold the user's entries.
bool RangeEditor::SaveRecord() {
  if (!primary_) return false;
  if (!adding_ && !primary_->HasCurrent()) return true;
  try {
    if (!adding_) {
      const vb::Value acc = primary_->Get("Acc");
      // An existing row is compared with the boxes first, so merely stepping through rows does not
      // write them. Null and False count as the same Acc here, just as FillBoxes shows them.
      bool changed = BoxDiffers(*primary_, "About", About) || (!acc.IsNull() && vb::CBool(acc)) != Access;
      for (int i = 0; i < 5; ++i)
        changed = changed || BoxDiffers(*primary_, kRangeFields[i], txtFields[static_cast<size_t>(i)]);
      if (!changed) return true;
    }
  } catch (const vb::RuntimeError& e) {
    prompter_.MsgBox(kDataErrorPrefix + e.Description(), ui::vbOKOnly);
    return false;
  }
  BoundValues values;
  for (int i = 0; i < 5; ++i) values.emplace_back(kRangeFields[i], BoxValue(txtFields[static_cast<size_t>(i)]));
  values.emplace_back("Acc", vb::Value(Access));
  values.emplace_back("About", BoxValue(About));
  if (!WriteBoundRow(*primary_, values, adding_, prompter_)) return false;
  // A new row is not yet the current one after the write, so the recordset is moved to it through
  // LastModified. If that move fails the row is still written, so the box is shown and the result
  // stays True.
  if (adding_) {
    adding_ = false;
    try {
      primary_->SetBookmark(primary_->LastModified());
    } catch (const vb::RuntimeError& e) {
      prompter_.MsgBox(kDataErrorPrefix + e.Description(), ui::vbOKOnly);
    }
  }
  return true;
}

// Reads currentType_, which must be set before the call. A fresh recordset replaces the old one,
// so positions taken in the earlier details no longer hold.
void RangeEditor::LoadDetails() {
  details_ = db_.OpenRecordset(kDetailsSql, {vb::Value(currentType_)}, RecordsetType::Dynaset);
}

// Everything that depends on the current row is rebuilt here, in a fixed order: the boxes first,
// because the walk over the details compares and writes their texts, then currentType_, because
// LoadDetails binds it. This is more than display, as the walk can write to RangeDet.
void RangeEditor::RowBecameCurrent() {
  FillBoxes();
  vb::StepByStep steps;
  extraInfo_ = {};
  imageTag_.clear();
  steps.Try([&] { currentType_ = adding_ || !primary_->HasCurrent() ? std::string() : Text(*primary_, "Type"); });
  steps.Try([&] { LoadDetails(); });
  // AbsolutePosition counts from zero, so the first row shows 1. The caption 0 stands for a new
  // row or no row.
  caption_ = adding_ || !primary_->HasCurrent() ? "0" : std::to_string(primary_->AbsolutePosition() + 1);
  steps.Try([&] {
    if (!details_) return;
    if (details_->RecordCount() == 0) {
      imageTag_ = "Blank";
      return;
    }
    // Only the first detail with use r in the range's channel receives the type, while each one
    // with use rg receives the Mg text.
    bool metR = false;
    const std::string channel = txtFields[kRangeCh];
    for (details_->MoveFirst(); !details_->Eof(); details_->MoveNext()) {
      steps.Try([&] { DetailRowCurrent(); });
      const std::string use = Text(*details_, "Use");
      // Only a key of the range's own channel is the range's type or group:
      // a standard's rows name the types its channels start with.
      if (Text(*details_, "Ch") != channel) continue;
      // This keeps the details in step with the range. After Transfer from A1 to B1 the r detail
      // still holds A1 until the walk for B1 writes the new type into it.
      steps.Try([&] {
        if (use == "r" && !metR) {
          metR = true;
          details_->Edit();
          details_->Set("Value", vb::Value(txtFields[kRangeType]));
          details_->Update();
        } else if (use == "rg") {
          details_->Edit();
          details_->Set("Value", vb::Value(txtFields[kRangeMg]));
          details_->Update();
        }
      });
      // A Set or Update that failed above leaves the edit open; it is dropped before the walk
      // moves to the next detail.
      if (details_->GetEditMode() != EditMode::None) details_->CancelUpdate();
    }
  });
  FillBoxes();
  Changed();
}

// Works on the current row of details_. A g detail sets the picture tag, so the last one in a walk
// wins. Mux descriptions have two slots, and once the first is filled each further find goes into
// the second: found muxes M1, M2, M3 leave M1 and M3. RowBecameCurrent empties both slots before
// its walk.
void RangeEditor::DetailRowCurrent() {
  const std::string use = Text(*details_, "Use");
  if (use == "g") {
    imageTag_ = Text(*details_, "Value");
  } else if (use == "m") {
    muxKeys_->FindFirst(Criterion("MuxKey", Text(*details_, "Value")));
    if (muxKeys_->NoMatch()) return;
    std::string& target = extraInfo_[0].empty() ? extraInfo_[0] : extraInfo_[1];
    target = Text(*muxKeys_, "MuxKey") + ", " + Text(*muxKeys_, "Description");
  }
}

// The row is a zero-based position in details_. One outside the rows, or one that cannot be
// reached, is ignored and no change is announced.
void RangeEditor::DetailBecameCurrent(int row) {
  if (row < 0 || !details_ || row >= details_->RecordCount()) return;
  try {
    details_->SetAbsolutePosition(row);
    DetailRowCurrent();
  } catch (const vb::RuntimeError&) {
    return;
  }
  Changed();
}

// Ties a row written from the grid to the range on show; the details query finds rows by this
// type.
void RangeEditor::BeforeDetailWrite(Recordset& row) const { row.Set("Type", vb::Value(currentType_)); }

void RangeEditor::CheckDetailEntry(const Recordset& row, const std::string& field, const vb::Value& entry) {
  if (field != "Value" || !entry.IsString() || entry.Get<std::string>().empty()) return;
  const std::string type = Text(row, "ValType");
  // The wizard reads such a value with Val, which takes "2,5" as 25.
  if ((type == "S" || type == "I" || type == "L") && !vb::IsTypedNumber(entry.Get<std::string>()))
    platform::db::err::Raise(platform::db::err::ConversionError, field);
}

void RangeEditor::Navigate(int move) {
  if (!primary_ || !SaveRecord()) return;
  try {
    // MoveAsNavigator takes any unknown number as a move to the last row and needs rows to move
    // in, so both cases are stopped here.
    if (move < 0 || move > 3 || primary_->RecordCount() == 0) return;
    MoveAsNavigator(*primary_, move);
  } catch (const vb::RuntimeError& e) {
    prompter_.MsgBox("Data error event hit err:" + e.Description(), ui::vbOKOnly);
    return;
  }
  RowBecameCurrent();
}

void RangeEditor::NotFound(const std::string& type) {
  prompter_.MsgBox("Did not find '" + type + "'", ui::vbCritical | ui::vbOKOnly);
}

// Makes the row of a type current and refreshes everything through RowBecameCurrent. That
// overwrites the boxes, so unsaved entries must be written before the call. On a miss the boxes
// and details stay as they are.
bool RangeEditor::FindType(const std::string& type, bool tell) {
  // The search can lose the current row, so its place is kept for a miss; -1 records that there
  // was none.
  const platform::db::Bookmark here = primary_->HasCurrent() ? primary_->GetBookmark() : -1;
  primary_->FindFirst(Criterion("Type", type));
  if (primary_->NoMatch()) {
    if (here >= 0) primary_->SetBookmark(here);
    if (tell) NotFound(type);
    return false;
  }
  RowBecameCurrent();
  return true;
}

void RangeEditor::GotoType(const std::string& type) {
  if (type.empty() || !primary_) return;
  if (!SaveRecord()) return;
  try {
    FindType(type, true);
  } catch (const vb::RuntimeError& e) {
    prompter_.MsgBox(e.Description(), ui::vbOKOnly);
  }
}

// For the Key column the picked key is returned for the caller to use and is not written here. For
// the Value column the result is empty, as ValueStep writes the value itself.
std::string RangeEditor::CellButton(const std::string& columnCaption, int row, const std::string& cellText) {
  std::string picked;
  try {
    if (columnCaption == "Key") {
      // The first character of Ch is what the dialog gets as its filter; substr copes with an
      // empty box and gives an empty filter.
      const std::string ch = txtFields[kRangeCh].substr(0, 1);
      picked = dialogs_.AndYouShallFind("Key", cellText, "Ch", ch, "Description", "", "Select * From ModuleKeys",
                                        "Order By Description", "Module Keys");
      ValueStep(row);
    } else if (columnCaption == "Value") {
      ValueStep(row);
    }
  } catch (const vb::RuntimeError& e) {
    // If writing the value failed between Edit and Update, the pending edit is dropped so that
    // details_ can be used again.
    if (details_ && details_->GetEditMode() != EditMode::None) details_->CancelUpdate();
    prompter_.MsgBox(e.Description(), ui::vbOKOnly);
  }
  Changed();
  return picked;
}

// The detail's use decides the dialog, and its key does so when the use is neither g nor m. An
// empty pick from a list leaves the value alone, whereas a confirmed formula or memo is written
// even when it is empty. Errors go to CellButton, which reports them.
void RangeEditor::ValueStep(int row) {
  if (!details_ || row < 0 || row >= details_->RecordCount()) return;
  details_->SetAbsolutePosition(row);
  const std::string use = Text(*details_, "Use");
  const std::string key = Text(*details_, "Key");
  const vb::Value value = details_->Get("Value");
  // A Null value reads as an empty text.
  const std::string text = value.IsNull() ? std::string() : modVyr::VarToStr(value);
  auto write = [this](const std::string& v) {
    details_->Edit();
    details_->Set("Value", vb::Value(v));
    details_->Update();
  };
  if (use == "g") {
    const std::string graphic = dialogs_.AndYouShallFind("GraphicKey", text, "Grp", "", "Description", "",
                                                         "Select * From DiagramsEdit", "Order By Grp", "Graphic Keys");
    if (!graphic.empty()) write(graphic);
    // Read back from the row, so the picture follows a new pick and stays right when nothing was
    // picked.
    imageTag_ = Text(*details_, "Value");
  } else if (use == "m") {
    const std::string mux = dialogs_.AndYouShallFind("MuxKey", text, "Description", "", "Grp", "",
                                                     "Select * From MuxKeys", "Order By MuxKey", "Mux Keys");
    if (!mux.empty()) write(mux);
  } else if (key == "EquForm") {
    std::string edited = text;
    if (dialogs_.FldOne("Edit Formula", edited, key, model_.rangeEquFormLength, "Range", "")) write(edited);
  } else if (key == "Eabout") {
    std::string edited = AboutToEditText(text);
    if (dialogs_.FldMemo("Edit Formula", edited, 132, key, fontName, "Range")) write(EditTextToAbout(edited));
  }
  if (takeFocus) takeFocus();
}

void RangeEditor::DeleteDetail(int row) {
  if (!details_ || row < 0 || row >= details_->RecordCount()) return;
  try {
    details_->SetAbsolutePosition(row);
    const std::string key = Text(*details_, "Key"), value = Text(*details_, "Value");
    // details_ joins ModuleKeys, so the row is deleted through a recordset on RangeDet alone and
    // the key's definition is not involved.
    std::unique_ptr<Recordset> own = db_.OpenRecordset("Select * From [RangeDet] Where [Type] = ? And [Key] = ?",
                                                       {vb::Value(currentType_), vb::Value(key)}, RecordsetType::Dynaset);
    for (; !own->Eof(); own->MoveNext()) {
      // Key and value together pick the row. Of two identical rows just one goes, because the loop
      // stops after the first deletion.
      if (Text(*own, "Value") != value) continue;
      own->Delete();
      break;
    }
    LoadDetails();
  } catch (const vb::RuntimeError& e) {
    prompter_.MsgBox(e.Description(), ui::vbOKOnly);
  }
  Changed();
}

// Adds up to four details to the current type from the paired arrays AddCode and AddValue.
void RangeEditor::AddCmds() {
  if (!details_) return;
  try {
    for (size_t i = 0; i < 4; ++i) {
      // The first incomplete pair ends the list: with pairs 0 and 2 filled and pair 1 empty, only
      // pair 0 is added.
      if (AddCode[i].empty() || AddValue[i].empty()) break;
      details_->AddNew();
      details_->Set("Type", vb::Value(currentType_));
      details_->Set("Key", vb::Value(AddCode[i]));
      details_->Set("Value", vb::Value(AddValue[i]));
      details_->Update();
    }
  } catch (const vb::RuntimeError&) {
    // The half-made row is dropped and the details are read again. Pairs already updated stay,
    // since no transaction is opened here.
    if (details_->GetEditMode() != EditMode::None) details_->CancelUpdate();
    if (beep) beep();
    try {
      LoadDetails();
    } catch (const vb::RuntimeError&) {
    }
  }
  Changed();
}

void RangeEditor::AddRow() {
  if (!primary_ || !SaveRecord()) return;
  // Set before RowBecameCurrent, which then blanks the boxes, empties currentType_ and shows 0 as
  // the caption. SaveRecord had to come earlier, as with this flag it would write the boxes as a
  // new row.
  adding_ = true;
  RowBecameCurrent();
}

void RangeEditor::UpdateRow() {
  if (!primary_) return;
  // Remembered now because SaveRecord clears adding_ once the new row is written.
  const bool wasAdding = adding_;
  if (!SaveRecord()) return;
  try {
    if (wasAdding || primary_->HasCurrent()) primary_->SetBookmark(primary_->LastModified());
  } catch (const vb::RuntimeError&) {
    // Nothing was written: the current row stays.
  }
  RowBecameCurrent();
}

void RangeEditor::Funct(int index) {
  switch (index) {
    case 0: GoTo(); break;
    case 1: Transfer(); break;
    case 2: CopyDetailsTo(); break;
    case 3: CopyParentAndDetails(); break;
    case 4: TransKeyCode(); break;
    default: break;
  }
  Changed();
}

void RangeEditor::GoTo() {
  std::string field = "Ch", filter = txtFields[kRangeCh];
  // Option1 set to 1 filters the list by channel, other settings by the first two characters of
  // Mg: ABCD is looked up as AB. The boxes are saved afterwards, in GotoType, and only if a type
  // was picked.
  if (Option1 != 1) {
    field = "Mg";
    filter = txtFields[kRangeMg].substr(0, 2);
  }
  const std::string type = dialogs_.AndYouShallFind("Type", "", field, filter, "Description", "",
                                                    "Select * From Range", "Order By Ch, Type", "Range Select");
  if (takeFocus) takeFocus();
  GotoType(type);
}

// The step text is set before the statement runs, so that InTransaction can show the very
// statement that failed.
void RangeEditor::Run(std::string& step, const std::string& sql, std::vector<vb::Value> values) {
  step = Shown(sql, values);
  db_.Execute(sql, values, dbFailOnError);
}

// The last resort after a failure: the rows are read again and the type is shown, or the first row
// if the type is gone. Further errors are swallowed, as the original one has already been
// reported.
void RangeEditor::ReturnTo(const std::string& type) {
  try {
    primary_->Requery();
    if (!FindType(type, false)) {
      if (primary_->RecordCount() > 0) primary_->MoveFirst();
      RowBecameCurrent();
    }
  } catch (const vb::RuntimeError&) {
  }
}

// Renames and copies run in one transaction, with what the type they land
// on writes as its own (else a kill after the commit leaves a copy or a
// renamed type naming the type it came from); any failure shows the error
// and the statement, rolls every table back and returns to the type of the
// start.
void RangeEditor::InTransaction(const std::string& returnType, const std::string& landOn,
                                const std::function<void(std::string& step)>& body) {
  platform::db::Workspace* ws = db_.ParentWorkspace();
  std::string step;
  // Taken before BeginTrans, so that the handler rolls back only a transaction of this call.
  // Started at depth 1, a failing body is at 2 and is rolled back; if BeginTrans itself fails the
  // depth is still 1 and the outer transaction is left alone.
  const int depth = ws ? ws->TransactionDepth() : 0;
  try {
    if (ws) ws->BeginTrans();
    body(step);
    primary_->Requery();
    // Landing on the type has to come before the commit, because RowBecameCurrent may write
    // details that belong to the same change.
    FindType(landOn, false);
    if (ws) ws->CommitTrans();
  } catch (const vb::RuntimeError& e) {
    prompter_.MsgBox(e.Description() + kCrLf + step, ui::vbOKOnly);
    try {
      if (ws && ws->TransactionDepth() > depth) ws->Rollback();
    } catch (const vb::RuntimeError&) {
    }
    // Must follow the rollback, so that the requery reads the restored rows. The throw after it
    // keeps callers from going on to their success steps.
    ReturnTo(returnType);
    throw Abandoned{};
  }
}

// Renames a type in Range and in its details together, so that no detail is left under the old
// name. The dialog starts with the present type, and leaving it unchanged ends the command.
void RangeEditor::Transfer() {
  if (!SaveRecord()) return;
  const std::string from = txtFields[kRangeType];
  std::vector<std::string> values{from};
  if (!dialogs_.FldsEdit("Transfer Range Type.....From;" + from, values, {"To"}, {8}, "Transfer")) return;
  const std::string to = values[0];
  if (to == from) return;
  try {
    InTransaction(from, to, [&](std::string& step) {
      Run(step, "Update [Range] Set [Type] = ? Where [Type] = ?", {vb::Value(to), vb::Value(from)});
      Run(step, "Update [RangeDet] Set [Type] = ? Where [Type] = ?", {vb::Value(to), vb::Value(from)});
      // Names the stage after both updates, for a failure while rereading, landing on the type or
      // committing.
      step = "Update Master";
    });
  } catch (const Abandoned&) {
    return;
  }
  primary_->Requery();
  FindType(to, true);
}

void RangeEditor::TransKeyCode() {
  if (!SaveRecord()) return;
  const std::string back = txtFields[kRangeType];
  std::vector<std::string> values{"", ""};
  if (!dialogs_.FldsEdit("Transfer Key Code, this will affect ModuleKeys.Key, ModuleKeys.Less, "
                         "ModuleKeys.Greater, RangeDet.Key. ",
                         values, {"From", "To"}, {8, 8}, "Transfer"))
    return;
  const std::string from = values[0], to = values[1];
  if (from.empty() || to.empty() || to == from) return;
  // Table and column names cannot be bound as values, so they come from this fixed list while the
  // codes are bound. A further column that holds key codes needs an entry here, or it would keep
  // the old code after a rename.
  static constexpr std::array<std::pair<const char*, const char*>, 6> kRenames{{{"ModuleKeys", "Key"},
                                                                                {"ModuleKeys", "Less"},
                                                                                {"ModuleKeys", "Greater"},
                                                                                {"RangeDet", "Key"},
                                                                                {"DelWithKey", "IfKeyVal"},
                                                                                {"DelWithKey", "DelResWithKey"}}};
  try {
    // The type itself does not change, so the start and the landing are the same row; landing
    // there reloads its details with the new keys.
    InTransaction(back, back, [&](std::string& step) {
      for (const auto& [table, column] : kRenames)
        Run(step, std::string("Update [") + table + "] Set [" + column + "] = ? Where [" + column + "] = ?",
            {vb::Value(to), vb::Value(from)});
    });
  } catch (const Abandoned&) {
    return;
  }
  primary_->Requery();
  FindType(back, true);
}

// Copies the details on show to the target and returns the keys it left out. It opens no
// transaction, so callers run it inside InTransaction. All rows are gathered before the first
// insert, so the inserts cannot disturb the walk.
std::vector<std::string> RangeEditor::CopyDetails(const std::string& target) {
  // The rows as shown; a type without details copies nothing.
  std::vector<std::pair<std::string, vb::Value>> rows;
  if (details_) {
    details_->Requery();
    if (details_->RecordCount() > 0)
      for (details_->MoveFirst(); !details_->Eof(); details_->MoveNext())
        rows.emplace_back(Text(*details_, "Key"), details_->Get("Value"));
  }
  // A key the target holds keeps the target's value: a second row of a key
  // would leave the value the wizard uses to the order of the rows.
  std::set<std::string> held;
  std::unique_ptr<Recordset> keys =
      db_.OpenRecordset("Select [Key] From [RangeDet] Where [Type] = ?", {vb::Value(target)}, RecordsetType::Snapshot);
  // Keys are compared in upper case: with ab held by the target, a source key AB is skipped and
  // reported.
  for (; !keys->Eof(); keys->MoveNext()) held.insert(vb::UCase(Text(*keys, "Key")));
  std::vector<std::string> skipped;
  for (const auto& [key, value] : rows) {
    if (held.count(vb::UCase(key))) {
      skipped.push_back(key);
      continue;
    }
    db_.Execute("Insert Into [RangeDet] ([Type], [Key], [Value]) Values (?, ?, ?)",
                {vb::Value(target), vb::Value(key), value}, dbFailOnError);
  }
  return skipped;
}

void RangeEditor::TellSkipped(const std::string& target, const std::vector<std::string>& skipped) {
  if (skipped.empty()) return;
  std::string keys;
  for (const std::string& key : skipped) keys += (keys.empty() ? "" : ", ") + key;
  prompter_.MsgBox(target + " already holds these keys and keeps its values of them; they were not copied: " + keys,
                   ui::vbOKOnly | ui::vbInformation, "Copy Details");
}

void RangeEditor::CopyDetailsTo() {
  if (!SaveRecord()) return;
  const std::string back = txtFields[kRangeType];
  const std::string target = dialogs_.AndYouShallFind("Type", "", "Ch", txtFields[kRangeCh], "Description", "",
                                                      "Select * From Range", "Order By Description",
                                                      "Range Select To Copy To");
  if (takeFocus) takeFocus();
  if (target.empty()) return;
  std::vector<std::string> skipped;
  try {
    // Landing on the target lets RowBecameCurrent replace a copied type or group value with the
    // target's own before the commit.
    InTransaction(back, target, [&](std::string&) { skipped = CopyDetails(target); });
  } catch (const Abandoned&) {
    return;
  }
  // Told only after the commit, so that no transaction stays open while the box waits for the
  // user.
  TellSkipped(target, skipped);
  primary_->Requery();
  FindType(target, true);
}

// Creates a Range row from the four dialog values and copies the present type's details to it. An
// unchanged type ends the command, since the copy would carry the name of its source.
void RangeEditor::CopyParentAndDetails() {
  if (!SaveRecord()) return;
  const std::string back = txtFields[kRangeType];
  std::vector<std::string> values, captions;
  std::vector<int16_t> lengths;
  for (size_t i = 0; i < 4; ++i) {
    captions.emplace_back(kRangeLabelCaptions[i]);
    values.push_back(txtFields[i]);
    lengths.push_back(kRangeBoxLengths[i]);
  }
  if (!dialogs_.FldsEdit("Create New Record and Copy Details from" + back, values, captions, lengths, "New Record"))
    return;
  const std::string target = values[kRangeType];
  if (target == back) return;
  bool sourceFound = true;
  std::vector<std::string> skipped;
  try {
    InTransaction(back, target, [&](std::string&) {
      std::string columns, marks;
      std::vector<vb::Value> bound;
      for (size_t i = 0; i < 4; ++i) {
        // Builds "[Mg], [Type], [Description], [Ch]" and "?, ?, ?, ?" in step with the bound
        // values. Ord, Acc and About are not among the columns.
        columns += std::string(i ? ", [" : "[") + captions[i] + "]";
        marks += i ? ", ?" : "?";
        bound.push_back(BoxValue(values[i]));
      }
      db_.Execute("Insert Into [Range] (" + columns + ") Values (" + marks + ")", bound, dbFailOnError);
      // The source's rows, as shown after returning to it.
      primary_->Requery();
      primary_->FindFirst(Criterion("Type", back));
      if (primary_->NoMatch()) {
        // Returning normally lets the transaction commit, so the new row stays without details and
        // the message follows below.
        sourceFound = false;
        return;
      }
      // Set by hand because LoadDetails binds it and the full RowBecameCurrent is not run for the
      // source here.
      currentType_ = back;
      LoadDetails();
      skipped = CopyDetails(target);
    });
  } catch (const Abandoned&) {
    return;
  }
  TellSkipped(target, skipped);
  primary_->Requery();
  if (!sourceFound) {
    NotFound(back);
    FindType(target, false);
    return;
  }
  FindType(target, true);
}

// Prints the diagrams in three columns per page and returns True once the document is ended. No
// rows or an error give a message and False.
bool RangeEditor::PrintGraphicies(ui::Printer& printer, ui::ImageList& diags) {
  // The texts stand right of the picture, inside the column.
  constexpr double kTextOffset = 20;
  constexpr double kTextWidth = modVyr::kPrintColumnWidth - kTextOffset;
  std::string sql = "SELECT DiagramsEdit.Grp, DiagramsEdit.GraphicKey, DiagramsEdit.Description From DiagramsEdit ";
  std::vector<vb::Value> bound;
  if (model_.rangePrintAsksGroup) {
    const std::string group = prompter_.InputBox("Enter required group", "Select Graphicies", "");
    if (!group.empty()) {
      // A trailing asterisk turns the comparison into a pattern: AB* selects the groups that begin
      // with AB, while AB selects just that group. An empty answer prints all of them.
      sql += group.back() == '*' ? "Where DiagramsEdit.Grp like ? " : "Where DiagramsEdit.Grp = ? ";
      bound.emplace_back(group);
    }
  }
  sql += "ORDER BY DiagramsEdit.Grp, DiagramsEdit.GraphicKey;";
  try {
    std::unique_ptr<Recordset> rows = db_.OpenRecordset(sql, bound, RecordsetType::Snapshot);
    if (rows->RecordCount() == 0) {
      prompter_.MsgBox("There are no diagrams to print.", ui::vbOKOnly | ui::vbInformation);
      return false;
    }
    rows->MoveFirst();
    printer.SetPrintQuality(600);
    // Positions and the limits below count in this scale, 210 across and 297 down; another scale
    // would need new column positions too.
    printer.Scale(210, 297);
    printer.SetFontName("Times New Roman");
    printer.SetFontBold(false);
    printer.SetFontSize(11);
    double x = 15, y = 10;
    for (;;) {
      modVyr::PrintDiagPictures(printer, diags, Text(*rows, "GraphicKey"), "", x, y);
      printer.SetCurrentY(y);
      // The two empty names print blank lines that separate one diagram from the next.
      for (const char* field : {"Grp", "GraphicKey", "Description", "", ""}) {
        // A long description goes on below rather than into the next column.
        for (const std::string& line :
             modVyr::FitToWidth(printer, *field ? Text(*rows, field) : std::string(), kTextWidth)) {
          printer.SetCurrentX(x + kTextOffset);
          printer.Print(line);
        }
      }
      rows->MoveNext();
      if (rows->Eof()) break;
      // Tested after the texts, so a diagram starts no lower than 260. A text ending at 261 sends
      // the next one to the top of the next column, from 15 to 80, then 140, then 15 on a new
      // page. The exact comparisons of x hold because it only takes these three constants.
      if (printer.CurrentY() > 260) {
        y = 10;
        if (x == 15) {
          x = 80;
        } else if (x == 80) {
          x = 140;
        } else {
          x = 15;
          printer.NewPage();
        }
      } else {
        // The next diagram begins where the texts ended, rounded to a whole unit: 57.4 becomes 57.
        y = std::round(printer.CurrentY());
      }
    }
    printer.EndDoc();
    return true;
  } catch (const vb::RuntimeError& e) {
    prompter_.MsgBox(e.Description(), ui::vbOKOnly | ui::vbExclamation, "Print Graphicies");
    return false;
  }
}

}  // namespace vyr::editors
