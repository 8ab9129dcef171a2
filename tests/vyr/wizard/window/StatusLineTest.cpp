// The status line once the wizard has closed, in each model's whole debug
// program offscreen: the text its equation check put there at a step (the
// newer model's "Build Equation and Save 1 of 256") told of that step only
// and goes with the wizard, after a New Module run walked to its end and
// after the Verify a record with a Verify row runs as it opens (a read-back
// record does). The line shows again what it showed before the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <string>

#include "tests/support/Folders.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/records/forms/ModuleWindows.h"

namespace {

using vyr::DeviceModel;

constexpr const char* kLength = "Build Equation and Save";

class WizardStatusLine : public ::testing::TestWithParam<DeviceModel> {
 protected:
  // Notes whether the status line showed the check's length while the
  // program ran, so that its absence after the wizard means something.
  void Watch(vyr::test::ModelProgram& p) {
    watch_.setInterval(2);
    QObject::connect(&watch_, &QTimer::timeout, [this, &p] {
      if (p.ui.MainWindow() && p.Text("labStatus").find(kLength) != std::string::npos) shown = true;
    });
    watch_.start();
  }
  bool shown = false;

 private:
  QTimer watch_;
};

TEST_P(WizardStatusLine, TheEquationChecksLengthGoesWithTheWizard) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Data);
  vyr::test::ModelProgram p(GetParam(), vyr::Edition::Debug);
  p.GiveNoPortADevice("status");
  vyr::test::WizardUser user;
  Watch(p);
  ASSERT_TRUE(p.StartWith([&](vyr::records::OpenVyr* d) {
    cataloguetest::ClickItem(d, "New Module Wizard");
    d->cmds[0]->click();
  }));
  const int32_t id = p.LastModule();
  ASSERT_GT(id, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(id) != nullptr && !QApplication::activeModalWidget(); },
                              30000))
      << user.stuck;
  EXPECT_GT(user.clicks, 2) << "the wizard was walked";
  // Only the newer model's check shows its length.
  EXPECT_EQ(shown, GetParam() == DeviceModel::Taldo);
  EXPECT_EQ(p.Text("labStatus").find(kLength), std::string::npos) << p.Text("labStatus");

  // A record that asks for its Verify, as a read-back's does, opened with
  // something of the user's on the status line: that stays.
  p.Main().SetlabStatus("Status: before the Verify");
  shown = false;
  vyr::test::InsertConfigured(GetParam(), p.session.MainDb(), 31);
  p.session.MainDb().Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (31, 'Verify', 'Verify')");
  ASSERT_NE(p.Main().findChild<vyr::ModuleWindows*>()->Open(31), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 30000)) << user.stuck;
  EXPECT_EQ(shown, GetParam() == DeviceModel::Taldo);
  EXPECT_EQ(p.Text("labStatus"), "Status: before the Verify");
}

INSTANTIATE_TEST_SUITE_P(Models, WizardStatusLine, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
