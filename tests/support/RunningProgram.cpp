#include "tests/support/RunningProgram.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>

#include "tests/support/TestWaits.h"

namespace vyr::test {

RunningProgram::RunningProgram(DeviceModel device, std::string commandLine, std::optional<ProgramVersion> version,
                               Edition edition, Waits waits)
    : session(waits == Waits::Test ? WithTestWaits(ModelProfile(device, edition)) : ModelProfile(device, edition)),
      ui(session, version.value_or(DebugVersionOf(device)), std::move(commandLine)) {}

bool RunningProgram::Start() {
  if (!vyr::Main(session, ui)) return false;
  Main().activateWindow();
  return QTest::qWaitForWindowExposed(ui.MainWindow());
}

QLabel* RunningProgram::Label(const char* name) { return Main().findChild<QLabel*>(QString::fromLatin1(name)); }

std::string RunningProgram::Text(const char* name) { return Label(name)->text().toStdString(); }

QAction* RunningProgram::EditItem(const char* caption) {
  for (QAction* a : Main().Menus().menEdit)
    if (a->text() == QLatin1String(caption)) return a;
  return nullptr;
}

void RunningProgram::Choose(QMenu* menu, QAction* item) {
  QMenuBar* bar = Main().menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << menu->title().toStdString();
  const QRect at = menu->actionGeometry(item);
  ASSERT_FALSE(at.isEmpty()) << item->text().toStdString();
  QTest::mouseClick(menu, Qt::LeftButton, {}, at.center());
}

}  // namespace vyr::test
