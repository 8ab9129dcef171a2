// The port settings dialog against simulated modules on pseudo-terminals
// registered as port numbers (setting Ports/n, as vyrsim --register does),
// every other number pointing at no device; driven by clicks and keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/Port.h"
#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "sim/PeerProcess.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/link/LinkUi.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/forms/ComProperties.h"

namespace vyr {
namespace {

// The main window's side of the link: the dialog calls go to ComPortDialog.
struct MainUi : LinkUi {
  ComPortDialog* dialogs = nullptr;
  std::vector<std::string> shown;
  void ShowMsg(const std::string& text) override { shown.push_back(text); }
  void ShowComPortDialog() override { dialogs->ShowComPortDialog(); }
  bool ComDialogOpen() const override { return dialogs->ComDialogOpen(); }
  void UnloadComDialog() override { dialogs->UnloadComDialog(); }
  std::string GetMessage(const std::string& key) override { return "text of " + key; }
};

struct PortDialog : ::testing::Test {
  Model model = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  StatusBarText bar;
  Status status{bar};
  Report report{status};
  platform::serial::Port port;
  MainUi ui;
  std::unique_ptr<Link> link;
  QWidget owner;
  std::unique_ptr<ComPortDialog> dialogs;
  std::vector<std::unique_ptr<sim::PeerProcess>> peers;

  void SetUp() override {
    // The module's own numbers of mode-wait passes, each a tenth as long:
    // a connection that no module answers costs half a second.
    model.waits.modeWaitRound = 100;
    const std::string& title = model.programTitle;
    platform::settings::DeleteSetting(title, "Properties");
    for (int n = 1; n <= 16; ++n)
      platform::settings::SaveSetting(title, platform::serial::kPortsSection, std::to_string(n),
                                      "/nonexistent/vyr-test-port" + std::to_string(n));
    port.SetDeviceOverride(platform::serial::PortsSetting(title));
    link = std::make_unique<Link>(port, status, report, ui, model);
    dialogs = std::make_unique<ComPortDialog>(*link, model, ui, &owner);
    ui.dialogs = dialogs.get();
    owner.resize(600, 400);
    owner.show();
  }
  void TearDown() override {
    dialogs.reset();
    link.reset();
    peers.clear();  // each registration gives the setting back
  }

  // A simulated module whose terminal is port n.
  void StartModule(int n, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--model", "taldo", "--register", std::to_string(n)};
    args.insert(args.end(), more.begin(), more.end());
    peers.push_back(std::make_unique<sim::PeerProcess>(args));
  }
  ComProperties* Open() {
    ui.ShowComPortDialog();
    ComProperties* dialog = dialogs->Dialog();
    if (dialog) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
  }
  static std::vector<std::string> Entries(const ComProperties* d) {
    std::vector<std::string> entries;
    for (int i = 0; i < d->cboPort->count(); ++i) entries.push_back(d->cboPort->itemText(i).toStdString());
    return entries;
  }
  static std::string Message(const ComProperties* d) { return d->labMessage->text().toStdString(); }
  std::string SavedCommPort() {
    return platform::settings::GetSetting(model.programTitle, "Properties", "CommPort", "<none>");
  }
  static void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(PortDialog, ListsThePortsThatExistAndOneHeldByAnotherOpen) {
  StartModule(1);
  StartModule(3);
  platform::serial::Port other;  // another program's hold on port 3
  other.SetDeviceOverride(platform::serial::PortsSetting(model.programTitle));
  other.SetCommPort(3);
  other.SetPortOpen(true);
  port.SetCommPort(1);
  port.SetPortOpen(true);

  ComProperties* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("CommPort Properties"));
  EXPECT_FALSE(port.PortOpen());  // the load closed it, through the link
  EXPECT_EQ(bar.LabCom(), "Com Port Closed");
  EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"Com1", "Com3 - alreay open"}));
  EXPECT_EQ(dialog->cboPort->itemData(1).toInt(), 3);
  EXPECT_EQ(dialog->cboPort->currentIndex(), 0);  // the number the control held
  EXPECT_EQ(port.CommPort(), 1);
  EXPECT_EQ(Message(dialog), "Select a COM port and press Connect.");

  // Asked again while open: the same dialog, with the hint.
  ui.ShowComPortDialog();
  EXPECT_EQ(dialogs->Dialog(), dialog);
  EXPECT_EQ(Message(dialog), "text of ProgRead");

  Click(dialog->cmdCancel);
  EXPECT_FALSE(dialogs->ComDialogOpen());
  EXPECT_EQ(dialogs->Dialog(), nullptr);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(SavedCommPort(), "<none>");
}

TEST_F(PortDialog, OkSavesTheChosenPortAndNothingWithoutAChoice) {
  StartModule(1);
  StartModule(3);
  port.SetCommPort(7);  // a number without a device: nothing is preselected
  ComProperties* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"Com1", "Com3"}));
  EXPECT_EQ(dialog->cboPort->currentIndex(), -1);
  EXPECT_EQ(port.CommPort(), 16);  // the last number probed

  QPointer<ComProperties> closing = dialog;
  QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
  EXPECT_FALSE(dialogs->ComDialogOpen());  // closed even after the failure
  ASSERT_FALSE(closing.isNull());
  EXPECT_EQ(Message(closing).rfind("FAIL: ", 0), 0u) << Message(closing);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  EXPECT_EQ(SavedCommPort(), "<none>");

  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->cboPort->currentIndex(), -1);
  QTest::keyClick(dialog->cboPort, Qt::Key_Down);
  QTest::keyClick(dialog->cboPort, Qt::Key_Down);
  ASSERT_EQ(dialog->cboPort->currentText(), QStringLiteral("Com3"));
  Click(dialog->cmdOK);
  EXPECT_FALSE(dialogs->ComDialogOpen());
  EXPECT_EQ(SavedCommPort(), "3");
  EXPECT_EQ(port.CommPort(), 3);
  EXPECT_EQ(port.Settings(), "9600,n,8,1");
  EXPECT_EQ(port.GetHandshaking(), platform::serial::Handshaking::None);
  EXPECT_FALSE(port.PortOpen());  // OK leaves the port closed
}

TEST_F(PortDialog, ConnectOpensTheChosenPortAndTheModuleAnswers) {
  StartModule(3, {"--interval", "200"});  // its mode comes within the wait's first passes
  port.SetCommPort(3);
  ComProperties* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->cboPort->currentText(), QStringLiteral("Com3"));
  Click(dialog->cmdTryConnection);
  EXPECT_FALSE(dialogs->ComDialogOpen());  // a connection unloads the dialog
  EXPECT_TRUE(port.PortOpen());
  EXPECT_EQ(bar.LabOffLine(), "Configure Mode");
  EXPECT_EQ(SavedCommPort(), "3");
}

TEST_F(PortDialog, ConnectWithNoModuleAnsweringKeepsTheDialogWithTheHint) {
  StartModule(3, {"--interval", "0"});  // a module that says nothing unasked
  port.SetCommPort(3);
  ComProperties* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Click(dialog->cmdTryConnection);
  ASSERT_TRUE(dialogs->ComDialogOpen());
  EXPECT_EQ(dialogs->Dialog(), dialog);
  EXPECT_EQ(Message(dialog), "text of ProgRead");
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(bar.LabOffLine(), "Off Line");
  EXPECT_EQ(SavedCommPort(), "3");  // applied and saved before the attempt
}

}  // namespace
}  // namespace vyr
