// Speed of the link against the simulated module on a pseudo-terminal:
//  1. the CPU time the program's thread spends while a request waits out
//     its 2-second reply time-out (target: under 3 % of the wall time);
//  2. the overhead of 1,000 read requests against a module that paces its
//     replies at 9600 baud, over the wire time of their bytes (target:
//     within 2 %), with and without the simulator's own lateness (its
//     pacing thread woken late on a busy machine), and the machine's load;
//     beside it the floor, the simplest program doing the same exchanges
//     over a module of its own, in rounds taken in turn with the link's.
// Run on demand: build-<dir>/bin/vyr_link_benchmark
#include <QCoreApplication>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/Load.h"
#include "benchmarks/PlainLine.h"
#include "codec/Codec.h"
#include "platform/serial/Port.h"
#include "sim/Module.h"
#include "sim/PtyModule.h"
#include "tests/support/QuietLinkUi.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/link/LinkUi.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"

namespace {

using namespace vyr;

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The program side; the trace window is closed, as in normal use.
struct Program {
  explicit Program(const std::string& device) {
    port.SetDeviceOverride([device](int16_t) { return std::optional<std::string>(device); });
    port.SetCommPort(1);
    link = std::make_unique<Link>(port, status, report, ui, model);
    status.ToggleOffLine();
  }
  Model model = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  StatusBarText bar;
  Status status{bar};
  Report report{status};
  test::QuietLinkUi ui;
  platform::serial::Port port;
  std::unique_ptr<Link> link;
};

// A module on a pseudo-terminal and the program with its port open. The
// module's unsolicited traffic brings the mode while the port opens, then
// stops, so that only replies follow.
struct Bench {
  explicit Bench(bool pace) : peer(Module(), pace), program(Start(peer)) {
    opened = program.link->CanReadComPort();
    peer.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
  }
  static sim::Module Module() {
    sim::Module module;
    module.SetUnsolicitedInterval(200);
    return module;
  }
  static std::string Start(sim::PtyModule& peer) {
    peer.Start();
    return peer.DevicePath();
  }
  sim::PtyModule peer;
  Program program;
  bool opened = false;
};

int TimeOutCpu() {
  Bench bench(false);
  Program& program = bench.program;
  if (!bench.opened) {
    std::printf("time-out: the port did not open\n");
    return 1;
  }
  const int rounds = 3;
  double wall = 0, cpu = 0;
  for (int i = 0; i < rounds; ++i) {
    std::string data = "1R";  // no command character: nothing answers it
    const double w0 = Seconds(CLOCK_MONOTONIC), c0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    const bool ok = program.link->SendReceiveData(data, 0);
    wall += Seconds(CLOCK_MONOTONIC) - w0;
    cpu += Seconds(CLOCK_THREAD_CPUTIME_ID) - c0;
    if (ok || data != "Time Out") {
      std::printf("time-out: unexpected result %s\n", data.c_str());
      return 1;
    }
  }
  const double share = 100.0 * cpu / wall;
  std::printf("reply time-out: %d waits, %.3f s wall each, %.2f ms CPU each, %.3f %% of wall (target < 3 %%): %s\n",
              rounds, wall / rounds, 1000.0 * cpu / rounds, share, share < 3.0 ? "met" : "MISSED");
  return 0;
}

int PacedReads() {
  Bench bench(true);
  Program& program = bench.program;
  if (!bench.opened) {
    std::printf("paced reads: the port did not open\n");
    return 1;
  }
  // The floor: the simplest program over a module of its own, in turn with
  // the link, so that both see the same machine.
  sim::PtyModule plainPeer(Bench::Module(), true);
  plainPeer.Start();
  plainPeer.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
  bench::PlainLine plain(plainPeer.DevicePath());
  if (!plain.Open()) {
    std::printf("paced reads: the floor's line did not open\n");
    return 1;
  }
  const int count = 1000, rounds = 10;
  size_t requestBytes = 0, replyBytes = 0;
  double wall = 0, cpu = 0, plainWall = 0;
  sim::PtyModule::Lateness late, plainLate;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::string> frames;
    (void)bench.peer.TakePaceLateness();
    const double w0 = Seconds(CLOCK_MONOTONIC), c0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = round * count / rounds; i < (round + 1) * count / rounds; ++i) {
      std::string data = "1RB" + codec::IntString(3072 + 4 * (i % 64));
      frames.push_back(MakeFrame(data));
      requestBytes += frames.back().size();
      if (!program.link->SendReceiveData(data, 0)) {
        std::printf("paced reads: request %d failed: %s\n", i, data.c_str());
        return 1;
      }
      replyBytes += MakeFrame(data).size();
    }
    wall += Seconds(CLOCK_MONOTONIC) - w0;
    cpu += Seconds(CLOCK_THREAD_CPUTIME_ID) - c0;
    late.Add(bench.peer.TakePaceLateness());
    (void)plainPeer.TakePaceLateness();
    const double ms = plain.Exchange(frames);
    if (ms < 0) {
      std::printf("paced reads: the floor's module did not answer\n");
      return 1;
    }
    plainWall += ms / 1000;
    plainLate.Add(plainPeer.TakePaceLateness());
  }
  // 9600 baud, 8N1: 10 bits a byte.
  const double byteTime = 10.0 / 9600.0;
  const double pacedBound = double(replyBytes) * byteTime;
  const double lineBound = double(requestBytes + replyBytes) * byteTime;
  const double overhead = 100.0 * (wall - pacedBound) / pacedBound;
  std::printf("paced reads: %d requests, %zu request bytes, %zu reply bytes\n", count, requestBytes, replyBytes);
  std::printf("  wall %.3f s; wire time of the paced replies %.3f s; of both directions on a real line %.3f s\n",
              wall, pacedBound, lineBound);
  const double lateS = late.totalNs / 1e9, plainLateS = plainLate.totalNs / 1e9;
  const double ours = 100.0 * (wall - lateS - pacedBound) / pacedBound;
  const double floor = 100.0 * (plainWall - plainLateS - pacedBound) / pacedBound;
  std::printf("  overhead over the paced wire time %.2f %%; %.3f ms per request; CPU %.3f s\n", overhead,
              1000.0 * wall / count, cpu);
  std::printf("  the simulator's line behind its pace %.3f s (worst %.1f ms); without it %.2f %% (target within 2 %%): "
              "%s, %.3f ms per request over the wire; load %s\n",
              lateS, late.worstNs / 1e6, ours, ours <= 2.0 ? "met" : "MISSED",
              1000.0 * (wall - lateS - pacedBound) / count, bench::MachineLoad().c_str());
  std::printf("  floor, the simplest program on the same line in turn with the link: wall %.3f s, its simulator "
              "behind its pace %.3f s; without it %.2f %% over the wire, %.3f ms per request\n",
              plainWall, plainLateS, floor, 1000.0 * (plainWall - plainLateS - pacedBound) / count);
  std::printf("  the link over the floor: %.3f ms per request, ratio %.4fx\n",
              1000.0 * ((wall - lateS) - (plainWall - plainLateS)) / count, (wall - lateS) / (plainWall - plainLateS));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int failures = TimeOutCpu();
  failures += PacedReads();
  return failures ? 1 : 0;
}
