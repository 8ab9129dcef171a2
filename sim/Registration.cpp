#include "sim/Registration.h"

#include <stdexcept>

namespace sim {

std::vector<std::string> ProgramTitles(Model model) {
  if (model == Model::Merin) return {"VYR Debug Merin", "VYR Config Merin"};
  return {"VYR Debug", "TALDO"};
}

Registration::Registration(std::vector<std::string> titles, int port, const std::string& device)
    : titles_(std::move(titles)), key_(std::to_string(port)) {
  (void)device;
  throw std::runtime_error("--register: this build has no per-user settings layer");
}

Registration::~Registration() = default;

}  // namespace sim
