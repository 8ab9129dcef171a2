// The layout of the debug programs' own windows, offscreen, with the forms'
// faces: the main window with its status bar, and the module window of a
// configured definition. The wizard's pages have a test of their own.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "platform/ui/Twips.h"
#include "tests/support/FormLayout.h"
#include "tests/vyr/wizard/window/WizardProgram.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

class FormsLayout : public ::testing::TestWithParam<vyr::DeviceModel> {
 protected:
  static void SetUpTestSuite() { QApplication::setFont(platform::ui::OldFont("MS Sans Serif", 8.25)); }
};

TEST_P(FormsLayout, TheMainWindowAndTheModuleWindowFit) {
  vyr::test::WizardProgram w(GetParam());
  ASSERT_TRUE(w.Start());
  std::vector<std::string> problems;
  // No overlap is allowed: the enable pictures stand clear of the relay blocks.
  auto check = [&](const QWidget& window, const std::string& where) {
    const auto found = vyr::test::FormLayoutProblems(window, where);
    problems.insert(problems.end(), found.begin(), found.end());
  };
  check(w.p->Main(), "main window");
  check(*w.p->Main().statusBar(), "status bar");
  w.Define(12);
  vyr::VYR* module = w.Windows().Open(12);
  ASSERT_NE(module, nullptr);
  QApplication::processEvents();
  check(*module, "module window");
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems\n" << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Models, FormsLayout, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
