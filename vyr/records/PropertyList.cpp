#include "vyr/records/PropertyList.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "platform/db/Recordset.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Names.h"

namespace vyr::records {

namespace {

bool EndsWith(const std::string& s, const char* end) {
  const std::string e(end);
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// The working values of one list.
struct Summary {
  std::string engLow, engHigh, engUnit, engCaption;
  std::string valLow, valHigh, valUnit;
  std::string limLow, limHigh, limUnit;
  std::string calLow, calHigh;
  std::string source, type;
};

constexpr const char* kIndent = "     ";  // five blanks

// Texts in reading order, letter case aside: a run of digits compares as
// its number, so "Trial value 2" comes before "Trial value 10".
bool ReadsBefore(const std::string& a, const std::string& b) {
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t ie = i, je = j;
      while (ie < a.size() && digit(a[ie])) ++ie;
      while (je < b.size() && digit(b[je])) ++je;
      const std::string na = a.substr(i, ie - i), nb = b.substr(j, je - j);
      const size_t za = std::min(na.find_first_not_of('0'), na.size());
      const size_t zb = std::min(nb.find_first_not_of('0'), nb.size());
      const std::string ta = na.substr(za), tb = nb.substr(zb);
      if (ta.size() != tb.size()) return ta.size() < tb.size();
      if (ta != tb) return ta < tb;
      i = ie;
      j = je;
      continue;
    }
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[j]));
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

}  // namespace

std::string BlockCondition(int block) {
  const std::string key = modVyrWiz::ChannelKey(static_cast<vb::Integer>(block));
  if (key.empty()) return "";
  return "ModuleKeys.Ch='" + key + (key[0] == 'D' ? "' Or ModuleKeys.Ch='D'" : "'");
}

std::string SelectListSql(const std::string& moduleId, int block) {
  const std::string condition = BlockCondition(block);
  if (condition.empty()) return "";
  return modVyr::BuildModuleKeysSql(moduleId, condition);
}

std::vector<std::string> PropertyLines(const std::vector<SettingRow>& settings, const PropertyInputs& in) {
  std::deque<std::string> lines;
  if (settings.empty()) return {};
  // The rows come by channel and description in text order; numbered
  // descriptions (the 32 trial values) read in their numbers' order.
  std::vector<SettingRow> rows = settings;
  std::stable_sort(rows.begin(), rows.end(), [](const SettingRow& a, const SettingRow& b) {
    if (ReadsBefore(a.ch, b.ch)) return true;
    if (ReadsBefore(b.ch, a.ch)) return false;
    return ReadsBefore(a.description, b.description);
  });
  Summary s;
  for (const SettingRow& row : rows) {
    const std::string& k = row.key;
    const std::string& v = row.value;
    if (EndsWith(k, "EngMin")) s.engLow = v;
    else if (EndsWith(k, "EngMax")) s.engHigh = v;
    else if (EndsWith(k, "EngUnt")) s.engUnit = v, s.engCaption = row.description;
    else if (EndsWith(k, "ValMin")) s.valLow = v;
    else if (EndsWith(k, "ValMax")) s.valHigh = v;
    else if (EndsWith(k, "RanUnt")) s.valUnit = v, s.limUnit = v;
    else if (EndsWith(k, "CalMin")) s.calLow = v;
    else if (EndsWith(k, "CalMax")) s.calHigh = v;
    else if (EndsWith(k, "LimMin")) s.limLow = v;
    else if (EndsWith(k, "LimMax")) s.limHigh = v;
    else if (EndsWith(k, "Source")) s.source = v;
    else if (EndsWith(k, "Type")) s.type = v;
    else if (EndsWith(k, "Send")) {
      lines.push_back(row.description);
      lines.push_back(kIndent + v);
    } else if (k.size() > 2 && k.compare(0, 2, "Tr") == 0 && std::isdigit(static_cast<unsigned char>(k[2]))) {
      // Trim texts (Tr0 to Tr6) are long: the value wraps after 25
      // characters. The trim menu's picture row is a line like any other's.
      lines.push_back(row.description);
      lines.push_back(kIndent + (in.wholeTrimTexts ? v : v.substr(0, 25)));
      if (v.size() > 25 && !in.wholeTrimTexts) lines.push_back(kIndent + v.substr(25));
    } else {
      lines.push_back(row.description + "\t" + v);
    }
  }

  auto top = [&lines](const std::string& line) { lines.push_front(line); };
  if (in.block == 9) {
    for (int m = 5; m >= 0; --m) {
      const std::string& tip = in.memoryTips[static_cast<size_t>(m)];
      if (!EndsWith(tip, "Not Used")) top(tip);
    }
  } else if (in.block >= 0 && in.block <= 8) {
    if (!s.engLow.empty()) {
      top(kIndent + s.engLow + " to " + s.engHigh + " " + s.engUnit);
      top(s.engCaption);
    } else if (!s.engUnit.empty()) {
      if (!s.engHigh.empty()) top("    " + s.engHigh);
      top("Eng Unit:\t" + s.engUnit);
    }
    if (!s.limLow.empty()) top("Signal limit;\t" + s.limLow + " to " + s.limHigh + " " + s.limUnit);
    if (!s.valLow.empty()) {
      if (in.isOutput) {
        top("Output:\t" + s.valLow + " to " + s.valHigh + " " + s.valUnit);
      } else {
        top(kIndent + s.valLow + " to " + s.valHigh + " " + s.valUnit);
        top("Input:");
      }
    }
    if (!s.calLow.empty()) top("     Cal: " + s.calLow + " to " + s.calHigh + " ");
    if (!s.source.empty()) {
      top(kIndent + s.source);
      top("Source;");
    }
    if (in.block == 2 && !in.p1ControlText.empty()) top(kIndent + in.p1ControlText);
    else if (in.block == 3 && !in.p2ControlText.empty()) top(kIndent + in.p2ControlText);
    if (!s.type.empty()) {
      const std::optional<std::string> name = in.rangeName ? in.rangeName(s.type) : std::nullopt;
      top(name ? kIndent + *name : s.type + " not found ?");
      top("Range:");
    }
  }
  return {lines.begin(), lines.end()};
}

std::optional<std::string> RangeDescription(platform::db::Database& db, const std::string& type) {
  auto rs = db.OpenRecordset("SELECT * FROM Range;", platform::db::RecordsetType::Snapshot);
  rs->FindFirst("Type = " + SqlText(type));
  std::optional<std::string> name;
  if (!rs->NoMatch()) name = modVyr::VarToStr(rs->Get("Description"));
  rs->Close();
  return name;
}

}  // namespace vyr::records
