#pragma once
// Runs a Module on a pseudo-terminal (raw mode): the programs open
// DevicePath() as their serial port. Either on a thread of its own (Start;
// for tests that talk to it through the real port layer) or on the calling
// thread (Run; the vyrsim program). The module is reached under a lock
// through With().
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "sim/Module.h"

namespace sim {

class PtyModule {
 public:
  // Opens the pseudo-terminal; throws std::runtime_error when it cannot.
  // With pace set, output goes at the byte time of 9600 baud 8N1.
  explicit PtyModule(Module module = Module(), bool pace = false);
  ~PtyModule();  // stops the thread, closes the terminal
  PtyModule(const PtyModule&) = delete;
  PtyModule& operator=(const PtyModule&) = delete;

  // The slave device, for example "/dev/pts/5".
  const std::string& DevicePath() const { return path_; }

  // Serves the line on a thread of its own until Stop().
  void Start();
  // Serves the line on the calling thread until Stop()/RequestStop(), or,
  // when watchFd is not -1, until watchFd reaches end of file or fails.
  void Run(int watchFd = -1);
  void Stop();
  // Async-signal-safe: ends Run() from a signal handler.
  void RequestStop();

  // Closes the line's far end, as an adapter pulled out: the port sees EIO.
  // The runner stops serving.
  void Unplug();

  // The module, under the runner's lock; the runner then looks at it afresh.
  template <class F>
  auto With(F&& f) {
    struct Waker {
      PtyModule* runner;
      ~Waker() { runner->Wake(); }
    } waker{this};
    std::lock_guard<std::mutex> lock(mutex_);
    return f(module_);
  }

  // Breaks the module asked for; a pseudo-terminal cannot carry them, so they
  // are only counted here (a real tty would get tcsendbreak()).
  int32_t BreaksSent() const { return breaks_; }

  // Paced: how far the line fell behind its pace since the last call, the
  // runner woken late by a busy machine. Each time the line goes idle, the
  // time by which its last byte went out after it was due, a reply being
  // due from the moment its request was read; a real line is never late,
  // so a measurement of the far end can leave this out.
  struct Lateness {
    int64_t totalNs = 0;
    int64_t worstNs = 0;
    int64_t bursts = 0;  // the times the line went idle
    void Add(const Lateness& l) {
      totalNs += l.totalNs;
      if (l.worstNs > worstNs) worstNs = l.worstNs;
      bursts += l.bursts;
    }
  };
  Lateness TakePaceLateness() { return {lateTotalNs_.exchange(0), lateWorstNs_.exchange(0), bursts_.exchange(0)}; }

 private:
  void Serve(int watchFd);
  void Wake();
  void NoteLateness(int64_t ns);
  int64_t NowUs() const;

  Module module_;
  bool pace_;
  std::string path_;
  int master_ = -1;
  int slave_ = -1;  // held so that the line stays up while no program has it open
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int32_t> breaks_{0};
  std::atomic<int64_t> lateTotalNs_{0}, lateWorstNs_{0}, bursts_{0};
  int64_t startUs_ = 0;
};

}  // namespace sim
