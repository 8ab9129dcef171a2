#include "vyr/records/Catalog.h"

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/modVyrSql.h"

namespace vyr::records {

namespace {

constexpr size_t kDescriptionLength = 50;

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
  return {{"NewModule", "New Module Wizard", {}, "Module"},
          {"NewRead", "New Readings Log", {}, "Read"},
          {"NewScript", "Debug/ Memory Map", {}, "Script"}};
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

std::vector<CatalogItem> CatalogItems(platform::db::Recordset& rows, const std::string& kind) {
  std::vector<CatalogItem> items;
  if (rows.Eof() && rows.Bof()) return items;
  const std::string prefix = KeyPrefix(kind);
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    CatalogItem item;
    const vb::Value id = rows.Get(kind);
    const vb::Value date = rows.Get("Date");
    item.text = modVyr::VarToStr(rows.Get("Description"));
    item.subItems.push_back(modVyr::VarToStr(id));
    item.subItems.push_back(modVyr::VarToStr(rows.Get("SN")));
    item.subItems.push_back(date.IsNull() ? std::string() : vb::Format(date, "Short Time"));
    item.subItems.push_back(date.IsNull() ? std::string() : vb::Format(date, "Short Date"));
    item.key = prefix + modVyr::VarToStr(id);
    item.icon = kind;
    items.push_back(std::move(item));
  }
  return items;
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

std::string RenamedDescription(const std::string& label) { return label.substr(0, kDescriptionLength); }

CatalogButtons UpdateButtons(bool listEmpty, const std::string& selectedKind, CatalogButtons now) {
  if (listEmpty) return {false, false, false, false};
  const bool records = IsListedKind(selectedKind);
  now.rename = records;
  now.remove = records;
  return now;
}

}  // namespace vyr::records
