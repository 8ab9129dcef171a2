#pragma once
// Registers the simulator's terminal as a port number for a model's programs:
// the per-user setting Ports/n under each program's title, for as long as
// the object lives; the values found before come back when it ends.
#include <optional>
#include <string>
#include <vector>

#include "sim/Module.h"

namespace sim {

// The titles of a model's programs (their settings' application names):
// the debug program's and the end-user program's. Kept here because the
// simulator must not depend on the programs' own code.
std::vector<std::string> ProgramTitles(Model model);

class Registration {
 public:
  // Notes the values there are now; Write registers the device.
  Registration(std::vector<std::string> titles, int port);
  // Throws std::runtime_error when the settings cannot be written.
  Registration(std::vector<std::string> titles, int port, const std::string& device);
  void Write(const std::string& device);
  ~Registration();
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

 private:
  void Restore();

  std::vector<std::string> titles_;
  size_t written_ = 0;
  std::string key_;
  std::vector<std::optional<std::string>> previous_;
};

}  // namespace sim
