#pragma once
// The module peer of end-to-end tests as a process of its own: the command
// in the environment variable VYR_TEST_PEER when it is set (run by /bin/sh,
// vyrsim's arguments appended), else the vyrsim program beside the test
// executable with the given arguments. The peer prints its pseudo-terminal's
// device path on its first line and runs until its standard input closes
// (the destructor closes it). A replacement peer need not register its port:
// for "--register N" this object writes the printed device as port N under
// the titles vyrsim would use ("--title", else the model's), and restores the
// values found before once the peer has ended. sim/README.md has the contract.
// Library vyr_sim_peer (which makes sure vyrsim is built).
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "sim/Registration.h"

namespace sim {

class PeerProcess {
 public:
  // Starts the peer and reads its device path; throws std::runtime_error
  // when it cannot start or prints no path within 10 seconds.
  explicit PeerProcess(const std::vector<std::string>& vyrsimArgs = {"--model", "taldo"});
  ~PeerProcess();  // closes its input, waits for it, ends it if it lingers
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  const std::string& DevicePath() const { return path_; }
  pid_t Pid() const { return pid_; }
  // Closes the peer's input and waits for it: its exit status when it ended
  // by itself, -1 when it had to be ended by a signal (or already was).
  int Close() { return Finish(); }

 private:
  int Finish();

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;  // kept open so that a peer that prints more does not die of it
  std::string path_;
  std::unique_ptr<Registration> registration_;  // for a replacement peer's port
};

}  // namespace sim
