// ProgramAll under faults the simulated module puts on its replies (seeded,
// so each run is reproducible): no run that returns True may leave the
// module's memory over the to-go range other than the image's cells (and,
// where the image has none, as it was before the run).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>
#include <tuple>

#include "sim/Faults.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/roundtrip/RoundTripFixture.h"
#include "vyr/program/ProgramDriver.h"

namespace roundtrip {
namespace {

// Mixes of every fault the module knows, some light enough that a run may
// meet none of its faults, or only those the link rides out (split replies,
// noise before a reply); the delays outlast the link's reply wait ("+N" is
// N ms more than the reply time-out), so that a late reply meets the next
// request.
constexpr const char* kMixes[] = {
    "split=0.2:4,garbage=0.05:3",
    "drop=0.0005,lrc=0.0005,split=0.05",
    "pointer=0.0005,garbage=0.02,break=0.0005",
    "delay=0.0005:+150,silence=0.0005:+150,split=0.02",
    "drop=0.01,lrc=0.01",
    "pointer=0.01,garbage=0.05,split=0.1:4",
    "delay=0.005:+150,break=0.01",
    "silence=0.003:+150,split=0.05,garbage=0.02:3",
    "drop=0.003,lrc=0.003,pointer=0.003,delay=0.002:+50,garbage=0.01,split=0.02,break=0.003,silence=0.002:+50",
};

// The link's reply time-out in these runs: half the tests' usual one, as the
// module in this process answers within a few milliseconds, and each run
// that fails sits one out. The mixes' "+N" are halved with it, so that every
// late reply lands where it did with the usual time-out (each mix meets the
// same faults and ends the same).
constexpr int32_t kReplyTimeout = 250;

// The mix with each "+N" made the reply time-out plus N.
std::string WithTimeout(std::string mix, int32_t timeout) {
  for (size_t at = mix.find(":+"); at != std::string::npos; at = mix.find(":+", at)) {
    size_t end = at + 2;
    while (end < mix.size() && std::isdigit(static_cast<unsigned char>(mix[end]))) ++end;
    const int32_t more = std::stoi(mix.substr(at + 2, end - at - 2));
    mix.replace(at + 1, end - at - 1, std::to_string(timeout + more));
  }
  return mix;
}
constexpr uint32_t kSeeds[] = {1, 2, 3};

std::string Addresses(const std::vector<int32_t>& diff) {
  std::ostringstream out;
  for (size_t i = 0; i < diff.size() && i < 12; ++i) out << (i ? ", " : "") << diff[i];
  if (diff.size() > 12) out << " ... (" << diff.size() << " bytes)";
  return out.str();
}

// One case a model and seed, so that the cases run side by side.
class FaultRuns : public RoundTripTest, public ::testing::WithParamInterface<std::tuple<vyr::DeviceModel, uint32_t>> {
 protected:
  // The byte the driver writes outside the image (the A-D converter off).
  std::vector<int32_t> Differences(const std::string& before) {
    auto diff = ModuleDiffersFromImage(before);
    std::erase(diff, vyr::program::AdControlAddress);
    return diff;
  }
};

TEST_P(FaultRuns, NoRunReportsSuccessWhileTheModuleDiffersFromTheImage) {
  const vyr::DeviceModel device = std::get<0>(GetParam());
  const uint32_t seed = std::get<1>(GetParam());
  Start(device);
  program_->model.waits.replyTimeout = model_.waits.replyTimeout = kReplyTimeout;
  const Definition definition = Largest(device, *db_);

  // Without faults the run succeeds and the comparison finds nothing.
  Write(definition);
  std::string before = ToGoMemory();
  ASSERT_TRUE(Program(definition));
  ASSERT_EQ(Differences(before), std::vector<int32_t>{}) << Addresses(Differences(before));

  int succeeded = 0, failed = 0;
  for (const char* mix : kMixes) {
    SCOPED_TRACE(std::string(mix) + " seed " + std::to_string(seed));
    Write(definition);
    before = ToGoMemory();
    WithSim([&](sim::Module& m) {
      m.SetSeed(seed);
      m.SetFaults(sim::ParseFaults(WithTimeout(mix, model_.waits.replyTimeout)));
    });
    const size_t struckBefore = WithSim([](sim::Module& m) { return m.AppliedFaults().size(); });
    const bool programmed = Program(definition);
    int32_t linger = 0;  // the longest silence or late reply that struck
    const size_t struck = WithSim([&](sim::Module& m) {
      m.SetFaults({});
      const auto& applied = m.AppliedFaults();
      for (size_t i = struckBefore; i < applied.size(); ++i)
        for (const sim::FaultRule& r : sim::ParseFaults(WithTimeout(mix, model_.waits.replyTimeout)))
          if (r.fault == applied[i].fault && (r.fault == sim::Fault::Silence || r.fault == sim::Fault::Delay))
            linger = std::max(linger, r.param >= 0 ? r.param : sim::DefaultParam(r.fault));
      return applied.size();
    }) - struckBefore;
    // A silence or a late reply near the run's end outlasts it: it passes
    // before the next mix, which then meets only its own faults.
    if (linger > 0) std::this_thread::sleep_for(std::chrono::milliseconds(linger));
    std::printf("%-40s seed %u: %s after %zu faults\n", mix, seed, programmed ? "Programed" : "failed", struck);
    if (!programmed) {
      ++failed;
      continue;
    }
    ++succeeded;
    const auto diff = Differences(before);
    EXPECT_EQ(diff, std::vector<int32_t>{}) << "\"Programed\" with the module differing at " << Addresses(diff)
                                            << " after " << struck << " faults";
  }
  // Under each seed, faults made runs fail, and runs that met faults still
  // succeeded, so that the memory was compared after them.
  EXPECT_GT(failed, 0);
  EXPECT_GT(succeeded, 0);
  RecordProperty("succeeded", succeeded);
  RecordProperty("failed", failed);
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, FaultRuns, ::testing::Combine(vyr::test::BothModels(), ::testing::ValuesIn(kSeeds)),
                         [](const auto& info) {
                           return vyr::test::ModelName(std::get<0>(info.param)) + "_Seed" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace roundtrip
