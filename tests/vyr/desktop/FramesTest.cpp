// The four programs on a desktop with a window manager, where every window
// gets a frame (title bar and borders) that the offscreen tests never see:
// each window the menu walk reaches, the module window's wizard (with the
// older model's status note) and the printer chooser open with the whole
// frame on the main window's screen and clear of the main window's title
// and menu bars, a child window whole in sight. Every child window closes
// by its close box and by Ctrl+F4; tiled, no control of a child window lies
// over another; the dialogs follow a main window moved on the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Frame.h"
#include "tests/support/Folders.h"
#include "tests/support/FormLayout.h"
#include "tests/support/ModalUser.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/ModelNames.h"
#include "tests/support/WindowManager.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/desktop/Desktop.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/forms/FormPosition.h"
#include "vyr/core/forms/Splash.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/core/forms/dlgSelectPrinter.h"
#include "vyr/editors/forms/Range.h"
#include "vyr/editors/forms/Standards.h"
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
// it (a frameless window has none to wait for), and the program has taken
// in what the window manager did to it, as it has by a user's first look.
bool Framed(QWidget& w) {
  const bool frameless = w.windowFlags().testFlag(Qt::FramelessWindowHint);
  const bool framed = QTest::qWaitFor(
      [&] {
        const QWindow* h = w.windowHandle();
        return h != nullptr && h->isExposed() && (frameless || vyr::test::FrameExtents(w).has_value());
      },
      10000);
  if (framed) QGuiApplication::sync();
  return framed;
}

// The frame Qt holds of a window.
QMargins QtFrameOf(const QWidget& w) {
  const QRect f = w.frameGeometry(), g = w.geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

QRect FrameOf(const QWidget& w) {
  if (w.windowFlags().testFlag(Qt::FramelessWindowHint)) return w.geometry();
  return w.geometry().marginsAdded(vyr::test::FrameExtents(w).value_or(QMargins()));
}

// Where the close box of a child window's title bar lies, as its style
// draws it.
QPoint CloseBoxOf(QMdiSubWindow& sub) {
  QStyleOptionTitleBar option;
  option.initFrom(&sub);
  option.subControls = QStyle::SC_All;
  option.titleBarFlags = sub.windowFlags();
  option.titleBarState = QStyle::State_Active;
  option.state |= QStyle::State_Active;
  const bool border = !sub.style()->styleHint(QStyle::SH_TitleBar_NoBorder, &option, &sub);
  const int edge = border ? 4 : 0;
  option.rect = QRect(edge, edge, sub.width() - 2 * edge, sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub));
  return sub.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, &sub).center();
}

// The user closes a child window: a click on its close box, or Ctrl+F4
// while it is the active one. The problem, when it stays open.
std::optional<std::string> CloseAsAUser(QMdiSubWindow& sub, bool byKeys, const std::string& where) {
  QPointer<QMdiSubWindow> open(&sub);
  if (QMdiArea* area = sub.mdiArea()) area->setActiveSubWindow(&sub);
  QApplication::processEvents();
  if (byKeys) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : sub.widget(), Qt::Key_F4, Qt::ControlModifier);
  } else {
    const QPoint box = CloseBoxOf(sub);
    // The pointer comes over the box (a child window presses only the
    // button it hovers), then the click.
    QMouseEvent over(QEvent::MouseMove, box, sub.mapToGlobal(box), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&sub, &over);
    QTest::mousePress(&sub, Qt::LeftButton, {}, box);
    QTest::mouseRelease(&sub, Qt::LeftButton, {}, box);
  }
  if (QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, 3000)) return std::nullopt;
  std::string at;
  if (!byKeys && open) {
    const QPoint box = CloseBoxOf(*open);
    const QWidget* under = QApplication::widgetAt(open->mapToGlobal(box));
    at = " (at " + std::to_string(box.x()) + ", " + std::to_string(box.y()) + " of " +
         std::to_string(open->width()) + " x " + std::to_string(open->height()) + ": " +
         (under ? std::string(under->metaObject()->className()) : std::string("nothing")) + ")";
  }
  return where + (byKeys ? ": Ctrl+F4 leaves it open" : ": a click on its close box leaves it open") + at;
}

// A child window lies whole in its area's sight.
std::optional<std::string> OutOfSight(const QWidget& w, const std::string& where) {
  const auto* sub = qobject_cast<const QMdiSubWindow*>(&w);
  if (sub == nullptr) sub = qobject_cast<const QMdiSubWindow*>(w.parentWidget());
  if (sub == nullptr || sub->mdiArea() == nullptr) return std::nullopt;
  const QRect view = sub->mdiArea()->viewport()->rect();
  if (view.contains(sub->geometry())) return std::nullopt;
  const QRect g = sub->geometry();
  return where + ": the child window (" + std::to_string(g.x()) + ", " + std::to_string(g.y()) + ") " +
         std::to_string(g.width()) + " x " + std::to_string(g.height()) + " is not whole in sight of " +
         std::to_string(view.width()) + " x " + std::to_string(view.height());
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
    if (const auto hidden = OutOfSight(w, where)) problems.push_back(*hidden);
  }
  // The range editor of a debug program, on the first step of the standards
  // editor's second group (Edit > Standards, a double click); null where the
  // program has none.
  vyr::editors::Range* OpenRangeEditor() {
    QAction* item = p->EditItem("Standards");
    if (item == nullptr || !item->isEnabled()) return nullptr;
    p->Choose(p->Main().EditMenu(), item);
    auto* standards = p->Main().findChild<vyr::editors::Standards*>();
    if (standards == nullptr) return nullptr;
    auto* menu1 = standards->findChild<QListWidget*>(QStringLiteral("lstMenu1"));
    auto* menu2 = standards->findChild<QListWidget*>(QStringLiteral("lstMenu2"));
    auto* steps = standards->findChild<QListWidget*>(QStringLiteral("StepList"));
    if (!menu1 || !menu2 || !steps || menu1->count() < 2) return nullptr;
    const auto click = [](QListWidget* list, int row, bool twice) {
      const QRect r = list->visualItemRect(list->item(row));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
      if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    };
    click(menu1, 1, false);
    if (menu2->count() < 1) return nullptr;
    click(menu2, menu2->count() - 1, false);
    if (steps->count() < 1) return nullptr;
    click(steps, 0, true);
    return p->Main().findChild<vyr::editors::Range*>();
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

// Every child window the menu walk opens goes by a click on its close box,
// and again by Ctrl+F4; in the debug programs the range editor too.
TEST_P(Frames, EveryChildWindowClosesByItsCloseBoxAndByCtrlF4) {
  ASSERT_TRUE(Start());
  const std::string name = ProgramName(GetParam());
  p->Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p->Main()));
  for (const bool byKeys : {false, true}) {
    size_t children = 0;
    vyr::test::WalkMenus(
        *p, name, [](QWidget&, const std::string&, bool) {},
        [&](QMdiSubWindow& sub, const std::string& where) {
          ++children;
          if (const auto stays = CloseAsAUser(sub, byKeys, where)) problems.push_back(*stays);
        });
    if (std::get<1>(GetParam()) == Edition::Debug) {
      EXPECT_GT(children, 2u);
    }
    if (vyr::editors::Range* range = OpenRangeEditor()) {
      auto* sub = qobject_cast<QMdiSubWindow*>(range->parentWidget());
      ASSERT_NE(sub, nullptr);
      if (const auto stays = CloseAsAUser(*sub, byKeys, name + " the range editor")) problems.push_back(*stays);
      p->Main().Mdi()->closeAllSubWindows();
    } else {
      EXPECT_NE(std::get<1>(GetParam()), Edition::Debug) << "the debug program has its range editor";
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " windows stay\n" << Problems();
}

// Window > Tile Horizontally over the child windows a user opens at once:
// each keeps room for its controls, none over another, and the area
// scrolls to the windows below.
TEST_P(Frames, TiledChildWindowsKeepTheirControlsApart) {
  ASSERT_TRUE(Start());
  const std::string name = ProgramName(GetParam());
  vyr::test::InsertConfigured(std::get<0>(GetParam()), p->session.MainDb(), 12);
  auto* windows = p->Main().findChild<vyr::ModuleWindows*>();
  ASSERT_NE(windows, nullptr);
  ASSERT_NE(windows->Open(12), nullptr);
  if (QAction* memMap = p->EditItem("Mem Map"); memMap != nullptr && memMap->isEnabled())
    p->Choose(p->Main().EditMenu(), memMap);
  OpenRangeEditor();
  const QList<QMdiSubWindow*> open = p->Main().Mdi()->subWindowList();
  EXPECT_GE(open.size(), std::get<1>(GetParam()) == Edition::Debug ? 4 : 1);
  p->Choose(p->Main().WindowMenu(), p->Main().Menus().MenWinTile[1]);
  QApplication::processEvents();
  for (QMdiSubWindow* sub : open) {
    if (!sub->isVisible() || sub->widget() == nullptr) continue;
    const std::string where = name + " tiled " + vyr::test::Named(sub->widget());
    for (const std::string& found : vyr::test::FormLayoutProblems(*sub->widget(), where))
      if (found.find("overlap") != std::string::npos) problems.push_back(found);
    // Below the area's foot, but in reach of its scroll bar.
    for (const std::string& found : vyr::test::WindowReachProblems(*sub, p->Main(), where, FrameOf))
      if (found.find(" reaches ") != std::string::npos) problems.push_back(found);
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems\n" << Problems();
}

// The main window moved right and down: New/Open and the wizard it starts
// open over it in x as in y, and New/Open keeps its place beside the main
// window from one opening to the next, wherever the main window went.
TEST_P(Frames, DialogsFollowAMovedMainWindow) {
  ASSERT_TRUE(Start());
  vyr::VyrTerm& main = p->Main();
  const auto moveMain = [&](int x, int y) {
    main.move(x, y);
    return QTest::qWaitFor([&] { return FrameOf(main).topLeft() == QPoint(x, y); }, 5000);
  };
  ASSERT_TRUE(moveMain(31, 60));
  const auto offset = [&](QWidget& d) { return FrameOf(d).center() - FrameOf(main).center(); };
  QPoint first, wizard, second;
  vyr::test::ModalUser user;
  user.At<vyr::records::OpenVyr>([&](vyr::records::OpenVyr* d) {
    if (Framed(*d)) first = offset(*d);
    d->cmds[1]->click();  // Cancel
  });
  p->Choose(main.FileMenu(), p->Items().mnuStoreRead[0]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 20000));
  // Centred over the main window in x (the frame's rounding aside); in y
  // below its bars, where the reach rule puts a dialog that would cover them.
  EXPECT_LE(std::abs(first.x()), 2) << first.x();
  EXPECT_GE(first.y(), -FrameOf(main).height() / 2) << first.y();

  ASSERT_TRUE(moveMain(91, 120));
  user.At<vyr::records::OpenVyr>([&](vyr::records::OpenVyr* d) {
    if (Framed(*d)) second = offset(*d);
    d->cmds[1]->click();
  });
  p->Choose(main.FileMenu(), p->Items().mnuStoreRead[0]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 20000));
  EXPECT_LE((second - first).manhattanLength(), 2) << "kept beside the main window: " << second.x() << ", "
                                                   << second.y() << " after " << first.x() << ", " << first.y();

  // The wizard of a new module, over the moved main window too.
  vyr::test::InsertConfigured(std::get<0>(GetParam()), p->session.MainDb(), 12);
  vyr::VYR* module = p->Main().findChild<vyr::ModuleWindows*>()->Open(12);
  ASSERT_NE(module, nullptr);
  QTest::mouseClick(module->cmdAng[1], Qt::LeftButton);
  user.At<vyr::VYRwiz>([&](vyr::VYRwiz* w) {
    if (Framed(*w)) wizard = offset(*w);
    w->close();
  });
  QTest::mouseClick(module->cmdGeneral[0], Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 20000));
  EXPECT_LE(std::abs(wizard.x()), 2) << wizard.x();
}

// The window manager maps the splash a few milliseconds after it is shown,
// by when a start that only waits for its data folder has gone on to the
// main window: the splash came and went as an empty frame.
TEST_P(Frames, TheSplashIsPaintedWithItsPictureBeforeTheStartGoesOn) {
  struct Watch : QObject {
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint)
        if (auto* splash = qobject_cast<vyr::Splash*>(watched); splash && !splash->Picture().isNull()) painted = true;
      return false;
    }
  } watch;
  qApp->installEventFilter(&watch);
  // A loaded machine can take longer than the shipped bound to map it.
  p->ui.splashPaintWait = std::chrono::seconds(20);
  const bool started = Start();
  qApp->removeEventFilter(&watch);
  ASSERT_TRUE(started);
  EXPECT_TRUE(watch.painted) << "the splash went before it was painted";
}

INSTANTIATE_TEST_SUITE_P(Programs, Frames, vyr::test::AllPrograms(), vyr::test::ProgramParamName());

// Qt holds a window it has not seen framed as having no frame (and keeps
// that until the window moves, even once the window manager framed it): a
// dialog saved so came back lower and further right by its title bar and
// border at every opening. Saved and restored by the frame it will have,
// it opens where it was.
TEST(FramePlace, ADialogQtHoldsUnframedIsSavedAndRestoredByTheFrameItWillHave) {
  if (!vyr::test::DesktopMissing().empty()) GTEST_SKIP() << "no desktop: " << vyr::test::DesktopMissing();
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Config);
  const vyr::Model model = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
  QWidget owner;
  owner.resize(600, 400);
  owner.move(80, 90);
  owner.show();
  ASSERT_TRUE(Framed(owner));
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.frameGeometry() != owner.geometry(); }, 5000));
  const QMargins frame = vyr::test::FrameExtents(owner).value();
  ASSERT_FALSE(frame.isNull());

  const QPoint inner(260, 330);
  {
    QDialog unframed(&owner);
    unframed.resize(300, 200);
    (void)unframed.winId();
    unframed.move(inner);
    ASSERT_EQ(unframed.frameGeometry(), unframed.geometry()) << "Qt already knows this dialog's frame";
    EXPECT_EQ(platform::ui::FrameMargins(&unframed), frame);
    EXPECT_EQ(platform::ui::FrameCorner(&unframed), inner - QPoint(frame.left(), frame.top()));
    vyr::SaveFormPosition(&unframed, model, "FramePlace");
  }
  QDialog again(&owner);
  vyr::RestoreFormPosition(&again, model, "FramePlace", true);
  again.show();
  ASSERT_TRUE(Framed(again));
  EXPECT_TRUE(QTest::qWaitFor([&] { return again.geometry().topLeft() == inner; }, 5000))
      << "opened at " << again.geometry().x() << ", " << again.geometry().y();
}

// Qt measures a frame once, and half-way through the window manager's
// framing it can find one without its title bar, which it keeps until the
// window moves: a dialog saved by it came back lower at its next opening.
// The frame of a window on the screen is the one the window manager says
// now, whatever Qt holds; once the window is withdrawn (when the window
// manager says none) it is the owner's.
TEST(FramePlace, AWindowOnTheScreenHasTheFrameTheWindowManagerSays) {
  if (!vyr::test::DesktopMissing().empty()) GTEST_SKIP() << "no desktop: " << vyr::test::DesktopMissing();
  QWidget owner;
  owner.resize(600, 400);
  owner.move(80, 90);
  owner.show();
  ASSERT_TRUE(Framed(owner));
  const QMargins ownerFrame = vyr::test::FrameExtents(owner).value();
  QDialog dialog(&owner);
  dialog.resize(300, 200);
  dialog.move(250, 300);
  dialog.show();
  ASSERT_TRUE(Framed(dialog));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.frameGeometry() != dialog.geometry(); }, 5000));
  const QMargins held = QtFrameOf(dialog);
  const QMargins said(held.left() + 2, held.top() + 5, held.right() + 2, held.bottom() + 2);
  const QString values =
      QStringLiteral("%1, %2, %3, %4").arg(said.left()).arg(said.right()).arg(said.top()).arg(said.bottom());
  ASSERT_EQ(QProcess::execute(QStringLiteral("xprop"),
                              {QStringLiteral("-id"), QString::number(dialog.winId()), QStringLiteral("-f"),
                               QStringLiteral("_NET_FRAME_EXTENTS"), QStringLiteral("32c"), QStringLiteral("-set"),
                               QStringLiteral("_NET_FRAME_EXTENTS"), values}),
            0);
  ASSERT_EQ(QtFrameOf(dialog), held) << "Qt measured the frame again";
  EXPECT_EQ(platform::ui::FrameMargins(&dialog), said);
  EXPECT_EQ(platform::ui::FrameCorner(&dialog), dialog.geometry().topLeft() - QPoint(said.left(), said.top()));

  dialog.hide();
  EXPECT_EQ(platform::ui::FrameMargins(&dialog), ownerFrame);
}
}  // namespace
