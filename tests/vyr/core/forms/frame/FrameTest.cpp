// The debug programs' window frame: start-up on a fresh data folder up to the
// main window, the hand-over from a second instance (the real program run as
// a second process), a peer of another user refused and a flood of such
// peers counted, the port connected to
// the simulator by a click on the port label, the mode label's toggle, and
// the main window's placement over a restart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "sim/PeerProcess.h"
#include "tests/support/Folders.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/ShownPicture.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/DebugText.h"
#include "vyr/core/forms/DiagKeys.h"
#include "vyr/core/forms/Splash.h"
#include "vyr/core/forms/StartupWindows.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;

// A fresh per-user data folder for each test (the config folder is the
// process's own: the settings store reads its place once).
class Frame : public ::testing::Test {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

using Program = vyr::test::RunningProgram;

// Runs the real program as a second instance and waits for it to end.
// Returns its exit code; -1 when it did not end.
int RunSecondInstance(const char* program, const QStringList& arguments) {
  QProcess second;
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QSignalSpy ended(&second, &QProcess::finished);
  second.start(QCoreApplication::applicationDirPath() + "/" + program, arguments);
  if (!ended.wait(30000)) {
    second.kill();
    second.waitForFinished();
    return -1;
  }
  return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

TEST_F(Frame, StartUpOnAFreshDataFolderReachesTheMainWindow) {
  struct Case {
    DeviceModel device;
    vyr::ProgramVersion version;
    const char* caption;
  };
  for (const Case& c : {Case{DeviceModel::Taldo, {19, 2, 6}, "TALDO Debug 1902 r6"},
                        Case{DeviceModel::Merin, {1, 5, 95}, "VYR Debug Merin"}}) {
    SCOPED_TRACE(c.caption);
    Program p(c.device, "", c.version);
    ASSERT_TRUE(p.Start());
    EXPECT_EQ(p.Main().windowTitle().toStdString(), c.caption);
    EXPECT_EQ(p.Text("LabOffLine"), "R/W to VYR");
    EXPECT_EQ(p.Text("LabCom"), "No Com");
    EXPECT_EQ(p.Text("labAssMod"), "No Value");
    EXPECT_EQ(p.Text("labStatus"), "Status:");
    EXPECT_EQ(p.Label("LabOffLine")->toolTip().toStdString(), "VYR Mode");
    EXPECT_EQ(p.Main().Diags().Count(), static_cast<int>(vyr::kDiagKeys.size()));
    EXPECT_TRUE(p.session.IsOpen());
    EXPECT_EQ(p.ui.SplashWindow(), nullptr) << "the splash window goes once the main window is up";
    EXPECT_TRUE(std::filesystem::exists(p.session.MainDbPath()));
    // The progress bar runs to the status bar's right edge.
    auto* bar = p.Main().findChild<QProgressBar*>("prgBar");
    QWidget* panel = bar->parentWidget();
    EXPECT_GE(bar->geometry().right(), panel->width() - 1);
    EXPECT_TRUE(p.ui.Link().Listening());
  }
}

// A start waits for the splash to be painted, but not for ever: a splash
// that never gets painted (a window manager that does not map it) holds the
// start up only for a moment, and the main window comes all the same.
TEST_F(Frame, AStartGoesOnWhenTheSplashIsNeverPainted) {
  struct NoPaint : QObject {
    int swallowed = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::Paint || !qobject_cast<vyr::Splash*>(watched)) return false;
      ++swallowed;
      return true;
    }
  } noPaint;
  qApp->installEventFilter(&noPaint);
  Program p(DeviceModel::Taldo, "", vyr::ProgramVersion{19, 2, 6});
  const bool started = p.Start();
  qApp->removeEventFilter(&noPaint);
  ASSERT_TRUE(started);
  EXPECT_GT(noPaint.swallowed, 0) << "the splash asked for no paint";
  EXPECT_TRUE(p.Main().isVisible());
  EXPECT_EQ(p.ui.SplashWindow(), nullptr);
}

TEST_F(Frame, ModeLabelClickTogglesDummyData) {
  Program p(DeviceModel::Taldo);
  ASSERT_TRUE(p.Start());
  QTest::mouseClick(p.Label("LabOffLine"), Qt::LeftButton);
  EXPECT_EQ(p.Text("LabOffLine"), "Dummy data");
  EXPECT_FALSE(p.Main().TheStatus().OnLine());
  QTest::mouseClick(p.Label("LabOffLine"), Qt::LeftButton);
  EXPECT_EQ(p.Text("LabOffLine"), "R/W to VYR");
  EXPECT_TRUE(p.Main().TheStatus().OnLine());
}

TEST_F(Frame, FirstActivationShowsOnlyAQuotedFile) {
  struct Case {
    std::string commandLine;
    std::string status;
  };
  for (const Case& c : {Case{"\"C:\\a.vyr\"", "Import:C:\\a.vyr"}, Case{"C:\\a.vyr", "Status:"},
                        Case{"\"ab\"", "Status:"}, Case{"\"/tmp/a b.vyr\"", "Import:/tmp/a b.vyr"}}) {
    SCOPED_TRACE(c.commandLine);
    Program p(DeviceModel::Taldo, c.commandLine);
    ASSERT_TRUE(p.Start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.Main()));
    EXPECT_FALSE(p.Main().FirstActivation());
    EXPECT_EQ(p.Text("labStatus"), c.status);
  }
}

// The arguments as main() gets them: one not in quotes is the path a file
// association gave (in quotes, made absolute); others are joined as they
// come.
TEST(CommandLine, OnePlainArgumentIsTheQuotedAbsolutePath) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  const std::string here = std::filesystem::current_path().string();
  for (const Case& c : {Case{{"/tmp/a b.vyr"}, "\"/tmp/a b.vyr\""}, Case{{"plant.vyr"}, "\"" + here + "/plant.vyr\""},
                        Case{{"\"/tmp/q.vyr\""}, "\"/tmp/q.vyr\""}, Case{{"\"ab\""}, "\"ab\""},
                        Case{{"/tmp/a", "b.vyr"}, "/tmp/a b.vyr"}, Case{{""}, ""}, Case{{}, ""},
                        Case{{"/tmp/K\xC3\xBChl \xE2\x82\xAC.vyr"}, "\"/tmp/K\xFChl \x80.vyr\""}}) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    std::vector<std::string> args{"TaldoDebug"};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(vyr::CommandLineOf(static_cast<int>(args.size()), argv.data()), c.line);
  }
}

// The status line in a window of its default width: a text wider than
// the line wraps onto the progress bar's line while the bar stands idle
// and reads whole there; the bar comes back, the text on one line, with
// the first step it shows. A remark longer than both lines is read whole
// in its tool tip.
TEST_F(Frame, TheStatusLineWrapsOverTheIdleProgressBar) {
  Program p(DeviceModel::Merin);
  ASSERT_TRUE(p.Start());
  p.Main().resize(640, 512);
  QApplication::processEvents();
  QLabel* line = p.Label("labStatus");
  auto* bar = p.Main().findChild<QProgressBar*>("prgBar");
  QWidget* panel = line->parentWidget();
  const auto textHeight = [&] {
    return QFontMetrics(line->font())
        .boundingRect(QRect(0, 0, line->width(), 100000), Qt::AlignLeft | Qt::TextWordWrap, line->text())
        .height();
  };
  const std::string wider = "Status: The module answered with a setting that this program does not know; see the trace";
  p.Main().TheStatus().ShowStatus("Status: Ready");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_LT(line->geometry().bottom(), bar->y()) << "one line above the bar";

  p.Main().TheStatus().ShowStatus(wider);
  ASSERT_GT(line->fontMetrics().horizontalAdvance(line->text()), panel->width() - line->x()) << "wider than the line";
  EXPECT_FALSE(bar->isVisible());
  EXPECT_LE(line->geometry().right(), panel->width() - 1);
  EXPECT_LE(textHeight(), line->height()) << "whole on two lines";
  EXPECT_LE(line->geometry().bottom(), panel->height() - 1);

  p.Main().TheStatus().SetProgress(30);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_LT(line->geometry().bottom(), bar->y());
  p.Main().TheStatus().SetProgress(0);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(p.Text("labStatus"), wider);

  std::string remark = "VYR Module Import:/tmp/plant.vyr";
  for (int n = 4; n < 40; ++n)
    remark += "; line " + std::to_string(n) + ": R1Action \"Dir.LatOn\" is a relay action of the other model";
  p.Main().TheStatus().ShowStatus(remark);
  EXPECT_LE(line->geometry().right(), panel->width() - 1);
  EXPECT_EQ(line->toolTip().toStdString(), remark);
  EXPECT_EQ(p.Text("labStatus"), remark);
}

TEST_F(Frame, SecondInstanceHandsOverAQuotedOrAPlainPathAndEnds) {
  Program first(DeviceModel::Taldo);
  ASSERT_TRUE(first.Start());
  // In quotes, and as the one plain argument a desktop entry's %f gives.
  for (const char* argument : {"\"/tmp/x.vyr\"", "/tmp/y z.vyr"}) {
    SCOPED_TRACE(argument);
    first.Main().SetlabStatus("Status:");
    ASSERT_EQ(RunSecondInstance("TaldoDebug", {argument}), 0);
    EXPECT_EQ(first.Text("labStatus"), std::string("Import:") + (argument[0] == '"' ? "/tmp/x.vyr" : argument));
  }

  // Too short in quotes, or several arguments not in quotes: the running
  // instance is only activated.
  first.Main().SetlabStatus("Status:");
  for (const QStringList& arguments : {QStringList{"\"ab\""}, QStringList{"/tmp/y", "z.vyr"}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    ASSERT_EQ(RunSecondInstance("TaldoDebug", arguments), 0);
    EXPECT_EQ(first.Text("labStatus"), "Status:");
  }
  // The first instance still answers and still owns its data folder.
  EXPECT_TRUE(first.ui.Link().Listening());
  EXPECT_TRUE(first.session.IsOpen());
}

TEST_F(Frame, HandOverFromAPeerOfAnotherUserIsRefused) {
  Program first(DeviceModel::Merin);
  ASSERT_TRUE(first.Start());
  // Tests cannot switch users: the seam reports another user for the peer.
  first.ui.Link().peerUid = [](int) { return static_cast<long>(::getuid()) + 1; };
  ASSERT_EQ(RunSecondInstance("MerinDebug", {"\"/tmp/evil.vyr\""}), 0);
  const std::string status = first.Text("labStatus");
  EXPECT_EQ(status.find("Import:"), std::string::npos) << status;
  EXPECT_EQ(status.rfind("Status: Hand-over refused", 0), 0u) << status;
}

// A same-user process can send refused hand-overs without end: each moves
// the count on the status line, and the trace gets a line only at the
// first and at each tenfold count.
TEST_F(Frame, RefusedHandOversAreCountedNotEachWrittenOut) {
  Program first(DeviceModel::Taldo);
  ASSERT_TRUE(first.Start());
  first.ui.Link().peerUid = [](int) { return static_cast<long>(::getuid()) + 1; };
  first.Main().TheReport().Switches().debug = true;
  constexpr int kRefused = 120;
  for (int i = 0; i < kRefused; ++i) {
    QLocalSocket peer;
    QSignalSpy dropped(&peer, &QLocalSocket::disconnected);
    peer.connectToServer(first.ui.Link().ServerPath());
    ASSERT_TRUE(peer.waitForConnected(5000)) << "connection " << i;
    ASSERT_TRUE(dropped.wait(5000)) << "connection " << i << " was not refused";
  }
  ASSERT_NE(first.Main().Trace().Window(), nullptr) << "no line reached the trace";
  const std::string trace = first.Main().Trace().Window()->Text();
  size_t lines = 0;
  for (size_t at = 0; (at = trace.find("Hand-over refused", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 3u) << trace;
  EXPECT_NE(trace.find("(100 hand-overs refused since the start)"), std::string::npos) << trace;
  const std::string status = first.Text("labStatus");
  EXPECT_EQ(status.rfind("Status: Hand-over refused", 0), 0u) << status;
  EXPECT_NE(status.find("(" + std::to_string(kRefused) + " hand-overs refused since the start)"), std::string::npos)
      << status;
}

TEST_F(Frame, PortLabelClickConnectsToTheSimulator) {
  // vyrsim registers its terminal as port 1 of this config folder.
  sim::PeerProcess module({"--model", "taldo", "--register", "1"});
  Program p(DeviceModel::Taldo);
  ASSERT_TRUE(p.Start());
  QTest::mouseClick(p.Label("LabCom"), Qt::LeftButton);
  EXPECT_EQ(p.Text("LabOffLine"), "Configure Mode") << p.Main().MSComm1().Device();
  EXPECT_EQ(p.Text("LabCom"), "COM 1 Open");
  EXPECT_TRUE(p.Main().CanProgramVyr());
  // Under a real display (xvfb-run) the connected window can be kept as a picture.
  if (const QString shot = qEnvironmentVariable("VYR_SCREENSHOT"); !shot.isEmpty()) {
    QTest::qWait(1500);  // a display update from the module reaches labAssMod
    EXPECT_TRUE(vyr::test::ShownPicture(&p.Main()).save(shot));
  }
  QTest::mouseClick(p.Label("LabCom"), Qt::LeftButton);
  EXPECT_EQ(p.Text("LabCom"), "Com Port Closed");
  EXPECT_EQ(p.Text("LabOffLine"), "Off Line");
}

TEST_F(Frame, PlacementIsRestoredAfterARestart) {
  QPoint place;
  QSize size;
  {
    Program p(DeviceModel::Taldo);
    ASSERT_TRUE(p.Start());
    p.Main().move(37, 52);
    p.Main().resize(640, 410);
    place = p.Main().pos();
    size = p.Main().size();
    // Closing runs the unload: placement saved, then the shut-down.
    p.Main().close();
    EXPECT_FALSE(p.session.IsOpen());
  }
  Program again(DeviceModel::Taldo);
  ASSERT_TRUE(again.Start());
  EXPECT_EQ(again.Main().pos(), place);
  EXPECT_EQ(again.Main().size(), size);
}

}  // namespace

namespace {

// A data folder whose front database an earlier build made (no definitions
// version): the start says so on the status line and in the trace window,
// naming both files, in either edition.
TEST_F(Frame, AFolderOfAnEarlierBuildIsToldOnTheStatusLineAndInTheTrace) {
  for (Edition edition : {Edition::Debug, Edition::EndUser}) {
    Program p(DeviceModel::Taldo, "", std::nullopt, edition);
    SCOPED_TRACE(p.session.ProgramTitle());
    const std::filesystem::path front = p.session.MainDbPath();
    const std::filesystem::path shipped = p.session.ShippedFolder() / front.filename();
    std::filesystem::create_directories(front.parent_path());
    std::filesystem::copy_file(shipped, front);
    vyr::test::RawExec(front, "PRAGMA user_version = 0;");
    vyr::test::ModalCatcher boxes;
    ASSERT_TRUE(p.Start());
    // The start that brought the shipped file in says it whole in a box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 10000));
    EXPECT_EQ(boxes.shown, std::vector<std::string>{p.session.ProgramTitle() + ": " + p.session.Definitions().notice});
    const std::string status = p.Text("labStatus");
    EXPECT_NE(status.find(front.string()), std::string::npos) << status;
    EXPECT_NE(status.find(shipped.string()), std::string::npos) << status;
    ASSERT_NE(p.Main().Trace().Window(), nullptr) << "the trace window did not open";
    const std::string trace = p.Main().Trace().Window()->Text();
    EXPECT_NE(trace.find(front.string()), std::string::npos) << trace;
    EXPECT_NE(trace.find(shipped.string()), std::string::npos) << trace;
  }
}

// The texts a label showed, one at each of its paints.
class PaintedTexts : public QObject {
 public:
  explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
  std::vector<std::string> texts;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint) texts.push_back(label_->text().toStdString());
    return false;
  }

 private:
  QLabel* label_;
};

// A start's steps come faster than a screen shows them: the first text is
// painted at once, and whatever came within its frame, the last text is on
// the screen once the window's events run.
TEST(Splash, ProgressShowsTheFirstTextAtOnceAndTheLastWithTheEvents) {
  vyr::Splash splash(vyr::ModelProfile(DeviceModel::Taldo, Edition::Debug), {19, 2, 6});
  splash.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
  PaintedTexts painted(splash.lblProgress);
  splash.SetProgress("Opening Main Data Source");
  ASSERT_FALSE(painted.texts.empty());
  EXPECT_EQ(painted.texts.front(), "Opening Main Data Source");
  for (int i = 0; i < 20; ++i) splash.SetProgress(";DATABASE=/data/VyrData.db Table" + std::to_string(i));
  splash.SetProgress("Selecting Memory Map");
  QCoreApplication::processEvents();
  ASSERT_FALSE(painted.texts.empty());
  EXPECT_EQ(painted.texts.back(), "Selecting Memory Map");
  EXPECT_EQ(splash.lblProgress->text().toStdString(), "Selecting Memory Map");
}

TEST(Splash, ShowsTitleVersionPictureAndGoesOnAKey) {
  struct Case {
    DeviceModel device;
    vyr::ProgramVersion version;
    const char* title;
    const char* versionText;
    QColor background;  // invalid: the system's tooltip colour
  };
  for (const Case& c : {Case{DeviceModel::Taldo, {19, 2, 6}, "VYR Debug", "Version 19.2.6", QColor()},
                        Case{DeviceModel::Merin, {1, 5, 95}, "VYR Debug Merin", "Version 1.5.95",
                             QColor(255, 224, 192)}}) {
    SCOPED_TRACE(c.title);
    vyr::Splash splash(vyr::ModelProfile(c.device, Edition::Debug), c.version);
    EXPECT_EQ(splash.lblProductName->text().toStdString(), c.title);
    EXPECT_EQ(splash.lblVersion->text().toStdString(), c.versionText);
    const QColor expected = c.background.isValid() ? c.background : splash.palette().color(QPalette::ToolTipBase);
    EXPECT_EQ(splash.palette().color(QPalette::Window), expected);
    splash.LoadPicture();
    EXPECT_FALSE(splash.Picture().isNull());
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    splash.SetProgress("Selecting Memory Map");
    EXPECT_EQ(splash.lblProgress->text().toStdString(), "Selecting Memory Map");
    QTest::keyClick(&splash, Qt::Key_A);
    EXPECT_FALSE(splash.isVisible());
  }
}

}  // namespace
