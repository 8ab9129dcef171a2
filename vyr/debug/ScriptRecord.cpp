/*
 * Keeps a script's header, rows and current view as three recordsets, each with its own cursor.
 * OpenHeader comes first: it sets the number the other queries are built on and leaves the header
 * on the row that Description and SaveHeading use. WriteCell likewise writes wherever the last
 * move left the view's cursor.
 */
#include "vyr/debug/ScriptRecord.h"

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/debug/ScriptView.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::debug {

using platform::db::RecordsetType;

bool ScriptRecord::OpenHeader(int32_t id) {
  // Kept even when no header is found.
  idText_ = modVyrScript::NumberText(id);
  header_ = db_.OpenRecordset("SELECT * from ScriptHeader;", RecordsetType::Dynaset);
  header_->FindFirst("Script = " + idText_);
  return !header_->NoMatch();
}

void ScriptRecord::OpenRows() {
  rows_ = db_.OpenRecordset(modVyrScript::ScriptSelectSql(idText_, -1, -1, "", true), RecordsetType::Dynaset);
}

std::string ScriptRecord::Description() const { return modVyr::VarToStr(header_->Get("Description")); }

void ScriptRecord::SaveHeading(const std::string& description, vb::Date now) {
  header_->Edit();
  header_->Set("Description", vb::Value(description));
  header_->Set("Date", vb::Value(now));
  header_->Update();
}

bool ScriptRecord::HasRowsOfKind(const std::string& kind) const {
  // The trailing * makes kind a prefix: "d" also counts a kind such as "dx". A count query returns
  // one row even when nothing matches, so Get(0) needs no check for an empty result.
  auto rs = db_.OpenRecordset(
      "SELECT Count(*) FROM Script WHERE Script = " + SqlNumber(idText_) + " AND Ty LIKE " + SqlText(kind + "*"),
      RecordsetType::Snapshot);
  return vb::CLng(rs->Get(0)) > 0;
}

// The former view's recordset is destroyed here, so a pointer taken earlier from View() must not
// be used afterwards.
void ScriptRecord::OpenView(int view) { view_ = db_.OpenRecordset(ViewSql(idText_, view), RecordsetType::Dynaset); }

void ScriptRecord::FindRow(vb::Integer address, const std::string& ty) {
  if (!ty.empty()) {
    view_->FindFirst("Add = " + std::to_string(address) + " AND Ty = " + SqlText(ty));
    if (!view_->NoMatch()) return;
  }
  (void)FindAddress(address);
}

bool ScriptRecord::FindAddress(int32_t address) {
  view_->FindFirst("Add = " + std::to_string(address));
  return !view_->NoMatch();
}

void ScriptRecord::WriteCell(const char* field, const std::string& text) {
  view_->Edit();
  view_->Set(field, vb::Value(text));
  view_->Update();
}

modVyr::MemMapLookup MemMapLookupOf(platform::db::Recordset& memMap) {
  // The recordset is captured by reference: it must outlive the returned lookup, and each call
  // moves its cursor.
  return [&memMap](vb::Integer address) -> std::optional<modVyr::MemMapEntry> {
    memMap.FindFirst(modVyr::MemMapCriterion(address));
    if (memMap.NoMatch()) return std::nullopt;
    return modVyr::MemMapEntry{memMap.Get("Description"), memMap.Get("DT")};
  };
}

vb::Integer MemKeyAddress(platform::db::Recordset& memMap, const std::string& key) {
  memMap.FindFirst("MemKey = " + SqlText(key));
  // A miss is raised rather than returned, so that no caller takes a made-up number for an
  // address.
  if (memMap.NoMatch()) vb::Raise(3021);
  return vb::CInt(memMap.Get("AddDec"));
}

}  // namespace vyr::debug
