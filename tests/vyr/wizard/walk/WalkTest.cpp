// Whole wizard runs on copies of the shipped databases, with the real
// page-building side, driven by the user's clicks on the page model: every
// standard of the New Module menu walked from the menu page through each
// step to the end page and closed (with the nested Verify), each Next
// committing exactly its page's keys and Back nothing; then the Verify of
// the definition made, complete and broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/core/modVyr.h"
#include "vyr/editors/StandardsEditor.h"
#include "vyr/wizard/StepEngine.h"

namespace vyr::modWizShared {
namespace {

using test::SettingsRows;

struct Standard {
  std::string group, item, std, description;
};

std::vector<Standard> Standards(test::WizardWorld& world) {
  std::vector<Standard> out;
  auto rs = world.db->OpenRecordset(
      "SELECT Menu2.Mgrp, Menu2.Itm, Menu2.Std, Menu2.Description FROM Menu2 INNER JOIN Menu1 ON Menu1.Mgrp = "
      "Menu2.Mgrp WHERE Menu1.Typ = 0 ORDER BY Menu2.Mgrp, Menu2.Itm",
      platform::db::RecordsetType::Snapshot);
  for (; !rs->Eof(); rs->MoveNext())
    out.push_back({modVyr::VarToStr(rs->Get(0)), modVyr::VarToStr(rs->Get(1)), modVyr::VarToStr(rs->Get(2)),
                   modVyr::VarToStr(rs->Get(3))});
  return out;
}

int EntryWithCode(const ListBox& list, const std::string& code) {
  for (int j = 0; j < list.ListCount(); ++j)
    if (EntryCode(list.List(j)) == code) return j;
  return -1;
}

// The user's choice of range type: the first that uses the channel.
int FirstUsedType(const ListBox& list) {
  for (int j = 0; j < list.ListCount(); ++j) {
    const std::string code = EntryCode(list.List(j));
    if (code.size() < 6 || code.compare(code.size() - 6, 6, "NotSet") != 0) return j;
  }
  return list.ListCount() - 1;
}

// A relay page whose trips do not fit its source's range: the user types
// them a quarter and three quarters into it (fields 6 and 7).
void TypeTrips(WizardPage& page) {
  const std::string low = page.labField[1].Tag, high = page.labField[2].Tag;
  if (low.size() != 8 || low.compare(2, 6, "TriLow") != 0 || high.compare(2, 6, "TriUpp") != 0) return;
  const double a = std::stod(page.txtField[6].Text()), b = std::stod(page.txtField[7].Text());
  const double lo = std::min(a, b), span = std::max(a, b) - lo;
  page.txtField[1].SetText(modVyr::VarToStr(vb::Value(lo + span / 4)));
  page.txtField[2].SetText(modVyr::VarToStr(vb::Value(lo + 3 * span / 4)));
}

// A page whose choice needs a control input the module lacks: the user adds
// one with the list's button, walking the Add in it opens with its defaults.
void AddControlInput(WizardPage& page, test::WizardScript& script, int& addIns);

// What Next must write when it leaves this step page: key -> value.
SettingsRows PageCommit(WizardRun& run) {
  SettingsRows out;
  WizardPage& page = run.page;
  if (Recordset* d = run.rs.DetailRows.get(); d && d->RecordCount() > 0) {
    for (d->MoveFirst(); !d->Eof(); d->MoveNext()) {
      const std::string use = modVyr::VarToStr(d->Get("Use")), key = modVyr::VarToStr(d->Get("Key"));
      const std::string value = modVyr::VarToStr(d->Get("Value"));
      if (key == "A1RanMax" || key == "A2RanMax") out[key] = run.state.RanMaxText;
      else if (key == "A1RanMin" || key == "A2RanMin") out[key] = run.state.RanMinText;
      else if (use == "ra" || use == "ri" || use == "m" || use == "c") out[key] = value;
    }
  }
  for (int i = 1; i < kLists; ++i)
    if (page.ListTitle[i].Enabled && !page.ListTitle[i].Tag.empty()) out[page.ListTitle[i].Tag] = page.ListOpt[i].Text();
  for (int i = 0; i < kFields; ++i)
    if (page.labField[i].Enabled && !page.labField[i].Tag.empty() && page.labField[i].Tag.rfind("Source", 0) != 0)
      out[page.labField[i].Tag] = page.txtField[i].Text();
  return out;
}

std::set<std::string> DetailKeys(WizardRun& run) {
  std::set<std::string> keys;
  if (Recordset* d = run.rs.DetailRows.get(); d && d->RecordCount() > 0)
    for (d->MoveFirst(); !d->Eof(); d->MoveNext()) keys.insert(modVyr::VarToStr(d->Get("Key")));
  return keys;
}

std::string Why(WizardRun& run) {
  std::ostringstream os;
  os << "step " << int(run.state.Step) << " ch "
     << (run.rs.StepRows && run.rs.StepRows->HasCurrent() ? run.rs.StepRows->Get("Ch").ToString() : "?")
     << " helper: " << run.page.Helper.Text << " look2 " << run.page.cmdLookUp[2].Enabled << run.page.cmdLookUp[2].Caption
     << " code " << run.state.AddInCode;
  for (int m = 0; m < kLists; ++m)
    if (run.page.ListTitle[m].ForeColor == Colour::Red) os << " | red list " << m << " " << run.page.ListTitle[m].Tag;
  for (int n = 0; n < kFields; ++n)
    if (run.page.labField[n].Enabled && run.page.labField[n].ForeColor == Colour::Red)
      os << " | red field " << n << " " << run.page.labField[n].Tag;
  return os.str();
}

class Walk : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    routines = StandardPageRoutines();
  }
  std::unique_ptr<Wizard> NewWizard() { return test::ScriptedWizard(script, *world.services, routines); }

  // The user's part of a New Module run of standard s.
  void WalkStandard(Wizard& w, const Standard& s, bool tryBack) {
    WizardRun& run = w.Run();
    WizardPage& page = run.page;
    const int group = EntryWithCode(page.ListOpt[0], s.group);
    ASSERT_GE(group, 0) << s.std;
    page.ListOpt[0].SetListIndex(group);
    const int item = EntryWithCode(page.ListOpt[1], s.item);
    ASSERT_GE(item, 0) << s.std;
    page.ListOpt[1].SetListIndex(item);
    ASSERT_TRUE(page.CmdBackNext[kNext].Enabled) << s.std << " " << Why(run);
    page.CmdBackNext[kNext].Press();
    ASSERT_EQ(world.RowsOf("7").at("StanMain"), s.group);
    ASSERT_EQ(world.RowsOf("7").at("StanDeta"), s.item);
    bool backTried = false;
    for (int guard = 0; page.CmdBackNext[kNext].Caption == "&Next >"; ++guard) {
      ASSERT_LT(guard, 40) << s.std;
      if (page.ListOpt[0].ListIndex() < 0) page.ListOpt[0].SetListIndex(FirstUsedType(page.ListOpt[0]));
      if (!page.CmdBackNext[kNext].Enabled) TypeTrips(page);
      if (!page.CmdBackNext[kNext].Enabled) AddControlInput(page, script, addIns);
      ASSERT_TRUE(page.CmdBackNext[kNext].Enabled) << s.std << " " << Why(run);
      if (tryBack && !backTried && run.state.Step == 3) {
        backTried = true;
        const SettingsRows before = world.RowsOf("7");
        page.CmdBackNext[kBack].Press();
        EXPECT_EQ(world.RowsOf("7"), before) << s.std << ": Back commits nothing";
        EXPECT_EQ(run.state.Step, 2);
        page.CmdBackNext[kNext].Press();
        ASSERT_EQ(run.state.Step, 3);
        continue;
      }
      const SettingsRows commit = PageCommit(run);
      const SettingsRows before = world.RowsOf("7");
      page.CmdBackNext[kNext].Press();
      const SettingsRows after = world.RowsOf("7");
      for (const auto& [key, value] : commit) EXPECT_EQ(after.count(key) ? after.at(key) : "<none>", value) << s.std << " " << key;
      // Anything else that changed is the next page's own build.
      const std::set<std::string> built = DetailKeys(run);
      for (const auto& [key, value] : after) {
        auto old = before.find(key);
        if (old != before.end() && old->second == value) continue;
        if (commit.count(key) || built.count(key)) continue;
        if (key.rfind("Obj", 0) == 0 || key == "D1Contro" || key == "D2Contro") continue;  // control inputs
        if (key.size() > 4 && key.compare(key.size() - 4, 4, "Type") == 0) continue;     // Verify's placeholders
        ADD_FAILURE() << s.std << " step " << int(run.state.Step) << ": " << key << " = " << value << " written";
      }
    }
    EXPECT_EQ(page.Helper.Text, "The Wizard Has Finished");
    page.CmdBackNext[kNext].Press();  // Close: the nested Verify must pass
  }

  test::WizardWorld world{GetParam()};
  PageRoutines routines;
  test::WizardScript script;
  int addIns = 0;
};

void AddControlInput(WizardPage& page, test::WizardScript& script, int& addIns) {
  for (int m = 1; m < kLists; ++m) {
    if (page.ListTitle[m].ForeColor != Colour::Red || !page.cmdLookUp[m].Enabled) continue;
    script.Then([](Wizard& w) {
      WizardPage& p = w.Run().page;
      if (p.ListOpt[1].ListIndex() < 0 && p.ListOpt[1].ListCount() > 0) p.ListOpt[1].SetListIndex(0);
      for (int guard = 0; guard < 40 && p.CmdBackNext[kNext].Enabled; ++guard) {
        if (p.ListOpt[0].ListIndex() < 0 && w.Run().state.Step > 1) p.ListOpt[0].SetListIndex(FirstUsedType(p.ListOpt[0]));
        const bool closing = p.CmdBackNext[kNext].Caption == "&Close";
        p.CmdBackNext[kNext].Press();
        if (closing) return;
      }
      ADD_FAILURE() << "the Add in did not reach its end: " << p.Helper.Text;
    });
    ++addIns;
    page.cmdLookUp[m].Press();
  }
}

TEST_P(Walk, EveryNewModuleStandardWalksToItsEndAndVerifies) {
  const std::vector<Standard> standards = Standards(world);
  ASSERT_FALSE(standards.empty());
  int n = 0;
  for (const Standard& s : standards) {
    SCOPED_TRACE(s.std);
    world.Exec("DELETE FROM Module");
    auto results = world.OpenResults("7");
    script.shown.clear();
    script.Then([&](Wizard& w) { WalkStandard(w, s, n == 0); });
    auto wizard = NewWizard();
    EXPECT_TRUE(wizard->WizSelection(*results, " 7"));
    std::vector<std::string> windows{"New Module Wizard"};
    windows.insert(windows.end(), static_cast<size_t>(addIns), "Add in Wizard");
    windows.push_back("Verify Wizard");
    addIns = 0;
    EXPECT_EQ(script.shown, windows) << "the nested Verify passes without a page";
    EXPECT_EQ(script.Unused(), 0u);

    // The Verify of the finished definition passes; broken, it stops.
    script.shown.clear();
    EXPECT_TRUE(NewWizard()->WizVerify(*results, " 7"));
    ++n;
    if (HasFailure()) break;
  }
}

// A standard made in the wizard menu editor: "+" under the first group, its
// name and text typed into the item's boxes, its steps added in the steps
// grid; the New Module menu then offers it and it walks like a shipped one.
TEST_P(Walk, AStandardAddedInTheMenuEditorIsOfferedAndWalks) {
  editors::StandardsEditor editor(world.model, *world.db, world.prompter);
  editor.Load();
  const std::string group = editor.txtMen1[0];
  editor.Plus(1);
  editor.txtMen2[4] = "StdZz";
  editor.txtMen2[2] = "Zz module";
  editor.Menu2Clicked(0);
  // The group shown again lists the new item last (Itm 255).
  editor.Menu1Clicked(editor.Menu1Selected());
  editor.Menu2Clicked(static_cast<int>(editor.Menu2Lines().size()) - 1);
  ASSERT_EQ(editor.txtMen2[4], "StdZz");
  Recordset* steps = editor.Steps();
  ASSERT_NE(steps, nullptr);
  auto model = world.db->OpenRecordset("SELECT * FROM StandSteps WHERE Std = 'StdDcV' ORDER BY Step",
                                      platform::db::RecordsetType::Snapshot);
  for (; !model->Eof(); model->MoveNext()) {
    steps->AddNew();
    steps->Set("Std", vb::Value("StdZz"));
    for (const char* f : {"Step", "Ch", "Mg", "Key", "Value"}) steps->Set(f, model->Get(f));
    steps->Update();
  }
  const std::vector<Standard> standards = Standards(world);
  const auto made = std::find_if(standards.begin(), standards.end(), [](const Standard& s) { return s.std == "StdZz"; });
  ASSERT_NE(made, standards.end()) << "the New Module menu does not offer it";
  EXPECT_EQ(made->group, group);
  EXPECT_EQ(made->description, "Zz module");
  auto results = world.OpenResults("7");
  script.Then([&](Wizard& w) { WalkStandard(w, *made, false); });
  EXPECT_TRUE(NewWizard()->WizSelection(*results, " 7"));
  EXPECT_EQ(script.Unused(), 0u);
  EXPECT_EQ(world.RowsOf("7").at("A1Type").substr(0, 2), "A1");
}

TEST_P(Walk, VerifyOfABrokenDefinitionStopsAtTheFailingPage) {
  const Standard s = Standards(world).front();
  auto results = world.OpenResults("7");
  script.Then([&](Wizard& w) { WalkStandard(w, s, false); });
  ASSERT_TRUE(NewWizard()->WizSelection(*results, " 7"));
  world.Exec("UPDATE Module SET txtValue = 'abc' WHERE Module = 7 AND Key = 'A1EngMax'");
  results->Requery();
  std::string stoppedAt;
  script.Then([&](Wizard& w) {
    stoppedAt = w.Run().rs.StepRows->Get("Ch").ToString();
    EXPECT_FALSE(w.Run().page.CmdBackNext[kNext].Enabled);
    EXPECT_TRUE(w.Run().page.labField[7].Visible);
    EXPECT_EQ(w.Run().page.labField[7].ForeColor, Colour::Red);
  });
  EXPECT_FALSE(NewWizard()->WizVerify(*results, " 7"));
  EXPECT_EQ(stoppedAt, "A1");
}

// An Add in whose function no input has, with both pulse inputs serving
// other functions, asks which to take over: Cancel closes the window, a
// choice preselects the item of that input.
TEST_P(Walk, TheAddInAsksWhichInputToTakeOverWhenBothServeOtherFunctions) {
  world.AddRows({{"AddiDeta", "1"}, {"D1Type", "D1Logic"}, {"D1Contro", "Y"}, {"ObjHold", "D1"},
                 {"D2Type", "D2Logic"}, {"D2Contro", "Y"}, {"ObjTare", "D2"}},
                "7");
  auto results = world.OpenResults("7");
  const std::vector<std::string> question{"Select P1 or P2 as a Control Input.", "Use P1 and loose;'Hold Input'",
                                          "Use P2 and loose;'Tare Input'"};
  script.options.push_back({false, 0});
  EXPECT_TRUE(NewWizard()->WizAddIn("ObjEnabl", *results, " 7"));
  EXPECT_EQ(script.asked, (std::vector<std::vector<std::string>>{question}));
  EXPECT_EQ(script.Unused(), 0u);

  const std::string p2 = world.Column("SELECT Itm FROM Menu2 WHERE Mgrp = 106 AND ModType = 'D2'").at(0);
  std::string chosen;
  Colour title = Colour::Red;
  script.options.push_back({true, 1});
  script.Then([&](Wizard& w) {
    chosen = EntryCode(w.Run().page.ListOpt[1].Text());
    title = w.Run().page.ListTitle[1].ForeColor;
  });
  EXPECT_TRUE(NewWizard()->WizAddIn("ObjEnabl", *results, " 7"));
  EXPECT_EQ(script.asked.size(), 2u);
  EXPECT_EQ(chosen, p2);
  EXPECT_EQ(title, Colour::WindowText);
  EXPECT_EQ(world.RowsOf("7").at("AddiDeta"), p2);
}

// The Add in's item click judges the item by the input it would take: the
// function's own input ("AddChanPar"), the other one while the function has
// an input ("AddAlready", the title red), a free input (the item's help), or
// one serving another function (the warning, Next red but usable).
TEST_P(Walk, TheAddInsItemClickJudgesTheInputItTakes) {
  auto field = [&](const char* column, const char* std) {
    return world.Column("SELECT " + std::string(column) + " FROM Menu2 WHERE Std = '" + std + "'").at(0);
  };
  const SettingsRows onD2{{"D2Type", "D2Logic"}, {"D2Contro", "Y"}, {"ObjEnabl", "D2"}};
  const SettingsRows d2Tares{{"D2Type", "D2Logic"}, {"D2Contro", "Y"}, {"ObjTare", "D2"}};
  enum class About { AddAlready, AddChanPar, Help, Overwrite };
  struct Case {
    SettingsRows settings;
    const char* std;
    About about;
    Colour title, next;
  } cases[] = {
      {onD2, "D1Enabl", About::AddAlready, Colour::Red, Colour::ButtonFace},
      {onD2, "D2Enabl", About::AddChanPar, Colour::WindowText, Colour::ButtonFace},
      {{}, "D2Enabl", About::Help, Colour::WindowText, Colour::ButtonFace},
      {d2Tares, "D2Enabl", About::Overwrite, Colour::WindowText, Colour::Red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.std);
    world.Exec("DELETE FROM Module");
    world.AddRows(c.settings, "7");
    auto results = world.OpenResults("7");
    std::string about, expected;
    Colour title = Colour::ButtonFace, next = Colour::ButtonFace;
    bool enabled = false;
    script.Then([&](Wizard& w) {
      WizardRun& run = w.Run();
      WizardPage& page = run.page;
      page.CmdBackNext[kNext].BackColor = Colour::ButtonFace;
      page.ListOpt[1].SetListIndex(EntryWithCode(page.ListOpt[1], field("Itm", c.std)));
      about = run.state.AboutText;
      title = page.ListTitle[1].ForeColor;
      next = page.CmdBackNext[kNext].BackColor;
      enabled = page.CmdBackNext[kNext].Enabled;
      switch (c.about) {
        case About::AddAlready: expected = run.GetMessage("AddAlready"); break;
        case About::AddChanPar: expected = run.GetMessage("AddChanPar"); break;
        case About::Help: expected = field("Helper", c.std); break;
        case About::Overwrite: expected = "Overwrite existing function ! Must define 'Enable Input'\r\n"; break;
      }
    });
    EXPECT_TRUE(NewWizard()->WizAddIn("ObjEnabl", *results, " 7"));
    if (c.about == About::Overwrite) EXPECT_EQ(about.rfind(expected, 0), 0u) << about;
    else EXPECT_EQ(about, expected);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(enabled, c.title != Colour::Red) << "only a red title blocks Next; a red Next is a warning";
  }
}

TEST_P(Walk, TheRangeButtonOfAModifyPageOffersTheGroupAChangeRangeChose) {
  const Standard s = Standards(world).front();
  auto results = world.OpenResults("7");
  script.Then([&](Wizard& w) { WalkStandard(w, s, false); });
  ASSERT_TRUE(NewWizard()->WizSelection(*results, " 7"));
  const std::string item = world.Column("SELECT Itm FROM Menu2 WHERE Std = 'CRA1AcV'").at(0);
  const std::string group = world.Column("SELECT Mg FROM StandSteps WHERE Std = 'CRA1AcV' AND Step = 2").at(0);
  std::vector<std::string> offered;
  script.Then([&](Wizard& w) {  // the Modify window, stopped on CH1's page
    WizardPage& page = w.Run().page;
    ASSERT_EQ(w.Run().rs.StepRows->Get("Ch").ToString(), "A1");
    ASSERT_TRUE(page.cmdLookUp[0].Enabled);
    page.cmdLookUp[0].Press();
    for (const std::string& entry : page.ListOpt[0].Items()) offered.push_back(EntryCode(entry));
  });
  script.Then([&](Wizard& w) {  // the nested Change Range: CH1's AC voltage
    WizardPage& page = w.Run().page;
    ASSERT_EQ(page.ListOpt[0].ListCount(), 1);
    page.ListOpt[0].SetListIndex(0);
    const int j = EntryWithCode(page.ListOpt[1], item);
    ASSERT_GE(j, 0);
    page.ListOpt[1].SetListIndex(j);
    ASSERT_TRUE(page.CmdBackNext[kNext].Enabled) << Why(w.Run());
    page.CmdBackNext[kNext].Press();  // commits the menu page and returns at once
    EXPECT_FALSE(static_cast<test::ScriptedHost&>(w.Host()).Shown());
  });
  EXPECT_TRUE(NewWizard()->WizModify(*results, " 7", "A1"));
  EXPECT_EQ(script.shown, (std::vector<std::string>{"New Module Wizard", "Verify Wizard", "Modify Wizard",
                                                    "Chamge Range"}));
  const std::vector<std::string> types =
      world.Column("SELECT Type FROM Range WHERE Ch = 'A1' AND Mg LIKE '" + group + "' ORDER BY Mg, Ord");
  ASSERT_FALSE(types.empty());
  for (const std::string& t : types)
    EXPECT_NE(std::find(offered.begin(), offered.end(), t), offered.end()) << t;
  EXPECT_EQ(world.RowsOf("7").at("AddiDeta"), item);
}


// Small definitions, as a file brings them: no system type, and an output
// that follows a pulse input. The Verify after the import keeps the stored
// source: offered, it passes without a page and gives the system settings
// their one type; not offered (the input has no unit), it stops on the
// output's page with that source chosen and its title red.
TEST_P(Walk, TheVerifyOfASmallDefinitionKeepsItsOutputSource) {
  struct Case {
    SettingsRows rows;
    std::string stopsAt;  // empty: passes
    std::string source;   // O1Source afterwards
  };
  const std::vector<Case> cases = {
      {{{"A1Type", "A1Pt3w"}, {"D1Type", "D1Fr10k"}, {"O1Type", "O1Curren"}, {"O1Source", "P1 "}},
       "",
       "P1  0 to 10000 Hz"},
      {{{"A1Type", "A1Pt3w"}, {"O1Type", "O1Curren"}, {"O1Source", "P1 "}}, "O1", "P1 "},
      {{{"A1Type", "A1TCK"}, {"O1Type", "O1VolTag"}, {"O1Source", "P2  x to y"}}, "O1", "P2  x to y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.at("O1Source") + (c.rows.count("D1Type") ? " with P1" : ""));
    world.Exec("DELETE FROM Module");
    world.AddRows(c.rows, "7");
    auto results = world.OpenResults("7");
    script = test::WizardScript{};
    std::string stoppedAt;
    script.Then([&](Wizard& w) {
      WizardRun& run = w.Run();
      stoppedAt = run.rs.StepRows->Get("Ch").ToString();
      EXPECT_EQ(run.page.ListOpt[3].Text(), c.source) << Why(run);
      EXPECT_EQ(run.page.ListTitle[3].ForeColor, Colour::Red) << Why(run);
      EXPECT_FALSE(run.page.CmdBackNext[kNext].Enabled);
    });
    EXPECT_EQ(NewWizard()->WizVerify(*results, " 7"), c.stopsAt.empty());
    EXPECT_EQ(stoppedAt, c.stopsAt);
    const SettingsRows after = world.RowsOf("7");
    EXPECT_EQ(after.at("O1Source"), c.source);
    EXPECT_EQ(after.at("A1Type"), c.rows.at("A1Type"));
    if (c.stopsAt.empty()) {
      EXPECT_EQ(after.at("CoType"), "VyrIdent");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, Walk, test::BothModels(), test::ModelParamName());

}  // namespace
}  // namespace vyr::modWizShared
