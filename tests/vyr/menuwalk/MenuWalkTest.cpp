// Every menu of each of the four programs, walked offscreen: each item
// enabled as the program's menus give it at start, and each enabled one
// opened once (tests/support/MenuWalk.h). Every window of ours that comes
// up (modal or not) passes the layout check.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "tests/support/Folders.h"
#include "tests/support/FormLayout.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;
using Program = vyr::test::ProgramParam;

std::string ProgramName(const Program& p) { return vyr::test::ProgramName(std::get<0>(p), std::get<1>(p)); }

// "menu|caption" of every visible item, "+" for enabled, "-" for disabled.
std::vector<std::string> MenuItems(QMenuBar* bar) {
  std::vector<std::string> out;
  for (QAction* m : bar->actions()) {
    if (!m->menu() || !m->isVisible()) continue;
    for (QAction* a : m->menu()->actions())
      if (a->isVisible() && !a->isSeparator())
        out.push_back(m->text().toStdString() + "|" + a->text().toStdString() + (a->isEnabled() ? " +" : " -"));
  }
  return out;
}

// The items as the program's menus give them at start (a new program, no
// record window yet): the File and Tools items, the Window arrangements and
// the user guide are the same in all four; the Edit menu is each program's.
std::vector<std::string> ExpectedItems(const Program& prog) {
  const bool taldo = std::get<0>(prog) == DeviceModel::Taldo, debug = std::get<1>(prog) == Edition::Debug;
  std::vector<std::string> out = {"&File|&Open/New +", "&File|Import Module Definition +",
                                  "&File|Export Module Dedinition -", "&File|Read Program From VYR +",
                                  "&File|&Print -", "&File|E&xit +"};
  std::vector<std::string> edit;
  if (taldo) {
    edit = {"Lookup Tables +", "Trim Constants +", "About +", "&Copy +", "&Delete +"};
    if (debug) edit.insert(edit.end(), {"Mem Map +", "Standards +", "Wizard Add to list details +"});
    edit.push_back("Trim Memory +");
  } else {
    edit = {"Lookup Tables +"};
    if (debug) edit.insert(edit.end(), {"Mem Map +", "Standards +", "Wizard Add to list details +"});
    edit.insert(edit.end(), {"About +", "Copy +", "Delete +"});
  }
  for (const std::string& e : edit) out.push_back("&Edit|" + e);
  for (const char* t : {"Debug +", "Report Sent Messages -", "Report Received Messages -",
                        "Report All Complete Messages Received -", "Report Error Messages -",
                        "Un-Solicited VYR Trafic -", "Com Port +", "Disable Protocol Interlocks +"})
    out.push_back(std::string("&Tools|") + t);
  for (const char* w : {"&Cascade +", "Tile &Horizotally +", "Tile &Vertically +", "&Arrange Icons +"})
    out.push_back(std::string("&Window|") + w);
  out.push_back("Help|TALDO Programmer User Guide +");
  return out;
}

// The window (or effect) each item leads to, by caption.
const std::map<std::string, std::string> kLeadsTo = {
    {"&Open/New", "vyr::records::OpenVyr"},
    {"Import Module Definition", "vyr::VyrFileDialog"},
    {"Read Program From VYR", "QMessageBox \"Read VYR Program\""},
    {"Lookup Tables", "vyr::editors::Look"},
    {"Trim Constants", "vyr::taldo::TrimMde"},
    {"Trim Memory", "vyr::taldo::TrimMem"},
    {"About", "vyr::frmMsg \"Information\""},
    {"Mem Map", "vyr::editors::MemMap"},
    {"Standards", "vyr::editors::Standards"},
    {"Wizard Add to list details", "vyr::editors::frmAddToListHeaderEdit"},
    {"Com Port", "vyr::ComProperties"},
    {"Disable Protocol Interlocks", "check mark"},
    {"TALDO Programmer User Guide", "document taldo-qz41822-manual-6.pdf"},
};

// Controls the forms lay over one another: the New/Open list on its tab strip's page.
const vyr::test::OverlapsAllowed kPlacedSo = {{"TabStrip1", "ListView1"}};

// Everything the walk measures of a window it reached: a form of ours its
// layout and faces, any window where it lies.
void Measure(const QWidget& window, const QMainWindow& main, const std::string& where, bool ours,
             std::vector<std::string>& problems) {
  std::vector<std::string> found = vyr::test::WindowReachProblems(window, main, where);
  if (ours) {
    for (auto more : {vyr::test::FormLayoutProblems(window, where, kPlacedSo), vyr::test::FaceProblems(window, where)})
      found.insert(found.end(), more.begin(), more.end());
  }
  problems.insert(problems.end(), found.begin(), found.end());
}

class MenuWalk : public ::testing::TestWithParam<Program> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

TEST_P(MenuWalk, EveryItemIsEnabledAsGivenAndOpensItsWindow) {
  const Program prog = GetParam();
  vyr::test::ModelProgram p(std::get<0>(prog), std::get<1>(prog));
  // No module and no serial port: every port number names no device, so the
  // walk does not open the machine's own ports (where nothing answers, each
  // item that reads the module would sit out the whole mode wait; a port
  // another walk holds would give another path).
  for (int n = 1; n <= 16; ++n)
    platform::settings::SaveSetting(p.session.ProgramTitle(), platform::serial::kPortsSection, std::to_string(n),
                                    "/nonexistent/vyr-walk-port" + std::to_string(n));
  ASSERT_TRUE(p.StartWith());
  QMenuBar* bar = p.Main().menuBar();
  EXPECT_EQ(MenuItems(bar), ExpectedItems(prog));

  std::vector<std::string> problems;
  Measure(p.Main(), p.Main(), ProgramName(prog) + " main window", true, problems);
  const auto walked = vyr::test::WalkMenus(p, ProgramName(prog), [&](QWidget& w, const std::string& where, bool ours) {
    Measure(w, p.Main(), where, ours, problems);
  });
  for (const vyr::test::ItemWalked& step : walked) {
    const bool arrangement = step.menu == "&Window";
    EXPECT_TRUE(!step.led.empty() || arrangement) << step.where << " led to nothing";
    if (auto to = kLeadsTo.find(step.item); to != kLeadsTo.end()) {
      EXPECT_TRUE(std::any_of(step.led.begin(), step.led.end(), [&](const std::string& l) { return l.find(to->second) == 0; }))
          << step.where << " led to " << ::testing::PrintToString(step.led);
    }
  }
  std::string all;
  for (const std::string& line : problems) all += line + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " layout problems\n" << all;

  // Exit, last: the main window unloads and the program closes down (here
  // without ending the test's event loops).
  QAction* exitItem = p.Items().mnuStoreRead[7];
  ASSERT_EQ(exitItem->text(), QStringLiteral("E&xit"));
  bool closedDown = false;
  p.Main().closeDown = [&closedDown] { closedDown = true; };
  p.Choose(p.Main().FileMenu(), exitItem);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closedDown && !p.Main().isVisible(); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Programs, MenuWalk, vyr::test::AllPrograms(), vyr::test::ProgramParamName());

}  // namespace

