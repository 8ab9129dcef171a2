// Both Taldo programs as their main() builds them: the Edit menu's trim
// items are there, enabled, and open their windows on the module.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/settings/Settings.h"
#include "tests/support/Folders.h"
#include "tests/support/ProgramUser.h"
#include "tests/taldo/trim/forms/TrimProgram.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;

class TrimInPrograms : public ::testing::TestWithParam<Edition> {
 protected:
  vyr::test::IsolatedHome home_;
};

TEST_P(TrimInPrograms, TheEditItemsOpenTheTrimWindows) {
  sim::PtyModule peer(trimtest::TrimmedModule(1, 1, 6));
  peer.Start();
  vyr::test::ModelProgram p(DeviceModel::Taldo, GetParam());
  platform::settings::SaveSetting(p.session.ProgramTitle(), "Ports", "1", peer.DevicePath());
  ASSERT_TRUE(p.StartWith());
  for (const char* caption : {"Trim Constants", "Trim Memory"}) {
    QAction* item = p.EditItem(caption);
    ASSERT_NE(item, nullptr) << caption;
    EXPECT_TRUE(item->isVisible() && item->isEnabled()) << caption;
  }
  p.Choose(p.Main().EditMenu(), p.EditItem("Trim Memory"));
  auto* memory = p.Main().findChild<vyr::taldo::TrimMem*>();
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->ConTxt[0]->text(), " 2");
  p.Choose(p.Main().EditMenu(), p.EditItem("Trim Constants"));
  auto* constants = p.Main().findChild<vyr::taldo::TrimMde*>();
  ASSERT_NE(constants, nullptr);
  EXPECT_EQ(constants->labSerialNo->text(), "SN:49400");
  EXPECT_TRUE(constants->ConTxt[1]->isEnabled());
  EXPECT_FALSE(constants->ConTxt[2]->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(BothEditions, TrimInPrograms, ::testing::Values(Edition::Debug, Edition::EndUser),
                         [](const auto& info) { return info.param == Edition::Debug ? "Debug" : "EndUser"; });

}  // namespace
