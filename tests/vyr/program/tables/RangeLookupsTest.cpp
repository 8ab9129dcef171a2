// The range lookups on the shipped Range and RangeDet rows of both models,
// and on a few rows added where the shipped ones cannot show a rule.
#include "platform/vb/RuntimeError.h"
#include "tests/vyr/program/tables/TablesFixture.h"
#include "vyr/program/RangeLookups.h"

namespace programtest {
namespace {

using vyr::program::GetRangeAcc;
using vyr::program::GetRangeOrder;
using vyr::program::GetRangeType;
using vyr::program::GetRangeTypeByOrder;

class RangeLookupsTest : public TablesTest {
 protected:
  void AddRange(const std::string& type, const std::string& ch, const std::string& mg, const std::string& ord,
                bool acc) {
    Exec("INSERT INTO Range (Type, Description, Ch, Mg, Ord, Acc) VALUES ('" + type + "', 'test', '" + ch + "', '" +
         mg + "', " + ord + ", " + (acc ? "-1" : "0") + ")");
  }
  void AddMux(const std::string& type, const std::string& key, const std::string& value) {
    Exec("INSERT INTO RangeDet (Type, [Key], Value) VALUES ('" + type + "', '" + key + "', '" + value + "')");
  }
  // Runs GetRangeType on fresh recordsets and gives the type setting after it.
  std::string FoundType(const std::string& mg, const std::string& ch) {
    Reopen();
    GetRangeType(Env(), mg, ch, moduleId_, Settings());
    return Setting(ch + "Type");
  }
};

TEST_F(RangeLookupsTest, RangeTypeFromTheMuxCodeOfTheShippedRanges) {
  struct Case {
    std::string ch, mux, mg, type;
  };
  const Case cases[] = {
      {"A1", "30", "DcV", "A1Dc1V"},     // 30 is "1E"
      {"A1", "167", "DcV", "A1Dc100m"},  // "A7"
      {"A1", "39", "DcV", "A1Dc10V"},    // "27"
      {"A1", "124", "DcI", "A1Dc4_20"},  // "7C"
      {"A2", "39", "DcV", "A2Dc10V"},    // A2 through its own A2MuxRan rows
      {"A1", "27", "Re2w", "A1Re2w1k"},  // "1B" in the 2-wire group, not the 3-wire one
      {"A1", "27", "Re3w", "A1Re3w1k"},
      {"A1", "29.6", "DcV", "A1Dc1V"},   // rounded to a whole number first
  };
  for (auto model : kBothModels) {
    for (const Case& c : cases) {
      UseModel(model);
      Set({{c.ch + "MuxRan", c.mux}, {c.ch + "Type", c.ch + "NotSet"}});
      EXPECT_EQ(FoundType(c.mg, c.ch), c.type) << c.ch << " " << c.mux << " " << c.mg;
      EXPECT_EQ(Traced("!! Get Range Mg:"), 0u);
    }
  }
}

TEST_F(RangeLookupsTest, RangeTypeNotFoundReportsAndKeepsTheType) {
  for (auto model : kBothModels) {
    UseModel(model);
    // No DcV range has the mux code 33 ("21"); the older type stays.
    Set({{"A1MuxRan", "33"}, {"A1Type", "A1Dc10V"}});
    EXPECT_EQ(FoundType("DcV", "A1"), "A1Dc10V");
    EXPECT_EQ(Traced("!! Get Range Mg:DcV A1 not found"), 1u);
    // A code of another group does not count: "1E" is a DcV code, not an AcV one.
    Set({{"A1MuxRan", "30"}});
    EXPECT_EQ(FoundType("AcV", "A1"), "A1Dc10V");
    EXPECT_EQ(Traced("!! Get Range Mg:AcV A1 not found"), 1u);
    // Without a type setting none is added.
    Set({{"A2MuxRan", "33"}});
    EXPECT_EQ(FoundType("DcV", "A2"), "<missing>");
  }
}

TEST_F(RangeLookupsTest, RangeTypeMatchesTheCodeWithoutLeadingZerosAmongShowableRanges) {
  for (auto model : kBothModels) {
    UseModel(model);
    AddRange("A1Hidden", "A1", "Tst", "1", false);
    AddMux("A1Hidden", "A1MuxRan", "1E");
    AddRange("A1Lead0", "A1", "Tst", "2", true);
    AddMux("A1Lead0", "A1MuxRan", "01E");
    AddRange("A1OtherC", "A1", "Tst", "3", true);
    AddMux("A1OtherC", "A2MuxRan", "1E");  // the key names the channel, not Range.Ch
    Set({{"A1MuxRan", "30"}, {"A1Type", "A1NotSet"}});
    EXPECT_EQ(FoundType("Tst", "A1"), "A1NotSet");
    EXPECT_EQ(Traced("!! Get Range Mg:Tst A1 not found"), 1u);

    AddRange("A2Shown", "A2", "Tst", "4", true);  // Range.Ch is not tested
    AddMux("A2Shown", "A1MuxRan", "1E");
    EXPECT_EQ(FoundType("Tst", "A1"), "A2Shown");
  }
}

TEST_F(RangeLookupsTest, MissingMuxSettingSearchesForZero) {
  for (auto model : kBothModels) {
    UseModel(model);
    AddRange("A1Zero", "A1", "Tst", "1", true);
    AddMux("A1Zero", "A1MuxRan", "0");
    EXPECT_EQ(FoundType("Tst", "A1"), "A1Zero");
  }
}

TEST_F(RangeLookupsTest, SharedMuxCodeTakesTheFirstShippedRange) {
  for (auto model : kBothModels) {
    UseModel(model);
    Set({{"A1MuxRan", "228"}});  // "E4": every thermocouple range
    EXPECT_EQ(FoundType("TC", "A1"), "A1TCK");
  }
}

TEST_F(RangeLookupsTest, MuxSettingThatIsNoNumberRaisesToTheCaller) {
  UseModel(vyr::DeviceModel::Taldo);
  Set({{"A1MuxRan", "E4"}, {"A1Type", "A1Dc10V"}});
  try {
    GetRangeType(Env(), "DcV", "A1", moduleId_, Settings());
    FAIL() << "no error";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 13);
  }
  EXPECT_EQ(Setting("A1Type"), "A1Dc10V");
}

TEST_F(RangeLookupsTest, OrderAndAccOfATypeAndTheTypeOfAnOrder) {
  for (auto model : kBothModels) {
    UseModel(model);
    EXPECT_EQ(GetRangeOrder(Env(), "A1Dc100m"), 1);
    EXPECT_EQ(GetRangeOrder(Env(), "A2Re2w10"), 2);
    EXPECT_EQ(GetRangeOrder(Env(), "1"), 0);  // the default of a missing type setting
    EXPECT_TRUE(GetRangeAcc(Env(), "A1Dc1V"));
    EXPECT_FALSE(GetRangeAcc(Env(), "O1PWModu"));
    EXPECT_FALSE(GetRangeAcc(Env(), "1"));

    EXPECT_EQ(GetRangeTypeByOrder(Env(), 2, "DcV", "A1"), "A1Dc10mV");
    EXPECT_EQ(GetRangeTypeByOrder(Env(), 3, "TC", "A2"), "A2TCT");
    EXPECT_EQ(GetRangeTypeByOrder(Env(), 9, "DcV", "A1"), "A1NotSet");
    EXPECT_EQ(GetRangeTypeByOrder(Env(), 14, "DiDc", "A2"), "A2NotSet");  // a range of A1 only
    EXPECT_EQ(GetRangeTypeByOrder(Env(), 1, "Fr", "D2"), "D2Fr10k");
  }
  EXPECT_EQ(Traced("!! Get Range Mg:"), 0u);
}

TEST_F(RangeLookupsTest, TypeOfAnOrderPrefersTheRangeTheAddOnCanShow) {
  for (auto model : kBothModels) {
    UseModel(model);
    // The hidden one comes first in the file, so only the order by Acc puts
    // the shown one first; a later hidden one shows the direction.
    AddRange("A1HidA", "A1", "Tst", "5", false);
    AddRange("A1Shown", "A1", "Tst", "5", true);
    AddRange("A1HidB", "A1", "Tst", "5", false);
    EXPECT_EQ(GetRangeTypeByOrder(Env(), 5, "Tst", "A1"), "A1Shown");
    EXPECT_EQ(GetRangeTypeByOrder(Env(), 5, "Tst", "A2"), "A2NotSet");
  }
}

TEST_F(RangeLookupsTest, NullFieldRaisesToTheCaller) {
  UseModel(vyr::DeviceModel::Merin);
  AddRange("A1NoOrd", "A1", "Tst", "NULL", true);
  Exec("UPDATE Range SET Acc = NULL WHERE Type = 'A1NoOrd'");
  for (auto lookup : {+[](vyr::program::ProgramEnv& env) { GetRangeOrder(env, "A1NoOrd"); },
                      +[](vyr::program::ProgramEnv& env) { GetRangeAcc(env, "A1NoOrd"); }}) {
    try {
      lookup(Env());
      ADD_FAILURE() << "no error";
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), 94);
    }
  }
}

}  // namespace
}  // namespace programtest
