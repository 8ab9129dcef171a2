// The module window in each debug program, offscreen, driven by clicks,
// with a simulated module on port 1: opening a definition, the one-shot
// Verify, the property list per block, Program against a module that
// answers and one that is silent, the window that read-back opens, the
// printout to a PDF file, and errors shown instead of ending the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Picture.h"
#include "platform/ui/PrinterQt.h"
#include "platform/vb/Runtime.h"
#include "sim/Faults.h"
#include "sim/PtyModule.h"
#include "merin/MerinEquation.h"
#include "taldo/TaldoEquation.h"
#include "platform/settings/Settings.h"
#include "tests/platform/ui/printer/PdfText.h"
#include "tests/support/ModelNames.h"
#include "tests/support/TestWaits.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/session/Session.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/core/forms/frmMsg.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/core/link/LinkFrame.h"
#include "vyr/store/ScriptRows.h"
#include "vyr/program/forms/MainWindowProgrammer.h"
#include "vyr/program/forms/frmLabel.h"
#include "vyr/records/forms/MainWindowExchange.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/VYR.h"

namespace {

using vyr::DeviceModel;

vyr::ProgramVersion VersionOf(DeviceModel device) {
  return device == DeviceModel::Taldo ? vyr::ProgramVersion{19, 2, 6} : vyr::ProgramVersion{1, 5, 95};
}

sim::Module MakeModule(DeviceModel device) {
  sim::Module m(device == DeviceModel::Taldo ? sim::Model::Taldo : sim::Model::Merin);
  m.SetSerialNumber(49400);
  // Its unasked messages tell the program its mode.
  m.SetUnsolicitedInterval(200);
  return m;
}

// One debug program in this process with its programmer and module
// windows, its port 1 a simulated module served from a thread. Its waits
// are the tests' short ones (the mode wait's passes, the reply time-out a
// silent module costs, the wait for the module's restart).
struct Program {
  explicit Program(DeviceModel device)
      : module(MakeModule(device)),
        session(vyr::test::WithTestWaits(vyr::ModelProfile(device, vyr::Edition::Debug))),
        ui(session, VersionOf(device), "") {
    // The config folder is the test's own: port 1 is the simulated module.
    platform::settings::SaveSetting(session.ProgramTitle(), "Ports", "1", module.DevicePath());
    ui.addOn = [](vyr::VyrTerm& main, vyr::Session& s, vyr::ProgramVersion version) {
      vyr::program::AttachProgrammer(main, s, version);
      // The printout's tables come from the exchange files.
      vyr::records::AttachExchange(main, s, version);
      vyr::AttachModuleWindows(main, s);
    };
    module.Start();
  }
  bool Start() {
    if (!vyr::Main(session, ui)) return false;
    Main().activateWindow();
    if (!QTest::qWaitForWindowExposed(ui.MainWindow())) return false;
    // The first activation's New/Open dialog is not this test's business.
    QTest::mouseClick(Main().findChild<QLabel*>(QStringLiteral("LabCom")), Qt::LeftButton);
    if (Main().LabOffLine() != "Configure Mode") return false;
    module.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
    return true;
  }
  vyr::VyrTerm& Main() { return *ui.MainWindow(); }
  vyr::ModuleWindows& Windows() { return *Main().findChild<vyr::ModuleWindows*>(); }
  void Exec(const std::string& sql) { session.MainDb().Execute(sql); }
  // A module header (and no script header) with its settings.
  void Define(int32_t id, const std::string& description, int32_t sn,
              const std::map<std::string, std::string>& settings) {
    Exec("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (" + std::to_string(id) + ", " +
         vyr::SqlText(description) + ", " + std::to_string(sn) + ")");
    for (const auto& [key, value] : settings)
      Exec("INSERT INTO Module (Module, Key, txtValue) VALUES (" + std::to_string(id) + ", " + vyr::SqlText(key) +
           ", " + vyr::SqlText(value) + ")");
  }
  std::string Value(const std::string& sql, const char* field) {
    auto rs = session.MainDb().OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? "<none>" : vb::CStr(rs->Get(field));
  }
  std::string Setting(int32_t id, const std::string& key) {
    return Value("SELECT txtValue FROM Module WHERE Module = " + std::to_string(id) + " AND Key = " +
                     vyr::SqlText(key),
                 "txtValue");
  }
  std::vector<vyr::VYR*> OpenWindows() {
    std::vector<vyr::VYR*> out;
    for (QMdiSubWindow* sub : Main().Mdi()->subWindowList())
      if (auto* w = qobject_cast<vyr::VYR*>(sub->widget())) out.push_back(w);
    return out;
  }
  void Close(vyr::VYR* w) {
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QApplication::processEvents();
  }
  void Choose(QMenu* menu, QAction* item) {
    Main().menuBar()->setActiveAction(menu->menuAction());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << menu->title().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }
  sim::PtyModule module;
  vyr::Session session;
  vyr::StartupWindows ui;
};

// The trace lines of the program's reports.
struct TraceLines : vyr::TraceSink {
  void AddMessage(const std::string& text) override { all += text + "\n"; }
  std::string all;
};

using vyr::test::ModalCatcher;

using vyr::test::Configured;

class ModuleWindowTest : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toLocal8Bit());
    p_ = std::make_unique<Program>(GetParam());
    ASSERT_TRUE(p_->Start());
  }
  void TearDown() override {
    if (p_ && p_->ui.MainWindow()) p_->Main().Mdi()->closeAllSubWindows();
    p_.reset();
  }
  bool Taldo() const { return GetParam() == DeviceModel::Taldo; }
  static std::vector<std::string> Lines(vyr::VYR* w) {
    std::vector<std::string> out;
    for (int i = 0; i < w->lstPropertities->count(); ++i) out.push_back(w->lstPropertities->item(i)->text().toStdString());
    return out;
  }
  // A printer that writes a PDF file at path, on an A4 page in millimetres.
  static std::unique_ptr<platform::ui::QtPrinter> PdfPrinter(const QString& path) {
    auto printer = std::make_unique<platform::ui::QtPrinter>(platform::ui::QtPrinterOptions{
        .pdfDeviceName = "PDF file",
        .choosePdfFile = [path]() -> std::optional<std::string> { return path.toStdString(); },
        .systemPrinters = QStringList{}});
    printer->SetCurrent(0);
    printer->Scale(210, 297);
    return printer;
  }
  QTemporaryDir home_;
  std::unique_ptr<Program> p_;
};

TEST_P(ModuleWindowTest, OpensADefinitionWithItsCaptionSerialNumberDiagramAndList) {
  p_->Define(12, "Tank A", 4711, Configured(GetParam(), p_->session.MainDb(), true));
  vyr::VYR* w = p_->Windows().Open(12);
  ASSERT_NE(w, nullptr);
  // Both models name the module in the caption, so open modules tell apart
  // in the Window menu and the Export item.
  EXPECT_EQ(w->windowTitle().toStdString(), "VYR 12-Tank A");
  EXPECT_EQ(w->labModName->text().toStdString(), "Serial No: 4711");
  EXPECT_EQ(w->txtDescriptionBox->text().toStdString(), "Tank A");
  // The module's own script header was made, with its description.
  EXPECT_EQ(p_->Value("SELECT Description FROM ScriptHeader WHERE Script = 12", "Description"), "Tank A");

  // The blocks show their pictures; RLY1 carries P1's reset mark.
  EXPECT_FALSE(platform::ui::PictureOf(w->cmdAng[0]).isNull());
  EXPECT_TRUE(platform::ui::PictureOf(w->cmdAng[1]).isNull());
  EXPECT_EQ(w->CurrentDiagram().overlays[5], "D1ResHol");
  EXPECT_EQ(w->CurrentDiagram().outputRail, (std::array<uint8_t, 3>{0, 1, 255}));
  EXPECT_EQ(w->Mem[1]->toolTip().toStdString(), std::string(Taldo() ? "M5 " : "m5 ") + " 0 to 1 bar");

  // CH1 is selected at first; a click on O1 shows the output's lines.
  EXPECT_EQ(Lines(w).front(), "Range:");
  QTest::mouseClick(w->cmdAng[4], Qt::LeftButton);
  const auto o1 = Lines(w);
  ASSERT_GE(o1.size(), 6u);
  EXPECT_EQ(o1[0], "Range:");
  EXPECT_EQ(o1[2], "Source;");
  EXPECT_EQ(o1[3], "     Ch1");
  EXPECT_EQ(o1[4], "     Cal: 0 to 100 ");
  EXPECT_EQ(o1[5], "Output:\t4 to 20 mA");

  // Configure needs the wizard for the channels; the trim menu it has.
  EXPECT_FALSE(w->cmdGeneral[0]->isEnabled());
  EXPECT_NE(w->cmdGeneral[0]->toolTip().indexOf(QStringLiteral("wizard")), -1);
  QTest::mouseClick(w->cmdAng[9], Qt::LeftButton);
  EXPECT_FALSE(w->cmdGeneral[0]->isEnabled());
  EXPECT_NE(w->cmdGeneral[0]->toolTip().indexOf(QStringLiteral("equation editor")), -1);
  QTest::mouseClick(w->cmdAng[10], Qt::LeftButton);
  EXPECT_TRUE(w->cmdGeneral[0]->isEnabled());

  // The File and Edit items follow the active module window.
  EXPECT_TRUE(p_->Main().Menus().mnuStoreRead[5]->isEnabled());
  EXPECT_EQ(p_->Main().Menus().mnuStoreRead[2]->text().toStdString(),
            "Export " + w->windowTitle().toStdString());
  // A description typed in the box renames the window and its Export item
  // at once, not only when it is saved.
  w->txtDescriptionBox->selectAll();
  QTest::keyClicks(w->txtDescriptionBox, "Tank B");
  EXPECT_EQ(w->windowTitle().toStdString(), "VYR 12-Tank B");
  EXPECT_EQ(p_->Main().Menus().mnuStoreRead[2]->text().toStdString(), "Export VYR 12-Tank B");

  // Closing stamps both header rows.
  p_->Close(w);
  EXPECT_NE(p_->Value("SELECT Date FROM ModuleHeader WHERE Module = 12", "Date"), "");
  EXPECT_NE(p_->Value("SELECT Date FROM ScriptHeader WHERE Script = 12", "Date"), "");
  if (!Taldo()) {
    EXPECT_NE(p_->Value("SELECT Time FROM ModuleHeader WHERE Module = 12", "Time"), "");
  }
  EXPECT_FALSE(p_->Main().Menus().mnuStoreRead[5]->isEnabled());
}

TEST_P(ModuleWindowTest, AMissingHeaderIsRefusedAndNoWindowStays) {
  ModalCatcher modal;
  EXPECT_EQ(p_->Windows().Open(77), nullptr);
  ASSERT_EQ(modal.shown.size(), 1u);
  EXPECT_NE(modal.shown[0].find("Did not find ' 77'"), std::string::npos) << modal.shown[0];
  EXPECT_TRUE(p_->OpenWindows().empty());
  EXPECT_EQ(p_->Value("SELECT Script FROM ScriptHeader WHERE Script = 77", "Script"), "<none>");
}

TEST_P(ModuleWindowTest, AVerifyRowIsActedOnOnceAndGoes) {
  auto settings = Configured(GetParam(), p_->session.MainDb());
  settings["Verify"] = "Verify";
  p_->Define(21, "Verify me", 0, settings);
  vyr::VYR* w = p_->Windows().Open(21);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(p_->Setting(21, "Verify"), "<none>");
  // The trim menu's choice was worked out without its dialog.
  EXPECT_NE(p_->Setting(21, "Tr0"), "<none>");
  EXPECT_TRUE(w->CurrentDiagram().drawn);
  p_->Close(w);
  const std::string tr0 = p_->Setting(21, "Tr0");
  p_->Exec("UPDATE Module SET txtValue = 'changed' WHERE Module = 21 AND Key = 'Tr0'");
  w = p_->Windows().Open(21);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(p_->Setting(21, "Tr0"), "changed");
  EXPECT_FALSE(tr0.empty());
}

TEST_P(ModuleWindowTest, ProgramWritesTheImageIntoTheModuleAndReadsItsSerialNumber) {
  p_->Define(12, "Tank A", 4711, Configured(GetParam(), p_->session.MainDb()));
  vyr::VYR* w = p_->Windows().Open(12);
  ASSERT_NE(w, nullptr);
  std::string during;
  bool enabledDuring = true;
  std::string labelDuring;
  QTimer::singleShot(0, [&] {
    during = w->cmdGeneral[1]->text().toStdString();
    enabledDuring = w->isEnabled();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* label = qobject_cast<vyr::frmLabel*>(top); label && label->isVisible())
        labelDuring = label->Label1->text().toStdString();
  });
  ModalCatcher modal;
  TraceLines trace;
  p_->Main().TheReport().SetTraceSink(&trace);
  QTest::mouseClick(w->cmdGeneral[1], Qt::LeftButton);
  p_->Main().TheReport().SetTraceSink(nullptr);
  EXPECT_EQ(during, "Programing..");
  EXPECT_FALSE(enabledDuring);
  EXPECT_EQ(labelDuring, Taldo() ? "" : "Programing..");
  EXPECT_EQ(w->cmdGeneral[1]->text().toStdString(), "Programed") << trace.all;
  EXPECT_TRUE(modal.shown.empty()) << modal.shown.front();
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(w->labModName->text().toStdString(), "Serial No: 49400");
  EXPECT_EQ(p_->Value("SELECT SN FROM ModuleHeader WHERE Module = 12", "SN"), "49400");
  EXPECT_EQ(p_->Value("SELECT SN FROM ScriptHeader WHERE Script = 12", "SN"), "49400");

  // Every data row of the image in the downloaded range is in the module.
  const vyr::Model& model = p_->session.Profile();
  auto rows = p_->session.MainDb().OpenRecordset(
      "SELECT [Add], DatSend FROM Script WHERE Script = 12 AND Ty = 'd' AND [Add] >= " +
          std::to_string(model.ranges.toGo.first) + " AND [Add] <= " + std::to_string(model.ranges.toGo.last),
      platform::db::RecordsetType::Snapshot);
  int checked = 0;
  for (; !rows->Eof(); rows->MoveNext()) {
    const auto address = static_cast<uint16_t>(vb::CLng(rows->Get("Add")));
    const std::string sent = vb::CStr(rows->Get("DatSend"));
    // Texts go as they are, every other type as nibble text.
    const std::string dt = p_->Value("SELECT DT FROM " + model.memMapSource + " WHERE AddDec = " +
                                         std::to_string(address), "DT");
    std::string bytes;
    if (dt != "<none>" && model.dataTypes.IsSizedText(static_cast<uint8_t>(std::stoi(dt)))) {
      bytes = sent;
    } else {
      for (size_t i = 0; i + 1 < sent.size(); i += 2)
        bytes.push_back(static_cast<char>(((sent[i] - '0') & 15) << 4 | ((sent[i + 1] - '0') & 15)));
    }
    const std::string held = p_->module.With([&](sim::Module& m) { return m.Read(address, bytes.size()); });
    EXPECT_EQ(held, bytes) << "at " << address;
    ++checked;
  }
  EXPECT_GT(checked, 10);
  if (!Taldo()) {
    for (QWidget* top : QApplication::topLevelWidgets())
      EXPECT_FALSE(qobject_cast<vyr::frmLabel*>(top) && top->isVisible());
  }
}

TEST_P(ModuleWindowTest, ASilentModuleGivesProgramFailedAndLeavesTheHeader) {
  p_->Define(12, "Tank A", 4711, Configured(GetParam(), p_->session.MainDb()));
  vyr::VYR* w = p_->Windows().Open(12);
  ASSERT_NE(w, nullptr);
  // The module stops answering. The older model's driver asks 51 times for
  // the A-D converter before it goes on, so its module falls silent just
  // after the switch-off (the version read, the A-D read and write).
  const size_t answered = p_->module.With([](sim::Module& m) { return m.Requests().size(); }) + (Taldo() ? 0 : 3);
  p_->module.With([answered](sim::Module& m) {
    m.SetFaultsWhen([answered](std::span<const std::string> before) { return before.size() >= answered; },
                    {{sim::Fault::Drop, 1.0, -1}});
  });
  ModalCatcher modal;
  QTest::mouseClick(w->cmdGeneral[1], Qt::LeftButton);
  EXPECT_EQ(w->cmdGeneral[1]->text().toStdString(), "Program Failed");
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(w->labModName->text().toStdString(), "Serial No: 4711");
  EXPECT_EQ(p_->Value("SELECT SN FROM ModuleHeader WHERE Module = 12", "SN"), "4711");
  // Configure takes the caption back.
  p_->module.With([](sim::Module& m) { m.SetFaults({}); });
  QTest::mouseClick(w->cmdAng[10], Qt::LeftButton);
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  QTest::mouseClick(w->cmdGeneral[0], Qt::LeftButton);
  EXPECT_EQ(w->cmdGeneral[1]->text().toStdString(), "Program");
}

TEST_P(ModuleWindowTest, ASerialReadThatFailsAfterProgramWritesMinusOne) {
  // A run ends with the module's reset and two reads of the serial number;
  // the window shows what the second gives. Once the reset has gone out,
  // the module drops replies by a seeded chance chosen so that the first
  // read is answered and the second is not (the line may be too fast for a
  // test's timer to act between the two).
  const vyr::Model& profile = p_->session.Profile();
  const std::string serialRead =
      vyr::modVyrScript::MakeAddressCommand(static_cast<vb::Integer>(profile.ranges.serialNumberAddress), "1RB");
  const std::vector<sim::FaultRule> halfDropped{{sim::Fault::Drop, 0.5, -1}};
  uint32_t seed = 1;
  for (; seed < 1000; ++seed) {
    sim::Module probe(GetParam() == DeviceModel::Taldo ? sim::Model::Taldo : sim::Model::Merin);
    probe.SetSeed(seed);
    probe.SetFaults(halfDropped);
    probe.Receive(vyr::MakeFrame(serialRead) + vyr::MakeFrame(serialRead));
    const auto& applied = probe.AppliedFaults();
    if (applied.size() == 1 && applied[0].reply == 2) break;
  }
  ASSERT_LT(seed, 1000u);
  p_->Define(12, "Tank A", 4711, Configured(GetParam(), p_->session.MainDb()));
  vyr::VYR* w = p_->Windows().Open(12);
  ASSERT_NE(w, nullptr);
  const size_t before = p_->module.With([](sim::Module& m) { return m.Requests().size(); });
  // No rule draws before the faults take over, so the seed set now is the
  // seed they start from.
  p_->module.With([&](sim::Module& m) {
    m.SetSeed(seed);
    m.SetFaultsWhen(
        [before](std::span<const std::string> received) {
          return received.size() > before &&
                 std::find(received.begin() + static_cast<std::ptrdiff_t>(before), received.end(), "1Wd") !=
                     received.end();
        },
        halfDropped);
  });
  ModalCatcher modal;
  QTest::mouseClick(w->cmdGeneral[1], Qt::LeftButton);
  const bool armed = p_->module.With([](sim::Module& m) { return !m.AppliedFaults().empty(); });
  EXPECT_TRUE(modal.shown.empty()) << modal.shown.front();
  const std::vector<std::string> requests = p_->module.With([](sim::Module& m) { return m.Requests(); });
  ASSERT_GE(requests.size(), before + 3);
  EXPECT_EQ(std::vector<std::string>(requests.end() - 3, requests.end()),
            (std::vector<std::string>{"1Wd", serialRead, serialRead}));
  EXPECT_TRUE(armed);
  // The run itself succeeded; the failed read is shown and written as -1.
  EXPECT_EQ(w->cmdGeneral[1]->text().toStdString(), "Programed");
  EXPECT_EQ(w->labModName->text().toStdString(), "Serial No:-1");
  EXPECT_EQ(p_->Value("SELECT SN FROM ModuleHeader WHERE Module = 12", "SN"), "-1");
  EXPECT_EQ(p_->Value("SELECT SN FROM ScriptHeader WHERE Script = 12", "SN"), "-1");
}

TEST_P(ModuleWindowTest, EditCopyOpensACopyOfTheDefinitionInANewWindow) {
  const auto settings = Configured(GetParam(), p_->session.MainDb());
  p_->Define(12, "Tank A", 4711, settings);
  vyr::VYR* w = p_->Windows().Open(12);
  ASSERT_NE(w, nullptr);
  QAction* copy = p_->Main().Menus().menEdit[p_->session.Profile().editCopyItem];
  ASSERT_TRUE(copy->isEnabled());
  ModalCatcher modal;
  p_->Choose(p_->Main().EditMenu(), copy);
  EXPECT_TRUE(modal.shown.empty()) << modal.shown.front();
  const auto windows = p_->OpenWindows();
  ASSERT_EQ(windows.size(), 2u);
  vyr::VYR* made = windows[0] == w ? windows[1] : windows[0];
  const int32_t id = made->GetID();
  EXPECT_NE(id, 12);
  EXPECT_EQ(p_->Value("SELECT Description FROM ModuleHeader WHERE Module = " + std::to_string(id), "Description"),
            "Tank A(Copy)");
  EXPECT_EQ(made->txtDescriptionBox->text().toStdString(), "Tank A(Copy)");
  EXPECT_EQ(made->windowTitle().toStdString(), "VYR " + std::to_string(id) + "-Tank A(Copy)");
  for (const auto& [key, value] : settings) EXPECT_EQ(p_->Setting(id, key), value) << key;
  EXPECT_TRUE(made->CurrentDiagram().drawn);
  // The copy is a record of its own: the first stays as it was.
  EXPECT_EQ(p_->Value("SELECT Description FROM ModuleHeader WHERE Module = 12", "Description"), "Tank A");
}

TEST_P(ModuleWindowTest, ReadProgramFromVyrOpensTheWindowOnTheRecordItRead) {
  QAction* read = p_->Main().Menus().mnuStoreRead[3];
  ASSERT_TRUE(read->isEnabled());
  ModalCatcher modal;
  p_->Choose(p_->Main().FileMenu(), read);
  const auto windows = p_->OpenWindows();
  ASSERT_EQ(windows.size(), 1u) << (modal.shown.empty() ? "" : modal.shown.front());
  const int32_t id = windows[0]->GetID();
  EXPECT_EQ(p_->Value("SELECT Max(Module) AS n FROM ModuleHeader", "n"), std::to_string(id));
  EXPECT_EQ(windows[0]->windowTitle().toStdString().rfind("VYR " + std::to_string(id), 0), 0u);
  EXPECT_EQ(windows[0]->labModName->text().toStdString(), "Serial No: 49400");
  // The read-back's Verify was acted on.
  EXPECT_EQ(p_->Setting(id, "Verify"), "<none>");
}

TEST_P(ModuleWindowTest, PrintWizPutsHeaderPicturesAndLinesOfTheConfiguredBlocksInAPdf) {
  // Blocks whose range reads "Not Set" are left out of the printout.
  p_->Exec("UPDATE Range SET Description = 'Not Set' WHERE Type IN ('A2NotSet', 'D1NotSet')");
  // The equation prints in the language of the model.
  if (Taldo())
    p_->Windows().SetEquationLanguage(std::make_unique<vyr::taldo::TaldoEquationLanguage>(p_->session.Profile()));
  else
    p_->Windows().SetEquationLanguage(std::make_unique<vyr::merin::MerinEquationLanguage>(p_->session.Profile()));
  p_->Define(12, "Tank A", 4711, Configured(GetParam(), p_->session.MainDb()));
  vyr::VYR* w = p_->Windows().Open(12);
  ASSERT_NE(w, nullptr);
  const QString path = home_.path() + "/module.pdf";
  const auto pdf_printer = PdfPrinter(path);
  platform::ui::QtPrinter& printer = *pdf_printer;
  w->PrintWiz(printer);
  printer.EndDoc();
  EXPECT_TRUE(w->cmdAng[10]->isChecked());

  const testing_pdf::Pdf pdf = testing_pdf::Pdf::Load(path);
  ASSERT_FALSE(pdf.raw.isEmpty());
  EXPECT_EQ(pdf.PageCount(), 1);
  // Blanks and tabs read back alike; a tabbed line's parts are two texts.
  std::string text = pdf.FontText().toStdString();
  std::replace(text.begin(), text.end(), '\t', ' ');
  EXPECT_NE(text.find("VYR 12-Tank A, Tank A Serial No: 4711"), std::string::npos) << text;
  for (const char* part : {"Ch1 Properties", "O1 Properties", "RLY1 Properties", "Output:\n4 to 20 mA",
                           "     0 to 2500 mAdc"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  for (const char* part : {"Equation Description", "Program List"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_LT(text.find("QF550 Properties"), text.find("Program List"));
  EXPECT_EQ(text.find("Ch2 Properties"), std::string::npos) << text;
  EXPECT_EQ(text.find("P1 Properties"), std::string::npos) << text;
  // The block pictures went in as images.
  EXPECT_GE(pdf.raw.count("/Subtype /Image"), 3) << "pictures";
}

TEST_P(ModuleWindowTest, PrintWizEndsWithTheValuesOfTheTablesTheUserAsksFor) {
  p_->Exec("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) "
           "VALUES (950, 'Tab950', 'Tank curve', False, 0, 100)");
  std::string points;
  for (int e = 0; e <= 100; ++e)
    points += std::string(e ? ", " : "") + "(950, " + std::to_string(e) + ", " + std::to_string(e) + ", " +
              std::to_string(2 * e) + ", False)";
  p_->Exec("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES " + points);
  auto settings = Configured(GetParam(), p_->session.MainDb());
  settings["A1TableL"] = "Tab950";
  p_->Define(12, "Tank A", 4711, settings);
  vyr::VYR* w = p_->Windows().Open(12);
  ASSERT_NE(w, nullptr);
  const QString path = home_.path() + "/tables.pdf";
  const auto pdf_printer = PdfPrinter(path);
  platform::ui::QtPrinter& printer = *pdf_printer;
  {
    ModalCatcher modal;  // Yes, the default answer
    w->PrintWiz(printer);
    ASSERT_EQ(modal.shown.size(), 1u);
    EXPECT_NE(modal.shown[0].find("<Table0>\nTank curve\nis used\nDo you wish to print its values ?"),
              std::string::npos)
        << modal.shown[0];
  }
  printer.EndDoc();
  const testing_pdf::Pdf pdf = testing_pdf::Pdf::Load(path);
  ASSERT_FALSE(pdf.raw.isEmpty());
  std::string text = pdf.FontText().toStdString();
  std::replace(text.begin(), text.end(), '\t', ' ');
  // After the blocks: the table's heading, description, columns and points.
  const size_t table = text.find("<Table0>");
  ASSERT_NE(table, std::string::npos) << text;
  EXPECT_LT(text.find("QF550 Properties"), table);
  for (const char* part : {"Tank curve", "In\nOut", "0\n0", "50\n100", "100\n200"})
    EXPECT_NE(text.find(part, table), std::string::npos) << part << "\n" << text.substr(table);
  // Every one of the 101 points, in order, on however many pages the faces
  // make of them.
  size_t at = table;
  for (int e = 0; e <= 100; ++e) {
    const std::string point = "\n" + std::to_string(e) + "\n" + std::to_string(2 * e) + "\n";
    at = text.find(point, at);
    ASSERT_NE(at, std::string::npos) << "point " << e << "\n" << text.substr(table);
    at += point.size() - 1;
  }
}

TEST_P(ModuleWindowTest, AFailingHandlerShowsItsErrorAndTheProgramGoesOn) {
  p_->Define(12, "Tank A", 4711, Configured(GetParam(), p_->session.MainDb()));
  vyr::VYR* w = p_->Windows().Open(12);
  ASSERT_NE(w, nullptr);
  p_->Exec("DROP TABLE Range");
  ModalCatcher modal;
  QTest::mouseClick(w->cmdAng[0], Qt::LeftButton);
  ASSERT_EQ(modal.shown.size(), 1u);
  EXPECT_EQ(modal.shown[0].rfind("cmdAng_Click: ", 0), 0u) << modal.shown[0];
  // The window still works: the QF550 block needs no range.
  QTest::mouseClick(w->cmdAng[10], Qt::LeftButton);
  EXPECT_FALSE(Lines(w).empty());
  EXPECT_EQ(modal.shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Models, ModuleWindowTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
