// The debug programs' equation check, as a wizard calls it where it leaves
// the input channels: a running program of each model, its check over the
// main window, a module whose equation output has no range.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "merin/MerinEquation.h"
#include "platform/db/Recordset.h"
#include "taldo/TaldoEquation.h"
#include "tests/platform/ui/ModalDriver.h"
#include "tests/support/Folders.h"
#include "tests/support/RunningProgram.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/equation/forms/EquationCheck.h"

namespace {

using vyr::DeviceModel;

// Starts a whole program of either model with the equation check attached, then calls the check on
// a module whose output M4 has a unit but no range. LanguageOf supplies the language that fits the
// running model. Two modal windows come up inside that single call, the wizard's offer and then
// the evaluation window, and handlers queued beforehand answer them. The saved rows are read back
// from the database at the end.
std::unique_ptr<const vyr::modEquShared::EquLanguage> LanguageOf(const vyr::Model& model) {
  switch (model.device) {
    case DeviceModel::Taldo: return std::make_unique<vyr::taldo::TaldoEquationLanguage>(model);
    case DeviceModel::Merin: return std::make_unique<vyr::merin::MerinEquationLanguage>(model);
  }
  return nullptr;
}

class EquationCheckInProgram : public ::testing::TestWithParam<DeviceModel> {
 protected:
  // A member, so it exists before the test body starts the program and is destroyed after that
  // program is gone.
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

TEST_P(EquationCheckInProgram, MissingRangeShowsTheWindowOverTheMainWindowAndOkSaves) {
  vyr::test::RunningProgram p(GetParam());
  // Has to be set before Start(); the check it attaches is then looked up as a child of the main
  // window.
  p.ui.addOn = [](vyr::VyrTerm& main, vyr::Session& session, vyr::ProgramVersion) {
    vyr::AttachEquationCheck(main, session, LanguageOf(main.Profile()));
  };
  ASSERT_TRUE(p.Start());
  auto* check = p.Main().findChild<vyr::EquationCheck*>();
  ASSERT_NE(check, nullptr);

  platform::db::Database& db = p.session.MainDb();
  for (const auto& [key, value] : std::map<std::string, std::string>{
           {"EquForm", "m0a*M4 "}, {"A1EngUnt", "V"}, {"A1EngMax", "10"}, {"EOnMeas", "Y"}, {"Eauto", "N"},
           {"E4EngUnt", "bar"}, {"EconA", "2"}, {"ElabA", "gain"}, {"EconB", "9"}, {"ElabB", "spare"}})
    db.Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (901, " + vyr::SqlText(key) + ", " +
                   vyr::SqlText(value) + ")",
               platform::db::dbFailOnError);
  // Opened after the inserts, and as a dynaset, so that the check gets a recordset it can edit.
  auto results = db.OpenRecordset("SELECT * FROM Module WHERE Module = 901", platform::db::RecordsetType::Dynaset);

  bool shown = false, offered = false;
  // Named, because the handler of the first window queues it for the second.
  auto evaluate = [&](QWidget* w) {
    auto* d = qobject_cast<vyr::VyrEvaluate*>(w);
    ASSERT_NE(d, nullptr) << w->metaObject()->className();
    shown = true;
    EXPECT_EQ(d->parentWidget(), &p.Main());
    EXPECT_TRUE(d->EngMaxTxt[4]->isEnabled());
    QTest::keyClick(d->EngMaxTxt[4], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d->EngMaxTxt[4], "40");
    QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);
  };
  // The rebuild first offers the wizard for CH1, which has no type; Cancel declines.
  testing_ui::WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<vyr::SelectOption*>(w);
    ASSERT_NE(box, nullptr) << w->metaObject()->className();
    offered = true;
    EXPECT_EQ(box->windowTitle(), "Build Equation and Save");
    // Queued before the click: Cancel lets the rebuild go on to the evaluation window, which
    // blocks until somebody answers it.
    testing_ui::WhenModal(evaluate);
    QTest::mouseClick(box->cmdCancel, Qt::LeftButton);
  });
  // Returns only when both windows are closed, so the two flags are final below and the handlers'
  // references to locals stay valid.
  check->Call()(*results, "901", true);
  ASSERT_TRUE(offered);
  ASSERT_TRUE(shown);

  std::map<std::string, std::string> saved;
  // A fresh snapshot shows what reached the table, independent of the recordset the check worked
  // on.
  auto rows = db.OpenRecordset("SELECT Key, txtValue FROM Module WHERE Module = 901",
                               platform::db::RecordsetType::Snapshot);
  for (; !rows->Eof(); rows->MoveNext())
    saved[rows->Get("Key").ToString()] = vyr::modVyr::VarToStr(rows->Get("txtValue"));
  // A missing key reads as an empty string here and fails the comparison instead of throwing.
  EXPECT_EQ(saved["E4EngMax"], "40");
  EXPECT_EQ(saved["E4EngMin"], "0");
  EXPECT_EQ(saved["E4EngUnt"], "bar");
  // The equation uses Con_a alone, so both the value and the label of Con_b have to be gone; the
  // sum is 0 only then.
  EXPECT_EQ(saved.count("EconB") + saved.count("ElabB"), 0u) << "an unused constant loses its keys";
  EXPECT_FALSE(check->Evaluation().Verifying);
}

INSTANTIATE_TEST_SUITE_P(Models, EquationCheckInProgram, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
