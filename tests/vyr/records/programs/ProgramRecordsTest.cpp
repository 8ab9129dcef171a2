// The records in the running debug programs of both models, by clicks on
// the real main window offscreen: the first activation shows New/Open and
// New Module opens its window through the registry; Edit Delete removes the
// record it shows; "Read Program From VYR" against vyrsim on port 1 leaves
// a new record that New/Open lists, opened in a window of its own. The
// record windows are the tests' own child windows.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/vb/Runtime.h"
#include "sim/PeerProcess.h"
#include "tests/support/ModelNames.h"
#include "tests/support/TestWaits.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/records/forms/MainWindowRecords.h"

namespace {

using cataloguetest::ClickItem;
using cataloguetest::ClickTab;
using cataloguetest::Column;
using cataloguetest::OnDialog;
using vyr::DeviceModel;
using vyr::records::OpenVyr;

// A record window of the test's own: a child window of the main window
// that registers itself and switches the record items on.
class StandInChild : public QWidget, public vyr::RecordWindow {
 public:
  StandInChild(vyr::VyrTerm& main, vyr::recordkeeping::RecordWindows& windows, std::string tag)
      : main_(main), tag_(std::move(tag)), registration_(windows, *this) {
    QMdiSubWindow* sub = main.Mdi()->addSubWindow(this);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
  }
  bool OpenSaveRec(int32_t& id) override {
    id_ = id;
    setWindowTitle(QString::fromStdString(RecordCaption()));
    main_.UpdateClientMenu(RecordCaption(), true);
    return true;
  }
  void Unload() override { parentWidget()->close(); }
  int32_t GetID() override { return id_; }
  std::string RecordTag() const override { return tag_; }
  std::string RecordCaption() const override { return tag_ + vb::Str(vb::Value(id_)); }
  std::string txtDescription() const override { return "Stand-in"; }

 private:
  vyr::VyrTerm& main_;
  std::string tag_;
  int32_t id_ = 0;
  vyr::recordkeeping::RecordWindows::Registration registration_;
};

vyr::ProgramVersion VersionOf(DeviceModel device) {
  return device == DeviceModel::Taldo ? vyr::ProgramVersion{19, 2, 6} : vyr::ProgramVersion{1, 5, 95};
}

// One debug program with its records and programmer, connected to vyrsim
// on port 1; the record windows of every kind are stand-ins. The module
// tells its mode every 200 ms, and the program's waits are the tests'
// short ones, so that the mode ends the mode wait early.
struct Program {
  explicit Program(DeviceModel device)
      : module({"--model", device == DeviceModel::Taldo ? "taldo" : "merin", "--register", "1", "--serial", "49400",
                "--mode", "7", "--interval", "200"}),
        session(vyr::test::WithTestWaits(vyr::ModelProfile(device, vyr::Edition::Debug))),
        ui(session, VersionOf(device), "") {
    ui.addOn = [this](vyr::VyrTerm& main, vyr::Session& s, vyr::ProgramVersion v) {
      vyr::records::AttachRecords(main, s, v);
      vyr::recordkeeping::RecordWindows& windows = vyr::records::RecordsOf(main, s).Windows();
      for (const char* kind : {"Module", "Script", "Read"})
        windows.SetFactory(kind, [&main, &windows, kind] { return new StandInChild(main, windows, kind); });
    };
  }
  // Starts the program; its first activation shows New/Open, where
  // firstDialog runs.
  bool Start(std::function<void(OpenVyr*)> firstDialog) {
    bool shown = false;
    OnDialog([&](OpenVyr* d) {
      shown = true;
      firstDialog(d);
    });
    if (!vyr::Main(session, ui)) return false;
    Main().activateWindow();
    if (!QTest::qWaitForWindowExposed(ui.MainWindow())) return false;
    if (!QTest::qWaitFor([&] { return shown; })) return false;
    QTest::mouseClick(Main().findChild<QLabel*>(QStringLiteral("LabCom")), Qt::LeftButton);
    return Main().LabOffLine() == "Configure Mode";
  }
  vyr::VyrTerm& Main() { return *ui.MainWindow(); }
  vyr::recordkeeping::RecordWindows& Windows() { return vyr::records::RecordsOf(Main(), session).Windows(); }
  void Choose(QMenu* menu, QAction* item) {
    Main().menuBar()->setActiveAction(menu->menuAction());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << menu->title().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }
  int32_t Count(const std::string& sql) {
    auto rs = session.MainDb().OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? -1 : vb::CLng(rs->Get(0));
  }
  sim::PeerProcess module;
  vyr::Session session;
  vyr::StartupWindows ui;
};

class ProgramRecords : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toLocal8Bit());
  }
  QTemporaryDir home_;
};

TEST_P(ProgramRecords, NewModuleFromTheFirstDialogThenEditDelete) {
  Program p(GetParam());
  ASSERT_TRUE(p.Start([](OpenVyr* d) {
    EXPECT_EQ(d->SelectedKind, "New");
    ClickItem(d, "New Module Wizard");
    d->cmds[0]->click();
  }));
  const int32_t id = p.Count("SELECT Max(Module) FROM ModuleHeader");
  ASSERT_GT(id, 0);
  ASSERT_EQ(p.Windows().WindowsOfKind("Module").size(), 1u);
  EXPECT_TRUE(p.Windows().IsOpen("Module", id));
  QPointer<QMdiSubWindow> sub = p.Main().Mdi()->activeSubWindow();
  ASSERT_FALSE(sub.isNull());

  // Edit Delete asks, unloads the window and deletes the record.
  bool asked = false;
  auto* answer = new QTimer;
  answer->setInterval(10);
  QObject::connect(answer, &QTimer::timeout, [&asked, answer] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || !w->findChild<QPlainTextEdit*>()) return;
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("OK")) {
        asked = true;
        answer->deleteLater();
        answer->stop();
        QTest::mouseClick(b, Qt::LeftButton);
        return;
      }
  });
  answer->start();
  p.Choose(p.Main().EditMenu(), p.Main().Menus().menEdit[p.Main().Profile().editDeleteItem]);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(sub.isNull());
  EXPECT_TRUE(p.Windows().Windows().empty());
  EXPECT_EQ(p.Count("SELECT Count(*) FROM ModuleHeader WHERE Module = " + std::to_string(id)), 0);
}

TEST_P(ProgramRecords, AModuleReadBackIsListedAndOpenedThroughTheRegistry) {
  Program p(GetParam());
  ASSERT_TRUE(p.Start([](OpenVyr* d) { d->cmds[1]->click(); }));
  ASSERT_TRUE(p.Main().Menus().mnuStoreRead[3]->isEnabled());
  p.Choose(p.Main().FileMenu(), p.Main().Menus().mnuStoreRead[3]);
  const int32_t id = p.Count("SELECT Max(Module) FROM ModuleHeader");
  ASSERT_GT(id, 0);
  EXPECT_EQ(p.Windows().WindowsOfKind("Module").size(), 1u);
  EXPECT_TRUE(p.Windows().IsOpen("Module", id));

  // File Open/New lists it; opening it makes a second window on it.
  std::vector<std::string> listed;
  OnDialog([&](OpenVyr* d) {
    ClickTab(d, "Open VYR");
    listed = Column(d, 1);
    ASSERT_EQ(listed.size(), 1u);
    // Under a real display (xvfb-run) the screen can be kept as a picture.
    if (const QString shot = qEnvironmentVariable("VYR_SCREENSHOT"); !shot.isEmpty()) {
      ClickItem(d, QString::fromStdString(Column(d, 0)[0]));
      QTest::qWait(500);
      EXPECT_TRUE(d->screen()->grabWindow(0).save(shot));
    }
    ClickItem(d, QString::fromStdString(Column(d, 0)[0]));
    d->cmds[0]->click();
  });
  p.Choose(p.Main().FileMenu(), p.Main().Menus().mnuStoreRead[0]);
  EXPECT_EQ(listed, (std::vector<std::string>{std::to_string(id)}));
  EXPECT_EQ(p.Windows().WindowsOfKind("Module").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Models, ProgramRecords, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
