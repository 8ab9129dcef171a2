// The user's whole journey through each of the four programs, by clicks
// offscreen against vyrsim on port 1: New Module on the first New/Open, the
// wizard walked with its defaults to its end, the module window, Program,
// Read Program From VYR (the new record equal to the definition but for
// what does not travel), the equation editor on the record (Configure on the
// Equation block, keys, OK, Program, and a read-back that holds the
// equation), File Export of that record to a file, File Import of the file,
// which gives a record equal to it, a readings log recorded (Taldo), a
// table file imported into the lookup-table editor and a point typed over,
// the memory-map editor's rebuild and the module's memory image exported as
// a script file, imported and exported again to the same file (debug
// programs), and the file imported into the other
// model's program of the same edition. Each step must lead on: a window
// opens, the button or the status line tells how it went.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/vb/Runtime.h"
#include "sim/PeerProcess.h"
#include "tests/support/Folders.h"
#include "tests/support/ModalUser.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"
#include "tests/vyr/editors/forms/FormsDriver.h"
#include "tests/vyr/equation/window/EditorUser.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "taldo/readings/forms/Read.h"
#include "taldo/readings/forms/ReadingsHeader.h"
#include "vyr/editors/forms/MemMap.h"
#include "vyr/equation/forms/Equation.h"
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

// Program of the record's window, by its button; its caption at the end.
std::string ProgramByButton(vyr::VYR* window) {
  QPushButton* program = window->cmdGeneral[1];
  EXPECT_TRUE(program->isEnabled());
  QTest::mouseClick(program, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return program->text() != "Programing.."; }, 60000));
  return program->text().toStdString();
}

// The equation editor of the model's program on the record's window: the
// list's first line selected, Read Ch1, Save into M4, OK (a box that asks
// is answered by its default button, OK). The stored equation after.
std::string EditEquation(vyr::test::ModelProgram& p, vyr::VYR* window, int32_t id) {
  vyr::test::ModalUser user;
  equtest::KeyInReadCh1(user);
  user.At<vyr::Equation>([](vyr::Equation* e) { equtest::Key(e, 17); });  // Save
  // Taldo's chooser offers every memory, Merin's those from M4 on.
  user.Choose(vyr::ByModel<int>(p.session.Profile().device, 4, 0));  // M4
  user.At<vyr::Equation>([](vyr::Equation* e) { QTest::mouseClick(e->OK, Qt::LeftButton); });
  QTest::mouseClick(window->cmdAng[9], Qt::LeftButton);
  QPushButton* configure = window->cmdGeneral[0];
  EXPECT_TRUE(configure->isEnabled()) << configure->toolTip().toStdString();
  QTest::mouseClick(configure, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 30000))
      << ::testing::PrintToString(user.seen);
  EXPECT_EQ(user.choosers.size(), 2u) << ::testing::PrintToString(user.choosers);
  return p.Settings(id)["EquForm"];
}

// File Import of file by its File item; waits until the new record is stored
// and its window open. The new record's number.
int32_t ImportByMenu(vyr::test::ModelProgram& p, const std::string& file, const vyr::test::ModalCatcher& boxes) {
  const int32_t before = p.Modules();
  menustest::AnswerOpenDialog(QString::fromStdString(file));
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.Modules() == before + 1 && !QApplication::activeModalWidget(); }))
      << p.Status() << ::testing::PrintToString(boxes.shown);
  const int32_t id = p.LastModule();
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(id) != nullptr; }));
  return before + 1 == p.Modules() ? id : -1;
}

// A table file of one table, Out = E * E at In = 2 * E.
std::string TableFile(const std::string& cde) {
  std::string file = "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n\"\",\"\"\r\n\"<Table " + cde +
                     ">\",\"\"\r\n\"TabDesc\",\"Journey table\"\r\n\"\",\"'In', 'Out'\"\r\n";
  for (int e = 0; e <= 100; ++e) file += std::to_string(2 * e) + "," + std::to_string(e * e) + "\r\n";
  return file;
}

// File Import of a table file: the lookup-table editor opens on the new
// table, Out at E = 50 typed over, Ok. The stored Out at E = 50 after.
std::string EditImportedTable(vyr::test::ModelProgram& p, const std::string& path) {
  const std::string cde = "Jrny1";
  {
    std::ofstream out(path, std::ios::binary);
    out << TableFile(cde);
  }
  std::string shownCode;
  bool shown = false;
  editorstest::WhenShown("Look", [&](QWidget* w) {
    shown = true;
    shownCode = editorstest::Child<QLineEdit>(w, "txtFields(0)")->text().toStdString();
    auto* grid = editorstest::Child<QTableView>(w, "grdDataGrid");
    editorstest::ClickCell(grid, grid->model()->index(50, 2), true);
    QWidget* cell = w->focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(cell)) {
      edit->selectAll();
      QTest::keyClicks(edit, "55");
      editorstest::Key(w, Qt::Key_Return);
    }
    editorstest::Click(editorstest::Child<QPushButton>(w, "cmdClose(0)"));
  });
  menustest::AnswerOpenDialog(QString::fromStdString(path));
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 20000)) << p.Status();
  // The table takes a code of the program's own, as a user table.
  EXPECT_FALSE(shownCode.empty());
  EXPECT_EQ(p.Number("SELECT Count(*) FROM LookHeader WHERE System = False AND Cde = " + vyr::SqlText(shownCode)), 1)
      << shownCode;
  return std::to_string(p.Number("SELECT Look.Out FROM Look INNER JOIN LookHeader ON Look.Look = LookHeader.Look "
                                 "WHERE LookHeader.Cde = " + vyr::SqlText(shownCode) + " AND Look.E = 50"));
}

// Edit > Mem Map, Update Dec Address on the shipped map: the run tables
// are written again as they were. Their row count after, -1 when the
// editor did not open.
int32_t RebuildMemoryMap(vyr::test::ModelProgram& p) {
  QAction* item = p.EditItem("Mem Map");
  if (!item) return -1;
  p.Choose(p.Main().EditMenu(), item);
  vyr::editors::MemMap* editor = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (editor = p.Main().findChild<vyr::editors::MemMap*>()) != nullptr; }));
  if (!editor) return -1;
  QTest::mouseClick(editor->cmdCmd[1], Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->Rebuilding() && !QApplication::activeModalWidget(); }, 60000));
  return p.Number("SELECT Count(*) FROM MemMapLookRun");
}

// File New/Open, New Readings Log: the header dialog's Record Replace, rows
// recorded from the module on port 1, Stop Recording. The log's number,
// -1 when no log window came.
int32_t RecordReadings(vyr::test::ModelProgram& p) {
  // The boxes are left to the journey's catcher, which keeps them.
  vyr::test::ModalUser user(vyr::test::ModalUser::Unasked::Leave);
  user.At<OpenVyr>([](OpenVyr* d) {
    cataloguetest::ClickItem(d, "New Readings Log");
    d->cmds[0]->click();
  });
  user.At<vyr::taldo::ReadingsHeader>(
      [](vyr::taldo::ReadingsHeader* d) { QTest::mouseClick(d->cmdButtton[0], Qt::LeftButton); });
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[0]);
  vyr::taldo::Read* log = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    QMdiSubWindow* sub = p.Main().Mdi()->activeSubWindow();
    log = sub ? qobject_cast<vyr::taldo::Read*>(sub->widget()) : nullptr;
    return user.Done() && log && log->IsRecording();
  }, 20000)) << p.Status();
  if (!log) return -1;
  const int32_t id = log->GetID();
  const std::string rows = "SELECT Count(*) FROM Read WHERE Read = " + std::to_string(id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.Number(rows) >= 2; }, 20000)) << p.Number(rows);
  EXPECT_EQ(log->cmdRecord->text().toStdString(), "Stop Recording");
  QTest::mouseClick(log->cmdRecord, Qt::LeftButton);
  EXPECT_EQ(log->cmdRecord->text().toStdString(), "Record/Properties");
  EXPECT_EQ(p.Number("SELECT Count(*) FROM ReadHeader WHERE StopDate Is Not Null AND Read = " + std::to_string(id)), 1);
  return id;
}

// The text of the first column of the first row sql gives.
std::string Text(vyr::test::ModelProgram& p, const std::string& sql) {
  auto rs = p.session.MainDb().OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
  return rs->Eof() ? "" : vyr::modVyr::VarToStr(rs->Get(0));
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// File Export of the active window's record into path, by its File item.
void ExportActive(vyr::test::ModelProgram& p, const std::string& path) {
  menustest::AnswerOpenDialog(QString::fromStdString(path));
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[2]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(path) && !QApplication::activeModalWidget(); })) << p.Status();
}

// The debug programs' script round trip: the module's memory image (the
// script of its number) opened from File New/Open, exported, the file
// imported as a new script, and that one exported again: the same file.
// The two files' texts.
std::pair<std::string, std::string> ScriptRoundTrip(vyr::test::ModelProgram& p, int32_t id, const vyr::test::TempDir& files) {
  const std::string description = Text(p, "SELECT Description FROM ScriptHeader WHERE Script = " + std::to_string(id));
  // The boxes are left to the journey's catcher, which keeps them.
  vyr::test::ModalUser user(vyr::test::ModalUser::Unasked::Leave);
  user.At<OpenVyr>([&](OpenVyr* d) {
    cataloguetest::ClickTab(d, "Open Debug/Memory Map");
    cataloguetest::ClickItem(d, QString::fromStdString(description));
    d->cmds[0]->click();
  });
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[0]);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const auto open = p.Windows().WindowsOfKind("Script");
    return user.Done() && !QApplication::activeModalWidget() && !open.empty();
  }, 20000)) << description;
  const std::string first = files.File("image.vys"), second = files.File("again.vys");
  ExportActive(p, first);
  // (A Merin script's number is not the highest: the images have the modules'.)
  const int32_t before = p.Number("SELECT Count(*) FROM ScriptHeader");
  menustest::AnswerOpenDialog(QString::fromStdString(first));
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return p.Number("SELECT Count(*) FROM ScriptHeader") == before + 1 && !QApplication::activeModalWidget();
  })) << p.Status();
  // The imported script's window is the active one.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    QMdiSubWindow* sub = p.Main().Mdi()->activeSubWindow();
    auto* w = sub ? dynamic_cast<vyr::RecordWindow*>(sub->widget()) : nullptr;
    return w && w->RecordTag() == "Script" && w->GetID() != id;
  })) << "the imported script has no window";
  ExportActive(p, second);
  return {FileText(first), FileText(second)};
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
  std::optional<vyr::test::ModelProgram> program(std::in_place, device, edition);
  vyr::test::ModelProgram& p = *program;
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
  EXPECT_EQ(ProgramByButton(window), "Programed") << p.Status() << ::testing::PrintToString(boxes.shown);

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

  // The equation editor on the wizard's record, Program, and a read-back
  // that holds the equation.
  const std::string equation = EditEquation(p, window, id);
  EXPECT_EQ(equation, "m0M4");
  p.Main().Mdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
  EXPECT_EQ(ProgramByButton(window), "Programed") << p.Status() << ::testing::PrintToString(boxes.shown);
  const std::map<std::string, std::string> withEquation = vyr::test::ReadProgramFromVyr(p);
  // The editor's rows of constants and inputs it did not use do not travel.
  std::vector<std::string> changed;
  for (const std::string& m : vyr::test::ReadBackMismatches(p.Settings(id), withEquation))
    if (!m.ends_with(" missing")) changed.push_back(m);
  EXPECT_EQ(changed, std::vector<std::string>{});
  EXPECT_EQ(vb::RTrim(withEquation.count("EquForm") ? withEquation.at("EquForm") : ""), vb::RTrim(equation));
  ASSERT_EQ(readWindow, p.ModuleWindow(readId));
  p.Main().Mdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(readWindow->parentWidget()));
  ASSERT_EQ(ActiveModuleWindow(p), readWindow);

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
  const size_t boxesBefore = boxes.shown.size();
  const int32_t importedId = ImportByMenu(p, file, boxes);
  ASSERT_GT(importedId, 0);
  EXPECT_EQ(ActiveModuleWindow(p), p.ModuleWindow(importedId));
  EXPECT_EQ(Differences(p.Settings(importedId), p.Settings(readId)), std::vector<std::string>{});
  EXPECT_EQ(std::vector<std::string>(boxes.shown.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.shown.end()),
            std::vector<std::string>{})
      << "the import told of a problem";
  // The Taldo programs' readings log records the module and stops.
  if (device == DeviceModel::Taldo) {
    const int32_t log = RecordReadings(p);
    ASSERT_GT(log, 0);
    const int32_t rows = p.Number("SELECT Count(*) FROM Read WHERE Read = " + std::to_string(log));
    QTest::qWait(300);
    EXPECT_EQ(p.Number("SELECT Count(*) FROM Read WHERE Read = " + std::to_string(log)), rows) << "a stopped log records on";
  }
  EXPECT_EQ(vyrsim.Close(), 0);

  // A table file imported: the lookup-table editor on it, a point typed over.
  EXPECT_EQ(EditImportedTable(p, files_.File("journey.vyt")), "55") << ::testing::PrintToString(boxes.shown);

  // The debug programs' memory-map editor rebuilds the shipped map as it
  // was, and a script goes out to a file and back.
  if (edition == Edition::Debug) {
    const size_t boxesBefore = boxes.shown.size();
    const auto [image, again] = ScriptRoundTrip(p, id, files_);
    EXPECT_GT(image.size(), 100u);
    EXPECT_EQ(again, image);
    EXPECT_EQ(std::vector<std::string>(boxes.shown.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.shown.end()),
              std::vector<std::string>{})
        << "the script's export or import told of a problem";
    const int32_t runRows = p.Number("SELECT Count(*) FROM MemMapLookRun");
    ASSERT_GT(runRows, 0);
    EXPECT_EQ(RebuildMemoryMap(p), runRows) << p.Status() << ::testing::PrintToString(boxes.shown);
  }
  const std::map<std::string, std::string> exported = p.Settings(readId);
  program.reset();

  // The file in the other model's program of the edition: one new record,
  // open in its window, holding every exported setting the model knows.
  const DeviceModel otherDevice = device == DeviceModel::Taldo ? DeviceModel::Merin : DeviceModel::Taldo;
  vyr::test::ModelProgram other(otherDevice, edition);
  ASSERT_TRUE(other.StartWith());
  const int32_t crossId = ImportByMenu(other, file, boxes);
  ASSERT_GT(crossId, 0);
  const std::map<std::string, std::string> crossed = other.Settings(crossId);
  std::vector<std::string> lost;
  for (const auto& [key, value] : exported) {
    if (other.Number("SELECT Count(*) FROM ModuleKeys WHERE [Key] = " + vyr::SqlText(key)) <= 0) continue;
    const auto it = crossed.find(key);
    if (it == crossed.end() || it->second != value) lost.push_back(key + ": " + value);
  }
  EXPECT_EQ(lost, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Programs, TheJourney,
                         ::testing::Values(Journey{DeviceModel::Taldo, Edition::Debug},
                                           Journey{DeviceModel::Taldo, Edition::EndUser},
                                           Journey{DeviceModel::Merin, Edition::Debug},
                                           Journey{DeviceModel::Merin, Edition::EndUser}),
                         [](const ::testing::TestParamInfo<Journey>& info) { return ProgramName(info.param); });

}  // namespace
