// Every menu of each of the four programs, walked offscreen: each item
// enabled as the program's menus give it at start, and each enabled one
// opened once, the window it leads to answered or closed. Every window of
// ours that comes up (modal or not) passes the layout check.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "tests/support/Folders.h"
#include "tests/support/FormLayout.h"
#include "tests/support/UrlCatcher.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "vyr/core/forms/frmMsg.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;
using Program = std::tuple<DeviceModel, Edition>;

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

using vyr::test::UrlCatcher;

// Controls the forms lay over one another: the New/Open list on its tab strip's page.
const vyr::test::OverlapsAllowed kPlacedSo = {{"TabStrip1", "ListView1"}};

bool OursForm(const QWidget* w) { return QByteArray(w->metaObject()->className()).startsWith("vyr::"); }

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

std::string Named(const QWidget* w) {
  return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
}

// Answers every modal window that comes up: measured when it is one of the
// program's forms, then closed (a message by its default button, a dialog by
// Cancel, anything else by its close box).
class ModalAnswerer {
 public:
  ModalAnswerer(std::vector<std::string>& problems, const QMainWindow& main) : problems_(problems), main_(main) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }
  std::string where;
  std::vector<std::string> seen;

 private:
  void Answer() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || answering_) return;
    answering_ = true;
    seen.push_back(Named(w));
    Measure(*w, main_, where + " > " + Named(w), OursForm(w), problems_);
    if (auto* msg = qobject_cast<vyr::frmMsg*>(w)) msg->Command1->click();
    else if (auto* box = qobject_cast<QMessageBox*>(w)) box->defaultButton() ? box->defaultButton()->click() : box->reject();
    else if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    else w->close();
    answering_ = false;
  }
  std::vector<std::string>& problems_;
  const QMainWindow& main_;
  QTimer timer_;
  bool answering_ = false;
};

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
  ModalAnswerer answerer(problems, p.Main());
  UrlCatcher shell;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &shell, "open");
  for (QAction* m : bar->actions()) {
    if (!m->menu() || !m->isVisible()) continue;
    for (QAction* item : m->menu()->actions()) {
      if (!item->isVisible() || item->isSeparator() || !item->isEnabled()) continue;
      if (item->text() == QStringLiteral("E&xit")) continue;  // last, below
      const std::string where = ProgramName(prog) + " " + m->text().toStdString() + " > " + item->text().toStdString();
      SCOPED_TRACE(where);
      answerer.where = where;
      std::set<QWidget*> before;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) before.insert(top);
      const QList<QMdiSubWindow*> subsBefore = p.Main().Mdi()->subWindowList();
      const size_t modalsBefore = answerer.seen.size();
      const int urlsBefore = static_cast<int>(shell.urls.size());
      const bool checkedBefore = item->isChecked();
      p.Choose(m->menu(), item);
      ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 20000)) << where;
      QApplication::processEvents();
      // What the item led to: modal windows answered, new windows, a new
      // check mark, the shell asked to open a document, or a rearrangement.
      std::vector<std::string> led;
      for (size_t i = modalsBefore; i < answerer.seen.size(); ++i) led.push_back(answerer.seen[i]);
      for (QMdiSubWindow* sub : p.Main().Mdi()->subWindowList()) {
        if (subsBefore.contains(sub) || !sub->isVisible() || !sub->widget()) continue;
        led.push_back(Named(sub->widget()));
        Measure(*sub->widget(), p.Main(), where + " > " + Named(sub->widget()), true, problems);
        sub->close();
      }
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || before.count(top) || qobject_cast<QMenu*>(top)) continue;
        led.push_back(Named(top));
        Measure(*top, p.Main(), where + " > " + Named(top), OursForm(top), problems);
        top->close();
      }
      if (item->isCheckable() && item->isChecked() != checkedBefore) led.push_back("check mark");
      if (static_cast<int>(shell.urls.size()) > urlsBefore) led.push_back("document " + shell.urls.back().fileName().toStdString());
      const bool arrangement = m->text() == QStringLiteral("&Window");
      EXPECT_TRUE(!led.empty() || arrangement) << where << " led to nothing";
      if (auto to = kLeadsTo.find(item->text().toStdString()); to != kLeadsTo.end()) {
        EXPECT_TRUE(std::any_of(led.begin(), led.end(), [&](const std::string& l) { return l.find(to->second) == 0; }))
            << where << " led to " << ::testing::PrintToString(led);
      }
    }
  }
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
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

INSTANTIATE_TEST_SUITE_P(Programs, MenuWalk,
                         ::testing::Values(Program{DeviceModel::Taldo, Edition::Debug},
                                           Program{DeviceModel::Taldo, Edition::EndUser},
                                           Program{DeviceModel::Merin, Edition::Debug},
                                           Program{DeviceModel::Merin, Edition::EndUser}),
                         [](const ::testing::TestParamInfo<Program>& info) { return ProgramName(info.param); });

}  // namespace

