// Edit > "Mem Map" in a running program of each model: the debug programs
// open one memory-map editor over the session's MemMapRs and show it again
// on a second choice; the end-user programs offer no such window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "tests/support/Folders.h"
#include "tests/support/RunningProgram.h"
#include "vyr/core/modVyr.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/editors/forms/MemMap.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;

class MemMapMenu : public ::testing::TestWithParam<DeviceModel> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

int MemMapWindows(vyr::test::RunningProgram& p) {
  int n = 0;
  for (QMdiSubWindow* sub : p.Main().Mdi()->subWindowList())
    if (qobject_cast<vyr::editors::MemMap*>(sub->widget())) ++n;
  return n;
}

TEST_P(MemMapMenu, TheDebugProgramOpensOneEditorOverItsMemoryMap) {
  vyr::test::RunningProgram p(GetParam());
  p.ui.addOn = vyr::editors::AttachEditors;
  ASSERT_TRUE(p.Start());
  QAction* item = p.EditItem("Mem Map");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  p.session.MemMapRs().MoveLast();
  p.Choose(p.Main().EditMenu(), item);
  ASSERT_EQ(MemMapWindows(p), 1);
  auto* editor = qobject_cast<vyr::editors::MemMap*>(p.Main().Mdi()->subWindowList().back()->widget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), "frmMemMap");
  EXPECT_EQ(static_cast<QLineEdit*>(editor->txtFields[0])->text().toStdString(),
            vyr::modVyr::VarToStr(p.session.MemMapRs().Get("MemKey")))
      << "the window shows the program's current item";
  p.Choose(p.Main().EditMenu(), item);
  EXPECT_EQ(MemMapWindows(p), 1) << "a second choice shows the open window";
  EXPECT_EQ(p.Main().Mdi()->activeSubWindow()->widget(), editor);
}

TEST_P(MemMapMenu, TheEndUserProgramHasNoMemoryMapEditor) {
  vyr::test::RunningProgram p(GetParam(), "", std::nullopt, Edition::EndUser);
  p.ui.addOn = vyr::editors::AttachEditors;
  ASSERT_TRUE(p.Start());
  QAction* item = p.EditItem("Mem Map");
  if (item) {
    EXPECT_FALSE(item->isEnabled() && item->isVisible());
    item->trigger();
  }
  EXPECT_EQ(MemMapWindows(p), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, MemMapMenu, ::testing::Values(DeviceModel::Taldo, DeviceModel::Merin),
                         [](const auto& info) { return info.param == DeviceModel::Taldo ? "Taldo" : "Merin"; });

}  // namespace
