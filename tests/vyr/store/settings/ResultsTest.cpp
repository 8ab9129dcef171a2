// Settings rows of one module: read, read-or-add, add, replace, delete, and
// the numeric-text check.
#include <gtest/gtest.h>

#include "platform/vb/RuntimeError.h"
#include "tests/vyr/store/settings/StoreFixture.h"
#include "vyr/store/Results.h"

namespace storetest {
namespace {

using namespace vyr::modVyrWiz;

class Results : public StoreTest {};

TEST_P(Results, ReadAndGetOrAddFindKeysWithoutAddingTwice) {
  AddRows({{"A1Type", "A1Dc10V"}, {"A1Units", std::nullopt}, {"O'Key", "quoted"}});
  AddRows({{"A1Type", "other module"}}, "8");
  auto results = OpenResults();
  // Missing key: the default, nothing added.
  EXPECT_EQ(ResultsReadValue(*results, "A2Type", "A2NotSet"), "A2NotSet");
  EXPECT_EQ(RowsOf().size(), 3u);
  EXPECT_EQ(ResultsReadValue(*results, "A1Type", "x"), "A1Dc10V");
  EXPECT_EQ(ResultsReadValue(*results, "a1type", "x"), "A1Dc10V");  // keys compare without case
  EXPECT_EQ(ResultsReadValue(*results, "A1Units", "x"), "");          // Null reads as ""
  EXPECT_EQ(ResultsReadValue(*results, "O'Key", "x"), "quoted");
  // A key cannot widen its criterion.
  EXPECT_EQ(ResultsReadValue(*results, "x' OR Key<>'", "none"), "none");

  EXPECT_EQ(ResultsGetOrAdd(*results, "A1Type", "def", "7"), "A1Dc10V");
  EXPECT_EQ(ResultsGetOrAdd(*results, "", "def", "7"), "def");
  EXPECT_EQ(RowsOf().size(), 3u);
  EXPECT_EQ(ResultsGetOrAdd(*results, "A2Type", "A2NotSet", "7"), "A2NotSet");
  EXPECT_EQ(ResultsGetOrAdd(*results, "A2Type", "again", "7"), "A2NotSet");
  const Rows rows = RowsOf();
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows.at("A2Type"), "A2NotSet");
  EXPECT_EQ(RowsOf("8").size(), 1u);
  EXPECT_TRUE(Reports().empty());
}

TEST_P(Results, ReplaceAddAndDelete) {
  AddRows({{"A1Type", "A1Dc10V"}, {"A1EngMin", "0"}});
  auto results = OpenResults();
  struct Step {
    const char* key;
    const char* value;
    Rows expected;
  };
  const Step steps[] = {
      {"A1EngMin", "-5", {{"A1Type", "A1Dc10V"}, {"A1EngMin", "-5"}}},
      {"A1EngMax", "100", {{"A1Type", "A1Dc10V"}, {"A1EngMin", "-5"}, {"A1EngMax", "100"}}},
      {"", "ignored", {{"A1Type", "A1Dc10V"}, {"A1EngMin", "-5"}, {"A1EngMax", "100"}}},
      {"It's", "a'b", {{"A1Type", "A1Dc10V"}, {"A1EngMin", "-5"}, {"A1EngMax", "100"}, {"It's", "a'b"}}},
  };
  for (const auto& s : steps) {
    ResultsReplaceRec(report_, *results, s.key, s.value, "7");
    EXPECT_EQ(RowsOf(), s.expected) << s.key;
  }
  // Added rows carry the module's number.
  EXPECT_EQ(Column("SELECT Module FROM Module WHERE Key = 'A1EngMax'"), std::vector<std::string>{"7"});

  ResultsDeleteRec(*results, "NoSuchKey");
  ResultsDeleteRec(*results, "It's");
  ResultsDeleteRec(*results, "A1EngMax");
  EXPECT_EQ(RowsOf(), (Rows{{"A1Type", "A1Dc10V"}, {"A1EngMin", "-5"}}));
  ResultsAddRec(*results, "Verify", "Y", "7");
  EXPECT_EQ(RowsOf().at("Verify"), "Y");
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(DebugTicked());
}

// Settings come from imported files: whatever text they hold comes back as it went in.
TEST_P(Results, ValuesKeepTheirTextExactly) {
  auto results = OpenResults();
  const char* values[] = {"1.50", "007", "-0", "1E3", " 12", "12 ", "&H1F", "50Hz", "a\"b"};
  int n = 0;
  for (const char* v : values) {
    const std::string key = "K" + std::to_string(n++);
    ResultsReplaceRec(report_, *results, key, v, "7");
    EXPECT_EQ(ResultsReadValue(*results, key, "missing"), v);
    auto fresh = OpenResults();
    EXPECT_EQ(ResultsReadValue(*fresh, key, "missing"), v) << "as stored";
  }
}

TEST_P(Results, ReplaceReportsADatabaseFailureAndKeepsTheOldValue) {
  AddRows({{"Locked", "old"}});
  RawExec(DataFile(),
          "CREATE TRIGGER NoChange BEFORE UPDATE ON Module WHEN OLD.Key = 'Locked' "
          "BEGIN SELECT RAISE(ABORT, 'row is locked'); END;");
  auto results = OpenResults();
  ResultsReplaceRec(report_, *results, "Locked", "new", "7");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].rfind("ResultsReplaceRec Key:Locked Value:new ", 0), 0u) << Reports()[0];
  EXPECT_NE(Reports()[0].find("row is locked"), std::string::npos) << Reports()[0];
  EXPECT_TRUE(DebugTicked());          // kind 4
  EXPECT_EQ(StatusLine(), "Status:");  // not kind 3
  EXPECT_EQ(RowsOf().at("Locked"), "old");
  EXPECT_EQ(ResultsReadValue(*results, "Locked", "x"), "old");

  // A module number that is no number cannot add a row.
  ResultsReplaceRec(report_, *results, "NewKey", "v", "seven");
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[1].rfind("ResultsReplaceRec Key:NewKey Value:v ", 0), 0u) << Reports()[1];
  EXPECT_EQ(RowsOf().size(), 1u);
  // The recordset is still usable.
  ResultsReplaceRec(report_, *results, "NewKey", "v", "7");
  EXPECT_EQ(RowsOf().at("NewKey"), "v");
}

TEST_P(Results, UntrappedProceduresHandTheFailureToTheCaller) {
  auto results = OpenResults();
  EXPECT_THROW(ResultsAddRec(*results, "K", "v", "seven"), vb::RuntimeError);
  results->Close();
  EXPECT_THROW(ResultsReadValue(*results, "K", ""), vb::RuntimeError);
  EXPECT_THROW(ResultsGetOrAdd(*results, "K", "d", "7"), vb::RuntimeError);
  EXPECT_THROW(ResultsDeleteRec(*results, "K"), vb::RuntimeError);
  EXPECT_TRUE(RowsOf().empty());
}

INSTANTIATE_TEST_SUITE_P(Store, Results, ::testing::ValuesIn(AllBackends()), BackendName);

// Without a caption the older model names " Value" before either reason.
TEST(CheckNumeric, TheModelsRuleForAnOmittedCaption) {
  struct Case {
    vyr::DeviceModel model;
    const char* text;
    std::optional<std::string> caption;
    const char* appended;
  };
  const Case cases[] = {
      {vyr::DeviceModel::Taldo, "12,5", std::nullopt, " Must use a \".\" not a \",\" when entering decimals. "},
      {vyr::DeviceModel::Merin, "12,5", std::nullopt, " Value Must use a \".\" not a \",\" when entering decimals. "},
      {vyr::DeviceModel::Merin, "abc", std::nullopt, " Value Must Be Numeric "},
      {vyr::DeviceModel::Merin, "12,5", "Min:", "Min: Must use a \".\" not a \",\" when entering decimals. "},
      {vyr::DeviceModel::Merin, "12,5", "", " Must use a \".\" not a \",\" when entering decimals. "},
      {vyr::DeviceModel::Merin, "2.5", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const vyr::Model model = vyr::ModelProfile(c.model, vyr::Edition::Debug);
    std::string msg;
    EXPECT_EQ(CheckNumeric(model, c.text, msg, c.caption), *c.appended == '\0') << c.text;
    EXPECT_EQ(msg, c.appended) << c.text;
  }
}

TEST(CheckNumeric, NumbersCommasAndCaptions) {
  struct Case {
    const char* text;
    std::optional<std::string> caption;
    bool ok;
    const char* appended;
  };
  const Case cases[] = {
      {"12.5", "Low", true, ""},
      {"-3", std::nullopt, true, ""},
      {"1E3", std::nullopt, true, ""},
      {"12,5", "Low", false, "Low Must use a \".\" not a \",\" when entering decimals. "},
      {"12,5", std::nullopt, false, " Must use a \".\" not a \",\" when entering decimals. "},
      {"abc", std::nullopt, false, " Value Must Be Numeric "},
      {"abc", "High", false, "High Must Be Numeric "},
      {"abc", "", false, " Must Be Numeric "},
      {"", std::nullopt, false, " Value Must Be Numeric "},
      {"12a", std::nullopt, false, " Value Must Be Numeric "},
  };
  for (const auto& c : cases) {
    std::string msg = "before;";
    EXPECT_EQ(CheckNumeric(c.text, msg, c.caption), c.ok) << c.text;
    EXPECT_EQ(msg, std::string("before;") + c.appended) << c.text;
  }
}

}  // namespace
}  // namespace storetest
