// Programming and read-back of the largest round-trip reference definition
// on a copy of each model's shipped databases, the module answering at 9600
// baud (the simulator paces what it sends):
//  - wall time of ProgramAll and of ReadVyrProgram against the wire time of
//    the replies they took (a pseudo-terminal carries the requests at once,
//    so the replies' time is the bound that applies) plus the fixed wait of
//    the reset. The ratio is given with the reset wait in both and without
//    it (the wait's 5.05 s taken from both), which the fixed wait does not
//    dilute; target 1.02x without it. The simulator's pacing thread, woken
//    late on a busy machine, puts a reply's last byte on the line after it
//    was due, which no real line does: that lateness is measured by the
//    simulator and printed, and the ratio is given with and without it. The
//    simulator's late reading of a request stays counted against the link;
//    what a user with a module waits for is then bounded from above;
//  - the floor: the same requests, right after the run, through the
//    simplest program over a fresh module (benchmarks/PlainLine.h), which
//    shows what the pseudo-terminals and the scheduler take on this machine
//    with no program work at all, and the run's ratio to it;
//  - the program thread's CPU time over the same span (target under 3% of
//    the wall time).
// Run: build/bin/vyr_program_benchmark [taldo|merin]
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "benchmarks/Load.h"
#include "benchmarks/PlainLine.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompter.h"
#include "sim/PtyModule.h"
#include "tests/vyr/core/link/LinkFixture.h"
#include "tests/vyr/program/roundtrip/Definitions.h"
#include "tests/vyr/records/standin/StandInWindows.h"
#include "vyr/program/forms/frmSelectTrim.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/program/ReadBack.h"
#include "vyr/core/records/Records.h"
#include "vyr/store/Results.h"

namespace fs = std::filesystem;

namespace {

struct Notifier : vyr::UserNotifier {
  void ShowStatus(const std::string&) override {}
  void Beep() override {}
  void ReportMessage(vyr::ReportKind, const std::string&) override {}
};


double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Bytes of the exchanges since request from: each request and reply framed
// (STX, ETX, two LRC characters); a read's reply carries 8 characters
// after the mode and command, a write's or a reset's 4.
struct Wire {
  long requestBytes = 0, replyBytes = 0;
  size_t exchanges = 0;
  std::vector<std::string> requests;
};
Wire WireSince(sim::PtyModule& peer, size_t from) {
  return peer.With([from](sim::Module& m) {
    Wire w;
    const auto& all = m.Requests();
    for (size_t i = from; i < all.size(); ++i, ++w.exchanges) {
      w.requestBytes += static_cast<long>(all[i].size()) + 4;
      w.replyBytes += (all[i].rfind("1R", 0) == 0 ? 11 : 7) + 4;
      w.requests.push_back(all[i]);
    }
    return w;
  });
}
double WireMs(long bytes) { return bytes * 10.0 * 1000.0 / 9600.0; }

struct Span {
  double wallMs = 0, cpuMs = 0;
  Wire wire;
  sim::PtyModule::Lateness late;  // the simulator's, over the span
  // The simplest program doing the span's exchanges over a module of its
  // own (bench::PlainLine), without the reset wait; and that module's lateness.
  double floorMs = 0;
  int64_t floorLateNs = 0;
  void Add(const Span& s) {
    wallMs += s.wallMs;
    cpuMs += s.cpuMs;
    wire.exchanges += s.wire.exchanges;
    wire.requestBytes += s.wire.requestBytes;
    wire.replyBytes += s.wire.replyBytes;
    wire.requests.insert(wire.requests.end(), s.wire.requests.begin(), s.wire.requests.end());
    floorMs += s.floorMs;
    floorLateNs += s.floorLateNs;
    late.Add(s.late);
  }
};

template <class F>
Span Measure(sim::PtyModule& peer, F&& f) {
  const size_t from = peer.With([](sim::Module& m) { return m.Requests().size(); });
  (void)peer.TakePaceLateness();
  const double cpu0 = ThreadCpuMs();
  const auto t0 = std::chrono::steady_clock::now();
  f();
  Span s;
  s.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  s.cpuMs = ThreadCpuMs() - cpu0;
  s.wire = WireSince(peer, from);
  s.late = peer.TakePaceLateness();
  return s;
}

// The programming run's reset waits this long for the module's restart
// (ResetModule), whatever the line does: 101 steps of a hundredth of the
// model's 5 s, the progress bar going from 0 to 100.
constexpr double kResetWaitMs = 5050;

// The span's requests again, through the simplest program over a fresh
// module of the same model; the reset's restart is waited out untimed.
bool Floor(bool taldo, Span& s) {
  sim::Module module(taldo ? sim::Model::Taldo : sim::Model::Merin);
  module.SetUnsolicitedInterval(0);
  sim::PtyModule peer(std::move(module), /*pace=*/true);
  peer.Start();
  bench::PlainLine line(peer.DevicePath());
  if (!line.Open()) return false;
  std::vector<std::string> frames;
  (void)peer.TakePaceLateness();
  for (size_t i = 0; i < s.wire.requests.size(); ++i) {
    const std::string& request = s.wire.requests[i];
    frames.push_back(vyr::MakeFrame(request));
    if (request != "1Wd" && i + 1 < s.wire.requests.size()) continue;
    const double ms = line.Exchange(frames);
    if (ms < 0) return false;
    s.floorMs += ms;
    frames.clear();
    if (request == "1Wd") std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(kResetWaitMs)));
  }
  s.floorLateNs = peer.TakePaceLateness().totalNs;
  return true;
}


void Print(const char* what, bool ok, const Span& s, double fixedWaitMs) {
  const double bound = WireMs(s.wire.replyBytes) + fixedWaitMs;
  const double lateMs = s.late.totalNs / 1e6;
  const double exchanges = static_cast<double>(s.wire.exchanges);
  std::printf("%s: %s; %zu exchanges, %ld request and %ld reply bytes\n", what, ok ? "ok" : "FAILED",
              s.wire.exchanges, s.wire.requestBytes, s.wire.replyBytes);
  std::printf("  wall %.0f ms against the replies' wire time%s %.0f ms: %+.1f%% (both ways on a real line %.0f ms); "
              "%.3f ms a exchange over the bound\n",
              s.wallMs, fixedWaitMs > 0 ? " and the reset wait" : "", bound, 100.0 * (s.wallMs - bound) / bound,
              WireMs(s.wire.requestBytes + s.wire.replyBytes) + fixedWaitMs, (s.wallMs - bound) / exchanges);
  std::printf("  the simulator's line behind its pace: %.0f ms (%.3f ms a exchange, worst %.1f ms); the rest, the "
              "link's and the program's: %.3f ms a exchange\n",
              lateMs, lateMs / exchanges, s.late.worstNs / 1e6, (s.wallMs - bound - lateMs) / exchanges);
  const double wall = s.wallMs - fixedWaitMs, floor = bound - fixedWaitMs;
  std::printf("  ratio %.3fx%s (wall %.0f ms against %.0f ms); without the simulator's lateness %.3fx (target "
              "1.02x)\n",
              wall / floor, fixedWaitMs > 0 ? " without the reset wait" : "", wall, floor, (wall - lateMs) / floor);
  if (fixedWaitMs > 0) std::printf("  with the reset wait %.3fx\n", s.wallMs / bound);
  const double floorLateMs = s.floorLateNs / 1e6;
  std::printf("  floor, the simplest program doing the same exchanges: %.0f ms, %.3fx the bound (without its "
              "simulator's lateness of %.0f ms %.3fx); the run over it %.3f ms a exchange, ratio %.3fx\n",
              s.floorMs, s.floorMs / floor, floorLateMs, (s.floorMs - floorLateMs) / floor,
              (wall - lateMs - (s.floorMs - floorLateMs)) / exchanges, (wall - lateMs) / (s.floorMs - floorLateMs));
  std::printf("  CPU %.0f ms = %.2f%% of the wall time (target under 3%%)\n", s.cpuMs, 100.0 * s.cpuMs / s.wallMs);
}

int Bench(vyr::DeviceModel device) {
  const bool taldo = device == vyr::DeviceModel::Taldo;
  const vyr::Model model = vyr::ModelProfile(device, vyr::Edition::EndUser);
  std::string tmpl = (fs::temp_directory_path() / "vyr-program-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const fs::path dir = tmpl;
  const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path() / "data" / (taldo ? "taldo" : "merin");
  for (const char* name : {"VyrEdit.db", "VyrData.db"}) fs::copy_file(shipped / name, dir / name);
  int rc = 0;
  {
    platform::db::Workspace ws;
    auto db = ws.OpenDatabase((dir / "VyrEdit.db").string());
    auto memMap = db->OpenRecordset(model.memMapSource, platform::db::RecordsetType::Dynaset);
    sim::Module module(taldo ? sim::Model::Taldo : sim::Model::Merin);
    module.SetUnsolicitedInterval(200);  // the link learns the module's mode from it
    sim::PtyModule peer(std::move(module), /*pace=*/true);
    peer.Start();
    vyr::test::Program program(peer.DevicePath(), model);
    program.report.Switches().debug = false;
    program.report.SetTraceSink(nullptr);
    platform::ui::ScriptedPrompter prompter;
    Notifier notifier;
    vyr::ScriptEnv script{model, *db, *memMap, *program.link, program.status, program.report, prompter, notifier,
                          {}, {}, {}};
    vyr::program::ProgramState state;
    vyr::records::RecordWindows registry(model, prompter);
    vyr::test::StandInWindows windows(registry);
    windows.Plug({"Module"});
    vyr::program::ProgramEnv env{script,
                                 state,
                                 taldo ? vyr::ProgramVersion{19, 2, 6} : vyr::ProgramVersion{1, 5, 95},
                                 /*diagnostics=*/false,
                                 &registry,
                                 vyr::TrimDialogLoaderFor(nullptr, model),
                                 {},
                                 {},
                                 {}};
    if (!program.link->CanReadComPort()) return 2;
    peer.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });

    const roundtrip::Definition definition = roundtrip::Largest(device, *db);
    int32_t number = 0;
    if (!vyr::records::AddHeader(model, *db, prompter, "Module", number, definition.description)) return 3;
    std::string moduleId = std::to_string(number);
    const auto settingsSql = "SELECT * FROM Module WHERE Module = " + moduleId + " ORDER BY [Key]";
    auto settings = db->OpenRecordset(settingsSql, platform::db::RecordsetType::Dynaset);
    const auto values = definition.Settings(device, *db);
    for (const auto& [key, value] : values)
      vyr::modVyrWiz::ResultsReplaceRec(program.report, *settings, key, value, moduleId);
    settings = db->OpenRecordset(settingsSql, platform::db::RecordsetType::Dynaset);
    auto image = db->OpenRecordset("SELECT * FROM Script WHERE Script = " + moduleId,
                                   platform::db::RecordsetType::Dynaset);

    std::printf("%s, definition %s (%zu settings), 9600 baud; load %s\n", taldo ? "Taldo" : "Merin",
                definition.name.c_str(), values.size(), bench::MachineLoad().c_str());
    bool programmed = false;
    std::string description = definition.description;
    Span p = Measure(peer, [&] { programmed = vyr::program::ProgramAll(env, *settings, *image, moduleId, description); });
    settings.reset();
    image.reset();
    Span r = Measure(peer, [&] { vyr::program::ReadVyrProgram(env); });
    // The floor right after the run it is measured against.
    if (!Floor(taldo, p) || !Floor(taldo, r)) return 5;
    Print("ProgramAll", programmed, p, kResetWaitMs);
    Print("ReadVyrProgram", windows.opened.size() == 1, r, 0);
    Span both = p;
    both.Add(r);
    Print("Program and read-back", programmed && windows.opened.size() == 1, both, kResetWaitMs);
    std::printf("load after: %s\n", bench::MachineLoad().c_str());
    rc = programmed && windows.opened.size() == 1 ? 0 : 4;
  }
  fs::remove_all(dir);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // A user programs from the main window: the fonts and the style are loaded
  // by then, not by the first dialog the run opens.
  QMainWindow main;
  main.statusBar()->showMessage("Ready");
  main.show();
  QApplication::processEvents();
  const std::string only = argc > 1 ? argv[1] : "";
  int rc = 0;
  if (only.empty() || only == "taldo") rc |= Bench(vyr::DeviceModel::Taldo);
  if (only.empty() || only == "merin") rc |= Bench(vyr::DeviceModel::Merin);
  return rc;
}
