// Opening a module definition's rows as its window does: the missing
// header refused, the script header made or renamed, the Verify run in the
// opening's commit with its row last, the New Module wizard after it.
#include <optional>

#include "tests/vyr/records/manage/RecordsFixture.h"
#include "vyr/records/ModuleOpening.h"

namespace recordstest {
namespace {

// Every test runs for each of these in one fixture object, so what a pass leaves behind (the noted
// steps, the open rows, the prompter's calls) is still there in the next unless the loop clears
// it.
constexpr vyr::DeviceModel kModels[] = {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin};

const char* Name(vyr::DeviceModel m) { return m == vyr::DeviceModel::Taldo ? "Taldo" : "Merin"; }

// Runs OpenModuleRows with steps that only take notes. A test sets draws and chosen before Open,
// then compares the steps list, whose order and transaction depths show what ran before, within
// and after the opening's commit.
class ModuleOpeningTest : public RecordsTest {
 protected:
  // The recordsets are let go first, while the database and workspace they were opened from still
  // exist; the base's TearDown resets both and removes the folder.
  void TearDown() override {
    rows.Close();
    RecordsTest::TearDown();
  }
  // Steps that write down what they were given, each with the depth of the
  // workspace's transaction it ran in.
  vyr::records::ModuleOpeningSteps Steps() {
    // The lambdas hold this, not copies, so draws and chosen are read when a step runs.
    return {.showHeader =
                [this](const std::string& description, int32_t serialNo) {
                  Step("header " + description + " " + std::to_string(serialNo));
                },
            .verify =
                [this](platform::db::Recordset& results) {
                  Step("verify");
                  // Looks the row up from inside the step: a row deleted before verify would fail
                  // here, and one left behind is caught by the count after the opening.
                  results.FindFirst("Key = 'Verify'");
                  EXPECT_FALSE(results.NoMatch()) << "the Verify row goes after verify";
                },
            .draw =
                [this] {
                  Step("draw");
                  return draws;
                },
            .newModule = [this](platform::db::Recordset&) -> std::optional<std::string> {
              Step("wizard");
              return chosen;
            }};
  }
  // "draw @0" ran outside a transaction, "draw @1" within the opening's.
  void Step(const std::string& what) { steps.push_back(what + " @" + std::to_string(ws_->TransactionDepth())); }
  bool Open(int32_t id) { return vyr::records::OpenModuleRows(*db_, prompter_, id, rows, Steps()); }
  std::string ScriptDescription(int32_t id) {
    return Text("SELECT Description FROM ScriptHeader WHERE Script = " + std::to_string(id));
  }

  vyr::records::ModuleRows rows;
  std::vector<std::string> steps;
  bool draws = true;
  std::optional<std::string> chosen;
};

TEST_F(ModuleOpeningTest, AMissingHeaderIsToldAndNoScriptHeaderIsMade) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Use(model);
    // Use makes a new database but keeps the prompter, so the second model's pass already finds
    // the first one's box; only the growth by one counts.
    const size_t before = prompter_.Calls().size();
    prompter_.Answer(platform::ui::vbOK);
    EXPECT_FALSE(Open(77));
    ASSERT_EQ(prompter_.Calls().size(), before + 1);
    const auto& box = prompter_.Calls().back();
    // The number stands in the prompt with a blank before it, inside the quotes.
    EXPECT_EQ(box.prompt, "Did not find ' 77'");
    EXPECT_EQ(box.title, "Module");
    EXPECT_EQ(box.style, platform::ui::vbOKOnly | platform::ui::vbCritical);
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(rows.HeadersOpen());
    EXPECT_EQ(Count("ScriptHeader", "Script = 77"), 0);
    // Use closes the database at the start of the next pass, so the rows must be closed before it,
    // after a refused opening too.
    rows.Close();
  }
}

TEST_F(ModuleOpeningTest, TheScriptHeaderIsMadeOrRenamedAfterTheModule) {
  for (auto model : kModels) {
    for (const bool hadScriptHeader : {false, true}) {
      SCOPED_TRACE(std::string(Name(model)) + (hadScriptHeader ? " renamed" : " made"));
      Use(model);
      steps.clear();
      const int32_t id = NewModule("Tank A", {{"A1Type", "A1Dc10V"}});
      // A serial number of its own shows that the header step gets the SN of this module's row:
      // 4711 here, 0 where a test sets none.
      Exec("UPDATE ModuleHeader SET SN = 4711 WHERE Module = " + std::to_string(id));
      // Removes whatever script header the new module may have, so that both cases start from a
      // known state: none, or just the one named 'old'.
      Exec("DELETE FROM ScriptHeader WHERE Script = " + std::to_string(id));
      if (hadScriptHeader)
        Exec("INSERT INTO ScriptHeader (Script, Description) VALUES (" + std::to_string(id) + ", 'old')");
      ASSERT_TRUE(Open(id));
      // Without a Verify row there is no verify step and no transaction around draw; as draw
      // returns true, the wizard is not asked either.
      EXPECT_EQ(steps, (std::vector<std::string>{"header Tank A 4711 @0", "draw @0"}));
      EXPECT_EQ(ScriptDescription(id), "Tank A");
      // One row in both cases: an existing header is renamed in place, not joined by a second.
      EXPECT_EQ(Count("ScriptHeader", "Script = " + std::to_string(id)), 1);
      ASSERT_TRUE(rows.HeadersOpen());
      EXPECT_EQ(vb::CLng(rows.scriptHeader->Get("Script")), id);
      rows.results->FindFirst("Key = 'A1Type'");
      EXPECT_FALSE(rows.results->NoMatch());
      ASSERT_NE(rows.image, nullptr);
      EXPECT_TRUE(prompter_.Calls().empty());
      rows.Close();
      EXPECT_EQ(rows.header, nullptr);
    }
  }
}

TEST_F(ModuleOpeningTest, AVerifyRowIsActedOnInTheOpeningsCommitAndGoesLast) {
  for (auto model : kModels) {
    SCOPED_TRACE(Name(model));
    Use(model);
    steps.clear();
    // The Verify row stands beside an ordinary setting; its key alone brings the verify step.
    const int32_t id = NewModule("Verify me", {{"A1Type", "A1Dc10V"}, {"Verify", "Verify"}});
    Exec("DELETE FROM ScriptHeader WHERE Script = " + std::to_string(id));
    ASSERT_TRUE(Open(id));
    // The new module's wizard is not asked for, even when nothing draws.
    EXPECT_EQ(steps, (std::vector<std::string>{"header Verify me 0 @0", "verify @1", "draw @1"}));
    // The transaction seen at depth 1 by verify and draw has ended by the time the opening
    // returns.
    EXPECT_EQ(ws_->TransactionDepth(), 0);
    EXPECT_EQ(Count("Module", "Module = " + std::to_string(id) + " AND Key = 'Verify'"), 0);
    EXPECT_EQ(ScriptDescription(id), "Verify me");
    rows.Close();
  }
}

TEST_F(ModuleOpeningTest, TheNewModuleWizardRunsAfterTheCommitAndNamesTheModule) {
  struct Case {
    bool draws;
    std::optional<std::string> chosen;
    std::vector<std::string> steps;
    std::string description;
  };
  // The wizard is reached only when draw returns false. "unused" would show up as the description
  // if a name were taken without it, and nullopt, a wizard that chose nothing, leaves "New"
  // standing.
  const Case cases[] = {
      {true, "unused", {"header New 0 @0", "draw @0"}, "New"},
      {false, std::nullopt, {"header New 0 @0", "draw @0", "wizard @0"}, "New"},
      {false, "Tank level", {"header New 0 @0", "draw @0", "wizard @0"}, "Tank level"},
  };
  for (auto model : kModels) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(model)) + " " + c.description);
      Use(model);
      steps.clear();
      draws = c.draws;
      chosen = c.chosen;
      // A header without settings rows, so no Verify row keeps the opening from the wizard.
      const int32_t id = New("Module", "New");
      ASSERT_TRUE(Open(id));
      EXPECT_EQ(steps, c.steps);
      EXPECT_EQ(Text("SELECT Description FROM ModuleHeader WHERE Module = " + std::to_string(id)), c.description);
      // The script header keeps the name the module had at the opening.
      EXPECT_EQ(ScriptDescription(id), "New");
      rows.Close();
    }
  }
}

}  // namespace
}  // namespace recordstest
