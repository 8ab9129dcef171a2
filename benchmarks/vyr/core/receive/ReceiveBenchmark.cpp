// The receive path under a peer that streams frames without an ETX: the
// debug program's link with its trace window open, each over-long frame
// reported there as a line. Bytes against time at three sizes, with the
// window empty and with it full (as a programming run leaves it), and the
// cost per byte of each size over that of the smallest: 1.0 is linear. Each
// figure is the median of three runs.
//
// The bytes go to the link in the pieces a port read hands over, the event
// loop running between them, so that the window's layout and paints count.
// Run: build/bin/vyr_receive_benchmark (offscreen unless QT_QPA_PLATFORM names
// another platform)
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/serial/Port.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/support/QuietLinkUi.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/link/Trace.h"
#include "vyr/core/forms/DebugText.h"

namespace {

using namespace vyr;
using Clock = std::chrono::steady_clock;

constexpr size_t kReadSize = 1024;  // what one receive event hands over

// The debug program's side: a main window with the trace window open and
// every trace item ticked.
struct Program {
  Program() {
    report.SetClock([] { return 3725.5; });
    main.setCentralWidget(area);
    main.resize(900, 700);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main)) std::fprintf(stderr, "the main window was not shown\n");
    menu.ShowTrace();
    report.Switches().items = {true, true, true, true, true};
    port.SetDeviceOverride([](int16_t) { return std::optional<std::string>("/dev/null"); });
    port.SetCommPort(1);
    link = std::make_unique<Link>(port, status, report, ui, model);
  }
  ~Program() { menu.UnloadTrace(); }

  // What a programming run leaves: the window at its cut.
  void FillTrace() {
    for (int i = 0; menu.Window()->TextLength() < TraceTextLimit; ++i)
      report.ReportMessage(ReportSent, "1W@0<01 step " + std::to_string(i));
  }

  Model model = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  StatusBarText bar;
  Status status{bar};
  Report report{status};
  platform::ui::ScriptedPrompter prompter;
  QMainWindow main;
  QMdiArea* area = new QMdiArea;
  TraceMenu menu{report, model, area, prompter};
  test::QuietLinkUi ui;
  platform::serial::Port port;
  std::unique_ptr<Link> link;
};

// Frames that start and never end: STX, then letters.
std::string Stream(size_t bytes) {
  std::string s;
  s.reserve(bytes);
  while (s.size() < bytes) {
    s += '\x02';
    s += std::string(57, 'A');
  }
  s.resize(bytes);
  return s;
}

// Milliseconds from the first byte handed over to the event loop idle
// after the last.
double Receive(bool full, size_t bytes) {
  Program p;
  if (full) p.FillTrace();
  QApplication::processEvents();
  const std::string stream = Stream(bytes);
  const auto start = Clock::now();
  for (size_t at = 0; at < stream.size(); at += kReadSize) {
    p.link->HandleInput(stream.substr(at, kReadSize));
    QApplication::processEvents();
  }
  QApplication::sendPostedEvents();
  QApplication::processEvents();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median of three runs: other work on the machine comes in bursts.
double Median3(bool full, size_t bytes) {
  double t[3];
  for (double& v : t) v = Receive(full, bytes);
  std::sort(t, t + 3);
  return t[1];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const size_t sizes[] = {25000, 100000, 400000};
  std::printf("Frames without ETX to the debug program's receive path (ms)\n");
  std::printf("%12s  %10s %10s %8s   %10s %10s %8s\n", "bytes", "empty", "us/KB", "ratio", "full", "us/KB", "ratio");
  double firstEmpty = 0, firstFull = 0;
  for (size_t bytes : sizes) {
    const double empty = Median3(false, bytes);
    const double full = Median3(true, bytes);
    const double kb = static_cast<double>(bytes) / 1000.0;
    if (bytes == sizes[0]) {
      firstEmpty = empty / kb;
      firstFull = full / kb;
    }
    std::printf("%12zu  %10.1f %10.1f %7.2fx   %10.1f %10.1f %7.2fx\n", bytes, empty, 1000 * empty / kb,
                (empty / kb) / firstEmpty, full, 1000 * full / kb, (full / kb) / firstFull);
  }
  return 0;
}
