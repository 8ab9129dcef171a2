// The end-user programs Taldo and Merin, run in the test's process on a fresh
// data folder and driven by clicks offscreen: their captions, menus and mode
// label; the catalogue without scripts; a handed-over module definition
// (made by the exchange code from a configured module) imported at once and
// only as a hand-over; a second instance that hands a path over (quoted,
// or one plain argument) and ends; a peer of another user refused; closing a module window dropping
// its image; and Program and Read Program From VYR against the simulated
// module, whose memory then holds the image.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "codec/Codec.h"
#include "merin/forms/MerinProgram.h"
#include "platform/settings/Settings.h"
#include "platform/vb/Runtime.h"
#include "sim/PtyModule.h"
#include "taldo/forms/TaldoProgram.h"
#include "tests/support/Folders.h"
#include "tests/support/RunningProgram.h"
#include "tests/vyr/enduser/programs/EndUserProgram.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"
#include "tests/vyr/program/roundtrip/RoundTripFixture.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/forms/FileDialogsQt.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/app/forms/ProgramWindows.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/records/forms/MainWindowExchange.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using namespace endusertest;

// Runs the real program as a second instance; its exit code, -1 when it
// did not end. lang: the LANG (and LC_ALL) it runs under, unless empty;
// folder: its working folder, unless empty.
int RunSecondInstance(DeviceModel device, const QString& argument, const QString& lang = {},
                      const QString& folder = {}) {
  QProcess second;
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (!folder.isEmpty()) second.setWorkingDirectory(folder);
  if (!lang.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QStringLiteral("LC_ALL"), lang);
    second.setProcessEnvironment(env);
  }
  QSignalSpy ended(&second, &QProcess::finished);
  second.start(QCoreApplication::applicationDirPath() + "/" + ProgramName(device), {argument});
  if (!ended.wait(30000)) {
    second.kill();
    second.waitForFinished();
    return -1;
  }
  return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

using vyr::test::ReadBackMismatches;
using vyr::test::ReadProgramFromVyr;
using vyr::test::WizardUser;

class EndUser : public ::testing::TestWithParam<DeviceModel> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  vyr::test::TempDir files_;
};

TEST_P(EndUser, StartsOnAFreshRunFolderWithItsCaptionMenusAndCatalogue) {
  Program p(GetParam());
  std::vector<std::string> tabs, items;
  std::string open;
  ASSERT_TRUE(p.StartWith([&](OpenVyr* d) {
    for (int i = 0; i < d->Tabs->count(); ++i) tabs.push_back(d->Tabs->tabText(i).toStdString());
    items = cataloguetest::Column(d, 0);
    open = d->cmds[0]->text().toStdString();
  }));
  const bool taldo = GetParam() == DeviceModel::Taldo;
  EXPECT_EQ(p.Main().windowTitle().toStdString(), taldo ? "TALDO Programmer 1902 r6" : "MERIN Programmer 0105 r95");
  EXPECT_EQ(p.session.ProgramTitle(), taldo ? "TALDO" : "VYR Config Merin");
  const fs::path run = fs::path(qEnvironmentVariable("XDG_DATA_HOME").toStdString()) / "KORV" /
                       (taldo ? "TALDO" : "MERIN") / "Run";
  EXPECT_EQ(fs::path(p.session.MainDbPath()), run / "VyrRun.db");
  EXPECT_TRUE(fs::exists(run / "VyrRun.db"));
  EXPECT_TRUE(fs::exists(run / "VyrData.db"));

  EXPECT_EQ(tabs, (std::vector<std::string>{"New", "Open VYR", "Open Readings Log"}));
  EXPECT_EQ(items, (std::vector<std::string>{"New Module Wizard", "New Readings Log"}));
  EXPECT_EQ(open, "New");

  std::vector<std::string> shown;
  for (QAction* a : p.Items().menEdit)
    if (a->isVisible()) shown.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  const std::vector<std::string> edit =
      taldo ? std::vector<std::string>{"Lookup Tables", "Trim Constants", "About", "-", "&Copy", "&Delete",
                                       "Trim Memory"}
            : std::vector<std::string>{"Lookup Tables", "About", "-", "Copy", "Delete"};
  EXPECT_EQ(shown, edit);
  // No off-line mode: the label keeps its caption, a click changes nothing.
  EXPECT_EQ(p.Text("LabOffLine"), "Off Line");
  QTest::mouseClick(p.Label("LabOffLine"), Qt::LeftButton);
  EXPECT_EQ(p.Text("LabOffLine"), "Off Line");
}

TEST_P(EndUser, RecordsDrawFromTheirKindsOwnCountersAndScriptsHaveNone) {
  Program p(GetParam());
  ASSERT_TRUE(p.StartWith());
  vyr::test::ModalCatcher boxes;
  vyr::recordkeeping::RecordsEnv& env = vyr::records::RecordsOf(p.Main(), p.session).Env();
  const int32_t modules = p.Number("SELECT LastNo FROM LastNo WHERE type = 'Module'");
  int32_t id = 0;
  EXPECT_FALSE(vyr::recordkeeping::AddHeader(env, "Script", id, "An image"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }));
  EXPECT_EQ(boxes.shown[0].rfind("Add Header: ", 0), 0u) << boxes.shown[0];
  EXPECT_EQ(p.Number("SELECT LastNo FROM LastNo WHERE type = 'Module'"), modules);
  EXPECT_EQ(p.Number("SELECT Count(*) FROM ScriptHeader"), 0);
  ASSERT_TRUE(vyr::recordkeeping::AddHeader(env, "Module", id, "New Module"));
  EXPECT_EQ(id, modules + 1);
  // No window of its own: the image belongs to its module's window.
  p.Windows().OpenRecordWindow("Script", id);
  EXPECT_TRUE(p.Windows().WindowsOfKind("Script").empty());
}

TEST_P(EndUser, AHandedOverDefinitionIsImportedOnlyAsAHandOverAndNotBehindAFileDialog) {
  Program p(GetParam());
  ASSERT_TRUE(p.StartWith());
  const std::string file = p.DefinitionFile(files_.Path()).string();
  const int32_t before = p.Modules();
  vyr::test::ModalCatcher boxes;

  // A status text that merely begins with "Import:" imports nothing.
  p.Main().SetlabStatus("Import:" + file);
  QTest::qWait(50);
  EXPECT_EQ(p.Modules(), before);

  p.Main().SetFileDialogOpen(true);
  p.Main().HandOver("Import:" + file);
  EXPECT_EQ(p.Modules(), before);
  EXPECT_EQ(p.Status(), "Must close common dialouge first");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }));
  EXPECT_EQ(boxes.shown[0], p.session.ProgramTitle() + ": Must close common dialouge first");
  p.Main().SetFileDialogOpen(false);

  p.Main().HandOver("Import:" + file);
  EXPECT_EQ(p.Modules(), before + 1);
  const int32_t id = p.LastModule();
  EXPECT_TRUE(p.Windows().IsOpen("Module", id));
  EXPECT_GT(p.Settings(id).size(), 20u);
}

// A FIFO named like a definition is refused at once: an open that waited
// for a writer would hold the program. A hand-over still busy after ten
// seconds is taken as that fault, and a writer then frees the reader so
// that the test ends.
TEST_P(EndUser, AHandedOverFifoIsRefusedWithoutWaitingForAWriter) {
  Program p(GetParam());
  ASSERT_TRUE(p.StartWith());
  const std::string fifo = (files_.Path() / "plant.vyr").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int32_t before = p.Modules();
  vyr::test::ModalCatcher boxes;
  std::atomic<bool> returned{false}, readerWaited{false};
  std::thread writer([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!returned && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    while (!returned) {
      readerWaited = true;
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  p.Main().HandOver("Import:" + fifo);
  returned = true;
  writer.join();
  EXPECT_FALSE(readerWaited);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(p.Modules(), before);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown[0].find("is not a regular file"), std::string::npos) << boxes.shown[0];
}

TEST_P(EndUser, FileImportOffersAndTakesNoScriptsAndAHandOverDuringItsDialogIsRefused) {
  Program p(GetParam());
  ASSERT_TRUE(p.StartWith());
  const std::string file = p.DefinitionFile(files_.Path()).string();
  const std::string script = files_.File("old script.vys");
  std::ofstream(script) << "\"Script\",1\r\n";
  const int32_t before = p.Modules();
  vyr::test::ModalCatcher boxes;
  QStringList filters;
  bool flagged = false;
  menustest::OnModal<vyr::VyrFileDialog>([&](vyr::VyrFileDialog* dialog) {
    filters = dialog->nameFilters();
    flagged = p.Main().FileDialogOpen();
    // A second instance's request arrives while the dialog is shown.
    p.Main().HandOver("Import:" + file);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, QString::fromStdString(script));
    dialog->selectFile(QString::fromStdString(script));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() >= 2; })) << ::testing::PrintToString(boxes.shown);
  EXPECT_TRUE(flagged);
  EXPECT_FALSE(p.Main().FileDialogOpen());
  EXPECT_EQ(boxes.shown[0], p.session.ProgramTitle() + ": Must close common dialouge first");
  EXPECT_NE(boxes.shown[1].find("Not a recognised extention"), std::string::npos) << boxes.shown[1];
  EXPECT_EQ(p.Modules(), before) << "neither the refused hand-over nor the script file imported anything";
  EXPECT_FALSE(filters.isEmpty());
  for (const QString& filter : filters) EXPECT_FALSE(filter.contains("vys", Qt::CaseInsensitive)) << filter.toStdString();
}

TEST_P(EndUser, ClosingAModuleWindowDropsItsImageButOnlyOfARecordItLoaded) {
  Program p(GetParam());
  ASSERT_TRUE(p.StartWith());
  vyr::test::ModalCatcher boxes;
  p.Main().HandOver("Import:" + p.DefinitionFile(files_.Path()).string());
  const int32_t id = p.LastModule();
  vyr::VYR* window = p.ModuleWindow(id);
  ASSERT_NE(window, nullptr);
  const std::string of = " WHERE Script = " + std::to_string(id);
  ASSERT_EQ(p.Number("SELECT Count(*) FROM ScriptHeader" + of), 1);
  p.session.MainDb().Execute("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (" + std::to_string(id) +
                                 ", 3072, 'd', '00')",
                             platform::db::dbFailOnError);
  qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(id) == nullptr; }));
  EXPECT_EQ(p.Number("SELECT Count(*) FROM ScriptHeader" + of), 0);
  EXPECT_EQ(p.Number("SELECT Count(*) FROM Script" + of), 0);
  EXPECT_EQ(p.Number("SELECT Count(*) FROM ModuleHeader WHERE Module = " + std::to_string(id)), 1);
  EXPECT_GT(p.Number("SELECT Count(*) FROM Module WHERE Module = " + std::to_string(id)), 0);

  // A record that does not load leaves the image rows of its number alone.
  const int32_t missing = id + 50;
  p.session.MainDb().Execute("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (" + std::to_string(missing) +
                                 ", 3072, 'd', '00')",
                             platform::db::dbFailOnError);
  const std::string refusal = "Module: Did not find '" + vb::Str(vb::Value(missing)) + "'";
  p.Windows().OpenRecordWindow("Module", missing);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return std::find(boxes.shown.begin(), boxes.shown.end(), refusal) != boxes.shown.end();
  })) << ::testing::PrintToString(boxes.shown);
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(missing) == nullptr; }));
  EXPECT_EQ(p.Number("SELECT Count(*) FROM Script WHERE Script = " + std::to_string(missing)), 1);
}

TEST_P(EndUser, ASecondInstanceHandsAQuotedOrAPlainPathOverAndEnds) {
  Program p(GetParam());
  fs::path file;
  int32_t before = -1;
  int exitCode = -2;
  bool dialogClosed = false;
  vyr::test::ModalCatcher* boxes = nullptr;
  ASSERT_TRUE(p.StartWith([&](OpenVyr* d) {
    // While New/Open is shown, the second instance hands the file over: the
    // dialog gives way and the running instance imports it.
    file = p.DefinitionFile(files_.Path());
    before = p.Modules();
    boxes = new vyr::test::ModalCatcher;
    exitCode = RunSecondInstance(GetParam(), "\"" + QString::fromStdString(file.string()) + "\"");
    (void)QTest::qWaitFor([&] { return p.Modules() == before + 1; });  // the count is checked below
    dialogClosed = !d->isVisible();
  }));
  delete boxes;
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(dialogClosed);
  EXPECT_EQ(p.Modules(), before + 1);
  EXPECT_TRUE(p.Windows().IsOpen("Module", p.LastModule()));

  // One plain argument, as a desktop entry's %f, a file manager or a shell
  // hands it, imports as the quoted path does; a relative one names the
  // file in the second instance's folder.
  EXPECT_EQ(RunSecondInstance(GetParam(), QString::fromStdString(file.string())), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.Modules() == before + 2; })) << p.Status();
  EXPECT_EQ(RunSecondInstance(GetParam(), QString::fromStdString(file.filename().string()), {},
                              QString::fromStdString(file.parent_path().string())),
            0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.Modules() == before + 3; })) << p.Status();
  // A named file that cannot be read is told in a box; two letters in
  // quotes only bring the running instance to the front.
  const std::string missing = (file.parent_path() / "gone.vyr").string();
  vyr::test::ModalCatcher told;
  EXPECT_EQ(RunSecondInstance(GetParam(), QString::fromStdString(missing)), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.shown.empty(); })) << p.Status();
  EXPECT_NE(told.shown[0].find("File not found: " + missing), std::string::npos) << told.shown[0];
  EXPECT_EQ(RunSecondInstance(GetParam(), QStringLiteral("\"ab\"")), 0);
  EXPECT_EQ(p.Modules(), before + 3);
  EXPECT_EQ(told.shown.size(), 1u);
  EXPECT_TRUE(p.ui.Link().Listening());
}

// A file whose name holds letters beyond ASCII, as the desktop hands it
// to the program: the arguments are UTF-8 bytes whatever LANG says, at the
// first start and from a second instance alike.
TEST_P(EndUser, AFileNamedBeyondAsciiImportsFromTheCommandLineAndASecondInstance) {
  const std::string stem = "K\xC3\xBChlwasserpumpe D\xC3\xBCse \xE2\x82\xAC 12";  // UTF-8
  const fs::path named = files_.Path() / fs::u8path(stem + ".vyr");
  const auto description = [](Program& p, int32_t id) {
    auto rs = p.session.MainDb().OpenRecordset("SELECT Description FROM ModuleHeader WHERE Module = " +
                                                   std::to_string(id),
                                               platform::db::RecordsetType::Snapshot);
    return vb::Win1252ToUtf8(vyr::modVyr::VarToStr(rs->Get(0)));
  };
  int32_t modules = 0;
  {
    Program p(GetParam());
    ASSERT_TRUE(p.StartWith());
    fs::rename(p.DefinitionFile(files_.Path()), named);
    vyr::test::ModalCatcher boxes;
    for (const auto& [lang, quotes] : {std::pair{QStringLiteral("C"), true}, std::pair{QStringLiteral("C.UTF-8"), true},
                                       std::pair{QStringLiteral("C"), false}}) {
      SCOPED_TRACE(lang.toStdString() + (quotes ? " quoted" : " plain"));
      const int32_t before = p.Modules();
      const QString path = QString::fromStdString(named.string());
      EXPECT_EQ(RunSecondInstance(GetParam(), quotes ? "\"" + path + "\"" : path, lang), 0);
      ASSERT_TRUE(QTest::qWaitFor([&] { return p.Modules() == before + 1; }, 20000))
          << ::testing::PrintToString(boxes.shown) << " " << p.Status();
      EXPECT_TRUE(QTest::qWaitFor([&] { return p.Windows().IsOpen("Module", p.LastModule()); }));
      EXPECT_TRUE(description(p, p.LastModule()).ends_with(stem)) << description(p, p.LastModule());
    }
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);
    modules = p.Modules();
  }
  // The first start, its arguments as main() gets them: in quotes, and as
  // the one plain argument a desktop entry gives.
  for (std::string argument : {"\"" + named.string() + "\"", named.string()}) {
    SCOPED_TRACE(argument);
    std::string program = ProgramName(GetParam());
    char* argv[] = {program.data(), argument.data(), nullptr};
    Program p(GetParam(), vyr::CommandLineOf(2, argv));
    vyr::test::ModalCatcher boxes;
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.Modules() == modules + 1; }, 20000))
        << ::testing::PrintToString(boxes.shown) << " " << p.Status();
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.Windows().IsOpen("Module", p.LastModule()); }));
    EXPECT_TRUE(description(p, p.LastModule()).ends_with(stem)) << description(p, p.LastModule());
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);
    modules = p.Modules();
  }
  // A first start on a file that is not there says so in a box.
  std::string program = ProgramName(GetParam());
  std::string argument = (files_.Path() / fs::u8path(stem + " fehlt.vyr")).string();
  char* argv[] = {program.data(), argument.data(), nullptr};
  Program p(GetParam(), vyr::CommandLineOf(2, argv));
  vyr::test::ModalCatcher boxes;
  ASSERT_TRUE(p.Start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); })) << p.Status();
  EXPECT_NE(boxes.shown[0].find("File not found: " + argument), std::string::npos) << boxes.shown[0];
  EXPECT_EQ(p.Modules(), modules);
}

TEST_P(EndUser, APeerOfASecondUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second user needs root to switch to";
  Program p(GetParam());
  ASSERT_TRUE(p.StartWith());
  const std::string path = p.ui.Link().ServerPath().toStdString();
  // The other user may reach the socket; only its credentials stop it.
  // (The runtime folder and the temporary folder above it are the test's.)
  const fs::path runtime = fs::path(path).parent_path();
  for (const fs::path& folder : {runtime, runtime.parent_path()}) ::chmod(folder.c_str(), 0711);
  ::chmod(path.c_str(), 0777);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(10 + errno % 100);
    const char request[] = "\0\0\0\x10 Import:/tmp/x.vyr";
    (void)!::write(fd, request, sizeof request);
    ::usleep(300000);
    ::_exit(0);
  }
  const bool refused =
      QTest::qWaitFor([&] { return p.Status().find("Hand-over refused") != std::string::npos; }, 5000);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (const fs::path& folder : {runtime, runtime.parent_path()}) ::chmod(folder.c_str(), 0700);
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the second user did not reach the socket";
  ASSERT_TRUE(refused) << p.Status();
  EXPECT_NE(p.Status().find("the peer is user 65534"), std::string::npos) << p.Status();
}

// Program and Read Program From VYR against the simulated module on port 1.
TEST_P(EndUser, ProgramsAHandedOverDefinitionAndReadsItBackEqual) {
  sim::Module module(vyr::ByModel(GetParam(), sim::Model::Taldo, sim::Model::Merin));
  module.SetSerialNumber(49400);
  module.SetMode('7');
  module.SetUnsolicitedInterval(200);
  sim::PtyModule line(std::move(module));
  line.Start();
  Program p(GetParam());
  platform::settings::SaveSetting(p.session.ProgramTitle(), "Ports", "1", line.DevicePath());
  ASSERT_TRUE(p.StartWith());
  QTest::mouseClick(p.Label("LabCom"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.Text("LabOffLine") == "Configure Mode"; }, 10000)) << p.Text("LabOffLine");
  line.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });

  vyr::test::ModalCatcher boxes;
  // The imported and the read-back record open with the wizard's Verify.
  WizardUser user;
  p.Main().HandOver("Import:" + p.DefinitionFile(files_.Path()).string());
  const int32_t id = p.LastModule();
  vyr::VYR* window = p.ModuleWindow(id);
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window->cmdGeneral[1], Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->cmdGeneral[1]->text() != "Programing.."; }, 60000));
  EXPECT_EQ(window->cmdGeneral[1]->text().toStdString(), "Programed") << p.Status();
  EXPECT_EQ(line.With([](sim::Module& m) { return m.Resets(); }), 1);

  // The module's memory holds every byte of the image's data rows.
  platform::db::Database& db = p.session.MainDb();
  auto look = db.OpenRecordset("SELECT LookAdd, DT FROM MemMapLookRun", platform::db::RecordsetType::Snapshot);
  std::map<int32_t, int> dtAt;
  for (; !look->Eof(); look->MoveNext()) dtAt[vb::CLng(look->Get("LookAdd"))] = vb::CInt(look->Get("DT"));
  const auto& toGo = p.session.Profile().ranges.toGo;
  auto rows = db.OpenRecordset("SELECT [Add], DatSend FROM Script WHERE Script = " + std::to_string(id) +
                                   " AND Ty = 'd' AND [Add] <= " + std::to_string(toGo.last),
                               platform::db::RecordsetType::Snapshot);
  int bytes = 0, differ = 0;
  for (; !rows->Eof(); rows->MoveNext()) {
    const int32_t add = vb::CLng(rows->Get("Add"));
    const std::string dat = rows->Get("DatSend").ToString();
    std::string want;
    if (dtAt[add] >= 58)
      want = dat;
    else
      for (size_t k = 0; k + 1 < dat.size(); k += 2) want += static_cast<char>(codec::GetChar(dat, static_cast<int32_t>(k)));
    const std::string have = line.With([&](sim::Module& m) { return m.Read(static_cast<uint16_t>(add), want.size()); });
    bytes += static_cast<int>(want.size());
    if (have != want) ++differ;
  }
  EXPECT_GT(bytes, 300);
  EXPECT_EQ(differ, 0);

  const std::map<std::string, std::string> programmed = p.Settings(id);
  const std::map<std::string, std::string> readBack = ReadProgramFromVyr(p);
  const std::vector<std::string> mismatches = ReadBackMismatches(programmed, readBack);
  // CH1's engineering span comes back from the module's scale cells, so
  // RLY1's trips (80 and 20, in the span's units) lie inside it and the
  // Verify of the read-back record stops nowhere.
  EXPECT_EQ(user.stuck, "");
  EXPECT_EQ(mismatches, std::vector<std::string>{});
  EXPECT_GT(programmed.size(), 20u);
}

// New Module on the catalogue's New tab runs the wizard in the end-user
// program too; the module it made is programmed into the simulated module.
TEST_P(EndUser, NewModuleThroughTheWizardIsProgramed) {
  sim::Module module(vyr::ByModel(GetParam(), sim::Model::Taldo, sim::Model::Merin));
  module.SetMode('7');
  module.SetUnsolicitedInterval(200);
  sim::PtyModule line(std::move(module));
  line.Start();
  Program p(GetParam());
  platform::settings::SaveSetting(p.session.ProgramTitle(), "Ports", "1", line.DevicePath());
  vyr::test::ModalCatcher boxes;
  WizardUser user;
  ASSERT_TRUE(p.StartWith([](OpenVyr* d) {
    cataloguetest::ClickItem(d, "New Module Wizard");
    d->cmds[0]->click();
  }));
  const int32_t id = p.LastModule();
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(id) != nullptr && !QApplication::activeModalWidget(); },
                              30000))
      << user.stuck;
  EXPECT_GT(user.clicks, 2);
  EXPECT_EQ(user.stuck, "");
  EXPECT_GT(p.Settings(id).size(), 10u) << "the wizard wrote the definition";
  QTest::mouseClick(p.Label("LabCom"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.Text("LabOffLine") == "Configure Mode"; }, 10000));
  line.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
  vyr::VYR* window = p.ModuleWindow(id);
  QTest::mouseClick(window->cmdGeneral[1], Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->cmdGeneral[1]->text() != "Programing.."; }, 60000));
  EXPECT_EQ(window->cmdGeneral[1]->text().toStdString(), "Programed") << p.Status();
  EXPECT_EQ(line.With([](sim::Module& m) { return m.Resets(); }), 1);
  // The read-back record opens with the wizard's Verify, which walks it
  // to the end.
  EXPECT_EQ(ReadBackMismatches(p.Settings(id), ReadProgramFromVyr(p)), std::vector<std::string>{});
  EXPECT_EQ(user.stuck, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, EndUser, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
