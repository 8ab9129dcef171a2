// The window's wait for another program's lock, run by LockWaitBox: keys
// typed to the window meanwhile reach its box once the wait is over, also
// when the statement's failure puts up a box first, which would drop them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/db/Database.h"
#include "platform/db/LockWait.h"
#include "platform/ui/LockWaitBox.h"
#include "tests/platform/db/Fixture.h"
#include "tests/support/HeldLock.h"

namespace {

TEST(LockWaitBoxTest, KeysTypedDuringAWaitReachTheirBoxAfterTheFailuresBox) {
  dbtest::TempDir dir;
  dbtest::RawExec(dir.File("t.db"), "CREATE TABLE T (A TEXT); INSERT INTO T VALUES ('a');");
  platform::db::Workspace ws;
  auto db = ws.OpenDatabase(dir.File("t.db"));
  platform::ui::LockWaitBox waits;
  QLineEdit typing;
  typing.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&typing));
  typing.setFocus();
  // Far past the test's own time: only the box's Esc ends the wait.
  platform::db::SetLockWait(20000);
  vyr::test::HeldLock lock(dir.File("t.db"));
  ASSERT_TRUE(lock.Held()) << lock.Said();
  // Once the box is up: a key as the window system gives it, then Esc.
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (!waits.Box()) return;
    user.stop();
    QTest::keyClick(typing.windowHandle(), 'x');
    QTest::keyClick(typing.windowHandle(), Qt::Key_Escape);
  });
  user.start();
  bool failed = false;
  try {
    db->Execute("UPDATE T SET A = 'b'", platform::db::dbFailOnError);
  } catch (const std::exception&) {
    failed = true;
    // The failure's box, read a moment.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("Could not update"), QMessageBox::Ok,
                    &typing);
    QTimer::singleShot(200, &box, [&] {
      EXPECT_TRUE(typing.text().isEmpty()) << "nothing reaches the box's window while the box is up";
      box.button(QMessageBox::Ok)->click();
    });
    box.exec();
  }
  EXPECT_TRUE(failed);
  EXPECT_TRUE(QTest::qWaitFor([&] { return typing.text() == QStringLiteral("x"); }, 5000)) << "the key was kept";
  platform::db::SetLockWait(5000);
}

}  // namespace
