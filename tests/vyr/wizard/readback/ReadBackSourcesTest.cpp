// A read-back by the windows, offscreen, in each model's debug program
// against a simulated module: a module whose CH2 and P1 are out of use and
// whose P2 is the reset input is programmed from its module window and read
// back by File, Read Program From VYR (its Verify walked with Next); then
// Configure on the read-back record's output, relays and system block
// opens the Modify wizard, whose source lists offer CH1 and no input out of
// use, no control input and no "0 to 0" span, and the property list shows
// no empty span either. A Pt100 and an equation on its timer, stored as the
// wizard stores them, come back with no input span and as the equation, and
// the New Module wizard's default module with "No equation".
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"
#include "platform/vb/Runtime.h"
#include "sim/PtyModule.h"
#include "tests/support/Folders.h"
#include "tests/support/ModalUser.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/program/roundtrip/Definitions.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using vyr::DeviceModel;

sim::Module MakeModule(DeviceModel device) {
  sim::Module m(device == DeviceModel::Taldo ? sim::Model::Taldo : sim::Model::Merin);
  m.SetSerialNumber(49400);
  // Its unasked messages tell the program its mode.
  m.SetUnsolicitedInterval(200);
  return m;
}

// The wizard once it is modal and shows its page; null after 10 s.
vyr::VYRwiz* ShownWizard() {
  vyr::VYRwiz* wiz = nullptr;
  const bool shown = QTest::qWaitFor([&] {
    wiz = qobject_cast<vyr::VYRwiz*>(QApplication::activeModalWidget());
    return wiz && wiz->isVisible() && wiz->ListOpt[0]->isVisible();
  }, 10000);
  return shown ? wiz : nullptr;
}

std::vector<std::string> Rows(QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

// The blocks whose page has a source list (list 3), by their diagram button.
struct SourceBlock {
  int button;
  const char* name;
};
constexpr SourceBlock kSourceBlocks[] = {{4, "output"}, {5, "RLY1"}, {6, "RLY2"}, {7, "system (display)"}};

class ReadBackSources : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override { Begin(); }
  // The program against the module on port 1; inside runs on the first
  // New/Open (Cancel closes it otherwise).
  void Begin(std::function<void(vyr::records::OpenVyr*)> inside = {}) {
    module_ = std::make_unique<sim::PtyModule>(MakeModule(GetParam()));
    p_ = std::make_unique<vyr::test::ModelProgram>(GetParam(), vyr::Edition::Debug);
    platform::settings::SaveSetting(p_->session.ProgramTitle(), "Ports", "1", module_->DevicePath());
    module_->Start();
    ASSERT_TRUE(p_->StartWith(std::move(inside)));
  }
  void TearDown() override {
    if (p_ && p_->ui.MainWindow()) p_->Main().Mdi()->closeAllSubWindows();
    p_.reset();
    module_.reset();
  }
  vyr::ModuleWindows& Windows() { return *p_->Main().findChild<vyr::ModuleWindows*>(); }

  // Record id with settings; the read-back record comes after it.
  void Insert(int32_t id, const std::string& description, const std::map<std::string, std::string>& settings) {
    auto& db = p_->session.MainDb();
    db.Execute("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (" + std::to_string(id) + ", " +
               vyr::SqlText(description) + ", 4711)");
    db.Execute("UPDATE LastNo SET LastNo = " + std::to_string(id) + " WHERE type = 'Module'");
    for (const auto& [key, value] : settings)
      db.Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (" + std::to_string(id) + ", " +
                 vyr::SqlText(key) + ", " + vyr::SqlText(value) + ")");
  }

  // Record id: the configured CH1 4-20 mA module with RLY1 latching on CH1
  // and RLY2 on CH1 too, P2 the reset input, CH2 and P1 out of use.
  void Define(int32_t id) {
    auto& db = p_->session.MainDb();
    std::map<std::string, std::string> settings = vyr::test::Configured(GetParam(), db, true);
    roundtrip::Definition extra;
    extra.lines = {{"range", "D2Logic", {}}, {"range", "R2OnOff", {}}};
    for (const auto& [key, value] : extra.Settings(GetParam(), db)) settings[key] = value;
    const std::string ch1 = "Ch1 4 to 20 mA";
    settings["R1Source"] = ch1;
    settings["ObjReset"] = "D2";
    settings["R2Source"] = ch1;
    settings["R2Action"] = "Direct";
    settings["R2TriUpp"] = "16";
    settings["R2TriLow"] = "8";
    settings["R2Graphi"] = "R2Direct";
    Insert(id, "Reset by P2", settings);
  }

  // Programs record id from its window and reads the module back, the
  // read-back record's Verify walked with Next alone; its window.
  vyr::VYR* ProgramAndReadBack(int32_t id, std::map<std::string, std::string>& read) {
    vyr::VYR* programmed = Windows().Open(id);
    EXPECT_NE(programmed, nullptr);
    if (!programmed) return nullptr;
    ProgramFrom(programmed);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    {
      vyr::test::WizardUser walker;
      read = vyr::test::ReadProgramFromVyr(*p_);
      EXPECT_EQ(walker.stuck, "") << "the read-back record's Verify stopped";
      for (const std::string& seen : boxes_.seen) EXPECT_EQ(seen.find("QMessageBox"), std::string::npos) << seen;
    }
    EXPECT_NE(p_->LastModule(), id);
    return p_->LastModule() == id ? nullptr : p_->ModuleWindow(p_->LastModule());
  }

  // The module on port 1 in configure mode, then Program on the window.
  void ProgramFrom(vyr::VYR* w) {
    QTest::mouseClick(p_->Label("LabCom"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p_->Text("LabOffLine") == "Configure Mode"; }, 10000));
    QPushButton* program = w->cmdGeneral[1];
    QTest::mouseClick(program, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->text() != "Programing.."; }, 60000));
    ASSERT_EQ(program->text().toStdString(), "Programed") << p_->Status();
  }

  // Configure on block button of w: the Modify wizard's list 3 where it is
  // a source list ("" when the page has none), then the wizard is closed.
  std::vector<std::string> SourceListAt(vyr::VYR* w, int button, std::string& title) {
    QTest::mouseClick(w->cmdAng[static_cast<size_t>(button)], Qt::LeftButton);
    EXPECT_TRUE(w->cmdGeneral[0]->isEnabled()) << "Configure on block " << button;
    if (!w->cmdGeneral[0]->isEnabled()) return {};
    std::vector<std::string> entries;
    bool opened = false;
    QTimer::singleShot(0, [&] {
      vyr::VYRwiz* wiz = ShownWizard();
      if (!wiz) return;
      opened = true;
      title = wiz->ListTitle[3]->text().toStdString();
      if (wiz->ListOpt[3]->isVisible()) entries = Rows(wiz->ListOpt[3]);
      wiz->close();
    });
    QTest::mouseClick(w->cmdGeneral[0], Qt::LeftButton);  // modal until the wizard closes
    EXPECT_TRUE(opened) << "the Modify wizard opened at block " << button;
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    return entries;
  }

  // Configure on the system block, Next over the field bus to the
  // equation's page: its caption, choice, help and timer period.
  struct EquationPage {
    std::string caption, chosen, help, period;
  };
  EquationPage EquationPageOf(vyr::VYR* w) {
    EquationPage shown;
    QTest::mouseClick(w->cmdAng[7], Qt::LeftButton);
    EXPECT_TRUE(w->cmdGeneral[0]->isEnabled());
    if (!w->cmdGeneral[0]->isEnabled()) return shown;
    QTimer::singleShot(0, [&] {
      vyr::VYRwiz* wiz = ShownWizard();
      if (!wiz) return;
      for (int page = 0; page < 2; ++page) {
        QTest::mouseClick(wiz->CmdBackNext[vyr::modWizShared::kNext], Qt::LeftButton);
        QApplication::processEvents();
      }
      shown.caption = wiz->ListTitle[0]->text().toStdString();
      if (QListWidgetItem* item = wiz->ListOpt[0]->currentItem()) shown.chosen = item->text().toStdString();
      shown.help = wiz->Helper->toPlainText().toStdString();
      for (size_t f = 0; f < wiz->labField.size(); ++f)
        if (wiz->labField[f]->isVisible() && wiz->labField[f]->text() == QStringLiteral("Timer period s"))
          shown.period = wiz->txtField[f]->text().toStdString();
      wiz->close();
    });
    QTest::mouseClick(w->cmdGeneral[0], Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
    return shown;
  }

  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  std::unique_ptr<sim::PtyModule> module_;
  std::unique_ptr<vyr::test::ModelProgram> p_;
  // A box nobody asked for is answered by its default button, and noted.
  vyr::test::ModalUser boxes_{vyr::test::ModalUser::Unasked::Answer};
};

TEST_P(ReadBackSources, ConfigureOnTheReadBackRecordOffersNoInputOutOfUse) {
  Define(12);
  std::map<std::string, std::string> read;
  vyr::VYR* w = ProgramAndReadBack(12, read);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(read["ObjReset"], "D2");
  EXPECT_EQ(read["D2Contro"], "Y");
  EXPECT_EQ(read["A2Type"], "A2NotSet");

  for (const SourceBlock& block : kSourceBlocks) {
    std::string title;
    const std::vector<std::string> entries = SourceListAt(w, block.button, title);
    SCOPED_TRACE(std::string(block.name) + ": \"" + title + "\" " + ::testing::PrintToString(entries));
    EXPECT_NE(title.find("Source"), std::string::npos) << "the page has its source list";
    bool ch1 = false;
    for (const std::string& entry : entries) {
      ch1 = ch1 || entry.rfind("Ch1 ", 0) == 0;
      EXPECT_EQ(entry.find(" 0 to 0 "), std::string::npos) << entry;
      for (const char* unused : {"Ch2", "P1 ", "P2 "}) EXPECT_NE(entry.rfind(unused, 0), 0u) << entry;
      for (const char* unit : {"NotSet", "RESET"}) EXPECT_EQ(entry.find(unit), std::string::npos) << entry;
    }
    EXPECT_TRUE(ch1) << "CH1 is offered";
  }

  // The property list shows no empty span of an input.
  for (const SourceBlock& block : {SourceBlock{0, "CH1"}, SourceBlock{3, "P2"}}) {
    QTest::mouseClick(w->cmdAng[static_cast<size_t>(block.button)], Qt::LeftButton);
    for (const std::string& line : Rows(w->lstPropertities))
      EXPECT_EQ(line.find(" 0 to 0"), std::string::npos) << block.name << ": " << line;
  }
}

// A Pt100 through its system table and an equation on its timer whose
// program is not written yet, as the New Module wizard stores them (no
// input span, EquForm " "): the read-back record's CH1 property list shows
// no "Input: 0 to 0", and its Equation page, reached by Next from the
// system block's Configure, shows the equation on its timer.
TEST_P(ReadBackSources, AnRtdAndATimerEquationReadBackAsTheWizardMadeThem) {
  auto& db = p_->session.MainDb();
  roundtrip::Definition made;
  made.lines = {{"range", "VyrIdent", {}}, {"range", "A1Pt2w", {}},  {"range", "A2NotSet", {}},
                {"range", "D1NotSet", {}}, {"range", "D2Logic", {}}, {"range", "O1Curren", {}},
                {"range", "R1NotSet", {}}, {"range", "R2NotSet", {}}, {"range", "FiNotSet", {}},
                {"range", "EUser", {}},    {"unset", "A1ValMin", {}}, {"unset", "A1ValMax", {}},
                {"EquForm", " ", {}},      {"EOnMeas", "N", {}},      {"EtimerE", "Y", {}},
                {"Etimer", "2.5", {}},     {"O1Source", "Ch1 0 to 400 Deg C", {}}, {"O1CalMin", "0", {}},
                {"O1CalMax", "400", {}}};
  std::map<std::string, std::string> settings;
  for (const auto& [key, value] : made.Settings(GetParam(), db)) settings[key] = value;
  Insert(12, "Temperature RTD 2-wire", settings);
  std::map<std::string, std::string> read;
  vyr::VYR* w = ProgramAndReadBack(12, read);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(read["EType"], "EUser");
  EXPECT_EQ(read.count("A1ValMin"), 0u);
  EXPECT_EQ(read.count("A1ValMax"), 0u);

  QTest::mouseClick(w->cmdAng[0], Qt::LeftButton);
  const std::vector<std::string> lines = Rows(w->lstPropertities);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line.find(" 0 to 0"), std::string::npos) << line;

  const EquationPage page = EquationPageOf(w);
  EXPECT_EQ(page.caption, " Equation ");
  EXPECT_EQ(page.chosen, "Equation");
  EXPECT_EQ(page.help.find("The module runs no equation."), std::string::npos) << page.help;
  EXPECT_EQ(vb::Val(page.period), 2.5) << page.period;
}

INSTANTIATE_TEST_SUITE_P(Models, ReadBackSources, vyr::test::BothModels(), vyr::test::ModelParamName());

// The New Module wizard's module, as its defaults make it ("No equation",
// which runs on measurement and holds no program), programmed from its
// window and read back by File, Read Program From VYR: the read-back
// record's Equation page shows "No equation", not an equation nobody chose.
class WizardDefaultReadBack : public ReadBackSources {
 protected:
  void SetUp() override {
    user_.emplace();
    Begin([this](vyr::records::OpenVyr* d) {
      listed_ = cataloguetest::RowOf(d, "New Module Wizard") >= 0;
      if (!listed_) return;
      cataloguetest::ClickItem(d, "New Module Wizard");
      d->cmds[0]->click();
    });
  }
  bool listed_ = false;
  std::optional<vyr::test::WizardUser> user_;  // walks the New Module wizard with its defaults
};

TEST_P(WizardDefaultReadBack, ComesBackWithNoEquation) {
  ASSERT_TRUE(listed_) << "New/Open offers no New Module Wizard";
  const int32_t id = p_->LastModule();
  ASSERT_GT(id, 0) << "New Module made no record";
  ASSERT_TRUE(QTest::qWaitFor([&] { return p_->ModuleWindow(id) && !QApplication::activeModalWidget(); }, 30000))
      << user_->stuck;
  ASSERT_EQ(user_->stuck, "");
  EXPECT_GT(user_->clicks, 2) << "the wizard was not shown or not walked";
  user_.reset();
  const std::map<std::string, std::string> made = p_->Settings(id);
  ASSERT_EQ(made.count("EType") ? made.at("EType") : "<missing>", "ENotSet");
  ASSERT_EQ(made.count("EOnMeas") ? made.at("EOnMeas") : "<missing>", "Y");

  std::map<std::string, std::string> read;
  vyr::VYR* w = ProgramAndReadBack(id, read);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(read["EType"], "ENotSet");
  const EquationPage page = EquationPageOf(w);
  EXPECT_EQ(page.caption, " Equation ");
  EXPECT_EQ(page.chosen, "No equation");
  EXPECT_NE(page.help.find("The module runs no equation."), std::string::npos) << page.help;
  EXPECT_EQ(p_->Settings(p_->LastModule())["EType"], "ENotSet") << "after the page was shown";
}

INSTANTIATE_TEST_SUITE_P(Models, WizardDefaultReadBack, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
