// ResultsRemoveUnused: channel types that keep nothing, the type rules of
// DelWithKey (exact, and by prefix for the pulse inputs), the value rules,
// and what a broken rule or table does.
#include <gtest/gtest.h>

#include <set>

#include "platform/vb/RuntimeError.h"
#include "tests/vyr/store/settings/StoreFixture.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Results.h"

namespace storetest {
namespace {

using namespace vyr::modVyrWiz;
using vyr::SqlText;

class RemoveUnused : public StoreTest {
 protected:
  void Key(const std::string& key, const std::string& ch) {
    // A shipped row of the same key stays as it is.
    db_->Execute("INSERT INTO ModuleKeys (Key, Ch) VALUES (" + SqlText(key) + ", " + SqlText(ch) + ")");
  }
  void Rule(const std::string& ifKey, const std::string& ifVal, const std::optional<std::string>& del,
            const std::optional<std::string>& delIfVal) {
    auto q = [](const std::optional<std::string>& v) { return v ? SqlText(*v) : std::string("Null"); };
    Exec("INSERT INTO DelWithKey (IfKey, IfKeyVal, DelResWithKey, DelResKeyIfVal) VALUES (" + SqlText(ifKey) +
         ", " + SqlText(ifVal) + ", " + q(del) + ", " + q(delIfVal) + ")");
  }
  std::set<std::string> KeysOf(const Rows& rows) {
    std::set<std::string> out;
    for (const auto& [k, v] : rows) out.insert(k);
    return out;
  }
};

TEST_P(RemoveUnused, ATypeEndingInNotSetOrEquatiKeepsOnlyItsOwnKeys) {
  struct Case {
    const char* ch;
    const char* type;
  };
  const Case cases[] = {{"A1", "A1NotSet"}, {"A2", "A2Equati"}, {"O1", "O1NotSet"}, {"R2", "R2NotSet"}};
  int module = 10;
  for (const auto& c : cases) {
    const std::string ch = c.ch, ending = std::string(c.type).substr(2);
    for (const std::string& k : {ch + "Type", ch + "Graphi", ch + ending, ch + "ZzOne", ch + "ZzTwo"}) Key(k, ch);
    Key("D2ZzKeep", "D2");
    Rows rows;
    for (const auto& k : Column("SELECT Key FROM ModuleKeys WHERE Ch = " + SqlText(ch))) rows[k] = "x";
    rows[ch + "Type"] = c.type;
    rows["D2ZzKeep"] = "x";
    rows["ZzNotAKey"] = "x";
    const std::string m = std::to_string(module++);
    AddRows(rows, m);
    auto results = OpenResults(m);
    ResultsRemoveUnused(*db_, *results);
    EXPECT_EQ(KeysOf(RowsOf(m)), (std::set<std::string>{ch + "Type", ch + "Graphi", ch + ending, "D2ZzKeep", "ZzNotAKey"}))
        << c.type;
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_P(RemoveUnused, TypeRulesMatchExactlyAndPulseInputsByPrefix) {
  Rule("A1Type", "A1ZzT", "A1Zap1", std::nullopt);
  Rule("A1Type", "A1ZzT", std::nullopt, std::nullopt);  // broken: names no key
  Rule("A1Type", "A1ZzT", "A1Zap5", std::nullopt);
  Rule("A1Type", "A1ZzTx", "A1Zap2", std::nullopt);     // another type
  Rule("A1Type", "A1ZzT", "A1Zap3", "V");               // value rule: not in the channel loop
  Rule("D1Type", "D1Zzq2", "D1Zap1", std::nullopt);     // same first five characters
  Rule("D1Type", "D1Zzr", "D1Zap2", std::nullopt);
  Rule("D2Type", "D2Zzq", "D2Zap1", std::nullopt);
  Rule("D2Type", "D2*x", "D2Zap2", std::nullopt);       // begins with the literal "D2*"
  Rule("D2Type", "D2Logic", "D2HoldTy", std::nullopt);
  AddRows({{"A1Type", "A1ZzT"},
           {"A1Zap1", "W"},
           {"A1Zap2", "W"},
           {"A1Zap3", "W"},
           {"A1Zap5", "W"},
           {"D1Type", "D1Zzq1"},
           {"D1Zap1", "W"},
           {"D1Zap2", "W"},
           // A type holding a wildcard matches only rules that begin with it.
           {"D2Type", "D2*"},
           {"D2Zap1", "W"},
           {"D2Zap2", "W"},
           {"D2HoldTy", "Hold"}});
  auto results = OpenResults();
  ResultsRemoveUnused(*db_, *results);
  EXPECT_EQ(KeysOf(RowsOf()), (std::set<std::string>{"A1Type", "A1Zap2", "A1Zap3", "D1Type", "D1Zap2", "D2Type",
                                                     "D2Zap1", "D2HoldTy"}));
  EXPECT_TRUE(Reports().empty());
}

TEST_P(RemoveUnused, ValueRulesNeedBothValues) {
  Rule("ZzEna", "N", "ZzVal", "0");
  struct Case {
    std::optional<std::string> ena;
    std::string val;
    bool removed;
  };
  const Case cases[] = {{"N", "0", true}, {"Y", "0", false}, {"N", "1", false}, {std::nullopt, "0", false},
                        {"N", "00", false}};
  int module = 20;
  for (const auto& c : cases) {
    const std::string m = std::to_string(module++);
    Rows rows{{"ZzVal", c.val}};
    if (c.ena) rows["ZzEna"] = *c.ena;
    AddRows(rows, m);
    auto results = OpenResults(m);
    ResultsRemoveUnused(*db_, *results);
    EXPECT_EQ(RowsOf(m).count("ZzVal"), c.removed ? 0u : 1u) << c.ena.value_or("(none)") << "/" << c.val;
    EXPECT_EQ(RowsOf(m).count("ZzEna"), c.ena ? 1u : 0u);
  }
}

TEST_P(RemoveUnused, ABrokenRuleTableStopsOnlyTheValuePass) {
  for (const char* k : {"A1Type", "A1ZzOne"}) Key(k, "A1");
  AddRows({{"A1Type", "A1NotSet"}, {"A1ZzOne", "x"}, {"A2Type", "A2ZzT"}, {"ZzKeep", "x"}});
  Exec("DROP TABLE DelWithKey");
  auto results = OpenResults();
  // A2's rule query fails and is skipped; the value pass fails to the caller.
  EXPECT_THROW(ResultsRemoveUnused(*db_, *results), vb::RuntimeError);
  EXPECT_EQ(KeysOf(RowsOf()), (std::set<std::string>{"A1Type", "A2Type", "ZzKeep"}));

  // Before the first query is open a failure goes to the caller at once.
  results->Close();
  EXPECT_THROW(ResultsRemoveUnused(*db_, *results), vb::RuntimeError);
}

INSTANTIATE_TEST_SUITE_P(Store, RemoveUnused, ::testing::ValuesIn(AllBackends()), BackendName);

// The shipped rules themselves.
class RemoveUnusedShipped : public RemoveUnused {};

TEST_P(RemoveUnusedShipped, ShippedPulseAndPowerRules) {
  // Every D1 setting, and D1 set up as a logic input.
  Rows rows;
  for (const auto& k : Column("SELECT Key FROM ModuleKeys WHERE Ch = 'D1'")) rows[k] = "x";
  rows["D1Type"] = "D1Logic";
  rows["R1PowEna"] = "N";
  rows["R1PowVal"] = "0";
  rows["R2PowEna"] = "Y";
  rows["R2PowVal"] = "0";
  AddRows(rows);
  // What the rules name, read here with SQLite's own LIKE.
  const auto gone = Column(
      "SELECT DelResWithKey FROM DelWithKey WHERE IfKey = 'D1Type' AND Left(IfKeyVal, 5) = 'D1Log' "
      "AND DelResKeyIfVal IS NULL");
  ASSERT_FALSE(gone.empty());
  ASSERT_FALSE(Column("SELECT IfKey FROM DelWithKey WHERE IfKey = 'R1PowEna' AND DelResKeyIfVal = '0'").empty());
  auto results = OpenResults();
  ResultsRemoveUnused(*db_, *results);
  std::set<std::string> expected = KeysOf(rows);
  for (const auto& k : gone) expected.erase(k);
  expected.erase("R1PowVal");
  EXPECT_EQ(KeysOf(RowsOf()), expected);
}

INSTANTIATE_TEST_SUITE_P(Store, RemoveUnusedShipped, ::testing::ValuesIn(ShippedBackends()), BackendName);

}  // namespace
}  // namespace storetest
