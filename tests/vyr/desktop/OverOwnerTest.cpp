// Boxes and small dialogs over the window that asked, on a desktop with a
// window manager and the main window moved right: every window the menu
// walk reaches, and the equation editor's choosers, whose owner is the
// editor and not the main window. Placed by the screen they opened at its
// left edge, far from the window the user was looking at. And the one
// dialog that stands in the screen's middle, the wizard's calibration.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/Frame.h"
#include "tests/support/Folders.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/ModalUser.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "tests/support/WindowManager.h"
#include "tests/vyr/desktop/Desktop.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/editors/forms/Ed.h"
#include "vyr/equation/forms/Equation.h"
#include "vyr/equation/forms/frmEngInCal.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using Program = vyr::test::ProgramParam;

// Where the main window is moved to: right of the screen's corner by more
// than any box is wide, so a box placed by the screen misses it.
constexpr QPoint kMainAt(301, 120);

// The window's frame on the screen, once the window manager framed it.
std::optional<QRect> FramedAt(const QWidget& w) {
  const bool on = QTest::qWaitFor(
      [&] {
        const QWindow* h = w.windowHandle();
        return h != nullptr && h->isExposed() && vyr::test::FrameExtents(w).has_value();
      },
      10000);
  if (!on) return std::nullopt;
  QGuiApplication::sync();
  return w.geometry().marginsAdded(platform::ui::FrameMargins(&w));
}

std::string Shown(const QRect& r) {
  return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ") " + std::to_string(r.width()) + " x " +
         std::to_string(r.height());
}

class OverOwner : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (!vyr::test::DesktopMissing().empty()) GTEST_SKIP() << "no desktop: " << vyr::test::DesktopMissing();
    p = std::make_unique<vyr::test::ModelProgram>(std::get<0>(GetParam()), std::get<1>(GetParam()));
    p->GiveNoPortADevice("boxes");
    ASSERT_TRUE(p->StartWith());
    vyr::VyrTerm& main = p->Main();
    main.move(kMainAt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FramedAt(main) && FramedAt(main)->topLeft() == kMainAt; }, 5000));
  }
  void TearDown() override {
    if (p && p->ui.MainWindow()) p->Main().Mdi()->closeAllSubWindows();
    p.reset();
  }
  std::string Name() const { return vyr::test::ProgramName(std::get<0>(GetParam()), std::get<1>(GetParam())); }
  // A top-level window other than the main window: its frame's centre lies
  // on the frame of the window that owns it (the main window for one
  // without an owner), and, unless it stands centred on the screen (as the
  // information window and the file dialogs do), it is centred over its
  // owner from left to right where it fits so (below the main window's
  // bars the reach rule may move it down).
  void Check(QWidget& w, const std::string& where) {
    if (!w.isWindow() || &w == &p->Main()) return;
    const QWidget* owner = w.parentWidget() != nullptr ? w.parentWidget()->window() : &p->Main();
    const std::optional<QRect> frame = FramedAt(w);
    const std::optional<QRect> under = FramedAt(*owner);
    ++checked;
    if (!frame || !under) {
      problems.push_back(where + ": " + (frame ? "its owner " + vyr::test::Named(owner) : std::string("it")) +
                         " never shown framed");
      return;
    }
    const QRect screen = p->Main().screen()->availableGeometry();
    const int dx = frame->center().x() - under->center().x();
    const bool onScreensMiddle = std::abs(frame->center().x() - screen.center().x()) <= 2;
    const bool fits = under->center().x() - frame->width() / 2 >= screen.left() &&
                      under->center().x() + frame->width() / 2 <= screen.right();
    if (!under->contains(frame->center()) || (!onScreensMiddle && fits && std::abs(dx) > 2))
      problems.push_back(where + ": the window " + Shown(*frame) + " stands " + std::to_string(dx) +
                         " px from the middle of its owner " + vyr::test::Named(owner) + " " + Shown(*under));
  }

  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  std::unique_ptr<vyr::test::ModelProgram> p;
  size_t checked = 0;
  std::vector<std::string> problems;
};

TEST_P(OverOwner, EveryWindowOfTheMenuWalkOpensOverItsOwner) {
  vyr::test::WalkMenus(*p, Name(), [&](QWidget& w, const std::string& where, bool) { Check(w, where); });
  EXPECT_GT(checked, 3u);
  EXPECT_TRUE(problems.empty()) << problems.size() << " windows off their owner\n"
                                << ::testing::PrintToString(problems);
}

// The equation editor stands where it was designed, not over the main
// window: its choosers (Read, Constant, Save), the constant's value box and
// the newer model's question on leaving are its own and open over it.
TEST_P(OverOwner, TheEquationEditorsBoxesOpenOverTheEditor) {
  vyr::test::InsertConfigured(std::get<0>(GetParam()), p->session.MainDb(), 12);
  vyr::VYR* module = p->Main().findChild<vyr::ModuleWindows*>()->Open(12);
  ASSERT_NE(module, nullptr);
  QTest::mouseClick(module->cmdAng[9], Qt::LeftButton);
  ASSERT_TRUE(module->cmdGeneral[0]->isEnabled());
  const auto key = [](vyr::Equation* e, int i) { QTest::mouseClick(e->cmdCommands[static_cast<size_t>(i)], Qt::LeftButton); };
  const auto choose = [this](vyr::SelectOption* d, int option) {
    Check(*d, Name() + " the equation editor > " + vyr::test::Named(d));
    if (option < 0) {
      QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
      return;
    }
    QRadioButton* button = d->OneOfTheFollowing.at(static_cast<size_t>(option));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QTest::mouseClick(d->OK, Qt::LeftButton);
  };
  // Each window is waited for until framed, meanwhile no box is answered
  // for the user.
  vyr::test::ModalUser user(vyr::test::ModalUser::Unasked::Leave);
  user.At<vyr::Equation>([&](vyr::Equation* e) {
    Check(*e, Name() + " the equation editor");
    QTest::mouseClick(e->cmdsList->viewport(), Qt::LeftButton, {},
                      e->cmdsList->visualItemRect(e->cmdsList->item(0)).center());
    key(e, 4);  // Read
  });
  user.At<vyr::SelectOption>([&](vyr::SelectOption* d) { choose(d, 0); });  // Ch1
  user.At<vyr::Equation>([&](vyr::Equation* e) { key(e, 18); });            // Constant
  user.At<vyr::SelectOption>([&](vyr::SelectOption* d) { choose(d, 0); });  // a
  user.At<vyr::editors::Ed>([&](vyr::editors::Ed* d) {
    Check(*d, Name() + " the equation editor > " + vyr::test::Named(d));
    QTest::mouseClick(d->OK, Qt::LeftButton);
  });
  user.At<vyr::Equation>([&](vyr::Equation* e) { key(e, 17); });            // Save
  user.At<vyr::SelectOption>([&](vyr::SelectOption* d) { choose(d, -1); });
  // The newer model asks before it leaves: OK, then Cancel to stay; Cancel.
  if (std::get<0>(GetParam()) == vyr::DeviceModel::Taldo) {
    user.At<vyr::Equation>([](vyr::Equation* e) { QTest::mouseClick(e->OK, Qt::LeftButton); });
    user.At<QMessageBox>([&](QMessageBox* box) {
      Check(*box, Name() + " the equation editor > OK > " + vyr::test::Named(box));
      box->button(QMessageBox::Cancel)->click();
    });
  }
  user.At<vyr::Equation>([](vyr::Equation* e) { QTest::mouseClick(e->cmdCancel, Qt::LeftButton); });
  if (std::get<0>(GetParam()) == vyr::DeviceModel::Taldo)
    user.At<QMessageBox>([&](QMessageBox* box) {
      Check(*box, Name() + " the equation editor > Cancel > " + vyr::test::Named(box));
      box->button(QMessageBox::Ok)->click();
    });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 30000))
      << ::testing::PrintToString(user.seen);
  EXPECT_GE(checked, 5u);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// The calibration that the wizard's "Cal to Measurements" opens stands in
// the middle of the screen, whole: centred at the size it had before its
// first show, it grew from there past the screen's bottom.
TEST_P(OverOwner, TheCalibrationOpensWholeInTheScreensMiddle) {
  vyr::test::InsertConfigured(std::get<0>(GetParam()), p->session.MainDb(), 12);
  vyr::VYR* module = p->Main().findChild<vyr::ModuleWindows*>()->Open(12);
  ASSERT_NE(module, nullptr);
  QTest::mouseClick(module->cmdAng[0], Qt::LeftButton);  // CH1
  ASSERT_TRUE(module->cmdGeneral[0]->isEnabled());
  // The user at the modal window on top, from a timer: Next on the start
  // page, "Cal to Measurements" on CH1's, Cancel in the calibration, then
  // the wizard's close box. Each click from an event of its own, since a
  // page may show in a modal loop of its own.
  std::optional<QRect> calibration;
  bool pressedNext = false, pressedCal = false, cancelled = false, done = false;
  QTimer user;
  user.setInterval(50);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* top = QApplication::activeModalWidget();
    const auto later = [&](QWidget* on, std::function<void()> act) { QTimer::singleShot(0, on, std::move(act)); };
    if (auto* wiz = qobject_cast<vyr::VYRwiz*>(top); wiz && wiz->isVisible()) {
      if (cancelled && !done) {
        done = true;
        later(wiz, [wiz] { wiz->close(); });
      } else if (!pressedCal && wiz->cmdCalToMeasurement->isVisible()) {
        pressedCal = true;
        later(wiz, [wiz] { QTest::mouseClick(wiz->cmdCalToMeasurement, Qt::LeftButton); });
      } else if (!pressedNext && !wiz->cmdCalToMeasurement->isVisible() && wiz->CmdBackNext[1]->isEnabled()) {
        pressedNext = true;
        later(wiz, [wiz] { QTest::mouseClick(wiz->CmdBackNext[1], Qt::LeftButton); });
      }
    } else if (auto* cal = qobject_cast<vyr::frmEngInCal*>(top); cal && !cancelled) {
      cancelled = true;
      calibration = FramedAt(*cal);
      later(cal, [cal] { QTest::mouseClick(cal->cmdFunct[1], Qt::LeftButton); });  // Cancel
    }
  });
  user.start();
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return done && !QApplication::activeModalWidget(); }, 30000));
  ASSERT_TRUE(calibration.has_value()) << "the calibration was shown framed";
  const QRect screen = p->Main().screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(*calibration)) << Shown(*calibration) << " on " << Shown(screen);
  EXPECT_LE((calibration->center() - screen.center()).manhattanLength(), 4) << Shown(*calibration);
}

INSTANTIATE_TEST_SUITE_P(Programs, OverOwner, vyr::test::AllPrograms(), vyr::test::ProgramParamName());

}  // namespace
