#include "sim/PeerProcess.h"

#include <cerrno>
#include <climits>
#include <optional>
#include <set>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace sim {
namespace {

constexpr int kStartMs = 10000;
constexpr int kExitMs = 5000;

std::string BesideThisProgram(const std::string& name) {
  char self[PATH_MAX] = {};
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + name;
}

int64_t NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits for the child to end, at most ms; its wait status once reaped.
std::optional<int> Reap(pid_t pid, int ms) {
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    ::poll(&p, 1, ms);
    ::close(pidfd);
  }
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) == pid) return status;
  return std::nullopt;
}

// The registration vyrsim would make for these arguments, read as it reads
// them (an option's value separate or after "="); null without "--register".
std::unique_ptr<Registration> RegistrationFor(const std::vector<std::string>& args) {
  static const std::set<std::string> kWithValue{"--model",    "--register", "--title",  "--mode",
                                                "--serial",   "--software", "--access", "--interval",
                                                "--unit",     "--restart",  "--faults", "--seed"};
  int port = 0;
  Model model = Model::Taldo;
  std::vector<std::string> titles;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (kWithValue.count(name) && i + 1 < args.size()) {
      value = args[++i];
    }
    if (name == "--register") port = std::atoi(value.c_str());
    else if (name == "--title") titles.push_back(value);
    else if (name == "--model") model = value == "merin" ? Model::Merin : Model::Taldo;
  }
  if (port < 1 || port > 16) return nullptr;
  if (titles.empty()) titles = ProgramTitles(model);
  return std::make_unique<Registration>(titles, port);
}

}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& vyrsimArgs) {
  const char* command = std::getenv("VYR_TEST_PEER");
  const bool custom = command && *command;
  std::string program = BesideThisProgram("vyrsim");
  // The shell hands vyrsim's arguments on to the command as its own.
  std::vector<std::string> args = custom ? std::vector<std::string>{"/bin/sh", "-c", std::string(command) + " \"$@\"",
                                                                    "vyr-test-peer"}
                                         : std::vector<std::string>{program};
  args.insert(args.end(), vyrsimArgs.begin(), vyrsimArgs.end());
  // Noted before the peer starts, so that what it may register itself is
  // not taken for the values to restore.
  if (custom) registration_ = RegistrationFor(vyrsimArgs);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    throw std::runtime_error("pipe failed");
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setpgid(0, 0);  // the peer and whatever it starts end together
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  if (pid_ < 0) {
    ::close(out[0]);
    ::close(input_);
    throw std::runtime_error("fork failed");
  }
  output_ = out[0];

  const std::string what = custom ? std::string("VYR_TEST_PEER \"") + command + "\"" : program;
  std::string line;
  const int64_t end = NowMs() + kStartMs;
  for (;;) {
    size_t nl = line.find('\n');
    if (nl != std::string::npos) {
      path_ = line.substr(0, nl);
      break;
    }
    pollfd p{output_, POLLIN, 0};
    int left = static_cast<int>(end - NowMs());
    if (left <= 0 || ::poll(&p, 1, left) <= 0) {
      Finish();
      throw std::runtime_error(what + " printed no device path");
    }
    char buffer[256];
    ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n <= 0) {
      Finish();
      throw std::runtime_error(what + " ended without printing its device path");
    }
    line.append(buffer, static_cast<size_t>(n));
  }
  if (!path_.empty() && path_.back() == '\r') path_.pop_back();
  if (path_.empty() || path_[0] != '/') {
    Finish();
    throw std::runtime_error(what + " printed \"" + path_ + "\", not a device path");
  }
  if (registration_) {
    try {
      registration_->Write(path_);
    } catch (...) {
      Finish();
      throw;
    }
  }
}

PeerProcess::~PeerProcess() { Finish(); }

int PeerProcess::Finish() {
  int result = -1;
  if (input_ >= 0) ::close(input_);  // end of input: the peer ends
  input_ = -1;
  if (pid_ > 0) {
    if (const std::optional<int> status = Reap(pid_, kExitMs)) {
      if (WIFEXITED(*status)) result = WEXITSTATUS(*status);
    } else {
      ::kill(-pid_, SIGTERM);
      if (!Reap(pid_, kExitMs)) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
    pid_ = -1;
  }
  registration_.reset();  // after the peer, which may restore its own
  if (output_ >= 0) ::close(output_);
  output_ = -1;
  return result;
}

}  // namespace sim
