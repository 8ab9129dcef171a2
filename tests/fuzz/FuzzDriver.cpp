// A mutation driver for the fuzz targets where libFuzzer is not at hand (the
// normal compiler): it calls the target's LLVMFuzzerTestOneInput with the
// corpus files, then with mutations of them, for a number of runs or
// seconds. Without coverage feedback it relies on the seeds and on splicing
// them; a crash, a sanitizer report or an exception that leaves the target
// is a finding: the input goes to a file in the artifact folder and the run
// ends with status 1. An input that runs longer than --slow seconds is no
// finding but is saved too, with its time on stderr. Both are named by the
// target (the program's name without "vyr_fuzz_") and the seed,
// crash-<target>-seed<n> and slow-<target>-seed<n>-<k>, so that the targets
// of one run, which share the folder, keep each other's.
//
//   target [--runs=N] [--seconds=S] [--seed=N] [--max-len=N] [--artifacts=DIR] [--slow=S] corpus...
// The last line says "executions <n> seconds <s> findings <f> slowest <s>".
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// What a crash handler may touch: set before each run.
char g_artifact[4096] = "";
const Bytes* g_current = nullptr;

void SaveCurrent() {
  if (!g_current || !g_artifact[0]) return;
  const int fd = ::open(g_artifact, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < g_current->size()) {
    const ssize_t n = ::write(fd, g_current->data() + done, g_current->size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  static const char kSaid[] = "\nfuzz: the input that crashed is in ";
  (void)!::write(2, kSaid, sizeof kSaid - 1);
  (void)!::write(2, g_artifact, std::strlen(g_artifact));
  (void)!::write(2, "\n", 1);
}

void OnSignal(int sig) {
  char said[] = "\nfuzz: signal   ";
  said[sizeof said - 3] = static_cast<char>('0' + sig / 10);
  said[sizeof said - 2] = static_cast<char>('0' + sig % 10);
  (void)!::write(2, said, sizeof said - 1);
  SaveCurrent();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Bytes that separate or quote in the formats the targets read.
constexpr uint8_t kInteresting[] = {0, 1, 2, 3, 9, 10, 13, 0x7f, 0x80, 0xff, '"', '\'', ',', '#', '[',
                                    ']', '*', '?', '&', '.', '-', '0', '9', '<', '>', ' ', '$', ':', '%'};

class Mutator {
 public:
  Mutator(uint32_t seed, size_t maxLen) : rng_(seed), maxLen_(maxLen) {}

  Bytes Mutate(const Bytes& from, const std::vector<Bytes>& corpus) {
    Bytes b = from;
    const int steps = 1 + Below(5);
    for (int s = 0; s < steps; ++s) Step(b, corpus);
    if (b.size() > maxLen_) b.resize(maxLen_);
    return b;
  }

  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

 private:
  void Step(Bytes& b, const std::vector<Bytes>& corpus) {
    switch (Below(9)) {
      case 0:  // flip a bit
        if (!b.empty()) b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8));
        break;
      case 1:  // a random byte
        if (!b.empty()) b[Below(b.size())] = static_cast<uint8_t>(Below(256));
        break;
      case 2:  // insert an interesting byte
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(Below(b.size() + 1)), kInteresting[Below(std::size(kInteresting))]);
        break;
      case 3: {  // delete a range
        if (b.empty()) break;
        const size_t at = Below(b.size());
        const size_t n = 1 + Below(std::min<size_t>(b.size() - at, 16));
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      case 4: {  // repeat a range
        if (b.empty()) break;
        const size_t at = Below(b.size());
        const size_t n = 1 + Below(std::min<size_t>(b.size() - at, 32));
        const Bytes piece(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        const size_t times = 1 + Below(8);
        for (size_t t = 0; t < times; ++t) b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        break;
      }
      case 5: {  // a piece of another corpus entry
        const Bytes& other = corpus[Below(corpus.size())];
        if (other.empty()) break;
        const size_t at = Below(other.size());
        const size_t n = 1 + Below(std::min<size_t>(other.size() - at, 64));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(Below(b.size() + 1)), other.begin() + static_cast<std::ptrdiff_t>(at),
                 other.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      case 6:  // cut the end off
        if (!b.empty()) b.resize(Below(b.size()));
        break;
      case 7: {  // a digit changed, or a number made large
        std::vector<size_t> digits;
        for (size_t i = 0; i < b.size(); ++i)
          if (b[i] >= '0' && b[i] <= '9') digits.push_back(i);
        if (digits.empty()) break;
        const size_t at = digits[Below(digits.size())];
        if (Below(4) == 0) {
          static const char* kLarge[] = {"65535", "2147483648", "-32769", "1e39", "999999999999"};
          const char* l = kLarge[Below(std::size(kLarge))];
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), l, l + std::strlen(l));
        } else {
          b[at] = static_cast<uint8_t>('0' + Below(10));
        }
        break;
      }
      default:  // swap two bytes
        if (b.size() > 1) std::swap(b[Below(b.size())], b[Below(b.size())]);
        break;
    }
  }

  std::mt19937 rng_;
  size_t maxLen_;
};

bool Option(const char* arg, const char* name, std::string& value) {
  const size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
  value = arg + n + 1;
  return true;
}

void AddFile(const fs::path& path, std::vector<Bytes>& corpus) {
  std::ifstream in(path, std::ios::binary);
  corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  long long runs = -1;
  double seconds = -1;
  uint32_t seed = 1;
  size_t maxLen = 4096;
  std::string artifacts = ".";
  double slow = -1;
  std::vector<Bytes> corpus;
  for (int i = 1; i < argc; ++i) {
    std::string v;
    if (Option(argv[i], "--runs", v)) runs = std::atoll(v.c_str());
    else if (Option(argv[i], "--seconds", v)) seconds = std::atof(v.c_str());
    else if (Option(argv[i], "--seed", v)) seed = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
    else if (Option(argv[i], "--max-len", v)) maxLen = static_cast<size_t>(std::atoll(v.c_str()));
    else if (Option(argv[i], "--artifacts", v)) artifacts = v;
    else if (Option(argv[i], "--slow", v)) slow = std::atof(v.c_str());
    else if (fs::is_directory(argv[i])) {
      std::vector<fs::path> files;
      for (const auto& e : fs::directory_iterator(argv[i]))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());  // the same order for the same seed
      for (const fs::path& f : files) AddFile(f, corpus);
    } else if (fs::is_regular_file(argv[i])) {
      AddFile(argv[i], corpus);
    } else {
      std::fprintf(stderr, "fuzz: %s is no option, file or folder\n", argv[i]);
      return 2;
    }
  }
  if (runs < 0 && seconds < 0) runs = 10000;
  if (corpus.empty()) corpus.emplace_back();
  std::string target = fs::path(argv[0]).filename().string();
  if (target.rfind("vyr_fuzz_", 0) == 0) target.erase(0, 9);
  const std::string named = target + "-seed" + std::to_string(seed);
  const std::string artifact = (fs::path(artifacts) / ("crash-" + named)).string();
  std::snprintf(g_artifact, sizeof g_artifact, "%s", artifact.c_str());
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) ::signal(sig, OnSignal);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SaveCurrent);

  Mutator mutator(seed, maxLen);
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  long long done = 0;
  int findings = 0, slowOnes = 0;
  double slowest = 0;
  auto runOne = [&](const Bytes& input) {
    g_current = &input;
    const auto began = std::chrono::steady_clock::now();
    try {
      LLVMFuzzerTestOneInput(input.data(), input.size());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fuzz: an exception left the target: %s\n", e.what());
      SaveCurrent();
      ++findings;
    } catch (...) {
      std::fprintf(stderr, "fuzz: an exception of unknown type left the target\n");
      SaveCurrent();
      ++findings;
    }
    g_current = nullptr;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    slowest = std::max(slowest, took);
    if (slow >= 0 && took > slow) {
      const fs::path file = fs::path(artifacts) / ("slow-" + named + "-" + std::to_string(++slowOnes));
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(input.data()),
                                                  static_cast<std::streamsize>(input.size()));
      std::fprintf(stderr, "fuzz: execution %lld took %.3f s, its input is in %s\n", done, took, file.c_str());
    }
    ++done;
  };
  for (const Bytes& seedInput : corpus) runOne(seedInput);
  while (findings == 0 && (runs < 0 || done < runs) && (seconds < 0 || elapsed() < seconds))
    runOne(mutator.Mutate(corpus[mutator.Below(corpus.size())], corpus));
  std::printf("executions %lld seconds %.1f findings %d slowest %.3f\n", done, elapsed(), findings, slowest);
  return findings == 0 ? 0 : 1;
}
