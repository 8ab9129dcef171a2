// The range editor's diagrams printout in a running debug program: it goes
// to the program's current printer, the one File > Print uses.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include "platform/ui/PrinterRecorder.h"
#include "tests/support/Folders.h"
#include "tests/support/RunningProgram.h"
#include "vyr/core/forms/RecordMenuItems.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/editors/forms/Range.h"

namespace {

TEST(RangePrint, TheDiagramsGoToTheProgramsPrinter) {
  vyr::test::IsolatedHome home{vyr::test::IsolatedHome::Data};
  // Merin prints every diagram without asking for a group.
  vyr::test::RunningProgram p(vyr::DeviceModel::Merin);
  p.ui.addOn = vyr::editors::AttachEditors;
  ASSERT_TRUE(p.Start());
  ASSERT_NE(p.Items().records, nullptr);
  platform::ui::RecordingPrinter chosen;
  p.Items().records->printer = [&chosen]() -> platform::ui::Printer& { return chosen; };
  vyr::editors::MainWindowEditors* editors = vyr::editors::EditorsOf(p.Main());
  ASSERT_NE(editors, nullptr);
  vyr::editors::Range* range = vyr::editors::ShowTypeDetails(p.Main().Mdi(), editors->TableServices(), "A1Dc10V");
  ASSERT_NE(range, nullptr);
  ASSERT_TRUE(range->cmdPrint->isEnabled());
  QTest::mouseClick(range->cmdPrint, Qt::LeftButton);
  EXPECT_EQ(chosen.CallsOf("EndDoc").size(), 1u);
  EXPECT_FALSE(chosen.CallsOf("Print").empty());
  EXPECT_TRUE(range->cmdPrint->isEnabled()) << "the button comes back";
}

}  // namespace
