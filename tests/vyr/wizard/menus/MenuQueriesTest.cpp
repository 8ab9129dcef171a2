// The wizard's menu statements, its pick lists from AddToList and the
// field-bus output chooser, on copies of both models' shipped databases.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/store/Names.h"
#include "vyr/wizard/MenuQueries.h"

namespace vyr::modWizShared {
namespace {

TEST(MenuSql, TextsOfEachWizardTypeAndName) {
  struct Case {
    uint8_t type;
    const char* name;
    const char* sql;
  } cases[] = {
      {wtChangeRange, "Main", "SELECT Menu1.* From Menu1 Where Menu1.Typ = 99  ORDER BY Menu1.Mgrp;"},
      {wtChangeRange, "A1", "SELECT Menu1.* From Menu1 Where Menu1.Typ = 1  ORDER BY Menu1.Mgrp;"},
      {wtChangeRange, "A2", "SELECT Menu1.* From Menu1 Where Menu1.Typ = 2  ORDER BY Menu1.Mgrp;"},
      {wtChangeRange, "D1", "SELECT Menu1.* From Menu1 Where Menu1.Typ = 3  ORDER BY Menu1.Mgrp;"},
      {wtChangeRange, "D2", "SELECT Menu1.* From Menu1 Where Menu1.Typ = 4  ORDER BY Menu1.Mgrp;"},
      {wtChangeRange, "Fi", "SELECT Menu1.* From Menu1 Where Menu1.Typ = 9  ORDER BY Menu1.Mgrp;"},
      {wtNewModule, "anything", "SELECT Menu1.* From Menu1 Where Menu1.Typ=0 ORDER BY Menu1.Mgrp;"},
      {wtAddIn, "ObjReset", "SELECT Menu1.* From Menu1 Where Menu1.MGrp = 101 ORDER BY Menu1.Mgrp;"},
      {wtAddIn, "ObjTare", "SELECT Menu1.* From Menu1 Where Menu1.MGrp = 105 ORDER BY Menu1.Mgrp;"},
      {wtAddIn, "ObjHold", "SELECT Menu1.* From Menu1 Where Menu1.MGrp = 100 ORDER BY Menu1.Mgrp;"},
      {wtAddIn, "ObjEnabl", "SELECT Menu1.* From Menu1 Where Menu1.MGrp = 106 ORDER BY Menu1.Mgrp;"},
      {wtVerify, "", "SELECT Menu1.* From Menu1  ORDER BY Menu1.Mgrp;"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeMenu1Sql(c.type, c.name), c.sql) << int(c.type) << " " << c.name;

  EXPECT_EQ(MakeMenu2Sql(wtModify, "x"), "SELECT Menu2.*  From Menu2 Where Menu2.Std = 'Modify' ORDER BY Menu2.Itm;");
  EXPECT_EQ(MakeMenu2Sql(wtVerify, "x"), "SELECT Menu2.*  From Menu2 Where Menu2.Std = 'Verify' ORDER BY Menu2.Itm;");
  EXPECT_EQ(MakeMenu2Sql(wtNewModule, "7"), "SELECT Menu2.*  From Menu2 Where Menu2.Mgrp = 7 ORDER BY Menu2.Itm;");
  EXPECT_EQ(MakeMenu2Sql(wtAddIn, "7"), "SELECT Menu2.*  From Menu2  ORDER BY Menu2.Itm;");
}

TEST(MenuSql, ANameWithoutAMenuFailsInsteadOfMakingBadSql) {
  struct Case {
    uint8_t type;
    const char* name;
  } cases[] = {{wtChangeRange, "R1"}, {wtChangeRange, "Co"}, {wtChangeRange, "a1"}, {wtChangeRange, "1; DROP TABLE Menu1"},
               {wtAddIn, "ObjFoo"}, {wtAddIn, ""}};
  for (const Case& c : cases) {
    try {
      MakeMenu1Sql(c.type, c.name);
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), vb::err::InvalidProcedureCall);
      EXPECT_NE(e.Description().find(std::string("\"") + c.name + "\""), std::string::npos) << e.Description();
    }
  }
}

class MenuQueries : public ::testing::TestWithParam<DeviceModel> {
 protected:
  test::WizardWorld world{GetParam()};
  PageRoutines routines;
  std::unique_ptr<WizardRun> run = world.NewRun(routines);
  void SetUp() override { run->state.ModuleName = " 7"; }
};

TEST_P(MenuQueries, EveryMenuStatementOpensOnTheShippedTables) {
  for (const char* ch : {"Main", "A1", "A2", "D1", "D2", "Fi"})
    EXPECT_NO_THROW(world.Column(MakeMenu1Sql(wtChangeRange, ch))) << ch;
  EXPECT_FALSE(world.Column(MakeMenu1Sql(wtNewModule, "")).empty());
  for (const char* key : {"ObjReset", "ObjTare", "ObjHold", "ObjEnabl"})
    EXPECT_EQ(world.Column(MakeMenu1Sql(wtAddIn, key)).size(), 1u) << key;
}

TEST_P(MenuQueries, TheAddInsItemStatementHoldsEveryItemInItmOrder) {
  auto rows = world.db->OpenRecordset(MakeMenu2Sql(wtAddIn, "101"), platform::db::RecordsetType::Snapshot);
  std::vector<int32_t> itm;
  for (; !rows->Eof(); rows->MoveNext()) itm.push_back(vb::CLng(rows->Get("Itm")));
  EXPECT_EQ(itm.size(), world.Column("SELECT Itm FROM Menu2").size());
  EXPECT_GT(itm.size(), 8u);
  EXPECT_TRUE(std::is_sorted(itm.begin(), itm.end()));
}

TEST_P(MenuQueries, PlainListInOdrOrderTouchesNoSetting) {
  world.Exec("INSERT INTO AddToList (KeyName, KeyValue, ListEntry, Odr) VALUES ('ZzUnit', Null, 'second', 2)");
  world.Exec("INSERT INTO AddToList (KeyName, KeyValue, ListEntry, Odr) VALUES ('ZzUnit', Null, 'first', 1)");
  auto results = world.OpenResults("7");
  ListBox list;
  list.AddItem("stale");
  FillListFromAddToList(*run, list, "ZzUnit", "", nullptr);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(world.RowsOf("7").empty());
  EXPECT_TRUE(run->state.BuildMessages.empty());
}

TEST_P(MenuQueries, KeyedListFollowsTheSettingAndAddsItWhenMissing) {
  world.Exec("INSERT INTO AddToList (KeyName, KeyValue, ListEntry, Odr) VALUES ('ZzKey', 'It''s', 'quoted', 1)");
  world.Exec("INSERT INTO AddToList (KeyName, KeyValue, ListEntry, Odr) VALUES ('ZzKey', 'Other', 'other', 1)");
  auto results = world.OpenResults("7");
  run->rs.Results = results.get();
  ListBox list;
  FillListFromAddToList(*run, list, "ZzKey", "It's", results.get());
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"quoted"}));
  EXPECT_EQ(world.RowsOf("7"), (test::SettingsRows{{"ZzKey", "It's"}}));
  // The setting decides, not the default.
  FillListFromAddToList(*run, list, "ZzKey", "Other", results.get());
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"quoted"}));
}

TEST_P(MenuQueries, AnEmptyListOrAFailedOpenIsAMessageNeverAnError) {
  ListBox list;
  list.AddItem("stale");
  FillListFromAddToList(*run, list, "ZzNone", "", nullptr);
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(run->state.BuildMessages.rfind(" List Key:ZzNone OpenQuery", 0), 0u) << run->state.BuildMessages;
  run->state.BuildMessages.clear();
  world.Exec("DROP TABLE AddToList");
  FillListFromAddToList(*run, list, "RanUnt", "", nullptr);
  EXPECT_EQ(run->state.BuildMessages.rfind(" List Key:RanUnt OpenQuery", 0), 0u) << run->state.BuildMessages;
}

// A module with the engineering settings of every source, so that its
// source texts can be collected.
void AddSources(test::WizardWorld& world) {
  test::SettingsRows rows;
  for (const char* ch : {"A1", "A2", "D1", "D2", "E4", "E5", "E6", "E7"}) {
    rows[std::string(ch) + "EngMin"] = "0";
    rows[std::string(ch) + "EngMax"] = "10";
    rows[std::string(ch) + "EngUnt"] = "V";
  }
  world.AddRows(rows, "7");
}

TEST_P(MenuQueries, FieldbusOutputsTickByTheNamesWithTheirBlanks) {
  AddSources(world);
  OutputsChoice shown;
  std::function<void(OutputsChoice&)> user = [](OutputsChoice&) {};
  bool ok = true;
  world.services->OutputsToSend = [&](OutputsChoice& c) {
    shown = c;
    user(c);
    return ok;
  };
  auto name = [&](int i) { return modVyrWiz::SourceName(world.model, i); };
  struct Case {
    std::string value;
    std::array<bool, 8> ticks;
    std::string back;  // the value OK gives back with the ticks unchanged
  } cases[] = {
      {name(2) + name(5), {false, false, true, false, false, true, false, false}, name(2) + name(5)},
      {"P1", {}, "None"},  // the names are searched with their trailing blanks
      {name(0) + name(2) + name(4), {true, false, true, false, true, false, false, false}, name(0) + name(2) + name(4)},
      {"None", {}, "None"},
  };
  for (const Case& c : cases) {
    std::string value = c.value;
    ASSERT_TRUE(ChooseFieldbusOutputs(*run, value));
    EXPECT_EQ(shown.ticked, c.ticks) << c.value;
    EXPECT_EQ(value, c.back);
  }
  EXPECT_EQ(shown.captions[0].substr(0, 4), "Ch1 ");
  EXPECT_EQ(shown.captions[6].substr(0, 3), name(6));
  EXPECT_EQ(shown.message, "Tick the values the module sends over the field bus.");

  std::string value = name(0) + name(7);
  user = [](OutputsChoice& c) { c.ticked = {}; };
  ASSERT_TRUE(ChooseFieldbusOutputs(*run, value));
  EXPECT_EQ(value, "None");
  user = [](OutputsChoice& c) { c.ticked[1] = c.ticked[3] = true; };
  ASSERT_TRUE(ChooseFieldbusOutputs(*run, value));
  EXPECT_EQ(value, name(1) + name(3));
  user = [](OutputsChoice& c) { c.ticked = {false, true, true}; };
  ASSERT_TRUE(ChooseFieldbusOutputs(*run, value));
  EXPECT_EQ(value, "Ch2P1 ");
  ok = false;
  user = [](OutputsChoice& c) { c.ticked = {}; };
  EXPECT_FALSE(ChooseFieldbusOutputs(*run, value));
  EXPECT_EQ(value, "Ch2P1 ");
}

TEST_P(MenuQueries, FieldbusOutputsRefusedWithoutSourceTexts) {
  bool asked = false;
  world.services->OutputsToSend = [&](OutputsChoice&) { return asked = true; };
  world.prompter.Answer(platform::ui::vbOK);  // CollectSourceData's own box
  std::string value = "Ch1";
  EXPECT_FALSE(ChooseFieldbusOutputs(*run, value));
  EXPECT_FALSE(asked);
  EXPECT_EQ(value, "Ch1");
  EXPECT_EQ(world.prompter.Calls().at(0).prompt.rfind(" CollectSourceData:", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothModels, MenuQueries, test::BothModels(), test::ModelParamName());

}  // namespace
}  // namespace vyr::modWizShared
