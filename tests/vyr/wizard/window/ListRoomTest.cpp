// The wizard's option lists show their entries whole where the page has
// room beside them, in each model's debug program offscreen, opened by the
// module window's Configure button: the output page's source list with
// nothing to its right, the relay page's source list, which pushes the
// enable list after it, and the range lists that the range button fills
// with every type. Nothing the lists take overlaps another control.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Twips.h"
#include "tests/support/FormLayout.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/window/WizardProgram.h"

namespace {

using vyr::DeviceModel;
using vyr::VYRwiz;
using vyr::test::WizardProgram;

// The entries of list that the list cuts at its right edge.
std::vector<std::string> CutEntries(const QListWidget& list) {
  std::vector<std::string> out;
  const QFontMetrics fm(list.font());
  const int margin = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
  for (int i = 0; i < list.count(); ++i) {
    const QString text = list.item(i)->text();
    if (fm.horizontalAdvance(text) + margin > list.viewport()->width()) out.push_back(text.toStdString());
  }
  return out;
}

struct Case {
  const char* what;
  int block;       // the module window's block whose page opens
  int list;        // the list to read
  bool allTypes;   // the range button pressed first
  const char* entry;  // an entry the list holds
};

class WizardListRoom : public ::testing::TestWithParam<DeviceModel> {};

TEST_P(WizardListRoom, EntriesShowWholeWhereThePageHasRoom) {
  const Case cases[] = {
      {"the output's source", 4, 3, false, "Ch1 0 to 2500 mAdc"},
      {"the relay's source", 5, 3, false, "Ch1 0 to 2500 mAdc"},
      {"every output type", 4, 0, true, "Low frequency output"},
      {"every relay type", 5, 0, true, "Set by the equation"},
  };
  QApplication::setFont(platform::ui::OldFont("MS Sans Serif", 8.25));
  WizardProgram w(GetParam());
  ASSERT_TRUE(w.Start());
  w.Define(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vyr::VYR* module = w.OpenAtBlock(12, c.block);
    ASSERT_NE(module, nullptr);
    bool read = false;
    QTimer::singleShot(0, [&] {
      VYRwiz* wiz = WizardProgram::WaitForWizard();
      if (!wiz) return;
      QListWidget* list = wiz->ListOpt[static_cast<size_t>(c.list)];
      if (c.allTypes) {
        QTest::mouseClick(wiz->cmdLookUp[0], Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return list->count() > 2; }, 5000);
      }
      QTest::qWait(50);
      std::vector<std::string> entries;
      for (int i = 0; i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
      EXPECT_NE(std::find(entries.begin(), entries.end(), c.entry), entries.end())
          << "the list holds " << c.entry;
      EXPECT_EQ(CutEntries(*list), std::vector<std::string>{});
      EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
      const auto problems = vyr::test::FormLayoutProblems(*wiz, c.what);
      EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
      read = true;
      wiz->close();
    });
    QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
    EXPECT_TRUE(read);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, WizardListRoom, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
