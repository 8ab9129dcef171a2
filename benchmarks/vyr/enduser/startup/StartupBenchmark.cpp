// Start-up of the four programs to a usable main window (target under 1 s):
// from the program's Main (the hand-over check, the splash, the databases
// opened, copied in first on a fresh data folder, the codec loaded, the main
// window with its add-ons loaded and shown) to the first activation's
// New/Open dialog waiting for the user. Each program starts five times on a
// fresh data folder and five times on the folder its first start left;
// the median and the slowest of each are printed.
// Run: QT_QPA_PLATFORM=offscreen build/bin/vyr_startup_benchmark
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "merin/forms/MerinProgram.h"
#include "taldo/forms/TaldoProgram.h"
#include "tests/support/Folders.h"
#include "vyr/core/Session.h"
#include "vyr/core/forms/StartupWindows.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
  const char* name;
  vyr::DeviceModel device;
  vyr::Edition edition;
  vyr::ProgramVersion version;
  vyr::MainWindowAddOn addOn;
};

// One start-up: milliseconds until the New/Open dialog is up; -1 when the
// start stopped before.
double StartOnce(const Program& p) {
  vyr::Session session(vyr::ModelProfile(p.device, p.edition));
  vyr::StartupWindows ui(session, p.version, "");
  ui.addOn = p.addOn;
  double elapsed = -1;
  const auto start = Clock::now();
  // The dialog's modal loop runs inside Main's first activation; a timer
  // catches it there, takes the time and closes it.
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    watch.stop();
    dialog->reject();
  });
  watch.start();
  if (!vyr::Main(session, ui)) return -1;
  ui.MainWindow()->activateWindow();
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (elapsed < 0 && Clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return elapsed;
}

void Report(const char* name, const char* folder, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-11s %-8s median %7.1f ms  slowest %7.1f ms  %s\n", name, folder, ms[ms.size() / 2], ms.back(),
              ms.back() < 1000 ? "(under 1 s)" : "(OVER 1 s)");
}

}  // namespace

int main(int argc, char** argv) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Config | vyr::test::IsolatedHome::Runtime);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const std::vector<Program> programs{
      {"TaldoDebug", vyr::DeviceModel::Taldo, vyr::Edition::Debug, vyr::taldo::kTaldoVersion,
       &vyr::taldo::AttachTaldoWindows},
      {"Taldo", vyr::DeviceModel::Taldo, vyr::Edition::EndUser, vyr::taldo::kTaldoVersion,
       &vyr::taldo::AttachTaldoWindows},
      {"MerinDebug", vyr::DeviceModel::Merin, vyr::Edition::Debug, vyr::merin::kMerinVersion,
       &vyr::merin::AttachMerinWindows},
      {"Merin", vyr::DeviceModel::Merin, vyr::Edition::EndUser, vyr::merin::kMerinVersion,
       &vyr::merin::AttachMerinWindows},
  };
  constexpr int kRuns = 5;
  int failures = 0;
  for (const Program& p : programs) {
    std::vector<double> fresh, again;
    for (int i = 0; i < kRuns; ++i) {
      vyr::test::IsolatedHome data(vyr::test::IsolatedHome::Data);
      const double first = StartOnce(p);
      const double second = StartOnce(p);
      if (first < 0 || second < 0) {
        std::fprintf(stderr, "%s: start-up did not reach the New/Open dialog\n", p.name);
        ++failures;
        continue;
      }
      fresh.push_back(first);
      again.push_back(second);
    }
    if (fresh.empty()) continue;
    Report(p.name, "fresh", fresh);
    Report(p.name, "existing", again);
  }
  return failures == 0 ? 0 : 1;
}
