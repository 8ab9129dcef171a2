// Fuzz target: any bytes as a program's per-user settings file, met through
// the store's own calls (GetSetting, GetAllSettings, SaveSetting), whatever
// file name and format the store keeps. Reading never fails and reads each
// listed setting back by its name; a save reads back what was saved and
// keeps every other setting the file gave as it was. A finding is a crash,
// an exception, or a setting changed or lost.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"
#include "tests/fuzz/Surroundings.h"

namespace {

namespace fs = std::filesystem;
namespace settings = platform::settings;

void Fail(const std::string& what) {
  std::fprintf(stderr, "settings fuzz: %s\n", what.c_str());
  std::abort();
}

// The store's place is read once: a folder of the target's own.
struct Place {
  Place() { setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1); }
  vyr::test::FuzzFolder folder{"vyr-settings-fuzz"};
};

// Names a program uses, and every "[...]" line of the file as written.
std::vector<std::string> SectionsOf(const std::string& file) {
  std::vector<std::string> out{"Settings", "New/Open", "Port", "General", "a", "Fuzz"};
  size_t at = 0;
  while (at < file.size() && out.size() < 40) {
    const size_t end = std::min(file.find('\n', at), file.size());
    std::string line = file.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') out.push_back(line.substr(1, line.size() - 2));
  }
  return out;
}

// Texts the store keeps as they are: printable ASCII. Its names and values
// travel as Windows-1252, which gives "?" for what it has no sign for (a
// byte of the file that is no UTF-8): such a name is not the file's.
bool Plain(const std::string& s) {
  for (const unsigned char c : s)
    if (c < 0x20 || c > 0x7e || c == '?') return false;
  return true;
}

using Listing = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

Listing ReadAll(const std::string& app, const std::vector<std::string>& sections) {
  Listing all;
  for (const std::string& section : sections) all[section] = settings::GetAllSettings(app, section);
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  static long run = 0;
  // A program of its own each time, so no earlier file is in the way.
  const std::string app = "Fuzz" + std::to_string(run++);
  const fs::path file = settings::SettingsFile(app);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));

  const std::vector<std::string> sections = SectionsOf(bytes);
  const Listing before = ReadAll(app, sections);
  for (const auto& [section, pairs] : before) {
    for (const auto& [key, value] : pairs) {
      if (!Plain(section) || !Plain(key) || key.empty()) continue;
      const std::string got = settings::GetSetting(app, section, key, "\x01 none");
      if (got != value) Fail("[" + section + "] " + key + " lists \"" + value + "\" but reads \"" + got + "\"");
    }
  }

  // A value made of the input, saved under a name no section of the file
  // has: it reads back, and the rest of the file reads as before.
  std::string value;
  for (size_t i = 0; i < size && value.size() < 64; ++i)
    if (data[i] >= 0x20 && data[i] <= 0x7e) value += static_cast<char>(data[i]);
  const std::string section = "Fuzz saved " + std::to_string(run);
  if (!settings::SaveSetting(app, section, "Value", value)) Fail("the save failed");
  const std::string back = settings::GetSetting(app, section, "Value", "\x01 none");
  if (back != value) Fail("saved \"" + value + "\", read \"" + back + "\"");
  const Listing after = ReadAll(app, sections);
  for (const auto& [name, pairs] : before) {
    if (!Plain(name)) continue;
    std::vector<std::pair<std::string, std::string>> kept, now;
    for (const auto& p : pairs)
      if (Plain(p.first) && Plain(p.second)) kept.push_back(p);
    for (const auto& p : after.at(name))
      if (Plain(p.first) && Plain(p.second)) now.push_back(p);
    if (kept != now) Fail("a save changed section [" + name + "]");
  }
  std::error_code ec;
  fs::remove(file, ec);
  return 0;
}
