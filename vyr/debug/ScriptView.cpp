/*
 * Pure helpers for a script window: each takes what it needs as arguments and returns a text, a
 * query or an address, and nothing is kept between calls. One constant table gives each view its
 * caption, key and kind prefix, and the view's query is built from that prefix. The status text is
 * chosen by the cell's column first and by the row's kind second.
 */
#include "vyr/debug/ScriptView.h"

#include <array>
#include <cctype>

#include "platform/vb/Runtime.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::debug {

namespace {

struct ViewInfo {
  const char* caption;
  const char* key;
  const char* prefix;
};
// Indexed by ScriptViewIndex, so the entries must stay in the order of that enum.
constexpr std::array<ViewInfo, 4> kViews{{{"All", "All", ""},
                                          {"Received", "Received", "b"},
                                          {"Data", "Data", "d"},
                                          {"To Go", "ToGo", "z"}}};

// at() throws std::out_of_range for an index outside 0..3; a negative one turns into a huge size_t
// and is caught the same way.
const ViewInfo& View(int view) { return kViews.at(static_cast<size_t>(view)); }

}  // namespace

const char* ViewCaption(int view) { return View(view).caption; }
const char* ViewKey(int view) { return View(view).key; }
const char* ViewPrefix(int view) { return View(view).prefix; }

std::string ViewSql(const std::string& scriptIdText, int view) {
  return modVyrScript::ScriptSelectSql(scriptIdText, -1, -1, ViewPrefix(view), true);
}

// With an area that starts at 11264, an end of 11264 becomes protectedStop while 11263 comes back
// unchanged.
vb::Integer ClampEnd(const Model& model, vb::Integer end, bool includeProtected) {
  // The area starts at its first address, so that address is inside it too.
  if (!includeProtected && end >= model.ranges.protectedAreaFirst)
    return static_cast<vb::Integer>(model.ranges.protectedStop);
  return end;
}

// The place of a text in the list is the choice it stands for, so reordering the texts changes
// which range is built.
std::vector<std::string> UpdateToGoOptions(vb::Integer start) {
  const std::string s = modVyrScript::NumberText(start);
  return {"Build All (Above 2C00H excluded).", "Build from" + s + " to end (Above 2C00H excluded).",
          "1)Start at" + s + ". 2)OK. 3)Select end. 4)Press Build Data.",
          "Build from" + s + " to end, 2C00H included (may void warranty)."};
}

std::vector<std::string> BuildDataOptions(vb::Integer start) {
  const std::string s = modVyrScript::NumberText(start);
  return {"Build All", "Build from" + s + " to end.", "1)Start at" + s + ". 2)OK. 3)Select end. 4)Press Build Data."};
}

// "2C00H" stops at the H and gives 11264; "0x2C00" stops at the x and gives 0.
int32_t ReadHexAddress(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) break;
    digits += c;
  }
  if (digits.empty()) return 0;
  // Val keeps the old widths: &H with four digits or fewer is an Integer.
  return static_cast<int32_t>(vb::Val("&H" + digits));
}

std::string EndBelowStartText(vb::Integer start, vb::Integer end) {
  const auto shown = [](vb::Integer a) { return vb::Hex(vb::Value(a)) + " (" + std::to_string(a) + ")"; };
  std::string text = "The end address must lie above the start address.\r\nStart " + shown(start) + ", end " +
                     shown(end) + ".";
  // A start of 7F00 is 32512 and an end of 8000 is -32768, hence the explanation. Two addresses of
  // the same sign compare as they look and get the short text only.
  if (end < 0 && start >= 0)
    text += "\r\nAddresses are signed 16-bit numbers: from 8000 up they count as negative, so the end lies below "
            "the start. Choose an end below 8000.";
  return text;
}

std::optional<std::string> CellStatusText(const Model& model, const modVyr::MemMapLookup& memMap,
                                          const std::string& column, const std::string& cellText, const CellRow& row) {
  if (cellText.empty()) return std::nullopt;
  if (column == "Ty") {
    static const std::array<std::pair<const char*, const char*>, 5> kinds{{
        {"a", "a = comment"},
        {"b", "b = read VYR"},
        {"d", "d = data edit"},
        {"z1", "z1 = read VYR to reset address pointer"},
        {"z2", "z2 = write to vyr"},
    }};
    for (const auto& [ty, text] : kinds)
      if (cellText == ty) return std::string(text);
    return std::nullopt;
  }
  if (column == "Rec Data / Cmd Send" || column == "CmdRec") {
    if (row.ty == "a") return cellText;
    if (row.ty == "d") {
      // A data row at address 0 is not decoded, and the status line keeps its text.
      if (row.add == 0) return std::nullopt;
      // Both columns of a data row decode the stored DatSend, not the text of the cell; the
      // message rows below decode the cell's own text.
      return modVyr::DecodeMemoryValue(model, memMap, row.add, row.datSend);
    }
    if (row.ty == "b" || row.ty == "z1" || row.ty == "z2") return modVyr::DecodeMessage(model, cellText);
    return std::nullopt;
  }
  if (column == "Add") {
    const std::string hex = modVyrScript::HexText(row.add);
    return (row.ty == "a" ? "Comment at:[" : "Read/Write at:[") + hex + "]}";
  }
  return std::nullopt;
}

}  // namespace vyr::debug
