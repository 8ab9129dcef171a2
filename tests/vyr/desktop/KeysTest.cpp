// Ctrl+F4 on a desktop with a window manager, where the platform's keys
// differ from the offscreen tests' (there Ctrl+F4 is no Close key): every
// child window a user opens, from the menus and from New/Open, closes by
// it as by its close box, the script window during a Read All too, and no
// key is bound twice in reach ("Ambiguous shortcut overload"), which Qt
// answers with a warning and nothing else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "taldo/readings/forms/ReadingsHeader.h"
#include "tests/support/Folders.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/ModalUser.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/debug/window/ScriptWindowFixture.h"
#include "tests/vyr/desktop/Desktop.h"
#include "tests/vyr/desktop/DesktopProgram.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/store/ScriptRows.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;
using Program = vyr::test::ProgramParam;

const QString kNewReadings = QStringLiteral("New Readings Log");

// Qt's warnings of a key bound twice in reach, with the window that had
// the focus, while the object lives.
class AmbiguousKeys {
 public:
  AmbiguousKeys() {
    current_ = this;
    previous_ = qInstallMessageHandler(&Handle);
  }
  ~AmbiguousKeys() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
  }
  std::string where;
  std::vector<std::string> said;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (current_ && text.contains(QStringLiteral("Ambiguous shortcut")))
      current_->said.push_back(current_->where + ": " + text.toStdString());
    if (previous_) previous_(type, context, text);
  }
  static inline AmbiguousKeys* current_ = nullptr;
  static inline QtMessageHandler previous_ = nullptr;
};

// Ctrl+F4 where the focus is in the child window, as a user presses it;
// the problem when the window stays.
std::optional<std::string> CloseByCtrlF4(QMdiSubWindow& sub, const std::string& where) {
  QPointer<QMdiSubWindow> open(&sub);
  if (QMdiArea* area = sub.mdiArea()) area->setActiveSubWindow(&sub);
  // A key reaches the menus' shortcuts only in the active window, which the
  // window manager gives back late after a menu or dialog of the walk.
  sub.window()->activateWindow();
  if (!QTest::qWaitForWindowActive(sub.window())) return where + ": its main window never became active";
  QApplication::processEvents();
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr && sub.isAncestorOf(focus) ? focus : sub.widget(), Qt::Key_F4, Qt::ControlModifier);
  if (QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, 3000)) return std::nullopt;
  return where + ": Ctrl+F4 leaves it open";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

class Keys : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (!vyr::test::DesktopMissing().empty()) GTEST_SKIP() << "no desktop: " << vyr::test::DesktopMissing();
    p = vyr::test::ProgramWithoutModule(std::get<0>(GetParam()), std::get<1>(GetParam()));
  }
  void TearDown() override { vyr::test::EndProgram(p); }
  // New/Open's New tab: the item of that caption made and opened by New
  // (a new readings log's settings dialog answered by Open).
  bool MakeFromNewOpen(const QString& item) {
    vyr::test::ModalUser user;
    bool offered = false;
    user.At<vyr::records::OpenVyr>([&](vyr::records::OpenVyr* d) {
      offered = cataloguetest::RowOf(d, item) >= 0;
      if (!offered) {
        d->cmds[1]->click();
        return;
      }
      if (item == kNewReadings)
        user.At<vyr::taldo::ReadingsHeader>([](vyr::taldo::ReadingsHeader* h) { h->cmdButtton[1]->click(); });
      cataloguetest::ClickItem(d, item);
      d->cmds[0]->click();
    });
    p->Choose(p->Main().FileMenu(), p->Items().mnuStoreRead[0]);
    const bool done = QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 20000);
    for (const std::string& box : user.seen) unasked.push_back("New/Open > " + item.toStdString() + ": " + box);
    return done && offered;
  }
  // The modal windows nobody expected.
  std::vector<std::string> unasked;

  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  std::unique_ptr<vyr::test::ModelProgram> p;
};

TEST_P(Keys, EveryChildWindowClosesByCtrlF4WithNoKeyBoundTwice) {
  ASSERT_TRUE(p->StartWith());
  const std::string name = vyr::test::ProgramName(std::get<0>(GetParam()), std::get<1>(GetParam()));
  p->Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p->Main()));
  AmbiguousKeys warnings;
  std::vector<std::string> problems;
  const auto close = [&](QMdiSubWindow& sub, const std::string& where) {
    warnings.where = where;
    if (const auto stays = CloseByCtrlF4(sub, where)) problems.push_back(*stays);
  };
  vyr::test::WalkMenus(*p, name, [](QWidget&, const std::string&, bool) {}, close);

  // The record windows, which New/Open opens: a module's, and where the
  // program has them a readings log and a debug script. A box one of them
  // shows is answered by its default button and noted.
  vyr::test::InsertConfigured(std::get<0>(GetParam()), p->session.MainDb(), 12);
  vyr::VYR* module = p->Main().findChild<vyr::ModuleWindows*>()->Open(12);
  ASSERT_NE(module, nullptr);
  {
    vyr::test::ModalUser boxes;
    close(*qobject_cast<QMdiSubWindow*>(module->parentWidget()), name + " the module window");
    for (const std::string& box : boxes.seen) unasked.push_back("the module window: " + box);
  }
  size_t records = 1;
  for (const QString& item : {kNewReadings, QStringLiteral("Debug/ Memory Map")}) {
    // The older model's New/Open offers a readings log only to refuse it.
    if (item == kNewReadings && !p->session.Profile().hasReadingsLog) continue;
    const QList<QMdiSubWindow*> before = p->Main().Mdi()->subWindowList();
    if (!MakeFromNewOpen(item)) continue;
    for (QMdiSubWindow* sub : p->Main().Mdi()->subWindowList()) {
      if (before.contains(sub) || !sub->isVisible()) continue;
      ++records;
      close(*sub, name + " New/Open > " + item.toStdString() + " > " + vyr::test::Named(sub->widget()));
    }
  }
  // Taldo's programs keep readings logs, the debug programs scripts.
  EXPECT_EQ(records, 1u + (std::get<0>(GetParam()) == DeviceModel::Taldo ? 1u : 0u) +
                         (std::get<1>(GetParam()) == Edition::Debug ? 1u : 0u));
  EXPECT_TRUE(problems.empty()) << Lines(problems);
  EXPECT_TRUE(warnings.said.empty()) << Lines(warnings.said);
  EXPECT_TRUE(unasked.empty()) << Lines(unasked);
}

INSTANTIATE_TEST_SUITE_P(Programs, Keys, vyr::test::AllPrograms(), vyr::test::ProgramParamName());

// A Read All waits for each reply; Ctrl+F4 then stops it as Stop does and
// the window goes once the command has ended.
class ScriptKeys : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    if (!vyr::test::DesktopMissing().empty()) GTEST_SKIP() << "no desktop: " << vyr::test::DesktopMissing();
  }
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

TEST_P(ScriptKeys, CtrlF4DuringAReadAllStopsTheRunAndClosesTheWindow) {
  scripttest::ScriptProgram p(GetParam());
  ASSERT_TRUE(p.Start());
  std::vector<std::tuple<int, std::string, std::string, std::string>> reads;
  for (int a = 3072; a < 3072 + 4 * 12; a += 4)
    reads.emplace_back(a, "b", vyr::modVyrScript::MakeAddressCommand(static_cast<vb::Integer>(a), "1RB"), "");
  p.Script(23, "Keys", reads);
  p.module.With([](sim::Module& m) { m.SetFaults({{sim::Fault::Delay, 1.0, 150}}); });
  scripttest::StoreScript* w = p.Windows().Open(23);
  ASSERT_NE(w, nullptr);
  QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  scripttest::ClickTab(w, 1);
  // The keys go to the active window, which the window manager chooses.
  p.p.Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p.p.Main()));

  AmbiguousKeys warnings;
  warnings.where = "Store Script 23 during Read All";
  bool pressed = false, closedAtOnce = true;
  QObject context;
  auto* bar = p.p.Main().findChild<QProgressBar*>(QStringLiteral("prgBar"));
  QObject::connect(
      bar, &QProgressBar::valueChanged, &context,
      [&](int value) {
        if (value <= 0 || pressed) return;
        pressed = true;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && sub->isAncestorOf(focus)) << "the focus left the window";
        QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
        closedAtOnce = !sub->isVisible();
      },
      Qt::QueuedConnection);
  QTest::mouseClick(w->RunCmd[3], Qt::LeftButton);
  ASSERT_TRUE(pressed) << "the run ended before a row was read";
  EXPECT_FALSE(closedAtOnce) << "the window went while its run held its rows";
  const int32_t done = p.p.Number("SELECT Count(*) FROM Script WHERE Script = 23 AND CmdRec IS NOT NULL");
  EXPECT_EQ(p.Status(), "Read All stopped at row " + std::to_string(done + 1) + " of 12");
  EXPECT_LT(done, 12);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sub.isNull() || !sub->isVisible(); }, 3000));
  EXPECT_TRUE(warnings.said.empty()) << Lines(warnings.said);
}

INSTANTIATE_TEST_SUITE_P(DebugPrograms, ScriptKeys, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
