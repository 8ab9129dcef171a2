/*
 * Keeps the recordsets behind the add-to-list window and tells the window through onChanged when
 * to redraw. Without headers, Load and FilterChanged just replace entries_. With headers,
 * txtFields buffers the current row of headers_, and SaveHeader must succeed before Navigate or
 * AddHeader may leave it. HeaderBecameCurrent then refills the boxes, the entries and the caption.
 * While adding_ is set, the boxes belong to a header that is not in the recordset yet.
 */
#include "vyr/editors/AddToListEditor.h"

#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/editors/BoundRow.h"
#include "vyr/editors/Navigate.h"

namespace vyr::editors {

using platform::db::RecordsetType;
namespace ui = platform::ui;

namespace {
constexpr const char* kEntryColumns = "SELECT [KeyName],[KeyValue],[ListEntry],[Odr] FROM [AddToList] ";
constexpr const char* kHeaderFields[2] = {"KeyName", "Description"};
}  // namespace

AddToListEditor::AddToListEditor(const Model& model, platform::db::Database& db, ui::Prompter& prompter)
    : model_(model), db_(db), prompter_(prompter) {}

AddToListEditor::~AddToListEditor() = default;

void AddToListEditor::Changed() const {
  if (onChanged) onChanged();
}

// An error is told and the window is still notified, so it redraws with whatever recordsets were
// opened.
void AddToListEditor::Load() {
  try {
    if (!HasHeaders()) {
      entries_ = db_.OpenRecordset("AddToList", RecordsetType::Snapshot);
    } else {
      headers_ = db_.OpenRecordset("select * from [AddToListHeaderEdit] Order by [KeyName]", RecordsetType::Dynaset);
      if (headers_->RecordCount() > 0) headers_->MoveFirst();
      HeaderBecameCurrent();
    }
  } catch (const vb::RuntimeError& e) {
    prompter_.MsgBox(e.Description(), ui::vbOKOnly | ui::vbExclamation);
  }
  Changed();
}

// The typed text gets a trailing "*", so "ab" asks for LIKE "ab*" and an empty box for "*".
// entries_ is assigned after the query has succeeded, which is why a refused pattern leaves the
// old rows.
void AddToListEditor::FilterChanged(const std::string& text) {
  try {
    entries_ = db_.OpenRecordset(std::string(kEntryColumns) + "WHERE [KeyName] LIKE ? ORDER BY [Odr]",
                                 {vb::Value(text + "*")}, RecordsetType::Snapshot);
  } catch (const vb::RuntimeError& e) {
    prompter_.MsgBox("'" + text + "' is no list name pattern: " + e.Description(), ui::vbOKOnly | ui::vbExclamation);
  }
  Changed();
}

// Run this after any change of position or of adding_. With no current header the boxes become
// empty, and the entries query then looks for an empty KeyName.
void AddToListEditor::HeaderBecameCurrent() {
  const bool current = headers_ && !adding_ && headers_->HasCurrent();
  for (size_t i = 0; i < 2; ++i)
    txtFields[i] = current ? modVyr::VarToStr(headers_->Get(kHeaderFields[i])) : std::string();
  vb::StepByStep steps;
  steps.Try([&] {
    entries_ = db_.OpenRecordset(std::string(kEntryColumns) + "where [KeyName]=? Order by [Odr]",
                                 {vb::Value(txtFields[0])}, RecordsetType::Dynaset);
  });
  // The position counts from 0, so position 2 reads "Record: 3". A new or absent header reads
  // "Record: 0".
  caption_ = "Record: " + std::to_string(current ? headers_->AbsolutePosition() + 1 : 0);
}

// True means the row may be left, also when there was nothing to write. After false, callers must
// stay put, or the refused text in the boxes would be overwritten.
bool AddToListEditor::SaveHeader() {
  if (!headers_) return false;
  if (!adding_ && !headers_->HasCurrent()) return true;
  BoundValues values;
  try {
    bool changed = adding_;
    // While adding, changed is already true and the short circuit keeps BoxDiffers from reading a
    // row.
    for (size_t i = 0; i < 2; ++i) changed = changed || BoxDiffers(*headers_, kHeaderFields[i], txtFields[i]);
    if (!changed) return true;
  } catch (const vb::RuntimeError& e) {
    prompter_.MsgBox(kDataErrorPrefix + e.Description(), ui::vbOKOnly);
    return false;
  }
  for (size_t i = 0; i < 2; ++i) values.emplace_back(kHeaderFields[i], BoxValue(txtFields[i]));
  if (!WriteBoundRow(*headers_, values, adding_, prompter_)) return false;
  if (adding_) {
    // Cleared before the bookmark is set: the row is already written, and a failing move must not
    // make the next save add it again.
    adding_ = false;
    try {
      // Makes the new header the current one, so that a following move starts from it.
      headers_->SetBookmark(headers_->LastModified());
    } catch (const vb::RuntimeError& e) {
      prompter_.MsgBox(kDataErrorPrefix + e.Description(), ui::vbOKOnly);
    }
  }
  return true;
}

// Saving comes before the range check, so a move outside 0 to 3 still writes the boxes but goes
// nowhere.
void AddToListEditor::Navigate(int move) {
  if (!headers_ || !SaveHeader()) return;
  if (move < 0 || move > 3) return;
  if (headers_->RecordCount() > 0) MoveAsNavigator(*headers_, move);
  HeaderBecameCurrent();
  Changed();
}

// Sets the flag and blanks the boxes. The row itself is added by the next SaveHeader.
void AddToListEditor::AddHeader() {
  if (!headers_ || !SaveHeader()) return;
  adding_ = true;
  HeaderBecameCurrent();
  Changed();
}

// Unsaved text in the boxes is dropped without a save. Cancelling a new header shows the previous
// one again, as headers_ has not moved.
void AddToListEditor::DeleteHeader() {
  if (!headers_) return;
  if (adding_) {
    // A header not yet written: only the entry is dropped.
    adding_ = false;
  } else if (!headers_->HasCurrent()) {
    prompter_.MsgBox("There is no list header to delete.", ui::vbOKOnly | ui::vbExclamation);
    return;
  } else {
    try {
      headers_->Delete();
      // Steps off the deleted row. After deleting the last of three headers this reaches the end,
      // and MoveLast shows the second.
      headers_->MoveNext();
      if (headers_->Eof() && headers_->RecordCount() > 0) headers_->MoveLast();
    } catch (const vb::RuntimeError& e) {
      prompter_.MsgBox(e.Description(), ui::vbOKOnly | ui::vbExclamation);
    }
  }
  HeaderBecameCurrent();
  Changed();
}

}  // namespace vyr::editors
