// Start-up of the four programs as a person sees it (target under 1 s): from
// the exec of the program's process (loading, Qt's start, the hand-over
// check, the splash, the databases opened, copied in first on a fresh data
// folder, the codec loaded, the main window with its add-ons) to the end of
// the first paint of the first activation's New/Open dialog. Beside it the
// floor: a minimal Qt main window (vyr_startup_floor) from its exec to the
// end of its first paint. Each program starts five times on a fresh data
// folder and five times on the folder its first start left; the median and
// the slowest of each are printed with the floor's median and the ratio.
// Run: build/bin/vyr_startup_benchmark (offscreen unless QT_QPA_PLATFORM
// names another platform)
//
// A child run (--child <program>) is the program's own start, watched for
// that paint; it prints the milliseconds since VYR_STARTUP_T0_NS (the
// monotonic clock before the exec) and ends there.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "merin/forms/MerinProgram.h"
#include "taldo/forms/TaldoProgram.h"
#include "tests/support/Folders.h"

namespace {

int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

struct Program {
  const char* name;
  int (*run)(int, char**, vyr::Edition);
  vyr::Edition edition;
};

const std::vector<Program>& Programs() {
  static const std::vector<Program> programs{
      {"TaldoDebug", &vyr::taldo::RunTaldoProgram, vyr::Edition::Debug},
      {"Taldo", &vyr::taldo::RunTaldoProgram, vyr::Edition::EndUser},
      {"MerinDebug", &vyr::merin::RunMerinProgram, vyr::Edition::Debug},
      {"Merin", &vyr::merin::RunMerinProgram, vyr::Edition::EndUser},
  };
  return programs;
}

// In a child run: the end of the first paint of the New/Open dialog ends it.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType()) {
      auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
      if (dialog && dialog->windowTitle() == QLatin1String("New/Open")) {
        seen_ = true;
        // Queued: it runs once this paint, and the others of the same pass, are done.
        QTimer::singleShot(0, [] {
          const char* t0 = std::getenv("VYR_STARTUP_T0_NS");
          std::printf("%.2f\n", (MonotonicNs() - std::atoll(t0 ? t0 : "0")) / 1e6);
          std::fflush(stdout);
          _exit(0);
        });
      }
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void WatchFirstPaint() {
  if (std::getenv("VYR_STARTUP_T0_NS")) QCoreApplication::instance()->installEventFilter(new FirstPaint);
}
Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)

// One start of a program (or of the floor) in a process of its own:
// milliseconds from before its exec to the paint; -1 when it never came.
double StartOnce(const std::string& exe, const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const std::string t0 = std::to_string(MonotonicNs());
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    setenv("VYR_STARTUP_T0_NS", t0.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  // The child prints one number as it ends.
  std::FILE* said = fdopen(out[0], "r");
  double ms = -1;
  if (!said || std::fscanf(said, "%lf", &ms) != 1) ms = -1;
  if (said) std::fclose(said);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void Report(const char* name, const char* folder, std::vector<double> ms, double floor) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-11s %-8s median %7.1f ms  slowest %7.1f ms  floor %6.1f ms  ratio %5.1fx  %s\n", name, folder,
              Median(ms), ms.back(), floor, Median(ms) / floor, ms.back() < 1000 ? "(under 1 s)" : "(OVER 1 s)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
    for (const Program& p : Programs()) {
      if (p.name != std::string(argv[2])) continue;
      char* programArgv[] = {argv[0], nullptr};
      return p.run(1, programArgv, p.edition);
    }
    return 2;
  }
  // The children (the floor and the programs) start on the same platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Config | vyr::test::IsolatedHome::Runtime);
  const std::string self = "/proc/self/exe";
  char exe[4096] = {};
  if (readlink(self.c_str(), exe, sizeof exe - 1) <= 0) return 2;
  const std::string folder = std::string(exe).substr(0, std::string(exe).rfind('/'));
  constexpr int kRuns = 5;
  std::vector<double> floors;
  for (int i = 0; i < 2 * kRuns; ++i) {
    const double ms = StartOnce(folder + "/vyr_startup_floor", {});
    if (ms >= 0) floors.push_back(ms);
  }
  if (floors.empty()) {
    std::fprintf(stderr, "the floor did not paint\n");
    return 1;
  }
  const double floor = Median(floors);
  std::printf("floor: a minimal Qt main window, exec to first paint: median %.1f ms\n", floor);
  int failures = 0;
  for (const Program& p : Programs()) {
    std::vector<double> fresh, again;
    for (int i = 0; i < kRuns; ++i) {
      vyr::test::IsolatedHome data(vyr::test::IsolatedHome::Data);
      const double first = StartOnce(exe, {"--child", p.name});
      const double second = StartOnce(exe, {"--child", p.name});
      if (first < 0 || second < 0) {
        std::fprintf(stderr, "%s: start-up did not paint the New/Open dialog\n", p.name);
        ++failures;
        continue;
      }
      fresh.push_back(first);
      again.push_back(second);
    }
    if (fresh.empty()) continue;
    Report(p.name, "fresh", fresh, floor);
    Report(p.name, "existing", again, floor);
  }
  return failures == 0 ? 0 : 1;
}
