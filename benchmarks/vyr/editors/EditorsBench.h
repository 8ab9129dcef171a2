#pragma once
// What the editors' benchmarks share: boxes answered with their default
// button, the thread's CPU time and the medians of repeated runs.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"

namespace editorsbench {

struct QuietPrompter : platform::ui::Prompter {
  int MsgBox(const std::string&, int style, const std::string&) override { return platform::ui::DefaultReply(style); }
  std::string InputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
};

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Figure {
  double cpu = 0, wall = 0;  // ms
};

// The medians of runs of each body, the bodies in turn within each run (so
// that all see the same load), after one run of each that warms the caches.
inline std::vector<Figure> MeasureInTurn(int runs, const std::vector<std::function<void()>>& bodies) {
  for (const auto& body : bodies) body();
  std::vector<std::vector<double>> cpu(bodies.size()), wall(bodies.size());
  for (int i = 0; i < runs; ++i) {
    for (size_t b = 0; b < bodies.size(); ++b) {
      const double c0 = ThreadCpuMs();
      const auto w0 = std::chrono::steady_clock::now();
      bodies[b]();
      cpu[b].push_back(ThreadCpuMs() - c0);
      wall[b].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count());
    }
  }
  std::vector<Figure> figures;
  for (size_t b = 0; b < bodies.size(); ++b) {
    std::sort(cpu[b].begin(), cpu[b].end());
    std::sort(wall[b].begin(), wall[b].end());
    figures.push_back({cpu[b][cpu[b].size() / 2], wall[b][wall[b].size() / 2]});
  }
  return figures;
}

// The medians of runs of body, after one run that warms the caches.
inline Figure Measure(int runs, const std::function<void()>& body) { return MeasureInTurn(runs, {body}).front(); }

// A data folder below dir holding copies of the model's shipped editing and
// data databases, which the program beside the benchmark ships in data/.
inline std::filesystem::path ShippedCopy(const std::filesystem::path& dir, const vyr::Model& model) {
  namespace fs = std::filesystem;
  const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path data = dir / model.shippedFolder;
  fs::create_directories(data);
  for (const char* file : {"VyrEdit.db", "VyrData.db"}) fs::copy_file(exe / "data" / model.shippedFolder / file, data / file);
  return data;
}

}  // namespace editorsbench
