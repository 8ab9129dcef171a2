#pragma once
// Window: vyr/debug/forms/StoreScript.h
// The rows a script window (forms/StoreScript) holds and what it does to
// them: the script's header, all its rows (which the builds walk), the rows
// of the view on show, and the memory map's lookups of its cells.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/core/link/Decode.h"

namespace vyr::debug {

class ScriptRecord {
 public:
  explicit ScriptRecord(platform::db::Database& db) : db_(db) {}

  // Finds script id's header; False when it has none.
  bool OpenHeader(int32_t id);
  // Opens all the script's rows, by address.
  void OpenRows();
  // The script's number as the queries and the caption write it.
  const std::string& IdText() const { return idText_; }
  // The header's description; a Null reads as an empty one.
  std::string Description() const;
  // The header takes the description and the moment now.
  void SaveHeading(const std::string& description, vb::Date now);
  // Whether the script holds rows whose kind begins with kind.
  bool HasRowsOfKind(const std::string& kind) const;

  platform::db::Recordset& Rows() { return *rows_; }

  // Opens the rows of view (ViewSql) in place of the last view's.
  void OpenView(int view);
  // The rows of the view on show (null before the first).
  platform::db::Recordset* View() const { return view_.get(); }
  // Puts the view on the row of address and kind ty when it has it (ty not
  // empty), else on the first row of the address.
  void FindRow(vb::Integer address, const std::string& ty);
  // Puts the view on the first row of address; False when it has none.
  bool FindAddress(int32_t address);
  // The view's current row takes text in field.
  void WriteCell(const char* field, const std::string& text);

 private:
  platform::db::Database& db_;
  std::string idText_;
  std::unique_ptr<platform::db::Recordset> header_;
  std::unique_ptr<platform::db::Recordset> rows_;
  std::unique_ptr<platform::db::Recordset> view_;
};

// The memory map's description and data type of an address, read through
// the map's recordset.
modVyr::MemMapLookup MemMapLookupOf(platform::db::Recordset& memMap);
// The address of a memory key in the map (3021 when the map lacks it).
vb::Integer MemKeyAddress(platform::db::Recordset& memMap, const std::string& key);

}  // namespace vyr::debug
