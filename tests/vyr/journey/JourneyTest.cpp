// The user's whole journey through each of the four programs, by clicks
// offscreen against vyrsim on port 1: New Module on the first New/Open, the
// wizard walked with its defaults to its end, the module window, Program,
// Read Program From VYR (the new record equal to the definition but for
// what does not travel), File Export of that record to a file, and File
// Import of the file, which gives a record equal to it. Each step must lead
// on: a window opens, the button or the status line tells how it went.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "sim/PeerProcess.h"
#include "tests/support/Folders.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "vyr/records/forms/VYR.h"

namespace {

namespace fs = std::filesystem;
using vyr::DeviceModel;
using vyr::Edition;
using vyr::records::OpenVyr;

using Journey = std::tuple<DeviceModel, Edition>;

std::string ProgramName(const Journey& j) {
  const bool debug = std::get<1>(j) == Edition::Debug;
  return std::string(vyr::ByModel<const char*>(std::get<0>(j), "Taldo", "Merin")) + (debug ? "Debug" : "");
}

// The record window the user looks at.
vyr::VYR* ActiveModuleWindow(vyr::test::ModelProgram& p) {
  QMdiSubWindow* sub = p.Main().Mdi()->activeSubWindow();
  return sub ? qobject_cast<vyr::VYR*>(sub->widget()) : nullptr;
}

// The keys whose values differ between the two records, each as
// "key: a | b" ("-" for a key one lacks).
std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  std::map<std::string, std::pair<std::string, std::string>> both;
  for (const auto& [key, value] : a) both[key] = {value, "-"};
  for (const auto& [key, value] : b) both.try_emplace(key, "-", value).first->second.second = value;
  std::vector<std::string> out;
  for (const auto& [key, values] : both)
    if (values.first != values.second) out.push_back(key + ": " + values.first + " | " + values.second);
  return out;
}

class TheJourney : public ::testing::TestWithParam<Journey> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  vyr::test::TempDir files_;
};

TEST_P(TheJourney, NewModuleWizardProgramReadBackExportAndImport) {
  const auto [device, edition] = GetParam();
  sim::PeerProcess vyrsim({"--model", vyr::ByModel<const char*>(device, "taldo", "merin"), "--register", "1",
                           "--serial", "49400", "--mode", "7"});
  vyr::test::ModelProgram p(device, edition);
  vyr::test::ModalCatcher boxes;

  // File New/Open, New Module: the wizard, walked to its end.
  vyr::test::WizardUser user;
  bool listed = false;
  ASSERT_TRUE(p.StartWith([&](OpenVyr* d) {
    listed = cataloguetest::RowOf(d, "New Module Wizard") >= 0;
    if (!listed) return;
    cataloguetest::ClickItem(d, "New Module Wizard");
    d->cmds[0]->click();
  }));
  ASSERT_TRUE(listed) << "New/Open offers no New Module Wizard";
  const int32_t id = p.LastModule();
  ASSERT_GT(id, 0) << "New Module made no record";
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(id) != nullptr && !QApplication::activeModalWidget(); },
                              30000))
      << user.stuck;
  EXPECT_GT(user.clicks, 2) << "the wizard was not shown or not walked";
  ASSERT_EQ(user.stuck, "");
  vyr::VYR* window = p.ModuleWindow(id);
  EXPECT_EQ(ActiveModuleWindow(p), window);
  EXPECT_TRUE(window->isVisible());
  const std::map<std::string, std::string> defined = p.Settings(id);
  EXPECT_GT(defined.size(), 10u) << "the wizard wrote the definition";

  // The module on port 1, in configure mode.
  QTest::mouseClick(p.Label("LabCom"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.Text("LabOffLine") == "Configure Mode"; }, 10000)) << p.Text("LabOffLine");

  // Program.
  QPushButton* program = window->cmdGeneral[1];
  ASSERT_TRUE(program->isEnabled());
  QTest::mouseClick(program, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return program->text() != "Programing.."; }, 60000));
  EXPECT_EQ(program->text().toStdString(), "Programed") << p.Status() << ::testing::PrintToString(boxes.shown);

  // Read Program From VYR: a new record in a window of its own, holding
  // the definition.
  const std::map<std::string, std::string> programmed = p.Settings(id);
  const std::map<std::string, std::string> readBack = vyr::test::ReadProgramFromVyr(p);
  const int32_t readId = p.LastModule();
  ASSERT_NE(readId, id);
  vyr::VYR* readWindow = p.ModuleWindow(readId);
  ASSERT_NE(readWindow, nullptr);
  EXPECT_EQ(ActiveModuleWindow(p), readWindow);
  EXPECT_EQ(vyr::test::ReadBackMismatches(programmed, readBack), std::vector<std::string>{});
  EXPECT_EQ(user.stuck, "");
  if (const QString shot = qEnvironmentVariable("VYR_JOURNEY_SHOT"); !shot.isEmpty()) {
    p.Main().resize(1180, 860);
    p.Main().Mdi()->cascadeSubWindows();
    QTest::qWait(500);
    EXPECT_TRUE(p.Picture().save(shot));
  }

  // File Export of the read-back record: the item names its window, the
  // status line names the file.
  const std::string file = files_.File("journey.vyr");
  QAction* exportItem = p.Items().mnuStoreRead[2];
  ASSERT_TRUE(exportItem->isEnabled());
  EXPECT_EQ(exportItem->text().toStdString(), "Export " + readWindow->RecordCaption());
  menustest::AnswerOpenDialog(QString::fromStdString(file));
  p.Choose(p.Main().FileMenu(), exportItem);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(file) && !QApplication::activeModalWidget(); }))
      << p.Status() << ::testing::PrintToString(boxes.shown);
  EXPECT_EQ(p.Status(), file);
  EXPECT_GT(fs::file_size(file), 100u);

  // File Import of that file: one more record, open in its window, equal
  // to the one exported.
  const int32_t before = p.Modules();
  const size_t boxesBefore = boxes.shown.size();
  menustest::AnswerOpenDialog(QString::fromStdString(file));
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.Modules() == before + 1 && !QApplication::activeModalWidget(); }))
      << p.Status() << ::testing::PrintToString(boxes.shown);
  const int32_t importedId = p.LastModule();
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(importedId) != nullptr; }));
  EXPECT_EQ(ActiveModuleWindow(p), p.ModuleWindow(importedId));
  EXPECT_EQ(Differences(p.Settings(importedId), p.Settings(readId)), std::vector<std::string>{});
  EXPECT_EQ(std::vector<std::string>(boxes.shown.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.shown.end()),
            std::vector<std::string>{})
      << "the import told of a problem";
  EXPECT_EQ(vyrsim.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, TheJourney,
                         ::testing::Values(Journey{DeviceModel::Taldo, Edition::Debug},
                                           Journey{DeviceModel::Taldo, Edition::EndUser},
                                           Journey{DeviceModel::Merin, Edition::Debug},
                                           Journey{DeviceModel::Merin, Edition::EndUser}),
                         [](const ::testing::TestParamInfo<Journey>& info) { return ProgramName(info.param); });

}  // namespace
