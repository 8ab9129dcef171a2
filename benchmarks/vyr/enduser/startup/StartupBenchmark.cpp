// Start-up of the four shipped programs as a person sees it (target under
// 150 ms at the slowest of five starts): from the exec of the program's
// process (loading, Qt's start, the hand-over check, the splash, the
// databases opened, copied in first on a fresh data folder, the codec
// loaded, the main window with its add-ons) to the end of the first paint
// of the first activation's New/Open dialog.
// The programs are the executables beside this one, as shipped; the end of
// the paint is seen by a small library preloaded into each process
// (vyr_startup_watch). The floor, a minimal Qt main window
// (vyr_startup_floor) with the same library, starts in turn with them:
// before each start of a program, so that both see the same machine. Each
// program starts five times on a fresh data folder and five times on the
// folder its first start left; the median and the slowest of each are
// printed with the median of the floor's starts beside them, the ratio and
// the machine's load.
// Run: build/bin/vyr_startup_benchmark (offscreen unless QT_QPA_PLATFORM
// names another platform)
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks/Load.h"
#include "tests/support/Folders.h"

namespace {

int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// One start of a program in a process of its own, the watcher preloaded:
// milliseconds from before its exec to the paint; -1 when it never came.
double StartOnce(const std::string& exe, const std::string& watcher) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const std::string t0 = std::to_string(MonotonicNs());
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    setenv("VYR_STARTUP_T0_NS", t0.c_str(), 1);
    setenv("LD_PRELOAD", watcher.c_str(), 1);
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    execv(exe.c_str(), argv);
    _exit(127);
  }
  close(out[1]);
  // The watcher prints one number as it ends the process.
  std::FILE* said = fdopen(out[0], "r");
  double ms = -1;
  if (!said || std::fscanf(said, "%lf", &ms) != 1) ms = -1;
  if (said) std::fclose(said);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// The slowest of the five starts of each kind must paint within this.
constexpr double kTargetMs = 150;

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void Report(const char* name, const char* folder, std::vector<double> ms, double floor) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-11s %-8s median %7.1f ms  slowest %7.1f ms  floor %6.1f ms  ratio %5.1fx  %s\n", name, folder,
              Median(ms), ms.back(), floor, Median(ms) / floor,
              ms.back() < kTargetMs ? "(under 150 ms)" : "(OVER 150 ms)");
}

}  // namespace

int main() {
  // The children start on the same platform.
  setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Config | vyr::test::IsolatedHome::Runtime);
  const std::string folder = vyr::test::ExeFolder().string();
  const std::string floorExe = folder + "/vyr_startup_floor";
  const std::string watcher = folder + "/libvyr_startup_watch.so";
  std::printf("load before: %s\n", bench::MachineLoad().c_str());
  constexpr int kRuns = 5;
  int failures = 0;
  for (const char* name : {"TaldoDebug", "Taldo", "MerinDebug", "Merin"}) {
    std::vector<double> fresh, again, floors;
    auto floorStart = [&] {
      const double ms = StartOnce(floorExe, watcher);
      if (ms >= 0) floors.push_back(ms);
      else ++failures;
    };
    for (int i = 0; i < kRuns; ++i) {
      vyr::test::IsolatedHome data(vyr::test::IsolatedHome::Data);
      floorStart();
      const double first = StartOnce(folder + "/" + name, watcher);
      floorStart();
      const double second = StartOnce(folder + "/" + name, watcher);
      if (first < 0 || second < 0) {
        std::fprintf(stderr, "%s: start-up did not paint the New/Open dialog\n", name);
        ++failures;
        continue;
      }
      fresh.push_back(first);
      again.push_back(second);
    }
    if (fresh.empty() || floors.empty()) continue;
    const double floor = Median(floors);
    Report(name, "fresh", fresh, floor);
    Report(name, "existing", again, floor);
  }
  std::printf("floor: a minimal Qt main window, exec to the end of its first paint, started before each start of "
              "a program\nload after: %s\n",
              bench::MachineLoad().c_str());
  return failures == 0 ? 0 : 1;
}
