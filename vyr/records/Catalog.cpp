#include "vyr/records/Catalog.h"

#include <algorithm>
#include <cmath>

#include "platform/db/Errors.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/records/Records.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::records {

namespace {

std::string TwoDigits(int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

// The "Short Time" and "Short Date" texts of a date; others (a text in the
// column) as Format gives them.
void FormatDate(const vb::Value& date, std::string& time, std::string& day) {
  if (date.Type() != vb::VarType::Date || !std::isfinite(date.Get<vb::Date>().serial)) {
    time = vb::Format(date, "Short Time");
    day = vb::Format(date, "Short Date");
    return;
  }
  const vb::Date d = date.Get<vb::Date>();
  time = TwoDigits(vb::Hour(d)) + ":" + TwoDigits(vb::Minute(d));
  day = std::to_string(vb::Month(d)) + "/" + std::to_string(vb::Day(d)) + "/" + std::to_string(vb::Year(d));
}

}  // namespace

const std::vector<CatalogTab>& CatalogTabs() {
  static const std::vector<CatalogTab> tabs{
      {"New", "New", "Create new; VYR, readings log or memory map"},
      {"Open VYR", "Module", "Open existing VYR settings file"},
      {"Open Readings Log", "Read", "Open existing readings log"},
      {"Open Debug/Memory Map", "Script", "Open existing script file"},
  };
  return tabs;
}

std::vector<CatalogTab> CatalogTabs(const Model& model) {
  std::vector<CatalogTab> tabs;
  for (const CatalogTab& tab : CatalogTabs())
    if (model.hasScriptRecords || tab.key != "Script") tabs.push_back(tab);
  return tabs;
}

const std::vector<CatalogColumn>& CatalogColumns() {
  static const std::vector<CatalogColumn> columns{
      {"Description", 3000}, {"Rec", 300}, {"SN", 800}, {"Time", 700}, {"Date", 700}};
  return columns;
}

std::vector<CatalogItem> NewItems() {
  return {{.key = "NewModule", .text = "New Module Wizard", .icon = "Module"},
          {.key = "NewRead", .text = "New Readings Log", .icon = "Read"},
          {.key = "NewScript", .text = "Debug/ Memory Map", .icon = "Script"}};
}

std::vector<CatalogItem> NewItems(const Model& model) {
  std::vector<CatalogItem> items;
  for (CatalogItem& item : NewItems())
    if (model.hasScriptRecords || item.icon != "Script") items.push_back(std::move(item));
  return items;
}

std::string KeyPrefix(const std::string& kind) {
  if (kind == "Module") return "M";
  if (kind == "Read") return "R";
  if (kind == "Script") return "S";
  return "";
}

bool IsListedKind(const std::string& kind) { return !KeyPrefix(kind).empty(); }

std::string CatalogSql(const std::string& kind) {
  if (!IsListedKind(kind)) vb::Raise(5);
  return "SELECT * from " + kind + "Header;";
}

std::vector<CatalogItem> CatalogItems(platform::db::Database& db, const std::string& kind) {
  std::unique_ptr<platform::db::RowReader> rows = db.ReadRows(CatalogSql(kind));
  std::vector<CatalogItem> items;
  if (!rows->Next()) return items;
  auto field = [&rows](const std::string& name) {
    const int index = rows->FieldIndex(name);
    if (index < 0) vb::Raise(platform::db::err::ItemNotFound, name);
    return index;
  };
  const int idField = field(kind), dateField = field("Date"), descriptionField = field("Description"),
            snField = field("SN");
  // A header that keeps the time apart holds only the day in Date.
  const int timeField = rows->FieldIndex("Time");
  do {
    CatalogItem item;
    item.record = true;
    item.icon = kind;
    item.text = modVyr::VarToStr(rows->Get(descriptionField));
    item.id = rows->Get(idField);
    item.sn = rows->Get(snField);
    item.date = rows->Get(dateField);
    if (timeField >= 0) item.time = rows->Get(timeField);
    items.push_back(std::move(item));
  } while (rows->Next());
  return items;
}

std::string ItemKey(const CatalogItem& item) {
  return item.record ? KeyPrefix(item.icon) + modVyr::VarToStr(item.id) : item.key;
}

std::string SubItemText(const CatalogItem& item, int sub) {
  if (!item.record) return "";
  std::string time, day;
  switch (sub) {
    case 0: return modVyr::VarToStr(item.id);
    case 1: return modVyr::VarToStr(item.sn);
    case 2:
      if (!item.time.IsEmpty() && !item.time.IsNull()) FormatDate(item.time, time, day);
      else if (!item.date.IsNull()) FormatDate(item.date, time, day);
      return time;
    case 3:
      if (!item.date.IsNull()) FormatDate(item.date, time, day);
      return day;
    default: return "";
  }
}

std::string HeaderRowSql(const std::string& kind, int32_t id) {
  return "SELECT * FROM " + kind + "Header WHERE " + RenameCriterion(kind, id);
}

bool IsRecordKey(const std::string& key) {
  return !key.empty() && (key[0] == 'S' || key[0] == 'M' || key[0] == 'R') && key.rfind("New", 0) != 0;
}

int32_t RecordIdOfKey(const std::string& key) {
  return key.empty() ? 0 : static_cast<int32_t>(vb::Val(key.substr(1)));
}

std::string NewKindOfKey(const std::string& key) { return key.size() > 3 ? key.substr(3) : std::string(); }

std::string NewDescription(const std::string& kind) { return "New " + kind; }

std::string RenameCriterion(const std::string& kind, int32_t id) {
  if (!IsListedKind(kind)) vb::Raise(5);
  return kind + "= " + SqlNumber(id);
}

std::string RenamedDescription(const std::string& label) { return label.substr(0, recordkeeping::kDescriptionLength); }

CatalogButtons UpdateButtons(bool listEmpty, const std::string& selectedKind, CatalogButtons now) {
  if (listEmpty) return {false, false, false, false};
  const bool records = IsListedKind(selectedKind);
  now.rename = records;
  now.remove = records;
  return now;
}

}  // namespace vyr::records
