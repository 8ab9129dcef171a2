// List settings: places of entries in plain and dependent lists, the 99 of
// "not found", and the shipped lists.
#include <gtest/gtest.h>

#include "tests/vyr/store/settings/StoreFixture.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/Results.h"

namespace storetest {
namespace {

using namespace vyr::modVyrScript;
using vyr::modVyrWiz::ResultsReplaceRec;
using vyr::SqlText;

class ListSettings : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
    ListKey("ZzPlain", "ll", "ZzList", "");
    ListKey("ZzDep", "lk", "ZzSel", "ZzSelA");
    ListKey("ZzDepAll", "lk", "ZzSel", "");
    ListKey("ZzEmpty", "ll", "ZzNone", "");
    ListKey("ZzQuote", "ll", "Zz'Q", "");
    // The row of place 3 goes in first: places are read in Odr order.
    Entry("ZzList", "", "Two", 3);
    Entry("ZzList", "", "One", 1);
    Entry("ZzList", "", "Two", 2);
    Entry("ZzList", "", "Two ", 4);
    Entry("ZzSel", "ZzSelA", "Alpha", 1);
    Entry("ZzSel", "ZzSelA", "Beta", 2);
    Entry("ZzSel", "ZzSelB", "Gamma", 1);
    Entry("ZzSel", "ZzSelB", "Alpha", 2);
    Entry("Zz'Q", "", "It's", 1);
  }
  void ListKey(const std::string& key, const std::string& use, const std::string& less, const std::string& greater) {
    Exec("INSERT INTO ModuleKeys (Key, Ch, Use, Less, Greater) VALUES (" + SqlText(key) + ", 'Co', " + SqlText(use) +
         ", " + SqlText(less) + ", " + (greater.empty() ? std::string("Null") : SqlText(greater)) + ")");
  }
  void Entry(const std::string& name, const std::string& value, const std::string& entry, int odr) {
    Exec("INSERT INTO AddToList (KeyName, KeyValue, ListEntry, Odr) VALUES (" + SqlText(name) + ", " +
         (value.empty() ? std::string("Null") : SqlText(value)) + ", " + SqlText(entry) + ", " + std::to_string(odr) +
         ")");
  }
  // The one report of the last call, and that it was kind 4.
  std::string LastReport(size_t before) {
    EXPECT_EQ(Reports().size(), before + 1);
    EXPECT_TRUE(DebugTicked());
    return Reports().size() > before ? Reports().back() : "";
  }
};

TEST_P(ListSettings, PlaceOfTheCurrentEntry) {
  struct Case {
    const char* key;
    Rows settings;
    vb::Integer place;
    const char* report;  // "" for none
    Rows after;          // settings the call adds
  };
  const Case cases[] = {
      {"ZzPlain", {{"ZzPlain", "One"}}, 1, "", {}},
      {"ZzPlain", {{"ZzPlain", "Two"}}, 2, "", {}},  // the first of two equal entries
      {"ZzPlain", {{"ZzPlain", "Two "}}, 4, "", {}},
      {"ZzPlain", {{"ZzPlain", "two"}}, 99, "ReadAndGetPlaceInList:two not in list Key:ZzPlain", {}},
      {"ZzPlain", {}, 99, "ReadAndGetPlaceInList:N not in list Key:ZzPlain", {}},
      {"ZzNoRow", {{"ZzNoRow", "One"}}, 99, "ReadAndGetPlaceInList:Key:ZzNoRow not in ModuleKeys", {}},
      {"ZzDep", {{"ZzDep", "Beta"}}, 2, "", {{"ZzSel", "ZzSelA"}}},
      {"ZzDep", {{"ZzDep", "Alpha"}, {"ZzSel", "ZzSelB"}}, 2, "", {}},
      {"ZzDep", {{"ZzDep", "Gamma"}}, 99, "ReadAndGetPlaceInList:Gamma not in list Key:ZzDep", {{"ZzSel", "ZzSelA"}}},
      {"ZzDepAll", {{"ZzDepAll", "Beta"}}, 2, "", {}},
      {"ZzQuote", {{"ZzQuote", "It's"}}, 1, "", {}},
  };
  int module = 30;
  for (const auto& c : cases) {
    const std::string m = std::to_string(module++);
    AddRows(c.settings, m);
    auto results = OpenResults(m);
    const size_t before = Reports().size();
    EXPECT_EQ(ReadAndGetPlaceInList(*env_, c.key, *results, m), c.place) << c.key;
    if (*c.report) EXPECT_EQ(LastReport(before), c.report);
    else EXPECT_EQ(Reports().size(), before) << Reports().back();
    Rows expected = c.settings;
    for (const auto& [k, v] : c.after) expected[k] = v;
    EXPECT_EQ(RowsOf(m), expected) << c.key;
  }
}

TEST_P(ListSettings, AnEmptyListIsAFailedQuery) {
  auto results = OpenResults();
  EXPECT_EQ(ReadAndGetPlaceInList(*env_, "ZzEmpty", *results, "7"), 99);
  const std::string line = LastReport(0);
  EXPECT_EQ(line.rfind("ReadAndGetPlaceInList:OpenQuery", 0), 0u) << line;
  EXPECT_GT(line.size(), std::string("ReadAndGetPlaceInList:OpenQueryKey:ZzEmpty").size()) << line;
  EXPECT_EQ(line.substr(line.size() - 11), "Key:ZzEmpty");

  MakeSettingFromPlaceInList(*env_, "ZzEmpty", *results, "7", 1);
  EXPECT_EQ(LastReport(1), "MakeSettingFromPlaceInList Key:ZzEmpty");

  EXPECT_EQ(GetPlaceInList(*env_, "ZzNone", "x"), 99);
  const std::string get = LastReport(2);
  EXPECT_EQ(get.rfind("GetPlaceInList:OpenQuery", 0), 0u) << get;
  EXPECT_EQ(get.substr(get.size() - 10), "Key:ZzNone");
  EXPECT_TRUE(RowsOf().empty());
}

TEST_P(ListSettings, SettingFromAPlace) {
  struct Case {
    const char* key;
    Rows settings;
    vb::Integer place;
    const char* report;
    Rows after;
  };
  const Case cases[] = {
      {"ZzPlain", {{"ZzPlain", "One"}}, 2, "", {{"ZzPlain", "Two"}}},
      {"ZzPlain", {}, 4, "", {{"ZzPlain", "Two "}}},
      {"ZzPlain", {{"ZzPlain", "One"}}, 9, "MakeSettingFromPlaceInList Key:ZzPlain Index:9", {{"ZzPlain", "One"}}},
      {"ZzPlain", {}, 99, "MakeSettingFromPlaceInList Key:ZzPlain Index:99", {}},
      {"ZzNoRow", {}, 1, "MakeSettingFromPlaceInList Key:ZzNoRow not in ModuleKeys", {}},
      {"ZzDep", {}, 2, "", {{"ZzSel", "ZzSelA"}, {"ZzDep", "Beta"}}},
      {"ZzDep", {{"ZzSel", "ZzSelB"}}, 1, "", {{"ZzSel", "ZzSelB"}, {"ZzDep", "Gamma"}}},
  };
  int module = 50;
  for (const auto& c : cases) {
    const std::string m = std::to_string(module++);
    AddRows(c.settings, m);
    auto results = OpenResults(m);
    const size_t before = Reports().size();
    MakeSettingFromPlaceInList(*env_, c.key, *results, m, c.place);
    if (*c.report) EXPECT_EQ(LastReport(before), c.report);
    else EXPECT_EQ(Reports().size(), before) << Reports().back();
    EXPECT_EQ(RowsOf(m), c.after) << c.key << " " << c.place;
  }
}

TEST_P(ListSettings, PlaceInANamedList) {
  EXPECT_EQ(GetPlaceInList(*env_, "ZzList", "One"), 1);
  EXPECT_EQ(GetPlaceInList(*env_, "ZzList", "Two"), 2);
  EXPECT_EQ(GetPlaceInList(*env_, "Zz'Q", "It's"), 1);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(GetPlaceInList(*env_, "ZzList", "Three"), 99);
  EXPECT_EQ(LastReport(0), "GetPlaceInList:Three not in list Key:ZzList");
}

INSTANTIATE_TEST_SUITE_P(Store, ListSettings, ::testing::ValuesIn(AllBackends()), BackendName);

// Every plain list setting that ships: each entry's place goes to the
// settings and comes back.
class ShippedLists : public ListSettings {};

TEST_P(ShippedLists, EveryEntryOfEveryPlainListRoundTrips) {
  auto keys = Column("SELECT Key FROM ModuleKeys WHERE Use = 'll' AND Key NOT LIKE 'Zz*' ORDER BY Key");
  ASSERT_GE(keys.size(), 10u);
  int module = 100, checked = 0;
  for (const auto& key : keys) {
    const std::string list = Column("SELECT Less FROM ModuleKeys WHERE Key = " + SqlText(key)).at(0);
    const auto places = Column("SELECT Odr FROM AddToList WHERE KeyName = " + SqlText(list) + " ORDER BY Odr");
    const auto entries = Column("SELECT ListEntry FROM AddToList WHERE KeyName = " + SqlText(list) + " ORDER BY Odr");
    ASSERT_FALSE(places.empty()) << key << " has no entries in " << list;
    for (size_t i = 0; i < places.size(); ++i) {
      const vb::Integer place = static_cast<vb::Integer>(std::stoi(places[i]));
      EXPECT_NE(place, 99) << key;
      const std::string m = std::to_string(module++);
      auto results = OpenResults(m);
      MakeSettingFromPlaceInList(*env_, key, *results, m, place);
      EXPECT_EQ(RowsOf(m), (Rows{{key, entries[i]}})) << key << " " << place;
      EXPECT_EQ(ReadAndGetPlaceInList(*env_, key, *results, m), place) << key << " " << entries[i];
      EXPECT_EQ(GetPlaceInList(*env_, list, entries[i]), place) << list << " " << entries[i];
      ++checked;
    }
  }
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_GT(checked, 20);
  EXPECT_EQ(GetPlaceInList(*env_, "HoldTy", "Tare"), 5);
  EXPECT_EQ(GetPlaceInList(*env_, "MainsFre", "60Hz"), 2);
}

TEST_P(ShippedLists, RelayActionsDependOnTheRelayType) {
  const auto use = Column("SELECT Use FROM ModuleKeys WHERE Key = 'R1Action'");
  ASSERT_EQ(use.size(), 1u);
  if (use[0] == "ll") {
    // The older model keeps one plain list of every action.
    EXPECT_EQ(model_.device, vyr::DeviceModel::Merin);
    return;
  }
  auto results = OpenResults();
  ResultsReplaceRec(report_, *results, "R1Type", "R1OnOff", "7");
  ResultsReplaceRec(report_, *results, "R1Action", "Window", "7");
  EXPECT_EQ(ReadAndGetPlaceInList(*env_, "R1Action", *results, "7"), 5);
  ResultsReplaceRec(report_, *results, "R1Type", "R1PWM", "7");
  MakeSettingFromPlaceInList(*env_, "R1Action", *results, "7", 2);
  EXPECT_EQ(RowsOf().at("R1Action"), "Reverse PWM");
  EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Store, ShippedLists, ::testing::ValuesIn(ShippedBackends()), BackendName);

}  // namespace
}  // namespace storetest
