// The main window's programmer items, clicked on the real window
// offscreen with vyrsim on port 1: the About text with the connected
// module's identity, and "Read Program From VYR" making a new record.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/vb/Runtime.h"
#include "sim/PeerProcess.h"
#include "tests/support/Folders.h"
#include "tests/support/ModelNames.h"
#include "tests/support/RunningProgram.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/core/forms/frmMsg.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/forms/MainWindowProgrammer.h"

namespace {

using vyr::DeviceModel;

// The isolated home is built with the fixture and outlives the Program that each test body makes,
// so the program works with its own data folder from start to end.
class ProgrammerMenus : public ::testing::TestWithParam<DeviceModel> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

// One debug program in this process, with its programmer, connected to a
// vyrsim registered as port 1.
struct Program : vyr::test::RunningProgram {
  // The mode decides what the port label shows after connecting: "7" gives "Configure Mode" and
  // "5" gives "Read Only Mode". Serial number 49400 and access number 75 are the values that the
  // About text and the new header must show.
  explicit Program(DeviceModel device, const char* mode = "7")
      : RunningProgram(device),
        module({"--model", device == DeviceModel::Taldo ? "taldo" : "merin", "--register", "1", "--serial", "49400",
                "--access", "75", "--mode", mode}) {
    // Set in the constructor, so that the programmer is in place before Start() runs.
    ui.addOn = vyr::program::AttachProgrammer;
  }
  // Start-up, then a click on the port label opens the port.
  bool Start(const std::string& modeLabel = "Configure Mode") {
    if (!RunningProgram::Start()) return false;
    QTest::mouseClick(Main().findChild<QLabel*>(QStringLiteral("LabCom")), Qt::LeftButton);
    // True only if the label shows the expected mode, so a test that gets past Start() is
    // connected. The label passed in has to match the mode the module was started with.
    return Main().LabOffLine() == modeLabel;
  }
  int32_t Records() {
    auto rs = session.MainDb().OpenRecordset("SELECT Count(*) AS n FROM ModuleHeader",
                                             platform::db::RecordsetType::Snapshot);
    return vb::CLng(rs->Get("n"));
  }
  // The rows are sorted with the highest module number first and only the first is read, so this
  // is the newest record. There has to be at least one.
  std::string Header(const std::string& field) {
    auto rs = session.MainDb().OpenRecordset("SELECT " + field + " FROM ModuleHeader ORDER BY Module DESC",
                                             platform::db::RecordsetType::Snapshot);
    return vb::CStr(rs->Get(field));
  }
  sim::PeerProcess module;
};

using vyr::test::ModalCatcher;

// Message texts may end their lines with CR LF. With the CR taken out of both sides, only words
// and line breaks are compared.
std::string WithoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

TEST_P(ProgrammerMenus, AboutShowsTheConnectedModulesIdentity) {
  Program p(GetParam());
  ASSERT_TRUE(p.Start());
  QAction* about = p.EditItem("About");
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(about->isEnabled());
  const vyr::ProgramVersion v = vyr::test::DebugVersionOf(GetParam());
  const std::string head = p.session.ProgramTitle() + " Version " + std::to_string(v.major) + "." +
                           std::to_string(v.minor) + "." + std::to_string(v.revision) + "\n\n";
  const std::string tail = WithoutCr(vyr::modVyr::GetMessage(p.session, "About"));

  // It must exist before the menu item is chosen: a modal box runs its own event loop, and without
  // something to close it the click would never return.
  ModalCatcher modal;
  p.Choose(p.Main().EditMenu(), about);
  ASSERT_EQ(modal.shown.size(), 1u);
  // The whole text is compared, tabs and blanks included. The identity stands between the version
  // head and the text from the database.
  EXPECT_EQ(WithoutCr(modal.shown[0]), head +
                                           "CONNECTED VYR\n Serial No:   \t 49400\nInternal S/W:\tV1.06.02\n"
                                           "Access function No:\t 75\n\n" +
                                           tail);

  // In the middle of another exchange the module is left alone.
  p.Main().TheStatus().SetProgrammingBusy(true);
  p.Choose(p.Main().EditMenu(), about);
  // Cleared again at once, so that the raised flag covers just this one choice.
  p.Main().TheStatus().SetProgrammingBusy(false);
  ASSERT_EQ(modal.shown.size(), 2u);
  // About still opens while the module is busy. It drops the identity part and gives the reason in
  // the status line.
  EXPECT_EQ(WithoutCr(modal.shown[1]), head + tail);
  EXPECT_NE(p.Main().labStatus().find("busy with the module"), std::string::npos) << p.Main().labStatus();
}

TEST_P(ProgrammerMenus, AboutLeavesOutAModuleNotInConfigureMode) {
  Program p(GetParam(), "5");
  ASSERT_TRUE(p.Start("Read Only Mode"));
  ModalCatcher modal;
  p.Choose(p.Main().EditMenu(), p.EditItem("About"));
  // Two boxes are expected in this order: first the "ProgConfig" message about the mode, then
  // About itself without the identity part.
  ASSERT_EQ(modal.shown.size(), 2u);
  EXPECT_EQ(WithoutCr(modal.shown[0]), WithoutCr(vyr::modVyr::GetMessage(p.session, "ProgConfig")));
  EXPECT_EQ(modal.shown[1].find("CONNECTED VYR"), std::string::npos);
  EXPECT_NE(WithoutCr(modal.shown[1]).find(WithoutCr(vyr::modVyr::GetMessage(p.session, "About"))), std::string::npos);
}

TEST_P(ProgrammerMenus, ReadProgramFromVyrMakesANewRecordOfTheModule) {
  Program p(GetParam());
  ASSERT_TRUE(p.Start());
  QAction* read = p.Main().Menus().mnuStoreRead[3];
  // The item is found by its place in the menu array. The check of its text makes the test stop
  // here if the order of the items changes.
  ASSERT_EQ(read->text(), QStringLiteral("Read Program From VYR"));
  ASSERT_TRUE(read->isEnabled());
  const int32_t before = p.Records();

  ModalCatcher modal;
  // First the refused case: with the flag raised the click must add no record and must say why in
  // the status line.
  p.Main().TheStatus().SetProgrammingBusy(true);
  p.Choose(p.Main().FileMenu(), read);
  p.Main().TheStatus().SetProgrammingBusy(false);
  EXPECT_EQ(p.Records(), before);
  EXPECT_NE(p.Main().labStatus().find("busy with the module"), std::string::npos) << p.Main().labStatus();

  p.Choose(p.Main().FileMenu(), read);
  // front() is only evaluated when the check fails, and then the list is not empty, so the message
  // can name the unexpected box.
  EXPECT_TRUE(modal.shown.empty()) << modal.shown.front();
  // Checked with ASSERT because Header() reads the newest record: without a new one, the lines
  // below would judge an old record.
  ASSERT_EQ(p.Records(), before + 1);
  EXPECT_NE(p.Header("Description").find("(Read VYR)"), std::string::npos) << p.Header("Description");
  EXPECT_EQ(p.Header("SN"), "49400");
  EXPECT_FALSE(p.Main().TheStatus().ProgrammingBusy());
}

INSTANTIATE_TEST_SUITE_P(Models, ProgrammerMenus, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
