#include "sim/Faults.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace sim {
namespace {

struct FaultInfo {
  Fault fault;
  const char* name;
  int32_t param;
};

constexpr FaultInfo kFaults[] = {
    {Fault::Drop, "drop", 0},       {Fault::BadLrc, "lrc", 0},
    {Fault::WrongPointer, "pointer", 0}, {Fault::Delay, "delay", 3000},
    {Fault::Split, "split", 3},     {Fault::Garbage, "garbage", 6},
    {Fault::Break, "break", 0},     {Fault::Silence, "silence", 5000},
};

const FaultInfo& Info(Fault fault) {
  for (const FaultInfo& f : kFaults)
    if (f.fault == fault) return f;
  return kFaults[0];
}

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  // The options' numbers have a "." whatever the locale.
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  return ec == std::errc() && end == last;
}

}  // namespace

const char* FaultName(Fault fault) { return Info(fault).name; }

int32_t DefaultParam(Fault fault) { return Info(fault).param; }

std::optional<Fault> FaultByName(const std::string& name) {
  for (const FaultInfo& f : kFaults)
    if (name == f.name) return f.fault;
  return std::nullopt;
}

std::vector<FaultRule> ParseFaults(const std::string& list) {
  std::vector<FaultRule> rules;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos
                                                                     : comma - start);
    start = comma == std::string::npos ? list.size() + 1 : comma + 1;
    if (item.empty()) continue;

    std::string name = item, chance, param;
    if (size_t colon = name.find(':'); colon != std::string::npos) {
      param = name.substr(colon + 1);
      name.erase(colon);
    }
    if (size_t eq = name.find('='); eq != std::string::npos) {
      chance = name.substr(eq + 1);
      name.erase(eq);
    }
    std::optional<Fault> fault = FaultByName(name);
    if (!fault) throw std::invalid_argument("unknown fault \"" + name + "\" in \"" + item + "\"");
    FaultRule rule{*fault, 1.0, -1};
    double v = 0;
    if (!chance.empty()) {
      if (!ParseNumber(chance, v) || v < 0 || v > 1)
        throw std::invalid_argument("probability must be 0 to 1 in \"" + item + "\"");
      rule.probability = v;
    }
    if (!param.empty()) {
      if (!ParseNumber(param, v) || v < 0 || v > 3600000 || v != static_cast<int32_t>(v))
        throw std::invalid_argument("parameter must be a whole number in \"" + item + "\"");
      rule.param = static_cast<int32_t>(v);
    }
    rules.push_back(rule);
  }
  return rules;
}

}  // namespace sim
