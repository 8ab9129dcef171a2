// A module definition handed to an end-user program the way a Linux desktop
// hands it: the program's desktop entry and the .vyr type installed by
// scripts/desktop-entries into the test's own folders, then `gio open` of a
// file named with letters beyond ASCII, as a file manager's double-click
// does (one plain argument, %f). It starts the program on the file, or hands
// the file to the program that runs; a plain argument on the command line
// does the same, and a file the import refuses is told in a box.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/vb/Runtime.h"
#include "tests/support/Folders.h"
#include "tests/support/ModelNames.h"
#include "tests/support/WindowManager.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/desktop/Desktop.h"
#include "tests/vyr/desktop/DesktopProgram.h"
#include "vyr/core/modVyr.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

namespace fs = std::filesystem;
using vyr::DeviceModel;
using vyr::Edition;

const std::string kStem = "K\xC3\xBChlwasserpumpe D\xC3\xBCse \xE2\x82\xAC 12";  // UTF-8

// A module definition of one setting.
fs::path WriteDefinition(const fs::path& file) {
  std::ofstream(file, std::ios::binary) << "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n"
                                           "\"CoAbout\",\"cooling water\"\r\n";
  return file;
}

// The module descriptions of a data database, read as another program
// reads it while the program runs (a busy database gives none this time).
std::vector<std::string> Descriptions(const fs::path& db) {
  std::vector<std::string> out;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT Description FROM ModuleHeader", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* t = sqlite3_column_text(st, 0)) out.emplace_back(reinterpret_cast<const char*>(t));
    sqlite3_finalize(st);
  }
  sqlite3_close(handle);
  return out;
}

// The windows the window manager keeps, by the process that made them.
struct ClientWindow {
  WId id;
  long pid;
  QString name;
};
std::vector<ClientWindow> ClientWindows() {
  std::vector<ClientWindow> windows;
  const QString list = vyr::test::XProperty({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")}, QLatin1Char('#'));
  for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString w = id.trimmed();
    const QString pid = vyr::test::XProperty({QStringLiteral("-id"), w, QStringLiteral("_NET_WM_PID")}, QLatin1Char('='));
    QString name = vyr::test::XProperty({QStringLiteral("-id"), w, QStringLiteral("_NET_WM_NAME")}, QLatin1Char('=')).trimmed();
    if (name.startsWith(QLatin1Char('"'))) name = name.mid(1, name.size() - 2);
    windows.push_back({w.toULongLong(nullptr, 16), pid.trimmed().toLong(), name});
  }
  return windows;
}

// Asks a window of another program to close, as a click on its close box
// does (the window manager's WM_DELETE_WINDOW).
void CloseByItsCloseBox(WId window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* c = x11->connection();
  const auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
  };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window);
  message.type = atom("WM_PROTOCOLS");
  message.data.data32[0] = atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(c);
}

// Closes every wizard that an import opens (its Verify), as a user would.
class WizardCloser {
 public:
  WizardCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* wizard = qobject_cast<vyr::VYRwiz*>(top); wizard && wizard->isVisible()) wizard->close();
    });
    timer_.start(50);
  }

 private:
  QTimer timer_;
};

class HandOver : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    if (!vyr::test::DesktopMissing().empty()) GTEST_SKIP() << "no desktop: " << vyr::test::DesktopMissing();
    if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v gio >/dev/null")}) != 0)
      GTEST_SKIP() << "no gio to open a file as a desktop does (apt-get install libglib2.0-bin)";
    // The user's own folders only: none of the machine's programs or types.
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("HOME"), QString::fromStdString(home_.Root().string()));
    env_.insert(QStringLiteral("XDG_DATA_DIRS"), QString::fromStdString((home_.Root() / "none").string()));
    QProcess install;
    install.setProcessEnvironment(env_);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("bash"), {QStringLiteral(VYR_DESKTOP_ENTRIES), QString::fromStdString(Program()),
                                           QStringLiteral("--bin"), QCoreApplication::applicationDirPath()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    for (const fs::path& installed : {home_.DataHome() / "applications" / "vyr-taldo.desktop",
                                      home_.DataHome() / "applications" / "vyr-merin.desktop",
                                      home_.DataHome() / "mime" / "packages" / "vyr-module.xml"})
      ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
  }
  void TearDown() override {
    vyr::test::EndProgram(p);
    // A program the desktop started ends with the test.
    for (const ClientWindow& w : ClientWindows())
      if (w.pid > 0 && w.pid != getpid()) ::kill(static_cast<pid_t>(w.pid), SIGTERM);
    (void)QTest::qWaitFor(
        [] {
          for (const ClientWindow& w : ClientWindows())
            if (w.pid > 0 && w.pid != getpid()) return false;
          return true;
        },
        5000);
  }
  std::string Program() const { return vyr::test::ProgramName(GetParam(), Edition::EndUser); }
  // `gio open` of the file, as a file manager's double-click; its exit code.
  int Open(const fs::path& file) {
    QProcess gio;
    gio.setProcessEnvironment(env_);
    gio.setProcessChannelMode(QProcess::ForwardedChannels);
    gio.start(QStringLiteral("gio"), {QStringLiteral("open"), QString::fromStdString(file.string())});
    if (!gio.waitForFinished(30000)) return -1;
    return gio.exitCode();
  }
  // The program on the command line with one plain argument, as a second
  // instance; its exit code.
  int RunWith(const fs::path& file) {
    QProcess second;
    second.setProcessEnvironment(env_);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(Program()),
                 {QString::fromStdString(file.string())});
    if (!second.waitForFinished(30000)) {
      second.kill();
      second.waitForFinished();
      return -1;
    }
    return second.exitCode();
  }
  std::string Description(int32_t id) {
    auto rs = p->session.MainDb().OpenRecordset("SELECT Description FROM ModuleHeader WHERE Module = " +
                                                    std::to_string(id),
                                                platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? "" : vb::Win1252ToUtf8(vyr::modVyr::VarToStr(rs->Get(0)));
  }

  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  vyr::test::TempDir files_;
  QProcessEnvironment env_;
  std::unique_ptr<vyr::test::ModelProgram> p;
};

// The program runs: the desktop's second start hands the file over and
// ends, the running program imports it.
TEST_P(HandOver, ADoubleClickedFileGoesToTheRunningProgram) {
  p = vyr::test::ProgramWithoutModule(GetParam(), Edition::EndUser);
  ASSERT_TRUE(p->StartWith());
  WizardCloser wizards;
  vyr::test::ModalCatcher boxes;
  const int32_t before = p->Modules();

  ASSERT_EQ(Open(WriteDefinition(files_.Path() / fs::u8path(kStem + ".vyr"))), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p->Modules() == before + 1; }, 30000)) << p->Status();
  EXPECT_TRUE(Description(p->LastModule()).ends_with(kStem)) << Description(p->LastModule());
  EXPECT_TRUE(QTest::qWaitFor([&] { return p->Windows().IsOpen("Module", p->LastModule()); }));

  // One plain argument on the command line, as a shell passes a name.
  ASSERT_EQ(RunWith(WriteDefinition(files_.Path() / "tank A.vyr")), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p->Modules() == before + 2; }, 30000)) << p->Status();
  EXPECT_TRUE(Description(p->LastModule()).ends_with("tank A")) << Description(p->LastModule());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0];

  // A file saved as Unicode text is refused, and the box says so.
  const fs::path damaged = files_.Path() / fs::u8path("Besch\xC3\xA4" "digt.vyr");
  std::ofstream(damaged, std::ios::binary) << "\xEF\xBB\xBF\"<Module Details>\",\"\"\r\n";
  ASSERT_EQ(Open(damaged), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 30000)) << p->Status();
  EXPECT_NE(boxes.shown[0].find(damaged.string() + ", line 1"), std::string::npos) << boxes.shown[0];
  EXPECT_EQ(p->Modules(), before + 2);
}

// Nothing runs: the double-click starts the program on the file; a second
// double-click hands its file to that program.
TEST_P(HandOver, ADoubleClickStartsTheProgramOnTheFile) {
  const fs::path data = home_.DataHome() / "KORV" / (GetParam() == DeviceModel::Taldo ? "TALDO" : "MERIN") / "Run" /
                        "VyrData.db";
  const auto imported = [&](const std::string& stem) {
    for (const std::string& d : Descriptions(data))
      if (vb::Win1252ToUtf8(d).ends_with(stem)) return true;
    return false;
  };
  ASSERT_EQ(Open(WriteDefinition(files_.Path() / fs::u8path(kStem + ".vyr"))), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return imported(kStem); }, 30000)) << "nothing imported into " << data;
  // The program that the desktop started, and its main window.
  const QString caption = GetParam() == DeviceModel::Taldo ? QStringLiteral("TALDO Programmer")
                                                           : QStringLiteral("MERIN Programmer");
  long started = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const ClientWindow& w : ClientWindows())
          if (w.name.startsWith(caption) && w.pid != getpid()) started = w.pid;
        return started != 0;
      },
      10000));

  // The user closes the imported module's Verify (it holds the import's
  // transaction open), then double-clicks the next file.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const ClientWindow& w : ClientWindows())
          if (w.pid == started && w.name == QStringLiteral("VYR Wizard")) {
            CloseByItsCloseBox(w.id);
            return true;
          }
        return false;
      },
      10000))
      << "no Verify";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const ClientWindow& w : ClientWindows())
          if (w.name == QStringLiteral("VYR Wizard")) return false;
        return true;
      },
      10000));
  ASSERT_EQ(Open(WriteDefinition(files_.Path() / "tank B.vyr")), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return imported("tank B"); }, 30000)) << "the second file went nowhere";
  // One program took both.
  std::set<long> programs;
  for (const ClientWindow& w : ClientWindows())
    if (w.name.startsWith(caption)) programs.insert(w.pid);
  EXPECT_EQ(programs, std::set<long>{started});
}

INSTANTIATE_TEST_SUITE_P(EndUserPrograms, HandOver, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
