// The main window's menus, chosen by clicks on the menu bar of the real
// window offscreen: the trace gates, the interlocks switch, Help opening the
// user guide shipped beside the program, Import by the file's extension, the
// record-dependent items and the window arrangements.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "vyr/core/session/Session.h"
#include "vyr/core/forms/FileDialogsQt.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "tests/support/UrlCatcher.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"

namespace {

using namespace menustest;

using vyr::test::UrlCatcher;

// The gates can be used only while the trace window exists, so the test checks them disabled,
// opens the trace, clicks each gate twice, closes the trace and checks them disabled again. Each
// click is compared in two places that must agree: the tick on the menu item and the entry with
// the same index in the report's switches.
TEST_F(Menus, TraceGatesTickAndUntickWhileTheTraceIsOpen) {
  Program p;
  ASSERT_TRUE(p.Start());
  vyr::TraceMenu& trace = p.Main().Trace();
  QMenu* tools = p.Main().ToolsMenu();
  for (QAction* item : trace.mnuOptionsItem) EXPECT_FALSE(item->isEnabled()) << "closed trace: gates disabled";

  // One item both opens and closes the trace: the first click must give a window and a tick, the
  // click at the end of the test must take both away.
  p.Choose(tools, trace.mnuOptionsDebug);
  ASSERT_NE(trace.Window(), nullptr);
  EXPECT_TRUE(trace.mnuOptionsDebug->isChecked());
  vyr::TraceSwitches& switches = p.Main().TheReport().Switches();
  for (size_t i = 0; i < trace.mnuOptionsItem.size(); ++i) {
    SCOPED_TRACE(i);
    QAction* item = trace.mnuOptionsItem[i];
    ASSERT_TRUE(item->isEnabled());
    // The expected values follow from the index: gate 3 goes ticked, unticked, ticked, and a gate
    // such as 0 goes unticked, ticked, unticked. The second click therefore leaves each gate as
    // the loop found it.
    const bool before = i == 3;  // only the error gate starts ticked
    EXPECT_EQ(item->isChecked(), before);
    p.Choose(tools, item);
    EXPECT_EQ(item->isChecked(), !before);
    EXPECT_EQ(switches.items[i], !before);
    p.Choose(tools, item);
    EXPECT_EQ(item->isChecked(), before);
    EXPECT_EQ(switches.items[i], before);
  }

  p.Choose(tools, trace.mnuOptionsDebug);
  EXPECT_EQ(trace.Window(), nullptr);
  EXPECT_FALSE(trace.mnuOptionsDebug->isChecked());
  for (QAction* item : trace.mnuOptionsItem) EXPECT_FALSE(item->isEnabled());
}

// The tick is the inverse of the link's state: the item names the disabling, so ticked means
// InterlocksOn() is false. The second click shows that the switch goes back as well.
TEST_F(Menus, DisableProtocolInterlocksSwitchesTheLink) {
  Program p;
  ASSERT_TRUE(p.Start());
  QAction* item = p.Items().MenToolsInterlock;
  ASSERT_TRUE(p.Main().InterlocksOn());
  EXPECT_FALSE(item->isChecked());
  p.Choose(p.Main().ToolsMenu(), item);
  EXPECT_TRUE(item->isChecked());
  EXPECT_FALSE(p.Main().InterlocksOn());
  p.Choose(p.Main().ToolsMenu(), item);
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(p.Main().InterlocksOn());
}

TEST_F(Menus, ComPortOpensThePortDialogExceptDuringAnExchange) {
  Program p;
  ASSERT_TRUE(p.Start());
  QAction* item = p.Items().MenToolsComPort;
  // The busy state is set by hand, so no real exchange has to run. A refused click must leave the
  // dialog closed and give its reason in the status text; once the flag is cleared the same click
  // goes through.
  p.Main().TheStatus().SetProgrammingBusy(true);
  p.Choose(p.Main().ToolsMenu(), item);
  EXPECT_FALSE(p.Main().ComDialogOpen()) << "the dialog's load would close the port mid-exchange";
  EXPECT_EQ(p.Status(), "Com Port: busy with the module, try again when it ends");
  p.Main().TheStatus().SetProgrammingBusy(false);
  p.Choose(p.Main().ToolsMenu(), item);
  EXPECT_TRUE(p.Main().ComDialogOpen());
  // The port dialog does not hold up Choose as the modal ones do, so the test finds it open after
  // the click and has to unload it itself.
  p.Main().UnloadComDialog();
  EXPECT_FALSE(p.Main().ComDialogOpen());
}

// Both device models must open the same guide under the same caption, so the loop changes nothing
// but the model.
TEST_F(Menus, HelpOpensTheUserGuideBesideTheProgram) {
  const QString guide = QCoreApplication::applicationDirPath() + "/taldo-qz41822-manual-6.pdf";
  ASSERT_TRUE(QFileInfo::exists(guide)) << "the build prints the guide beside the programs";
  for (DeviceModel device : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program p(device);
    ASSERT_TRUE(p.Start());
    UrlCatcher catcher;
    // File URLs now go to the catcher's open slot instead of the desktop, so no viewer starts and
    // the URL can be compared.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QAction* item = p.Items().menDraw;
    EXPECT_EQ(item->text(), QStringLiteral("TALDO Programmer User Guide"));
    p.Choose(p.Main().HelpMenu(), item);
    // The handler holds for the whole process, so it is taken off before the checks: a failing
    // ASSERT returns from the test at once and would skip anything placed after it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QFileInfo(guide).absoluteFilePath()));
  }
}

// The path typed into the open dialog must reach the status text and exactly one of three
// importers, which are replaced here by lambdas that note the path. A file with another extension
// must reach none of them and bring up a message box.
TEST_F(Menus, ImportGoesByTheExtensionAndRefusesAnUnknownOne) {
  Program p;
  ASSERT_TRUE(p.Start());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::vector<std::string> scripts, modules, tables, viewed;
  vyr::VyrTermMenus& items = p.Items();
  items.importScript = [&](const std::string& path) { scripts.push_back(path); };
  items.importModuleDefinition = [&](const std::string& path) { modules.push_back(path); };
  // The table importer differs from the other two: it reports success and hands back a code
  // through cde. That code, T7 here, must then arrive at viewUser.
  items.importTable = [&](const std::string& path, std::string& cde) {
    tables.push_back(path);
    cde = "T7";
    return true;
  };
  items.viewUser = [&](const std::string& cde) { viewed.push_back(cde); };

  struct Case {
    const char* file;
    std::vector<std::string>* importer;  // null: refused
  };
  // The mixed case in table.VyT and loop.VYS is deliberate input: the extension has to be
  // recognised whatever its case.
  for (const Case& c : {Case{"table.VyT", &tables}, Case{"pump.vyr", &modules}, Case{"loop.VYS", &scripts},
                        Case{"notes.txt", nullptr}}) {
    SCOPED_TRACE(c.file);
    const QString path = dir.path() + "/" + c.file;
    {
      // The inner block ends the life of the QFile, so the file is closed and written before the
      // dialog looks for it. One byte will do, since the importers here do not read it.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("x");
    }
    // The three lists start empty in each round so that their sizes can be checked. The list of
    // viewed codes is left to grow, so its single T7 after the loop also shows that the other
    // three files opened no editor.
    for (auto* list : {&scripts, &modules, &tables}) list->clear();
    QString boxText;
    bool fileDialogOpenDuring = false;
    // Answers are set up before the click, because the item's modal window keeps Choose from
    // returning until something closes it.
    AnswerOpenDialog(path);
    if (c.importer == nullptr) {
      // Both steps now wait at the same time, each for its own window type, so the box step
      // ignores the file dialog that comes first. Capturing locals by reference works because the
      // box is answered before Choose returns.
      OnModal<QMessageBox>([&](QMessageBox* box) {
        fileDialogOpenDuring = p.Main().FileDialogOpen();
        boxText = box->text();
        QTest::keyClick(box, Qt::Key_Return);
      });
    }
    p.Choose(p.Main().FileMenu(), items.mnuStoreRead[1]);
    // This holds for the refused file too: the status shows the chosen path whether or not an
    // importer takes it.
    EXPECT_EQ(p.Status(), path.toStdString());
    EXPECT_FALSE(p.Main().FileDialogOpen()) << "cleared when the item ends";
    if (c.importer == nullptr) {
      EXPECT_EQ(boxText, QStringLiteral("Not a recognised extention"));
      EXPECT_TRUE(fileDialogOpenDuring);
      EXPECT_TRUE(scripts.empty() && modules.empty() && tables.empty());
    } else {
      EXPECT_TRUE(boxText.isEmpty());
      EXPECT_EQ(*c.importer, std::vector<std::string>{path.toStdString()});
      // Together with the line before, a total of one proves that the path went to the right
      // importer and to no other.
      EXPECT_EQ(scripts.size() + modules.size() + tables.size(), 1u);
    }
  }
  EXPECT_EQ(viewed, std::vector<std::string>{"T7"}) << "the new table opens in the editor";

  AnswerOpenDialog(QString());
  p.Choose(p.Main().FileMenu(), items.mnuStoreRead[1]);
  EXPECT_EQ(p.Status(), "Cancelled operation");
  EXPECT_FALSE(p.Main().FileDialogOpen());
}

TEST_F(Menus, MenusCarryTheirCaptionsAndTheRecordItemsFollowUpdateClientMenu) {
  struct Case {
    DeviceModel device;
    // Positions in the Edit menu depend on the model: Copy and Delete are items 4 and 5 of 11 on
    // Taldo, but 7 and 8 of 9 on Merin. An index that is right for one model picks another item on
    // the other.
    int copy, del;
    const char* copyCaption;
    const char* copyKeys;
    int editCount;
  };
  for (const Case& c : {Case{DeviceModel::Taldo, 4, 5, "&Copy", "Ctrl+C", 11},
                        Case{DeviceModel::Merin, 7, 8, "Copy", "", 9}}) {
    SCOPED_TRACE(c.copyCaption);
    Program p(c.device);
    ASSERT_TRUE(p.Start());
    vyr::VyrTermMenus& m = p.Items();
    QStringList bar;
    for (QAction* a : p.Main().menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Tools", "&Window", "Help"}));
    QStringList file;
    // Separators are written as a dash so that they keep their place and the list positions match
    // the indexes used below, such as 2 for Export and 5 for Print.
    for (QAction* a : m.mnuStoreRead) file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, (QStringList{"&Open/New", "Import Module Definition", "Export Module Dedinition",
                                 "Read Program From VYR", "-", "&Print", "-", "E&xit"}));
    EXPECT_EQ(m.mnuStoreRead[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(m.mnuStoreRead[5]->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    // An ASSERT, since the next lines index the list with c.copy and c.del and must not run on a
    // shorter one.
    ASSERT_EQ(static_cast<int>(m.menEdit.size()), c.editCount);
    QAction* copy = m.menEdit[c.copy];
    QAction* del = m.menEdit[c.del];
    EXPECT_EQ(copy->text(), QString::fromLatin1(c.copyCaption));
    EXPECT_EQ(copy->shortcut(), QKeySequence(QString::fromLatin1(c.copyKeys)));
    EXPECT_EQ(m.MenToolsComPort->text(), QStringLiteral("Com Port"));
    QStringList window;
    for (QAction* a : m.MenWinTile) window << a->text();
    EXPECT_EQ(window, (QStringList{"&Cascade", "Tile &Horizotally", "Tile &Vertically", "&Arrange Icons"}));

    // At start Export and Print are off, Copy and Delete on.
    QAction* exportItem = m.mnuStoreRead[2];
    QAction* print = m.mnuStoreRead[5];
    // Reads the four items afresh on each call, in the order Export, Print, Copy, Delete, so one
    // comparison covers them all.
    auto states = [&] {
      return std::vector<bool>{exportItem->isEnabled(), print->isEnabled(), copy->isEnabled(), del->isEnabled()};
    };
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
    // With true, all four items go on and the name enters the Export caption. With false, all four
    // go off, even Copy and Delete, which were on at start.
    p.Main().UpdateClientMenu("Pump 2", true);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(exportItem->text(), QStringLiteral("Export Pump 2"));
    p.Main().UpdateClientMenu("", false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(exportItem->text(), QStringLiteral("Export Pump 2")) << "the caption of the last activation stays";
  }
}

TEST_F(Menus, CopyWithoutARecordWindowShowsTheErrorCritical) {
  Program p;
  ASSERT_TRUE(p.Start());
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  OnModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    icon = box->icon();
    QTest::keyClick(box, Qt::Key_Return);
  });
  // Index 4 is Copy in the Taldo row of the table above. No child window has been added, so the
  // item has no record to act on and must end in an error box.
  p.Choose(p.Main().EditMenu(), p.Items().menEdit[4]);
  EXPECT_EQ(text, QStringLiteral("Object variable or With block variable not set"));
  EXPECT_EQ(icon, QMessageBox::Critical);
}

// Positions are compared with the viewport and with the neighbouring windows, not with fixed pixel
// values, so the checks do not depend on the size of the main window.
TEST_F(Menus, WindowArrangementsTileTheChildWindows) {
  Program p;
  ASSERT_TRUE(p.Start());
  QMdiArea* area = p.Main().Mdi();
  std::vector<QMdiSubWindow*> windows;
  for (int i = 0; i < 3; ++i) {
    auto* w = area->addSubWindow(new QLabel(QStringLiteral("child %1").arg(i)));
    w->setWindowTitle(QStringLiteral("child %1").arg(i));
    w->resize(120, 90);
    w->show();
    windows.push_back(w);
  }
  const QSize inner = area->viewport()->size();
  vyr::VyrTermMenus& m = p.Items();
  QMenu* menu = p.Main().WindowMenu();

  p.Choose(menu, m.MenWinTile[1]);  // one above the other
  for (QMdiSubWindow* w : windows) EXPECT_EQ(w->width(), inner.width());
  EXPECT_EQ(windows[0]->y(), 0);
  // QRect::bottom() is the last row inside the window, top + height - 1. A window at 0 with height
  // 100 has bottom 99, so its neighbour must start at 100, with neither gap nor overlap.
  EXPECT_EQ(windows[1]->y(), windows[0]->geometry().bottom() + 1);
  // The last window must end exactly at the lower edge, so rows left over from dividing the height
  // by three may not stay unused.
  EXPECT_EQ(windows[2]->geometry().bottom() + 1, inner.height());

  p.Choose(menu, m.MenWinTile[2]);  // side by side
  for (QMdiSubWindow* w : windows) EXPECT_EQ(w->height(), inner.height());
  EXPECT_EQ(windows[0]->x(), 0);
  EXPECT_EQ(windows[1]->x(), windows[0]->geometry().right() + 1);
  EXPECT_EQ(windows[2]->geometry().right() + 1, inner.width());

  p.Choose(menu, m.MenWinTile[0]);  // cascade: each lower and further right
  EXPECT_LT(windows[0]->y(), windows[1]->y());
  EXPECT_LT(windows[1]->x(), windows[2]->x());

  // Window 1 stays open between the two minimised ones. The icons must still close up, so window 2
  // lands directly to the right of window 0.
  windows[0]->showMinimized();
  windows[2]->showMinimized();
  p.Choose(menu, m.MenWinTile[3]);  // the icons along the bottom
  EXPECT_EQ(windows[0]->geometry().bottom() + 1, inner.height());
  EXPECT_EQ(windows[0]->x(), 0);
  EXPECT_EQ(windows[2]->x(), windows[0]->width());
  EXPECT_EQ(windows[2]->y(), windows[0]->y());

  // The menu lists the open child windows after the arrangements.
  QTest::mouseClick(p.Main().menuBar(), Qt::LeftButton, {},
                    p.Main().menuBar()->actionGeometry(menu->menuAction()).center());
  // The click opens the menu as a popup, and its entries are read while it is up.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QStringList listed;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && !std::count(m.MenWinTile.begin(), m.MenWinTile.end(), a)) listed << a->text();
  menu->close();
  // The number in front counts from 1 and is the access key, while the titles given above count
  // from 0.
  EXPECT_EQ(listed, (QStringList{"&1 child 0", "&2 child 1", "&3 child 2"}));
}

}  // namespace

