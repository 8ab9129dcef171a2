// The record a New Module run leaves, by clicks offscreen in each model's
// debug program: the wizard closed by its close box on its first page
// leaves none (header, settings and script gone, no window); closed after a
// standard was chosen, the record stays, described by its standard. No
// description is ever a query's failure text.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "platform/vb/Runtime.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/window/WizardProgram.h"

namespace {

using vyr::VYRwiz;
using vyr::test::WizardProgram;
namespace wiz = vyr::modWizShared;

class NewModuleRecord : public ::testing::TestWithParam<vyr::DeviceModel> {
 protected:
  int32_t Count(WizardProgram& w, const std::string& sql) {
    auto rs = w.p->session.MainDb().OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? -1 : vb::CLng(rs->Get(0));
  }
  std::string Description(WizardProgram& w, int32_t id) {
    auto rs = w.p->session.MainDb().OpenRecordset(
        "SELECT Description FROM ModuleHeader WHERE Module = " + std::to_string(id),
        platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? "<none>" : vyr::modVyr::VarToStr(rs->Get(0));
  }
};

TEST_P(NewModuleRecord, AWizardClosedOnItsFirstPageLeavesNoRecord) {
  WizardProgram w(GetParam());
  ASSERT_TRUE(w.Start());
  // A record as New makes it: opening it runs the New Module wizard.
  w.Exec("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (13, 'New Module', 0)");
  bool shown = false;
  QTimer::singleShot(0, [&] {
    VYRwiz* found = WizardProgram::WaitForWizard();
    if (!found) return;
    shown = true;
    found->close();  // the close box, on the page of the kinds of module
  });
  vyr::VYR* module = w.Windows().Open(13);
  ASSERT_TRUE(shown);
  EXPECT_EQ(module, nullptr) << "no window stays on a record that went";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.p->Main().Mdi()->subWindowList().isEmpty());
  EXPECT_EQ(Count(w, "SELECT Count(*) FROM ModuleHeader WHERE Module = 13"), 0);
  EXPECT_EQ(Count(w, "SELECT Count(*) FROM Module WHERE Module = 13"), 0);
  EXPECT_EQ(Count(w, "SELECT Count(*) FROM ScriptHeader WHERE Script = 13"), 0);
  EXPECT_EQ(Count(w, "SELECT Count(*) FROM ModuleHeader WHERE Description LIKE '%OpenQuery%'"), 0);
}

TEST_P(NewModuleRecord, AWizardClosedAfterItsStandardKeepsTheRecordNamedByIt) {
  WizardProgram w(GetParam());
  ASSERT_TRUE(w.Start());
  w.Exec("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (14, 'New Module', 0)");
  std::string group, item;
  QTimer::singleShot(0, [&] {
    VYRwiz* found = WizardProgram::WaitForWizard();
    if (!found) return;
    if (WizardProgram::ClickEntry(found->ListOpt[0], QStringLiteral("Temperature"))) {
      QApplication::processEvents();
      found->Sync();
      QListWidget* items = found->ListOpt[1];
      if (items->count() > 0) {
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(0)).center());
        QApplication::processEvents();
        found->Sync();
        group = "Temperature";
        item = items->item(0)->text().section(QLatin1Char('\t'), 0, 0).trimmed().toStdString();
        QTest::mouseClick(found->CmdBackNext[wiz::kNext], Qt::LeftButton);
        QApplication::processEvents();
      }
    }
    found->close();  // on the first page of the standard
  });
  vyr::VYR* module = w.Windows().Open(14);
  ASSERT_FALSE(group.empty()) << "the standard was chosen";
  EXPECT_NE(module, nullptr);
  EXPECT_EQ(Count(w, "SELECT Count(*) FROM ModuleHeader WHERE Module = 14"), 1);
  const std::string description = Description(w, 14);
  EXPECT_EQ(description.find("OpenQuery"), std::string::npos) << description;
  EXPECT_NE(description.find(item), std::string::npos) << description << " names " << item;
  // The window is named by the standard as soon as the wizard has named
  // the module, not "VYR 14-New Module" until Program saves it.
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->windowTitle().toStdString(), "VYR 14-" + module->txtDescription());
  EXPECT_NE(module->windowTitle().indexOf(QString::fromStdString(item)), -1) << module->windowTitle().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, NewModuleRecord, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
