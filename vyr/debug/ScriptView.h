#pragma once
// Window: vyr/debug/forms/StoreScript.h
// What the script window works out without its widgets: the rows of each
// view, the end of a range below the protected area, the choosers' options,
// the hexadecimal address of Goto Address and the status texts of the
// grid's current cell.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vb/Value.h"
#include "vyr/core/link/Decode.h"
#include "vyr/core/Model.h"

namespace vyr::debug {

// The views of the tab strip, in tab order.
enum ScriptViewIndex : uint8_t { ViewAll = 0, ViewReceived = 1, ViewData = 2, ViewToGo = 3 };

// Tab captions and keys.
const char* ViewCaption(int view);
const char* ViewKey(int view);
// The row kind prefix of a view: "", "b", "d", "z".
const char* ViewPrefix(int view);
// The query of a view's rows: the script's rows of the view's kind and its
// comment rows, by address, then kind.
std::string ViewSql(const std::string& scriptIdText, int view);

// The last address of a range that must stay below the protected area:
// from the area's first address up it becomes the profile's stop address,
// unless the area is included.
vb::Integer ClampEnd(const Model& model, vb::Integer end, bool includeProtected);

// The choosers' options for a range that starts at start.
std::vector<std::string> UpdateToGoOptions(vb::Integer start);
std::vector<std::string> BuildDataOptions(vb::Integer start);

// Goto Address's text read as hexadecimal: up to four digits a 16-bit
// value (FFFF is -1), more a 32-bit one; reading stops at the first
// character that is no hexadecimal digit, no digit gives 0.
int32_t ReadHexAddress(const std::string& text);

// Create Read's refusal of an end not above its start. Addresses are
// signed 16-bit numbers, so one from 8000 up counts below every address
// under it; the text says so when that is why.
std::string EndBelowStartText(vb::Integer start, vb::Integer end);

// The status line for the grid's current cell: column is the column's
// caption, cellText the grid's text of the cell. nullopt: the status line
// keeps what it shows.
struct CellRow {
  std::string ty;
  vb::Integer add = 0;
  std::string datSend;
};
std::optional<std::string> CellStatusText(const Model& model, const modVyr::MemMapLookup& memMap,
                                          const std::string& column, const std::string& cellText, const CellRow& row);

}  // namespace vyr::debug
