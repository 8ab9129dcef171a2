// CPU of recording: TaldoDebug in this process records a readings log
// against vyrsim (ten rounds of live readings a second) at the fastest
// intervals, with the chart tab shown and ticking four channels, for ten
// seconds each. Prints the CPU time of the program per recorded row and
// over the wall time (target: under 3 % of one core at 100 ms), and the
// program's own share while the same traffic comes in without a readings
// window.
// Run on demand: build-<dir>/bin/vyr_readings_benchmark (offscreen unless
// QT_QPA_PLATFORM names another platform)
#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTabBar>
#include <cstdio>
#include <ctime>

#include "platform/vb/Runtime.h"

#include "tests/taldo/readings/forms/RecordingProgram.h"

namespace {

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Lets the program run for ms without waking this thread itself (QTest's
// wait polls every few milliseconds, which would count here).
void Run(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

int Rows(vyr::Session& session) {
  auto rs = session.MainDb().OpenRecordset("SELECT Count(*) FROM Read WHERE Read = 1",
                                           platform::db::RecordsetType::Snapshot);
  return vb::CLng(rs->Get(0));
}

bool Measure(int32_t speedMs, int seconds) {
  readingstest::HomeFolders home;
  readingstest::RecordingProgram program;
  if (!program.StartProgram()) return false;
  // The program with the module's live traffic and no readings window.
  QTest::qWait(1000);
  const double idleWall0 = Seconds(CLOCK_MONOTONIC), idleCpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  Run(seconds * 500);
  const double idle = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - idleCpu0) / (Seconds(CLOCK_MONOTONIC) - idleWall0);
  vyr::taldo::Read* window = program.Record(speedMs, 32000);
  if (!window) return false;
  readingstest::Tick(window->ChNo[1]);
  readingstest::Tick(window->ChNo[4]);
  QTest::mouseClick(window->TabStrip1, Qt::LeftButton, {}, window->TabStrip1->tabRect(2).center());
  QTest::qWait(1000);
  const int rows0 = Rows(program.Session());
  const double wall0 = Seconds(CLOCK_MONOTONIC), cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  Run(seconds * 1000);
  const double wall = Seconds(CLOCK_MONOTONIC) - wall0, cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  const int rows = Rows(program.Session()) - rows0;
  QTest::mouseClick(window->cmdRecord, Qt::LeftButton);
  program.Main().Mdi()->closeAllSubWindows();
  std::printf("interval %5d ms: %5d rows in %.1f s, CPU %.3f s = %.2f %% of one core, %.3f ms per row "
              "(without a readings window %.2f %%, so %.3f ms per row for the recording itself)\n",
              speedMs, rows, wall, cpu, 100.0 * cpu / wall, rows ? 1000.0 * cpu / rows : 0.0, 100.0 * idle,
              rows ? 1000.0 * (cpu - idle * wall) / rows : 0.0);
  return rows > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool ok = true;
  for (int32_t speed : {100, 50}) ok = Measure(speed, 10) && ok;
  return ok ? 0 : 1;
}
