// The four programs on a desktop with a window manager, where every window
// gets a frame (title bar and borders) that the offscreen tests never see:
// each window the menu walk reaches, the module window's wizard (with the
// older model's status note) and the printer chooser open with the whole
// frame on the main window's screen and clear of the main window's title
// and menu bars.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "tests/support/Folders.h"
#include "tests/support/FormLayout.h"
#include "tests/support/ModalUser.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/ModelNames.h"
#include "tests/support/WindowManager.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/desktop/Desktop.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/forms/dlgSelectPrinter.h"
#include "vyr/program/forms/frmLabel.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/OpenVyr.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;
using Program = vyr::test::ProgramParam;

std::string ProgramName(const Program& p) { return vyr::test::ProgramName(std::get<0>(p), std::get<1>(p)); }

// Until the window is on the screen with the frame the window manager gave
// it (a frameless window has none to wait for).
bool Framed(QWidget& w) {
  const bool frameless = w.windowFlags().testFlag(Qt::FramelessWindowHint);
  return QTest::qWaitFor(
      [&] {
        const QWindow* h = w.windowHandle();
        return h != nullptr && h->isExposed() && (frameless || vyr::test::FrameExtents(w).has_value());
      },
      10000);
}

QRect FrameOf(const QWidget& w) {
  if (w.windowFlags().testFlag(Qt::FramelessWindowHint)) return w.geometry();
  return w.geometry().marginsAdded(vyr::test::FrameExtents(w).value_or(QMargins()));
}

class Frames : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (!vyr::test::DesktopMissing().empty()) GTEST_SKIP() << "no desktop: " << vyr::test::DesktopMissing();
    p = std::make_unique<vyr::test::ModelProgram>(std::get<0>(GetParam()), std::get<1>(GetParam()));
    // No module: no port names a device.
    for (int n = 1; n <= 16; ++n)
      platform::settings::SaveSetting(p->session.ProgramTitle(), platform::serial::kPortsSection, std::to_string(n),
                                      "/nonexistent/vyr-desktop-port" + std::to_string(n));
  }
  void TearDown() override {
    if (p && p->ui.MainWindow()) p->Main().Mdi()->closeAllSubWindows();
    p.reset();
  }
  // Where the window lies once framed, added to problems.
  void Check(QWidget& w, const std::string& where) {
    if (w.isWindow() && !Framed(w)) {
      problems.push_back(where + ": never shown framed");
      return;
    }
    for (const std::string& found : vyr::test::WindowReachProblems(w, p->Main(), where, FrameOf)) problems.push_back(found);
  }
  bool Start() {
    const std::string name = ProgramName(GetParam());
    const bool started = p->StartWith([&](vyr::records::OpenVyr* d) {
      Check(p->Main(), name + " main window");
      Check(*d, name + " New/Open at start");
    });
    return started;
  }
  std::string Problems() const {
    std::string all;
    for (const std::string& line : problems) all += line + "\n";
    return all;
  }

  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  std::unique_ptr<vyr::test::ModelProgram> p;
  std::vector<std::string> problems;
};

TEST_P(Frames, EveryWindowOfTheMenuWalkOpensFramedInReach) {
  ASSERT_TRUE(Start());
  const auto walked = vyr::test::WalkMenus(*p, ProgramName(GetParam()),
                                           [&](QWidget& w, const std::string& where, bool) { Check(w, where); });
  EXPECT_GT(walked.size(), 10u);
  EXPECT_TRUE(problems.empty()) << problems.size() << " windows out of place\n" << Problems();
}

TEST_P(Frames, TheWizardItsStatusNoteAndThePrinterChooserOpenFramedInReach) {
  ASSERT_TRUE(Start());
  const std::string name = ProgramName(GetParam());
  vyr::test::ModelProgram& q = *p;
  vyr::test::InsertConfigured(std::get<0>(GetParam()), q.session.MainDb(), 12);
  auto* windows = q.Main().findChild<vyr::ModuleWindows*>();
  ASSERT_NE(windows, nullptr);
  vyr::VYR* module = windows->Open(12);
  ASSERT_NE(module, nullptr);

  // Configure on CH1's block: the Modify wizard, modal until it closes,
  // then File > Print: the printer chooser, cancelled.
  QTest::mouseClick(module->cmdAng[1], Qt::LeftButton);
  ASSERT_TRUE(module->cmdGeneral[0]->isEnabled());
  bool noteSeen = false;
  vyr::test::ModalUser user;
  user.At<vyr::VYRwiz>([&](vyr::VYRwiz* wiz) {
    Check(*wiz, name + " Configure > the wizard");
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* note = qobject_cast<vyr::frmLabel*>(top); note != nullptr && note->isVisible()) {
        noteSeen = true;
        const std::string where = name + " Configure > the status note \"" + note->Label1->text().toStdString() + "\"";
        Check(*note, where);
        // Shown before the wizard, it stays in sight over it.
        const std::vector<WId> stack = vyr::test::Stacking();
        const auto at = [&stack](const QWidget* w) { return std::find(stack.begin(), stack.end(), w->winId()); };
        if (at(note) == stack.end() || at(note) < at(wiz)) problems.push_back(where + ": lies behind the wizard");
      }
    }
    wiz->close();
  });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 20000));
  // The older model's programs show the wizard's headline in the note.
  EXPECT_EQ(noteSeen, std::get<0>(GetParam()) == DeviceModel::Merin);

  user.At<vyr::dlgSelectPrinter>([&](vyr::dlgSelectPrinter* chooser) {
    Check(*chooser, name + " File > Print > \"Select a Printer\"");
    QTest::mouseClick(chooser->cmdCancel, Qt::LeftButton);
  });
  q.Choose(q.Main().FileMenu(), q.Items().mnuStoreRead[5]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 20000));
  EXPECT_TRUE(user.Done()) << "no printer chooser";
  EXPECT_TRUE(problems.empty()) << problems.size() << " windows out of place\n" << Problems();
}

INSTANTIATE_TEST_SUITE_P(Programs, Frames, vyr::test::AllPrograms(), vyr::test::ProgramParamName());

}  // namespace
