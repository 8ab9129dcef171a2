// The definition-table queries, range defaults, the control-input check and
// the output range of a lookup table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ui/Prompter.h"
#include "platform/vb/RuntimeError.h"
#include "tests/vyr/store/settings/StoreFixture.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/WizardSql.h"

namespace storetest {
namespace {

using namespace vyr::modVyrWiz;
using vyr::SqlText;
using vyr::modVyrScript::GetRangeValue;
namespace ui = platform::ui;

class DefinitionQueries : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
    Exec("INSERT INTO ModuleKeys (Key, Ch, Use) VALUES ('ZzK1', 'A1', 't')");
    Exec("INSERT INTO ModuleKeys (Key, Ch, Use) VALUES ('ZzK2', 'A1', 't')");
    Exec("INSERT INTO Range (Type, Description, Ch, Mg, About) VALUES ('ZzT1', 'Zz range', 'A1', 'Zz', 'About Zz')");
    Exec("INSERT INTO Range (Type, Description, Ch, Mg) VALUES ('ZzBare', 'Zz bare', 'A1', 'Zz')");
    Exec("INSERT INTO Range (Type, Description, Ch, Mg) VALUES ('D1ZzCnt', 'Zz counter', 'D1', 'Zz')");
    Exec("INSERT INTO Range (Type, Description, Ch, Mg) VALUES ('D2ZzFrq', 'Zz frequency', 'D2', 'Zz')");
    Exec("INSERT INTO RangeDet (Type, Key, Value) VALUES ('ZzT1', 'ZzK1', '1.50')");
    Exec("INSERT INTO RangeDet (Type, Key, Value) VALUES ('ZzT1', 'ZzK2', 'It''s')");
    Exec("INSERT INTO Menu2 (Mgrp, Itm, Std, Description) VALUES (900, 2, 'ZzStdB', 'second')");
    Exec("INSERT INTO Menu2 (Mgrp, Itm, Std, Description) VALUES (900, 1, 'ZzStdA', 'first')");
    Exec("INSERT INTO StandSteps (Std, Step, Ch, Mg, Key, Value) VALUES ('Zz''Std', 3, 'A1', 'Zz', 'ZzK2', 'b')");
    Exec("INSERT INTO StandSteps (Std, Step, Ch, Mg, Key, Value) VALUES ('Zz''Std', 1, 'A1', 'Zz', 'ZzK1', 'a')");
  }
  std::vector<std::string> Walk(platform::db::Recordset& rs, const char* field) {
    std::vector<std::string> out;
    for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Get(field).ToString());
    return out;
  }
};

TEST_P(DefinitionQueries, OpeningQueriesStandOnTheirFirstRow) {
  std::unique_ptr<platform::db::Recordset> rs;
  ASSERT_TRUE(OpenRangeDetails(*env_, rs, "ZzT1"));
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->Get("About").ToString(), "About Zz");
  EXPECT_EQ(rs->Get("Use").ToString(), "t");  // a ModuleKeys field
  std::vector<std::string> keys = Walk(*rs, "Key");
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"ZzK1", "ZzK2"}));

  ASSERT_TRUE(OpenMenu2Group(*env_, rs, "900"));
  EXPECT_EQ(Walk(*rs, "Std"), (std::vector<std::string>{"ZzStdA", "ZzStdB"}));
  ASSERT_TRUE(OpenStandardSteps(*env_, rs, "Zz'Std"));
  EXPECT_EQ(Walk(*rs, "Value"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(prompter_.Calls().empty());
}

TEST_P(DefinitionQueries, NoRowsIsQuietAndLeavesTheEmptyRecordset) {
  std::unique_ptr<platform::db::Recordset> rs;
  EXPECT_FALSE(OpenRangeDetails(*env_, rs, "ZzBare"));
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->Eof());
  EXPECT_FALSE(OpenMenu2Group(*env_, rs, "901"));
  EXPECT_FALSE(OpenStandardSteps(*env_, rs, "x' OR Std<>'"));
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->Eof());
  EXPECT_TRUE(prompter_.Calls().empty());
}

TEST_P(DefinitionQueries, AFailedOpenShowsOneCriticalBoxAndKeepsTheRecordset) {
  struct Case {
    const char* drop;  // table dropped first, or ""
    std::function<bool(std::unique_ptr<platform::db::Recordset>&)> open;
    const char* inText;
  };
  const Case cases[] = {
      {"RangeDet", [&](auto& rs) { return OpenRangeDetails(*env_, rs, "ZzT1"); }, "RangeDet"},
      {"StandSteps", [&](auto& rs) { return OpenStandardSteps(*env_, rs, "Zz'Std"); }, "StandSteps"},
      // A group that is no number never reaches the SQL.
      {"", [&](auto& rs) { return OpenMenu2Group(*env_, rs, "900 OR 1=1"); }, "900 OR 1=1"},
  };
  for (const auto& c : cases) {
    if (*c.drop) Exec(std::string("DROP TABLE ") + c.drop);
    std::unique_ptr<platform::db::Recordset> rs = db_->OpenRecordset("SELECT * FROM Range");
    platform::db::Recordset* before = rs.get();
    prompter_.Answer(ui::vbOK);
    const size_t n = prompter_.Calls().size();
    EXPECT_FALSE(c.open(rs)) << c.inText;
    ASSERT_EQ(prompter_.Calls().size(), n + 1);
    const auto& box = prompter_.Calls().back();
    EXPECT_EQ(box.style, ui::vbCritical);
    EXPECT_EQ(box.title, model_.programTitle);
    EXPECT_NE(box.prompt.find(c.inText), std::string::npos) << box.prompt;
    EXPECT_EQ(rs.get(), before);
  }
}

TEST_P(DefinitionQueries, MenuSqlOfEachWizardType) {
  using namespace vyr::modWizShared;
  EXPECT_EQ(MakeMenu2Sql(wtNewModule, "3"), "SELECT Menu2.*  From Menu2 Where Menu2.Mgrp = 3 ORDER BY Menu2.Itm;");
  EXPECT_EQ(MakeMenu2Sql(wtVerify, "x"), "SELECT Menu2.*  From Menu2 Where Menu2.Std = 'Verify' ORDER BY Menu2.Itm;");
  EXPECT_EQ(MakeMenu2Sql(wtModify, ""), "SELECT Menu2.*  From Menu2 Where Menu2.Std = 'Modify' ORDER BY Menu2.Itm;");
  EXPECT_EQ(MakeMenu2Sql(1, "3"), "SELECT Menu2.*  From Menu2  ORDER BY Menu2.Itm;");
  EXPECT_THROW(MakeMenu2Sql(wtNewModule, "3; DROP TABLE Menu2"), vb::RuntimeError);
  EXPECT_EQ(MakeAddToListSql("Zz'L", "", nullptr, ""),
            "SELECT * From AddToList Where AddToList.KeyName='Zz''L' Order by Odr;");
  auto results = OpenResults();
  EXPECT_EQ(MakeAddToListSql("ZzSel", "A'1", results.get(), "7"),
            "SELECT * From AddToList Where AddToList.KeyName='ZzSel' AND (AddToList.KeyValue='A''1') Order by Odr;");
  EXPECT_EQ(RowsOf(), (Rows{{"ZzSel", "A'1"}}));
}

TEST_P(DefinitionQueries, RangeValues) {
  EXPECT_EQ(GetRangeValue(*env_, "ZzK1", "ZzT1"), "1.50");
  EXPECT_EQ(GetRangeValue(*env_, "ZzK2", "ZzT1"), "It's");
  EXPECT_EQ(GetRangeValue(*env_, "ZzK3", "ZzT1"), "");
  EXPECT_EQ(GetRangeValue(*env_, "ZzK1' OR Key<>'", "ZzT1"), "");
  Exec("DROP TABLE RangeDet");
  EXPECT_EQ(GetRangeValue(*env_, "ZzK1", "ZzT1"), "");
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(prompter_.Calls().empty());
}

TEST_P(DefinitionQueries, ControlInputs) {
  struct Case {
    const char* controlKey;
    Rows settings;
    bool ok;
    std::string text, d1, d2;
    Rows after;
  };
  const std::string must = "Must define ";
  const Case cases[] = {
      {"ObjTare",
       {{"D2Type", "D2ZzFrq"}, {"D2Contro", "Y"}, {"ObjTare", "D2"}},
       true, "D2", "None", "'Tare Input'",
       {{"D2Type", "D2ZzFrq"}, {"D2Contro", "Y"}, {"ObjTare", "D2"}}},
      {"ObjHold",
       {{"D1Type", "D1ZzCnt"}, {"ObjHold", "D1"}, {"D2Type", "D2ZzFrq"}},
       false, must + "'Hold Input'\r\n Pulse 2 Zz frequency' cannot be a control input,  Pulse 1 Zz counter' cannot be a control input, ",
       "Zz counter", "Zz frequency",
       {{"D1Type", "D1ZzCnt"}, {"D2Type", "D2ZzFrq"}}},
      {"ObjReset",
       {{"D1Type", "D1NotSet"}, {"D2Type", "D2Unknown"}, {"D2Contro", "Y"}},
       false, must + "'Reset Input'\r\n Pulse 2  is free to allocate,  Pulse 1 is free to allocate, ",
       "None", "None",
       {{"D1Type", "D1NotSet"}, {"D2Type", "D2Unknown"}}},
      {"ObjEnabl",
       {{"D1Type", "D1ZzCnt"}, {"D1Contro", "Y"}, {"ObjHold", "D1"}, {"D2Type", "D2ZzFrq"}, {"D2Contro", "Y"}},
       false, must + "'Enable Input'\r\n Pulse 2 Zz frequency is free to allocate,  Pulse 1 Zz counter is used by Hold, ",
       "'Hold Input'", "None",
       {{"D1Type", "D1ZzCnt"}, {"D1Contro", "Y"}, {"ObjHold", "D1"}, {"D2Type", "D2ZzFrq"}, {"D2Contro", "Y"}}},
      {"ObjOther", {}, false, must + "ObjOther\r\n Pulse 2 is free to allocate,  Pulse 1 is free to allocate, ",
       "None", "None", {}},
  };
  int module = 60;
  for (const auto& c : cases) {
    const std::string m = std::to_string(module++);
    AddRows(c.settings, m);
    auto results = OpenResults(m);
    std::string text = "old", d1 = "old", d2 = "old";
    EXPECT_EQ(CheckControlInputs(*env_, *results, c.controlKey, text, d1, d2), c.ok) << c.controlKey;
    EXPECT_EQ(text, c.text) << c.controlKey;
    EXPECT_EQ(d1, c.d1) << c.controlKey;
    EXPECT_EQ(d2, c.d2) << c.controlKey;
    EXPECT_EQ(RowsOf(m), c.after) << c.controlKey;
  }
}

TEST_P(DefinitionQueries, OutputRangeOfALookupTable) {
  std::vector<float> outs(101, 3.0f);
  outs[0] = 1.5f;
  outs[40] = -5.0f;
  outs[77] = 20.0f;
  AddLookTable(900, "ZzOut", "outputs", 101, outs);
  std::unique_ptr<platform::db::Recordset> rs;
  std::string text;
  bool isSystem = true;
  ASSERT_TRUE(vyr::modVyrScript::OpenLookTable(*env_, rs, "ZzOut", text, isSystem));
  std::string lo, hi;
  ShowTableOutRange(*rs, lo, hi);
  EXPECT_EQ(lo, "-5");
  EXPECT_EQ(hi, "20");
  EXPECT_TRUE(rs->Eof());
  auto empty = db_->OpenRecordset("SELECT * FROM Look WHERE Look = -1", platform::db::RecordsetType::Snapshot);
  EXPECT_THROW(ShowTableOutRange(*empty, lo, hi), vb::RuntimeError);
}

INSTANTIATE_TEST_SUITE_P(Store, DefinitionQueries, ::testing::ValuesIn(AllBackends()), BackendName);

// The shipped definitions through the same queries.
class ShippedDefinitions : public DefinitionQueries {};

TEST_P(ShippedDefinitions, EveryRangeGroupAndStandardOpens) {
  int ranges = 0;
  for (const auto& type : Column("SELECT DISTINCT Type FROM RangeDet WHERE Type NOT LIKE 'Zz*'")) {
    std::unique_ptr<platform::db::Recordset> rs;
    const auto expected = Column("SELECT RangeDet.Key FROM RangeDet INNER JOIN ModuleKeys ON RangeDet.Key = "
                                 "ModuleKeys.Key INNER JOIN Range ON Range.Type = RangeDet.Type WHERE RangeDet.Type = " +
                                 SqlText(type));
    EXPECT_EQ(OpenRangeDetails(*env_, rs, type), !expected.empty()) << type;
    if (!expected.empty()) {
      EXPECT_EQ(rs->RecordCount(), static_cast<int32_t>(expected.size())) << type;
    }
    for (const auto& key : Column("SELECT Key FROM RangeDet WHERE Type = " + SqlText(type))) {
      const auto value = Column("SELECT Value FROM RangeDet WHERE Type = " + SqlText(type) + " AND Key = " + SqlText(key));
      EXPECT_EQ(GetRangeValue(*env_, key, type), value.at(0)) << type << " " << key;
    }
    ++ranges;
  }
  EXPECT_GT(ranges, 5);
  for (const auto& group : Column("SELECT DISTINCT Mgrp FROM Menu2")) {
    std::unique_ptr<platform::db::Recordset> rs;
    EXPECT_TRUE(OpenMenu2Group(*env_, rs, group)) << group;
  }
  for (const auto& std : Column("SELECT DISTINCT Std FROM StandSteps")) {
    std::unique_ptr<platform::db::Recordset> rs;
    EXPECT_TRUE(OpenStandardSteps(*env_, rs, std)) << std;
  }
  EXPECT_TRUE(prompter_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Store, ShippedDefinitions, ::testing::ValuesIn(ShippedBackends()), BackendName);

}  // namespace
}  // namespace storetest
