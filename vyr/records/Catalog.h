#pragma once
// Window: vyr/records/forms/OpenVyr.h
// The record catalogue of the New/Open dialog as data: its tabs, the items
// of the New tab, the items a header table lists, the keys that name them,
// and which buttons a list allows. The dialog (forms/OpenVyr) shows these.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/vb/Value.h"
#include "vyr/core/Model.h"

namespace vyr::records {

struct CatalogTab {
  std::string caption;
  std::string key;      // "New", or the RecordKind the tab lists
  std::string tipText;  // the tab strip's tip while the tab is shown
};
// "New", "Open VYR", "Open Readings Log", "Open Debug/Memory Map".
const std::vector<CatalogTab>& CatalogTabs();
// The tabs of a program: without the script tab where it keeps no scripts.
std::vector<CatalogTab> CatalogTabs(const Model& model);

// The list's columns: header text, design width in twips.
struct CatalogColumn {
  std::string header;
  double width;
};
const std::vector<CatalogColumn>& CatalogColumns();

// An item of a list: a New item, or a record's header row as read. A
// record's key and sub-items are made texts only when asked for, so a list
// of thousands of rows formats only the rows a view shows.
struct CatalogItem {
  std::string key{};   // a New item's key ("NewModule"); a record's is made from `id` (ItemKey)
  std::string text{};  // the label: the record's Description
  std::string icon{};  // the image list's key: the kind
  bool record = false;
  // A record's Rec, SN and Date as stored, and its Time where the header keeps one.
  vb::Value id{}, sn{}, date{}, time{};
};
// "M12" for module 12; a New item's own key.
std::string ItemKey(const CatalogItem& item);
// Sub-item 0 to 3 as the list shows it: nulls as empty texts, Time and
// Date in the short formats; "" past the item's sub-items.
std::string SubItemText(const CatalogItem& item, int sub);

// The three items of the New tab.
std::vector<CatalogItem> NewItems();
// The New items of a program: without the script where it keeps none.
std::vector<CatalogItem> NewItems(const Model& model);

// The first letter of the item keys of a kind's list ("M", "R", "S"); ""
// for a kind the catalogue does not list.
std::string KeyPrefix(const std::string& kind);
bool IsListedKind(const std::string& kind);
// The statement of a kind's list: no order, the database's own.
std::string CatalogSql(const std::string& kind);
// One item per row of the kind's header rows, first to last, read once and
// not held in a recordset.
std::vector<CatalogItem> CatalogItems(platform::db::Database& db, const std::string& kind);
// The statement of one record's header row, for Rename.
std::string HeaderRowSql(const std::string& kind, int32_t id);

// Whether the item names a stored record (its key starts with S, M or R).
bool IsRecordKey(const std::string& key);
// The record number of a record item: its key less the first letter.
int32_t RecordIdOfKey(const std::string& key);
// The kind a New item creates: its key less "New".
std::string NewKindOfKey(const std::string& key);
// The description New gives a new record: "New " and the kind.
std::string NewDescription(const std::string& kind);

// The criterion that finds a record item's header row ("Module= 12").
std::string RenameCriterion(const std::string& kind, int32_t id);
// The description a label edit stores: its first 50 characters.
std::string RenamedDescription(const std::string& label);

// Rename and Delete after a click or a key in the list: allowed on a
// non-empty record list; a list that is empty disables everything.
struct CatalogButtons {
  bool list, open, rename, remove;
};
// Only the fields the update changes: an empty list switches off the list
// and Open too; otherwise those stay as they are.
CatalogButtons UpdateButtons(bool listEmpty, const std::string& selectedKind, CatalogButtons now);

}  // namespace vyr::records
