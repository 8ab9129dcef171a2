// The equation editor in TaldoDebug, offscreen, driven by clicks: the module
// window's Configure on the Equation block opens it, the keypad builds
// "M4 = Ch1 * 2", OK writes it, the Verify that follows passes, the module
// window shows it and Program puts it into a simulated module; Cancel
// writes nothing; an equation copied from another module's editor is pasted;
// the look-up button of a table line and of a hot-key line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMdiArea>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/settings/Settings.h"
#include "platform/vb/Runtime.h"
#include "sim/PeerProcess.h"
#include "sim/PtyModule.h"
#include "tests/support/Folders.h"
#include "tests/support/ProgramUser.h"
#include "tests/support/ShownPicture.h"
#include "tests/vyr/equation/window/EditorUser.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/frmMsg.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/editors/forms/Ed.h"
#include "vyr/editors/forms/Look.h"
#include "vyr/equation/forms/Equation.h"
#include "vyr/equation/forms/HK.h"
#include "vyr/equation/forms/frmPasteEqu.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/VYR.h"

namespace {

using vyr::DeviceModel;

using equtest::ClickRow;
using equtest::Key;
using equtest::Rows;
using vyr::test::ModalUser;

class EditorWindowTest : public ::testing::Test {
 protected:
  explicit EditorWindowTest(DeviceModel device = DeviceModel::Taldo) : device_(device) {}
  void SetUp() override {
    // The Merin module is the vyrsim process, in configure mode.
    if (device_ == DeviceModel::Merin)
      peer_ = std::make_unique<sim::PeerProcess>(
          std::vector<std::string>{"--model", "merin", "--serial", "49400", "--mode", "7"});
    else module_ = std::make_unique<sim::PtyModule>(MakeModule());
    p_ = std::make_unique<vyr::test::ModelProgram>(device_, vyr::Edition::Debug);
    platform::settings::SaveSetting(p_->session.ProgramTitle(), "Ports", "1",
                                    peer_ ? peer_->DevicePath() : module_->DevicePath());
    if (module_) module_->Start();
    ASSERT_TRUE(p_->StartWith());
    Define(12, "Tank A");
    Define(13, "Pump B", {{"EquForm", "m0a*M5 "}, {"EconA", "3"}, {"ElabA", "three"}});
    window_ = p_->Main().findChild<vyr::ModuleWindows*>()->Open(12);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (p_ && p_->ui.MainWindow()) p_->Main().Mdi()->closeAllSubWindows();
    p_.reset();
    module_.reset();
    peer_.reset();
  }
  static sim::Module MakeModule() {
    sim::Module m(sim::Model::Taldo);
    m.SetSerialNumber(49400);
    // Its unasked messages tell the program its mode.
    m.SetUnsolicitedInterval(200);
    return m;
  }
  void Define(int32_t id, const std::string& description, const std::map<std::string, std::string>& extra = {}) {
    auto& db = p_->session.MainDb();
    db.Execute("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (" + std::to_string(id) + ", " +
               vyr::SqlText(description) + ", 0)");
    auto settings = vyr::test::Configured(device_, db);
    for (const auto& [key, value] : extra) settings[key] = value;
    for (const auto& [key, value] : settings)
      db.Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (" + std::to_string(id) + ", " +
                 vyr::SqlText(key) + ", " + vyr::SqlText(value) + ")");
  }
  // Configure on the Equation block of w; the user's steps run meanwhile.
  void Configure(vyr::VYR* w) {
    QTest::mouseClick(w->cmdAng[9], Qt::LeftButton);
    ASSERT_TRUE(w->cmdGeneral[0]->isEnabled()) << w->cmdGeneral[0]->toolTip().toStdString();
    QTest::mouseClick(w->cmdGeneral[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return user_.Done() && !QApplication::activeModalWidget(); }, 20000))
        << ::testing::PrintToString(user_.seen);
  }
  // The user's clicks from the first line: Read Ch1, Constant a (2, "two"),
  // Multiply and Save, whose chooser comes next.
  void KeyInChTimesConstant() {
    equtest::KeyInReadCh1(user_);
    user_.At<vyr::Equation>([](vyr::Equation* e) { Key(e, 18); });  // Constant
    user_.Choose(0);  // a
    user_.At<vyr::editors::Ed>([](vyr::editors::Ed* d) {
      d->GenImp[0]->selectAll();
      QTest::keyClicks(d->GenImp[0], "2");
      d->GenImp[1]->selectAll();
      QTest::keyClicks(d->GenImp[1], "two");
      QTest::mouseClick(d->OK, Qt::LeftButton);
    });
    user_.At<vyr::Equation>([](vyr::Equation* e) {
      Key(e, 10);  // Multiply
      Key(e, 17);  // Save
    });
  }
  // The module on port 1 in configure mode, then Program on the module window.
  void ProgramTheModule() {
    QTest::mouseClick(p_->Label("LabCom"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p_->Text("LabOffLine") == "Configure Mode"; }, 10000));
    QPushButton* program = window_->cmdGeneral[1];
    QTest::mouseClick(program, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->text() != "Programing.."; }, 60000));
    EXPECT_EQ(program->text().toStdString(), "Programed") << p_->Status() << ::testing::PrintToString(user_.seen);
  }
  // OK on a record whose CH2 and P1 are out of use and whose P2 is the reset
  // input, as a Verify leaves one (units "NotSet" and "RESET"): the editor
  // writes the range of no input that is no source, so that no list offers
  // "Ch2 0 to 0 NotSet" or "P2 0 to 0 RESET"; CH1's range stays.
  void ExpectNoRangeForInputsOutOfUse() {
    Define(14, "Reset by P2",
           {{"A2EngUnt", "NotSet"}, {"D1EngUnt", "NotSet"}, {"D2Type", "D2Logic"}, {"D2Contro", "Y"},
            {"D2EngUnt", "RESET"}, {"ObjReset", "D2"}});
    vyr::VYR* w = p_->Main().findChild<vyr::ModuleWindows*>()->Open(14);
    ASSERT_NE(w, nullptr);
    const auto before = p_->Settings(14);
    KeyInChTimesConstant();
    user_.Choose(device_ == DeviceModel::Taldo ? 4 : 0);  // M4
    user_.At<vyr::Equation>([](vyr::Equation* e) {
      QTest::mouseClick(e->chkEval[1], Qt::LeftButton);  // evaluate on every measurement
      QTest::mouseClick(e->OK, Qt::LeftButton);
    });
    if (device_ == DeviceModel::Taldo) user_.Box("Close And Save Changes", "OK");
    Configure(w);
    auto after = p_->Settings(14);
    EXPECT_EQ(after["EquForm"], "m0a*M4");
    for (const char* input : {"A2", "D1", "D2"})
      for (const char* end : {"EngMin", "EngMax"}) EXPECT_EQ(after.count(std::string(input) + end), 0u) << input << end;
    EXPECT_EQ(after["A2EngUnt"], "NotSet");
    EXPECT_EQ(after["D2EngUnt"], "RESET");
    for (const char* key : {"A1EngMin", "A1EngMax", "A1EngUnt"}) EXPECT_EQ(after[key], before.at(key)) << key;
  }
  // Step mode on module 13 ("m0a*M5 ", Con_a 3): at Con_a's line its value
  // typed key by key as "1e39" is red, and Step > then waits where it
  // stands, with no box of its own, until the value is one a single holds,
  // which the step takes.
  void StepWaitsForARefusedConstant() {
    vyr::VYR* other = p_->Main().findChild<vyr::ModuleWindows*>()->Open(13);
    ASSERT_NE(other, nullptr);
    const QString shots = qEnvironmentVariable("VYR_EQUATION_SHOT");
    user_.At<vyr::Equation>([&](vyr::Equation* e) {
      QTest::mouseClick(e->optMode[1], Qt::LeftButton);
      QTest::mouseClick(e->cmdStep[0], Qt::LeftButton);
      ASSERT_EQ(e->cmdsList->currentRow(), 1);
      ASSERT_EQ(e->labRange[0]->text(), QStringLiteral("Constant a"));
      QLineEdit* value = e->txtRange[1];
      value->setFocus();
      value->selectAll();
      QTest::keyClicks(value, "1e39");
      const QColor red(255, 0, 0);
      EXPECT_EQ(e->labRange[0]->palette().color(QPalette::WindowText), red);
      const QString stack = e->txtEquation[1]->toPlainText();
      QTest::mouseClick(e->cmdStep[0], Qt::LeftButton);
      EXPECT_EQ(e->cmdsList->currentRow(), 1) << "the step waits";
      EXPECT_EQ(e->txtEquation[1]->toPlainText(), stack);
      EXPECT_EQ(value->text(), QStringLiteral("1e39"));
      EXPECT_EQ(e->labRange[0]->palette().color(QPalette::WindowText), red);
      EXPECT_NE(e->txtEquation[0]->toPlainText().indexOf("(Overflow)"), -1) << e->txtEquation[0]->toPlainText().toStdString();
      EXPECT_EQ(QApplication::activeModalWidget(), e) << "no box of its own";
      if (!shots.isEmpty()) {
        EXPECT_TRUE(vyr::test::ShownPicture(e).save(shots + "/" + QString::fromStdString(p_->session.ProgramTitle()) +
                                                    "-equation-step-waits-for-a-constant.png"));
      }
      value->selectAll();
      QTest::keyClicks(value, "10");
      EXPECT_NE(e->labRange[0]->palette().color(QPalette::WindowText), red);
      QTest::mouseClick(e->cmdStep[0], Qt::LeftButton);
      EXPECT_EQ(e->cmdsList->currentRow(), 2);
      EXPECT_NE(e->txtEquation[1]->toPlainText().indexOf("Con_a"), -1);
      QTest::mouseClick(e->optMode[0], Qt::LeftButton);
      QTest::mouseClick(e->chkEval[1], Qt::LeftButton);  // evaluate on every measurement
      QTest::mouseClick(e->OK, Qt::LeftButton);
    });
    if (device_ == DeviceModel::Taldo) user_.Box("Close And Save Changes", "OK");
    Configure(other);
    EXPECT_EQ(p_->Settings(13)["EconA"], "10");
  }
  // Every keypad caption is whole on its key ("+DegC Internal" the longest).
  static void ExpectKeyCaptionsFit(vyr::Equation* e) {
    for (QPushButton* key : e->cmdCommands) {
      if (!key || key->text().isEmpty()) continue;
      EXPECT_LE(QFontMetrics(key->font()).horizontalAdvance(key->text()), key->width() - 6)
          << key->text().toStdString();
    }
  }

  DeviceModel device_;
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  std::unique_ptr<sim::PtyModule> module_;
  std::unique_ptr<sim::PeerProcess> peer_;
  std::unique_ptr<vyr::test::ModelProgram> p_;
  vyr::VYR* window_ = nullptr;
  ModalUser user_;
};

TEST_F(EditorWindowTest, KeypadBuildsAnEquationThatOkWritesVerifiesAndPrograms) {
  std::string stack, memory;
  user_.At<vyr::Equation>([](vyr::Equation* e) {
    EXPECT_EQ(e->windowTitle().toStdString(), "Special Function Equation Editor");
    ExpectKeyCaptionsFit(e);
  });
  KeyInChTimesConstant();
  user_.Choose(4);  // M4
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    stack = e->txtEquation[1]->toPlainText().toStdString();
    memory = e->txtEquation[2]->toPlainText().toStdString();
    QTest::mouseClick(e->chkEval[1], Qt::LeftButton);  // evaluate on every measurement
    QTest::mouseClick(e->OK, Qt::LeftButton);
  });
  user_.Box("Close And Save Changes", "OK");
  Configure(window_);
  EXPECT_EQ(stack, "S(1)=(Ch1 x Con_a)\n");
  EXPECT_NE(memory.find("M4 =(Ch1 x Con_a)"), std::string::npos) << memory;
  EXPECT_EQ(user_.choosers[0].substr(0, 8), "Read Ch1");

  auto settings = p_->Settings(12);
  EXPECT_EQ(settings["EquForm"], "m0a*M4");
  EXPECT_EQ(settings["EconA"], "2");
  EXPECT_EQ(settings["ElabA"], "two");
  EXPECT_EQ(settings["EOnMeas"], "Y");
  // The Verify ran and passed: a passing Verify shows no window, and no box told of a problem.
  EXPECT_EQ(std::find(user_.seen.begin(), user_.seen.end(), "vyr::VYRwiz"), user_.seen.end());
  for (const std::string& w : user_.seen) EXPECT_EQ(w.find("QMessageBox"), std::string::npos) << w;
  // The property list shows the stored equation.
  bool listed = false;
  for (const std::string& line : Rows(window_->lstPropertities)) listed = listed || line.find("m0a*M4") != std::string::npos;
  EXPECT_TRUE(listed) << ::testing::PrintToString(Rows(window_->lstPropertities));

  // Program puts it into the module.
  ASSERT_NO_FATAL_FAILURE(ProgramTheModule());
  const std::string memoryImage = module_->With([](sim::Module& m) { return m.Read(0, 0xFFFF); });
  EXPECT_NE(memoryImage.find("m0a*M4 "), std::string::npos);
}

TEST_F(EditorWindowTest, CancelWritesNothing) {
  const auto before = p_->Settings(12);
  user_.At<vyr::Equation>([](vyr::Equation* e) {
    const int count = e->cmdsList->count();
    ClickRow(e->cmdsList, 0);
    Key(e, 12);  // +
    EXPECT_EQ(e->cmdsList->count(), count + 1);
    QTest::mouseClick(e->cmdCancel, Qt::LeftButton);
  });
  user_.Box("Close And Loose Changes", "Cancel");  // back to the window
  user_.At<vyr::Equation>([](vyr::Equation* e) {
    EXPECT_TRUE(e->isVisible());
    QTest::mouseClick(e->cmdCancel, Qt::LeftButton);
  });
  user_.Box("Close And Loose Changes", "OK");
  Configure(window_);
  EXPECT_EQ(p_->Settings(12), before);
}

TEST_F(EditorWindowTest, AnEquationCopiedFromAnotherModuleIsPasted) {
  // Module 13's editor: External Editor, copy to the clipboard, back, Cancel.
  vyr::VYR* other = p_->Main().findChild<vyr::ModuleWindows*>()->Open(13);
  ASSERT_NE(other, nullptr);
  std::vector<std::string> copied;
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    copied = Rows(e->cmdsList);
    QTest::mouseClick(e->cmdCopyPaste, Qt::LeftButton);
  });
  user_.At<vyr::frmPasteEqu>([](vyr::frmPasteEqu* d) { QTest::mouseClick(d->cmds[3], Qt::LeftButton); });
  user_.At<QMessageBox>([](QMessageBox* box) { box->defaultButton()->click(); });  // "1) Copy" confirmed
  user_.At<vyr::frmMsg>([](vyr::frmMsg* m) { m->Command1->click(); });
  user_.At<vyr::frmPasteEqu>([](vyr::frmPasteEqu* d) { QTest::mouseClick(d->cmds[2], Qt::LeftButton); });  // Cancel
  user_.At<vyr::Equation>([](vyr::Equation* e) { QTest::mouseClick(e->cmdCancel, Qt::LeftButton); });
  user_.Box("Close And Loose Changes", "OK");
  Configure(other);
  ASSERT_GE(copied.size(), 5u);

  // Module 12's editor: paste, accept, OK.
  std::vector<std::string> pasted;
  user_.At<vyr::Equation>([](vyr::Equation* e) { QTest::mouseClick(e->cmdCopyPaste, Qt::LeftButton); });
  user_.At<vyr::frmPasteEqu>([](vyr::frmPasteEqu* d) { QTest::mouseClick(d->cmds[1], Qt::LeftButton); });
  user_.At<QMessageBox>([](QMessageBox* box) { box->defaultButton()->click(); });
  user_.At<vyr::frmPasteEqu>([](vyr::frmPasteEqu* d) { QTest::mouseClick(d->cmds[0], Qt::LeftButton); });
  user_.At<QMessageBox>([](QMessageBox* box) { box->defaultButton()->click(); });
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    pasted = Rows(e->cmdsList);
    QTest::mouseClick(e->chkEval[1], Qt::LeftButton);
    QTest::mouseClick(e->OK, Qt::LeftButton);
  });
  user_.Box("Close And Save Changes", "OK");
  Configure(window_);
  EXPECT_EQ(pasted, copied);
  EXPECT_EQ(p_->Settings(12)["EquForm"], "m0a*M5");
}

TEST_F(EditorWindowTest, OkWritesNoRangeForAnInputThatIsNoSource) {
  ExpectNoRangeForInputsOutOfUse();
}

// Step mode by clicks on module 13's equation; with VYR_EQUATION_SHOT set,
// the window in both modes is kept there as PNG files.
TEST_F(EditorWindowTest, StepModeWalksTheProgramLineByLine) {
  vyr::VYR* other = p_->Main().findChild<vyr::ModuleWindows*>()->Open(13);
  ASSERT_NE(other, nullptr);
  const QString shots = qEnvironmentVariable("VYR_EQUATION_SHOT");
  std::vector<std::string> stacks;
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    ClickRow(e->cmdsList, 2);
    if (!shots.isEmpty()) {
      EXPECT_TRUE(vyr::test::ShownPicture(e).save(shots + "/equation-edit.png"));
    }
    QTest::mouseClick(e->optMode[1], Qt::LeftButton);
    EXPECT_TRUE(e->FrmStepVar->isVisible());
    EXPECT_FALSE(e->cmdCommands[0]->isEnabled());
    EXPECT_FALSE(e->cmdDelete->isVisible());
    for (int i = 0; i < 3; ++i) {
      stacks.push_back(e->txtEquation[1]->toPlainText().toStdString());
      QTest::mouseClick(e->cmdStep[0], Qt::LeftButton);
    }
    stacks.push_back(e->txtEquation[1]->toPlainText().toStdString());
    EXPECT_EQ(e->cmdsList->currentRow(), 3);
    if (!shots.isEmpty()) {
      EXPECT_TRUE(vyr::test::ShownPicture(e).save(shots + "/equation-step.png"));
    }
    QTest::mouseClick(e->cmdStep[1], Qt::LeftButton);
    EXPECT_EQ(e->cmdsList->currentRow(), 2);
    QTest::mouseClick(e->optMode[0], Qt::LeftButton);
    EXPECT_FALSE(e->FrmStepVar->isVisible());
    EXPECT_TRUE(e->cmdCommands[0]->isEnabled());
    QTest::mouseClick(e->cmdCancel, Qt::LeftButton);
  });
  user_.Box("Close And Loose Changes", "OK");
  Configure(other);
  EXPECT_EQ(stacks, (std::vector<std::string>{"S(1)=Ch1\n", "S(2)=Con_a\nS(1)=Ch1\n", "S(1)=(Ch1 x Con_a)\n",
                                              "S(1)=(Ch1 x Con_a)\n"}));
}

// A trim initial value typed key by key: "1e39" is red once typed, and
// Step > then waits where it stands, without a box of its own (the user
// answers none), until the value is one a single holds.
TEST_F(EditorWindowTest, StepModeWaitsWhileATrimValueIsRed) {
  vyr::VYR* other = p_->Main().findChild<vyr::ModuleWindows*>()->Open(13);
  ASSERT_NE(other, nullptr);
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    QTest::mouseClick(e->optMode[1], Qt::LeftButton);
    ASSERT_TRUE(e->FrmStepVar->isVisible());
    QLineEdit* ch1 = e->txtMemIn[0];
    ch1->setFocus();
    ch1->selectAll();
    QTest::keyClicks(ch1, "1e39");
    const QColor red(255, 0, 0);
    EXPECT_EQ(e->labMem[0]->palette().color(QPalette::WindowText), red);
    EXPECT_NE(e->txtEquation[2]->toPlainText().indexOf("Must lie between -3.402823E+38 and 3.402823E+38 (Overflow)"), -1)
        << e->txtEquation[2]->toPlainText().toStdString();
    const int row = e->cmdsList->currentRow();
    const QString stack = e->txtEquation[1]->toPlainText();
    for (int step : {0, 1}) {
      QTest::mouseClick(e->cmdStep[step], Qt::LeftButton);
      EXPECT_EQ(e->cmdsList->currentRow(), row) << step;
      EXPECT_EQ(e->txtEquation[1]->toPlainText(), stack) << step;
      EXPECT_EQ(QApplication::activeModalWidget(), e) << "no box of its own";
    }
    ch1->selectAll();
    QTest::keyClicks(ch1, "10");
    EXPECT_NE(e->labMem[0]->palette().color(QPalette::WindowText), red);
    QTest::mouseClick(e->cmdStep[0], Qt::LeftButton);
    EXPECT_EQ(e->cmdsList->currentRow(), row + 1);
    QTest::mouseClick(e->cmdCancel, Qt::LeftButton);
  });
  user_.Box("Close And Loose Changes", "OK");
  Configure(other);
}

TEST_F(EditorWindowTest, StepModeWaitsWhileAConstantTypedIsRed) { StepWaitsForARefusedConstant(); }

// The look-up button beside a Table line opens the lookup-table window;
// its Ok gives the line the table shown.
TEST_F(EditorWindowTest, TheLookUpButtonOfATableLineChoosesATable) {
  auto& db = p_->session.MainDb();
  db.Execute("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) "
             "VALUES (20, 'Tab20', 'test table', False, 0, 100)");
  for (int e = 0; e <= 100; ++e)
    db.Execute("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES (20, " + std::to_string(e) + ", " +
               std::to_string(e) + ", " + std::to_string(2 * e) + ", False)");
  db.Execute("UPDATE Module SET txtValue = 'm0@0M4 ' WHERE Module = 13 AND Key = 'EquForm'");
  vyr::VYR* other = p_->Main().findChild<vyr::ModuleWindows*>()->Open(13);
  ASSERT_NE(other, nullptr);
  std::string chosen, tip;
  bool red = true;
  user_.At<vyr::Equation>([](vyr::Equation* e) {
    ClickRow(e->cmdsList, 1);  // Table 0
    ASSERT_TRUE(e->cmdLookUp->isVisible());
    QTest::mouseClick(e->cmdLookUp, Qt::LeftButton);
  });
  user_.At<vyr::editors::Look>([](vyr::editors::Look* l) {
    EXPECT_EQ(l->txtFields[0]->text().toStdString(), "Tab20");
    QTest::mouseClick(l->cmdClose[0], Qt::LeftButton);  // Ok
  });
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    chosen = e->txtEdit->text().toStdString();
    tip = e->txtEdit->toolTip().toStdString();
    red = e->labEdit->palette().color(QPalette::Active, QPalette::WindowText) == QColor(255, 0, 0);
    QTest::mouseClick(e->cmdCancel, Qt::LeftButton);
  });
  user_.Box("Close And Loose Changes", "OK");
  Configure(other);
  EXPECT_EQ(chosen, "Tab20");
  EXPECT_EQ(tip, "test table");
  EXPECT_FALSE(red);
}

// The look-up button beside a hot-key line opens "Assign hot keys" on the
// line's keys; Cancel keeps the line, OK gives the line and its edit box the
// keys chosen, and the editor's OK stores them.
TEST_F(EditorWindowTest, TheLookUpButtonOfAHotKeyLineAssignsItsKeys) {
  // Read Ch1, if hot keys 1 and 3 (mask ':') go to the top, Save M4.
  p_->session.MainDb().Execute("UPDATE Module SET txtValue = 'm0K:00M4 ' WHERE Module = 13 AND Key = 'EquForm'");
  vyr::VYR* other = p_->Main().findChild<vyr::ModuleWindows*>()->Open(13);
  ASSERT_NE(other, nullptr);
  std::string before, shownOnCancel, lineOnCancel, shown, line, label;
  std::vector<bool> offered;
  auto lookUp = [](vyr::Equation* e) {
    ClickRow(e->cmdsList, 2);
    ASSERT_TRUE(e->cmdLookUp->isVisible());
    QTest::mouseClick(e->cmdLookUp, Qt::LeftButton);
  };
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    before = e->cmdsList->item(2)->text().toStdString();
    lookUp(e);
  });
  user_.At<vyr::HK>([&](vyr::HK* d) {
    for (QPushButton* key : d->chKey) offered.push_back(key->isChecked());
    QTest::mouseClick(d->chKey[1], Qt::LeftButton);
    QTest::mouseClick(d->cmdExit[1], Qt::LeftButton);  // Cancel
  });
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    shownOnCancel = e->txtEdit->text().toStdString();
    lineOnCancel = e->cmdsList->item(2)->text().toStdString();
    lookUp(e);
  });
  user_.At<vyr::HK>([](vyr::HK* d) {
    QTest::mouseClick(d->chKey[1], Qt::LeftButton);  // key 2 on
    QTest::mouseClick(d->chKey[2], Qt::LeftButton);  // key 3 off
    QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);  // OK
  });
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    shown = e->txtEdit->text().toStdString();
    label = e->labEdit->text().toStdString();
    line = e->cmdsList->item(2)->text().toStdString();
    QTest::mouseClick(e->chkEval[1], Qt::LeftButton);  // evaluate on every measurement
    QTest::mouseClick(e->OK, Qt::LeftButton);
  });
  user_.Box("Close And Save Changes", "OK");
  Configure(other);
  EXPECT_EQ(before.substr(0, 9), "If HK1010") << before;
  EXPECT_EQ(offered, (std::vector<bool>{true, false, true, false})) << "the dialog opens on the line's keys";
  EXPECT_EQ(shownOnCancel, "K1010");
  EXPECT_EQ(lineOnCancel, before);
  EXPECT_EQ(label, "Hot Key");
  EXPECT_EQ(shown, "K1100");
  // The same line, its target kept, on the keys chosen: its text and its code.
  std::string expected = before;
  for (size_t at = expected.find("1010"); at != std::string::npos; at = expected.find("1010", at))
    expected.replace(at, 4, "1100");
  EXPECT_EQ(line, expected);
  EXPECT_EQ(line.substr(line.find('\t')), "\tK1100");
  // Keys 1 and 2 clear bits 0 and 1 of the mask: 12, '<'.
  EXPECT_EQ(p_->Settings(13)["EquForm"], "m0K<00M4");
}

// The simulation's hot-key button: the keys chosen in "Assign hot keys" are
// its caption and are held for the next look-up; Cancel changes nothing.
TEST_F(EditorWindowTest, TheSimulationsHotKeyButtonHoldsTheKeysChosen) {
  std::string first, afterOk, afterCancel;
  std::vector<bool> held;
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    ASSERT_NE(e->SimHK, nullptr);
    first = e->SimHK->text().toStdString();
    QTest::mouseClick(e->SimHK, Qt::LeftButton);
  });
  user_.At<vyr::HK>([](vyr::HK* d) {
    QTest::mouseClick(d->chKey[0], Qt::LeftButton);
    QTest::mouseClick(d->chKey[3], Qt::LeftButton);
    QTest::mouseClick(d->cmdExit[0], Qt::LeftButton);  // OK
  });
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    afterOk = e->SimHK->text().toStdString();
    QTest::mouseClick(e->SimHK, Qt::LeftButton);
  });
  user_.At<vyr::HK>([&](vyr::HK* d) {
    for (QPushButton* key : d->chKey) held.push_back(key->isChecked());
    QTest::mouseClick(d->chKey[1], Qt::LeftButton);
    QTest::mouseClick(d->cmdExit[1], Qt::LeftButton);  // Cancel
  });
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    afterCancel = e->SimHK->text().toStdString();
    QTest::mouseClick(e->cmdCancel, Qt::LeftButton);
  });
  user_.Box("Close And Loose Changes", "OK");
  Configure(window_);
  EXPECT_EQ(first, "K0101");
  EXPECT_EQ(afterOk, "K1001");
  EXPECT_EQ(held, (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(afterCancel, "K1001");
}

// The Merin editor in MerinDebug: built by keypad clicks, stepped through,
// saved by OK (no question), programmed into a simulated Merin module and
// read back equal. With VYR_EQUATION_SHOT set the window is kept as a PNG.
class MerinEditorWindowTest : public EditorWindowTest {
 protected:
  MerinEditorWindowTest() : EditorWindowTest(DeviceModel::Merin) {}
};

TEST_F(MerinEditorWindowTest, KeypadEquationIsSimulatedSavedProgrammedAndReadBack) {
  // The read-back record comes after the two defined here.
  p_->session.MainDb().Execute("UPDATE LastNo SET LastNo = 13 WHERE type = 'Module'");
  const QString shots = qEnvironmentVariable("VYR_EQUATION_SHOT");
  std::string stack, memory;
  std::vector<std::string> steps;
  user_.At<vyr::Equation>([](vyr::Equation* e) {
    EXPECT_EQ(e->cmdCommands[23], nullptr) << "23 keys";
    EXPECT_EQ(e->FrmStepVar, nullptr);
    EXPECT_EQ(e->cmdCopyPaste, nullptr);
    ExpectKeyCaptionsFit(e);
  });
  KeyInChTimesConstant();
  user_.Choose(0);  // Mem4
  user_.At<vyr::Equation>([&](vyr::Equation* e) {
    stack = e->txtEquation[1]->toPlainText().toStdString();
    memory = e->txtEquation[2]->toPlainText().toStdString();
    ClickRow(e->cmdsList, 3);
    if (!shots.isEmpty()) {
      EXPECT_TRUE(vyr::test::ShownPicture(e).save(shots + "/merin-equation-edit.png"));
    }
    // Step through it: the keypad is off, Auto Evaluate stays on.
    QTest::mouseClick(e->optMode[1], Qt::LeftButton);
    EXPECT_FALSE(e->cmdCommands[0]->isEnabled());
    EXPECT_FALSE(e->Frame1[1]->isEnabled());
    EXPECT_TRUE(e->chkEauto->isEnabled());
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(e->cmdStep[0], Qt::LeftButton);
      steps.push_back(e->txtEquation[1]->toPlainText().toStdString());
    }
    if (!shots.isEmpty()) {
      EXPECT_TRUE(vyr::test::ShownPicture(e).save(shots + "/merin-equation-step.png"));
    }
    QTest::mouseClick(e->optMode[0], Qt::LeftButton);
    EXPECT_TRUE(e->cmdCommands[0]->isEnabled());
    QTest::mouseClick(e->chkEval[1], Qt::LeftButton);  // evaluate on every measurement
    QTest::mouseClick(e->OK, Qt::LeftButton);
  });
  Configure(window_);
  EXPECT_EQ(stack, "S(1)=(Ch1 x Con_a)\n");
  EXPECT_NE(memory.find("M(4)=(Ch1 x Con_a)"), std::string::npos) << memory;
  EXPECT_EQ(steps, (std::vector<std::string>{"S(2)=Con_a\nS(1)=Ch1\n", "S(1)=(Ch1 x Con_a)\n",
                                             "S(1)=(Ch1 x Con_a)\n"}));
  EXPECT_EQ(user_.choosers[0].substr(0, 16), "Read Ch1        ");

  auto settings = p_->Settings(12);
  EXPECT_EQ(settings["EquForm"], "m0a*M4");
  EXPECT_EQ(settings["EconA"], "2");
  EXPECT_EQ(settings["ElabA"], "two");
  EXPECT_EQ(settings["EOnMeas"], "Y");

  // Program puts it into the module; a read-back gives it back.
  ASSERT_NO_FATAL_FAILURE(ProgramTheModule());
  // The read-back record's Verify is walked by the user (what it says of
  // the relay's trips is not the equation's business).
  vyr::test::WizardUser walker;
  const auto readBack = vyr::test::ReadProgramFromVyr(*p_);
  ASSERT_EQ(p_->LastModule(), 14);
  EXPECT_EQ(readBack.count("EquForm") ? readBack.at("EquForm") : "<missing>", "m0a*M4");
  ASSERT_EQ(readBack.count("EconA"), 1u);
  EXPECT_EQ(vb::Val(readBack.at("EconA")), 2.0) << readBack.at("EconA");
}

TEST_F(MerinEditorWindowTest, OkWritesNoRangeForAnInputThatIsNoSource) {
  ExpectNoRangeForInputsOutOfUse();
}

TEST_F(MerinEditorWindowTest, StepModeWaitsWhileAConstantTypedIsRed) { StepWaitsForARefusedConstant(); }

}  // namespace
