// Edit > "Mem Map" in a running program of each model: the debug programs
// open one memory-map editor over the session's MemMapRs and show it again
// on a second choice, and its waits for another program's lock leave the
// window answering; the end-user programs offer no such window.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/db/LockWait.h"
#include "tests/support/Folders.h"
#include "tests/support/HeldLock.h"
#include "tests/support/ModalUser.h"
#include "tests/support/RunningProgram.h"
#include "vyr/core/modVyr.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/editors/forms/MemMap.h"
#include "vyr/editors/forms/Seek.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;

class MemMapMenu : public ::testing::TestWithParam<DeviceModel> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

int MemMapWindows(vyr::test::RunningProgram& p) {
  int n = 0;
  for (QMdiSubWindow* sub : p.Main().Mdi()->subWindowList())
    if (qobject_cast<vyr::editors::MemMap*>(sub->widget())) ++n;
  return n;
}

TEST_P(MemMapMenu, TheDebugProgramOpensOneEditorOverItsMemoryMap) {
  vyr::test::RunningProgram p(GetParam());
  p.ui.addOn = vyr::editors::AttachEditors;
  ASSERT_TRUE(p.Start());
  QAction* item = p.EditItem("Mem Map");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  p.session.MemMapRs().MoveLast();
  p.Choose(p.Main().EditMenu(), item);
  ASSERT_EQ(MemMapWindows(p), 1);
  auto* editor = qobject_cast<vyr::editors::MemMap*>(p.Main().Mdi()->subWindowList().back()->widget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), "frmMemMap");
  EXPECT_EQ(static_cast<QLineEdit*>(editor->txtFields[0])->text().toStdString(),
            vyr::modVyr::VarToStr(p.session.MemMapRs().Get("MemKey")))
      << "the window shows the program's current item";
  p.Choose(p.Main().EditMenu(), item);
  EXPECT_EQ(MemMapWindows(p), 1) << "a second choice shows the open window";
  EXPECT_EQ(p.Main().Mdi()->activeSubWindow()->widget(), editor);
}

// What a file holds, read past the program.
std::string Stored(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string value = "(nothing)";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return value;
}

// The window's pings (a timer every 20 ms) while a command waits for a lock.
class Pings {
 public:
  Pings() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { ++answered; });
    timer_.start();
  }
  int answered = 0;

 private:
  QTimer timer_;
};

// The box of a wait for a lock, while one shows.
QWidget* LockBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "LockWaitBox" && w->isVisible()) return w;
  return nullptr;
}

// While the window's commands wait for another program's lock: once a
// wait's box is up and the window has answered ten pings since, runs
// `meanwhile` (at the first wait), then clicks the box's Cancel. What each
// box said and the window it stood over are kept, and the fewest pings a
// wait answered.
struct CancelTheWaits {
  CancelTheWaits(Pings& pings, std::function<void()> meanwhile) : pings_(pings), meanwhile_(std::move(meanwhile)) {
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start();
  }
  void Poll() {
    QWidget* box = LockBox();
    if (!box) return;
    if (box != box_) {
      box_ = box;
      shownAt_ = pings_.answered;
      said.push_back(box->findChild<QLabel*>("LockWaitText")->text().toStdString());
      over.push_back(box->parentWidget());
    }
    if (pings_.answered - shownAt_ < 10 || cancelled_ == box) return;
    fewestAnswered = std::min(fewestAnswered, pings_.answered - shownAt_);
    if (meanwhile_) std::exchange(meanwhile_, nullptr)();
    cancelled_ = box;
    QTest::mouseClick(box->findChild<QPushButton*>("LockWaitCancel"), Qt::LeftButton);
  }
  Pings& pings_;
  std::function<void()> meanwhile_;
  QTimer poll_;
  QPointer<QWidget> box_, cancelled_;
  int shownAt_ = 0;
  int fewestAnswered = 1 << 30;
  std::vector<std::string> said;
  std::vector<QWidget*> over;  // the window each box stood over
};

// Another program holds VyrEdit.db: leaving an edited item with ">" and
// Goto's find after its dialog's Cancel each wait with the window
// answering its pings and its box up, naming the file and what waits; the
// box's Cancel ends the wait, the failure says so, and what was typed, in
// the box and during the wait, is there to save once the lock is gone.
TEST_P(MemMapMenu, ItsWaitsForAnotherProgramsLockLeaveTheWindowAnswering) {
  // Far past the test's own time: only the box's Cancel ends a wait.
  platform::db::SetLockWait(20000);
  vyr::test::RunningProgram p(GetParam());
  p.ui.addOn = vyr::editors::AttachEditors;
  ASSERT_TRUE(p.Start());
  p.Choose(p.Main().EditMenu(), p.EditItem("Mem Map"));
  ASSERT_EQ(MemMapWindows(p), 1);
  auto* editor = qobject_cast<vyr::editors::MemMap*>(p.Main().Mdi()->subWindowList().back()->widget());
  ASSERT_NE(editor, nullptr);
  auto* description = static_cast<QLineEdit*>(editor->txtFields[1]);
  const std::string key = static_cast<QLineEdit*>(editor->txtFields[0])->text().toStdString();
  description->selectAll();
  QTest::keyClicks(description, "Held tight");
  const std::string front = p.session.MainDbPath();
  const std::string data = p.session.DataDbPath().string();
  vyr::test::ModalUser user;
  std::vector<std::string> boxes;
  auto failureBox = [&] {
    user.At<QMessageBox>([&](QMessageBox* box) {
      boxes.push_back(box->text().toStdString());
      QTest::qWait(100);  // read by the user a moment
      box->defaultButton()->click();
    });
  };
  Pings pings;
  {
    vyr::test::HeldLock lock(front);
    ASSERT_TRUE(lock.Held()) << lock.Said();
    failureBox();
    // Typed in the box as the window system gives a key: to the window.
    CancelTheWaits cancel(pings, [&] {
      description->setFocus();
      QTest::keyClick(p.Main().windowHandle(), '!');
    });
    QTest::mouseClick(editor->datPrimaryRS->arrows[2], Qt::LeftButton);
    ASSERT_EQ(cancel.said.size(), 1u);
    EXPECT_GE(cancel.fewestAnswered, 10) << "the window answered while the save waited";
    EXPECT_NE(cancel.said[0].find(front), std::string::npos) << cancel.said[0];
    EXPECT_NE(cancel.said[0].find("Updating MemMapEdit"), std::string::npos) << cancel.said[0];
    EXPECT_EQ(cancel.over[0], &p.Main());
    QTest::qWait(50);  // the keys kept during the wait
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Data error event hit err:Could not update; currently locked.", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("another program holds a lock on " + front), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find(data), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("its wait was cancelled"), std::string::npos) << boxes[0];
    EXPECT_EQ(description->text().toStdString(), "Held tight!") << "what was typed stays";
  }
  // Without the lock the same arrow saves what was typed.
  QTest::mouseClick(editor->datPrimaryRS->arrows[2], Qt::LeftButton);
  QTest::mouseClick(editor->datPrimaryRS->arrows[1], Qt::LeftButton);
  EXPECT_EQ(description->text().toStdString(), "Held tight!");
  EXPECT_EQ(Stored(front, "SELECT Description FROM MemMapEdit WHERE MemKey = '" + key + "'"), "Held tight!");
  {
    // Goto's find after its dialog's Cancel waits the same way.
    vyr::test::HeldLock lock(front);
    ASSERT_TRUE(lock.Held()) << lock.Said();
    user.At<vyr::editors::Seek>([](vyr::editors::Seek* seek) { seek->CmdCancel->click(); });
    failureBox();
    CancelTheWaits cancel(pings, {});
    QTest::mouseClick(editor->cmdCmd[0], Qt::LeftButton);
    // The find, then the boxes' reading of the item again.
    ASSERT_GE(cancel.said.size(), 1u);
    EXPECT_GE(cancel.fewestAnswered, 10) << "the window answered while Goto's find waited";
    EXPECT_NE(cancel.said[0].find("Reading MemMapEditQ"), std::string::npos) << cancel.said[0];
    EXPECT_EQ(cancel.over[0], &p.Main()) << "the window the closed dialog was over";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind("Could not read; currently locked.", 0), 0u) << boxes[1];
    EXPECT_NE(boxes[1].find("another program holds a lock on " + front), std::string::npos) << boxes[1];
    EXPECT_EQ(boxes[1].find(data), std::string::npos) << boxes[1];
  }
  EXPECT_TRUE(user.Done());
  EXPECT_EQ(static_cast<QLineEdit*>(editor->txtFields[0])->text().toStdString(), key);
  platform::db::SetLockWait(5000);
}

TEST_P(MemMapMenu, TheEndUserProgramHasNoMemoryMapEditor) {
  vyr::test::RunningProgram p(GetParam(), "", std::nullopt, Edition::EndUser);
  p.ui.addOn = vyr::editors::AttachEditors;
  ASSERT_TRUE(p.Start());
  QAction* item = p.EditItem("Mem Map");
  if (item) {
    EXPECT_FALSE(item->isEnabled() && item->isVisible());
    item->trigger();
  }
  EXPECT_EQ(MemMapWindows(p), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, MemMapMenu, ::testing::Values(DeviceModel::Taldo, DeviceModel::Merin),
                         [](const auto& info) { return info.param == DeviceModel::Taldo ? "Taldo" : "Merin"; });

}  // namespace
