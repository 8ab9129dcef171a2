/*
 * Translates between the text of a setting and its place in a selection list, the place being the
 * Odr of a list row and the text its ListEntry. Functions that take a results recordset go through
 * OpenListOf, which looks the key up in ModuleKeys and builds the list query from that row.
 * GetPlaceInList and EntryAtPlace skip ModuleKeys and build the query straight from the name they
 * are given. A failed place lookup or setting change is reported with trace and yields kNotInList
 * or leaves the results alone, while EntryAtPlace and EntriesOfList return empty without a report.
 */
#include "vyr/store/ListSettings.h"

#include <memory>

#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Results.h"
#include "vyr/store/WizardSql.h"

namespace vyr::modVyrScript {

using platform::db::Recordset;

namespace {

// NoKey is kept apart from Failed so that callers can report a key absent from ModuleKeys
// differently from a list that did not open; on NoKey the failure text is left untouched.
enum class ListOpen { NoKey, Failed, Open };

// Opens the entries of key's list into list, on its first entry. Failed
// leaves OpenQuery's failure text in failure; an empty list counts as failed.
ListOpen OpenListOf(const StoreEnv& env, const std::string& key, Recordset& results, const std::string& module,
                    std::unique_ptr<Recordset>& list, std::string& failure) {
  std::unique_ptr<Recordset> keyRow;
  std::string keySql = gobCon::BuildSelectSql("ModuleKeys", "Key", key, false, "");
  if (!modVyr::OpenQuery(env.mainDb, keyRow, keySql, true, false)) return ListOpen::NoKey;
  const std::string use = modVyr::VarToStr(keyRow->Get("Use"));
  const std::string less = modVyr::VarToStr(keyRow->Get("Less"));
  // The string holds the query first and goes to OpenQuery by reference. With Use "ll" the list
  // depends on Less alone; otherwise Greater, the results and the module also shape it.
  failure = use == "ll" ? modWizShared::MakeAddToListSql(less, "", nullptr, "")
                        : modWizShared::MakeAddToListSql(less, modVyr::VarToStr(keyRow->Get("Greater")), &results,
                                                         module);
  return modVyr::OpenQuery(env.mainDb, list, failure, true, false) ? ListOpen::Open : ListOpen::Failed;
}

// The Odr of the first entry from the current row on whose text is entry.
bool FindEntry(Recordset& list, const std::string& entry, vb::Integer& place) {
  // Null entries are skipped, so an empty text cannot match one. The comparison is exact, case
  // included, and of duplicate texts the first row gives the place; without a match, place keeps
  // its value.
  for (; !list.Eof(); list.MoveNext()) {
    const vb::Value e = list.Get("ListEntry");
    if (!e.IsNull() && e.ToString() == entry) {
      place = list.Get("Odr").ToInteger();
      return true;
    }
  }
  return false;
}

void Report4(const StoreEnv& env, const std::string& text) { env.report.ReportMessage(ReportErrorShowTrace, text); }

}  // namespace

void MakeSettingFromPlaceInList(const StoreEnv& env, const std::string& key, Recordset& results,
                                const std::string& module, vb::Integer place) {
  std::unique_ptr<Recordset> list;
  std::string failure;
  switch (OpenListOf(env, key, results, module, list, failure)) {
    case ListOpen::NoKey:
      Report4(env, "MakeSettingFromPlaceInList Key:" + key + " not in ModuleKeys");
      return;
    case ListOpen::Failed:
      Report4(env, "MakeSettingFromPlaceInList Key:" + key);
      return;
    case ListOpen::Open:
      break;
  }
  list->FindFirst("Odr=" + std::to_string(place));
  // Without a match there is no entry to store, so the setting keeps its old value.
  if (list->NoMatch()) {
    Report4(env, "MakeSettingFromPlaceInList Key:" + key + " Index:" + std::to_string(place));
    return;
  }
  modVyrWiz::ResultsReplaceRec(env.report, results, key, list->Get("ListEntry").ToString(), module);
}

vb::Integer ReadAndGetPlaceInList(const StoreEnv& env, const std::string& key, Recordset& results,
                                  const std::string& module) {
  const std::string current = modVyrWiz::ResultsReadValue(results, key, "N");
  std::unique_ptr<Recordset> list;
  std::string failure;
  switch (OpenListOf(env, key, results, module, list, failure)) {
    case ListOpen::NoKey:
      Report4(env, "ReadAndGetPlaceInList:Key:" + key + " not in ModuleKeys");
      return kNotInList;
    case ListOpen::Failed:
      Report4(env, "ReadAndGetPlaceInList:" + failure + "Key:" + key);
      return kNotInList;
    case ListOpen::Open:
      break;
  }
  vb::Integer place = kNotInList;
  if (FindEntry(*list, current, place)) return place;
  Report4(env, "ReadAndGetPlaceInList:" + current + " not in list Key:" + key);
  return kNotInList;
}

// keyName takes the position that Less has in OpenListOf, so it names the list itself and not a
// ModuleKeys key.
vb::Integer GetPlaceInList(const StoreEnv& env, const std::string& keyName, const std::string& entry) {
  std::string sql = modWizShared::MakeAddToListSql(keyName, "", nullptr, "");
  std::unique_ptr<Recordset> list;
  if (!modVyr::OpenQuery(env.mainDb, list, sql, true, false)) {
    Report4(env, "GetPlaceInList:" + sql + "Key:" + keyName);
    return kNotInList;
  }
  vb::Integer place = kNotInList;
  if (FindEntry(*list, entry, place)) return place;
  Report4(env, "GetPlaceInList:" + entry + " not in list Key:" + keyName);
  return kNotInList;
}

// Rows may share an Odr, and preferred decides between them. With B and C both at place 2,
// preferred "C" gives C, while preferred "X" gives B, the first non-empty entry there.
std::string EntryAtPlace(const StoreEnv& env, const std::string& keyName, vb::Integer place,
                         const std::string& preferred) {
  std::string sql = modWizShared::MakeAddToListSql(keyName, "", nullptr, "");
  std::unique_ptr<Recordset> list;
  if (!modVyr::OpenQuery(env.mainDb, list, sql, true, false)) return {};
  std::string first;
  for (; !list->Eof(); list->MoveNext()) {
    if (list->Get("Odr").ToInteger() != place) continue;
    const std::string entry = modVyr::VarToStr(list->Get("ListEntry"));
    if (entry == preferred) return entry;
    if (first.empty()) first = entry;
  }
  return first;
}

// Entries come in query order with duplicates kept, so an index into the vector need not equal the
// Odr of that entry.
std::vector<std::string> EntriesOfList(const StoreEnv& env, const std::string& key, Recordset& results,
                                       const std::string& module) {
  std::unique_ptr<Recordset> list;
  std::string failure;
  std::vector<std::string> entries;
  if (OpenListOf(env, key, results, module, list, failure) != ListOpen::Open) return entries;
  for (; !list->Eof(); list->MoveNext()) entries.push_back(modVyr::VarToStr(list->Get("ListEntry")));
  return entries;
}

}  // namespace vyr::modVyrScript
