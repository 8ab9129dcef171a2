// The trace window and its Tools menu items, driven by clicks on the items
// of a main window's Tools menu: the gates, the kind-4 switch-on, the cut
// that keeps the newest text, and the window's placement.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <string>

#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedPrompter.h"
#include "platform/ui/Twips.h"
#include "tests/support/QuietLinkUi.h"
#include "platform/serial/Port.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/link/Trace.h"
#include "vyr/core/forms/DebugText.h"

namespace vyr {
namespace {

struct Trace : ::testing::Test {
  Model model = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  StatusBarText bar;
  Status status{bar};
  Report report{status};
  platform::ui::ScriptedPrompter prompter;  // any failure box is unscripted and fails the test
  QMainWindow main;
  QMdiArea* area = new QMdiArea;
  QMenu* tools = nullptr;
  TraceMenu menu{report, model, area, prompter};

  void SetUp() override {
    platform::settings::DeleteSetting(model.programTitle, "Debug");
    report.SetClock([] { return 3725.5; });  // 01:02:05.5
    main.setCentralWidget(area);
    tools = main.menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addActions(menu.Actions());
    main.resize(900, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  }
  void TearDown() override { menu.UnloadTrace(); }

  // Opens the Tools menu and clicks the item, as the user would.
  void Click(QAction* item) {
    tools->popup(main.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tools));
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(item).center());
    // A closed window goes once the event loop has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QAction* Debug() { return menu.mnuOptionsDebug; }
  QAction* Item(int i) { return menu.mnuOptionsItem.at(static_cast<size_t>(i)); }
  // What the trace window shows, with CR LF line ends; "<closed>" without a window.
  std::string Shown() {
    if (!menu.Window()) return "<closed>";
    std::string text = menu.Window()->txtMessage->toPlainText().toStdString();
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
  }
  void ExpectItemsEnabled(bool enabled) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Item(i)->isEnabled(), enabled) << i;
  }
};

TEST_F(Trace, KindTwoReachesTheWindowOnlyWhileDebugAndItsGateAreTicked) {
  EXPECT_FALSE(Debug()->isChecked());
  ExpectItemsEnabled(false);
  EXPECT_TRUE(Item(3)->isChecked());
  EXPECT_FALSE(Item(2)->isChecked());

  report.ReportMessage(ReportComplete, "7RB");
  EXPECT_EQ(Shown(), "<closed>");

  Click(Debug());
  ASSERT_NE(menu.Window(), nullptr);
  EXPECT_TRUE(menu.Window()->isVisible());
  EXPECT_TRUE(Debug()->isChecked());
  ExpectItemsEnabled(true);
  report.ReportMessage(ReportComplete, "7RB");  // gate 2 still closed
  EXPECT_EQ(Shown(), "");

  Click(Item(2));
  EXPECT_TRUE(Item(2)->isChecked());
  report.ReportMessage(ReportComplete, "7RB");
  EXPECT_EQ(Shown(), "3725.5000 7RB  (All Comp.Mes.)\r\n");

  Click(Item(2));
  EXPECT_FALSE(Item(2)->isChecked());
  report.ReportMessage(ReportComplete, "7RA");
  EXPECT_EQ(Shown(), "3725.5000 7RB  (All Comp.Mes.)\r\n");

  // Closing keeps the gates' check marks but disables them; Debug goes off.
  Click(Item(2));
  Click(Debug());
  EXPECT_EQ(menu.Window(), nullptr);
  EXPECT_FALSE(Debug()->isChecked());
  ExpectItemsEnabled(false);
  EXPECT_TRUE(Item(2)->isChecked());
  report.ReportMessage(ReportComplete, "7RC");
  EXPECT_EQ(Shown(), "<closed>");

  // Reopened: empty, the gates as they were and enabled again.
  Click(Debug());
  EXPECT_EQ(Shown(), "");
  ExpectItemsEnabled(true);
  EXPECT_TRUE(Item(2)->isChecked());
  EXPECT_TRUE(Item(3)->isChecked());
  report.ReportMessage(ReportSent, "\x02" "1RB\x03");  // gate 0 closed
  report.ReportMessage(ReportComplete, "\x02" "1RB\x03");
  EXPECT_EQ(Shown(), "3725.5000 [2]1RB[3]  (All Comp.Mes.)\r\n");
}

TEST_F(Trace, KindFourTicksDebugAndOpensTheWindowWhenItsGateIsTicked) {
  report.ReportMessage(ReportErrorShowTrace, "AddAddress ?? x");
  EXPECT_TRUE(Debug()->isChecked());
  ASSERT_NE(menu.Window(), nullptr);
  ExpectItemsEnabled(true);
  EXPECT_EQ(Shown(), "AddAddress ?? x 01:02:05\r\n");
  EXPECT_EQ(bar.labStatus(), "Status:");  // kind 4 leaves the status line alone

  // With "Report Error Messages" unticked, kind 4 ticks Debug and opens nothing ...
  Click(Item(3));
  Click(Item(0));
  Click(Debug());
  ASSERT_EQ(menu.Window(), nullptr);
  report.ReportMessage(ReportErrorShowTrace, "ReadValue failed");
  EXPECT_TRUE(Debug()->isChecked());
  EXPECT_EQ(Shown(), "<closed>");
  ExpectItemsEnabled(false);
  // ... until the next report that passes its own gate.
  report.ReportMessage(ReportSent, "1RB00");
  EXPECT_EQ(Shown(), "1RB00\r\n");
  ExpectItemsEnabled(true);

  // Ticked that way with no window, a click on Debug turns the trace off
  // and the next one opens it.
  Click(Debug());
  report.ReportMessage(ReportErrorShowTrace, "again");
  ASSERT_EQ(menu.Window(), nullptr);
  ASSERT_TRUE(Debug()->isChecked());
  Click(Debug());
  EXPECT_FALSE(Debug()->isChecked());
  EXPECT_EQ(menu.Window(), nullptr);
  report.ReportMessage(ReportSent, "1RB00");
  EXPECT_EQ(Shown(), "<closed>");
  Click(Debug());
  EXPECT_TRUE(Debug()->isChecked());
  EXPECT_EQ(Shown(), "");
}

TEST_F(Trace, TheCutAtTenThousandCharactersKeepsTheNewestText) {
  Click(Debug());
  Click(Item(0));
  // 9999 characters and CR LF: the window holds 10001.
  report.ReportMessage(ReportSent, std::string(9999, 'a'));
  ASSERT_EQ(Shown().size(), 10001u);
  report.ReportMessage(ReportSent, "b");
  EXPECT_EQ(Shown(), std::string(8000, 'a') + "\r\n" + "b\r\n");

  // A stream of numbered lines: the oldest go, the newest stay, and the text
  // never grows much past the limit.
  for (int i = 0; i < 1000; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "line %04d \x03", i);
    report.ReportMessage(ReportSent, line);
    ASSERT_LE(Shown().size(), 10000u + 15u) << i;
  }
  const std::string shown = Shown();
  EXPECT_EQ(shown.substr(shown.size() - 15), "line 0999 [3]\r\n");
  EXPECT_NE(shown.find("line 0998 [3]\r\nline 0999"), std::string::npos);
  EXPECT_EQ(shown.find("line 0000 "), std::string::npos);
  EXPECT_EQ(shown.find('b'), std::string::npos);
  EXPECT_EQ(shown, menu.Window()->Text());
  // The window judges the cut by its document's counts, which must agree.
  EXPECT_EQ(menu.Window()->TextLength(), shown.size());
}

// A peer that streams frames without an ETX: every 17 bytes the link
// reports an over-long frame, a line in a window kept at its cut. What the
// window's text goes through (characters added and removed) grows with the
// bytes received and no faster, from a window left full by a run before.
TEST_F(Trace, AStreamWithoutEtxCostsTheWindowWorkInProportionToItsBytes) {
  test::QuietLinkUi ui;
  platform::serial::Port port;
  port.SetDeviceOverride([](int16_t) { return std::optional<std::string>("/dev/null"); });
  port.SetCommPort(1);
  Link link(port, status, report, ui, model);
  Click(Debug());
  ASSERT_NE(menu.Window(), nullptr);
  ASSERT_TRUE(Item(3)->isChecked());
  struct Work {
    int64_t characters = 0;  // added and removed
    int cuts = 0;
  };
  auto receive = [&](size_t bytes) {
    while (menu.Window()->TextLength() < TraceTextLimit) report.ReportMessage(ReportError, "1W@0<01 step");
    Work work;
    const auto counting = QObject::connect(menu.Window()->txtMessage->document(), &QTextDocument::contentsChange,
                                           [&](int, int removed, int added) {
                                             work.characters += removed + added;
                                             if (removed > 0) ++work.cuts;
                                           });
    std::string stream(bytes, 'A');
    stream[0] = '\x02';
    for (size_t at = 0; at < bytes; at += 1024) link.HandleInput(stream.substr(at, 1024));
    QObject::disconnect(counting);
    EXPECT_LE(menu.Window()->TextLength(), TraceTextLimit + 60);
    EXPECT_NE(Shown().find("AAAAAAAAAAAAAAAAAto long <No ETX>"), std::string::npos);
    return work;
  };
  const Work small = receive(17 * 1000), large = receive(17 * 4000);
  // Each over-long frame is one line of about 40 characters; a cut rewrites
  // the window once per 2,000 characters or so.
  EXPECT_GT(small.cuts, 5);
  EXPECT_GT(large.characters, 3.5 * static_cast<double>(small.characters));
  EXPECT_LT(large.characters, 4.5 * static_cast<double>(small.characters));
  EXPECT_LT(large.characters, 40 * 17 * 4000);
}

TEST_F(Trace, BuiltInPlaceUntilAPlaceIsSaved) {
  Click(Debug());
  ASSERT_NE(menu.Window(), nullptr);
  EXPECT_EQ(menu.Window()->geometry(), platform::ui::TwipsRect(1260, 3675, 6015, 3600));
  EXPECT_EQ(menu.Window()->windowTitle(), QStringLiteral("Debug"));
  menu.Window()->setGeometry(20, 30, 400, 250);
  Click(Debug());  // closing saves the place under "Debug"
  Click(Debug());
  ASSERT_NE(menu.Window(), nullptr);
  EXPECT_EQ(menu.Window()->geometry(), QRect(20, 30, 400, 250));
}

}  // namespace
}  // namespace vyr
