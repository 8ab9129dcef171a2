#include "sim/Registration.h"

#include <stdexcept>

#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"

namespace sim {
namespace {

using platform::serial::kPortsSection;

std::optional<std::string> Present(const std::string& app, const std::string& key) {
  for (const auto& [name, value] : platform::settings::GetAllSettings(app, kPortsSection))
    if (name == key) return value;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> ProgramTitles(Model model) {
  if (model == Model::Merin) return {"VYR Debug Merin", "VYR Config Merin"};
  return {"VYR Debug", "TALDO"};
}

Registration::Registration(std::vector<std::string> titles, int port)
    : titles_(std::move(titles)), key_(std::to_string(port)) {
  for (const std::string& app : titles_) previous_.push_back(Present(app, key_));
}

Registration::Registration(std::vector<std::string> titles, int port, const std::string& device)
    : Registration(std::move(titles), port) {
  Write(device);
}

void Registration::Write(const std::string& device) {
  for (written_ = 0; written_ < titles_.size(); ++written_) {
    const std::string& app = titles_[written_];
    if (!platform::settings::SaveSetting(app, kPortsSection, key_, device)) {
      std::string file = platform::settings::SettingsFile(app);
      Restore();
      throw std::runtime_error("cannot write the setting " + std::string(kPortsSection) + "/" +
                               key_ + " in " + file);
    }
  }
}

Registration::~Registration() { Restore(); }

void Registration::Restore() {
  // Only what was written goes back: a setting not touched may since be
  // another's.
  for (size_t i = 0; i < written_ && i < previous_.size(); ++i) {
    if (previous_[i]) platform::settings::SaveSetting(titles_[i], kPortsSection, key_, *previous_[i]);
    else platform::settings::DeleteSetting(titles_[i], kPortsSection, key_);
  }
  written_ = 0;
}

}  // namespace sim
