// The settings that do not come back from a round trip, each with the
// reason: what the module's memory never holds, what the readers leave for
// the Verify, and what they leave out by the definition's own values.
#include <iterator>
#include <map>
#include <string>

#include "platform/vb/Runtime.h"
#include "tests/vyr/program/roundtrip/RoundTripFixture.h"

namespace roundtrip {

namespace {

// '?' stands for one character: "R?Graphi" is R1Graphi and R2Graphi.
struct Rule {
  const char* key;
  const char* why;
};

bool Matches(const std::string& pattern, const std::string& key) {
  if (pattern.size() != key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != key[i]) return false;
  return true;
}

// Settings the module's memory never holds.
constexpr Rule kNotInModule[] = {
    {"??Graphi", "the wizard's picture of the channel"},
    {"VyGraphi", "the wizard's picture of the module"},
    {"EGraphi", "the wizard's picture of the equation"},
    {"??RanMin", "the wizard's limits of a range"},
    {"??RanMax", "the wizard's limits of a range"},
    {"R?DlyMin", "the wizard's limits of an entry"},
    {"R?DlyMax", "the wizard's limits of an entry"},
    {"R?PwmMin", "the wizard's limits of an entry"},
    {"R?PwmMax", "the wizard's limits of an entry"},
    {"FiAddMin", "the wizard's limits of an entry"},
    {"FiAddMax", "the wizard's limits of an entry"},
    {"FiRepMin", "the wizard's limits of an entry"},
    {"FiRepMax", "the wizard's limits of an entry"},
    {"FiTouMin", "the wizard's limits of an entry"},
    {"FiTouMax", "the wizard's limits of an entry"},
    {"EtmMin", "the wizard's limits of an entry"},
    {"EtmMax", "the wizard's limits of an entry"},
    {"CoAuxMin", "the wizard's limits of an entry"},
    {"CoAuxMax", "the wizard's limits of an entry"},
    {"CoTrgMin", "the wizard's limits of an entry"},
    {"CoTrgMax", "the wizard's limits of an entry"},
    {"EType", "the wizard's choice of equation page; the module holds the equation itself"},
    {"A2CanUse", "the wizard's note that the CH1 range takes CH2's terminals"},
    {"??ContIn", "the wizard's note of the input that serves the channel; the module holds that input's function"},
    {"StanMain", "the wizard's menu choice"},
    {"StanDeta", "the wizard's menu choice"},
    {"AddiMain", "the wizard's menu choice"},
    {"AddiDeta", "the wizard's menu choice"},
};

std::string Why(const Rule* begin, const Rule* end, const std::string& key) {
  for (const Rule* r = begin; r != end; ++r)
    if (Matches(r->key, key)) return r->why;
  return "";
}

std::string Setting(const std::map<std::string, std::string>& s, const std::string& key) {
  const auto it = s.find(key);
  return it == s.end() ? "" : it->second;
}

}  // namespace

std::string NotTravelling(const std::string& key, const std::map<std::string, std::string>& programmed,
                          bool pcSpecial) {
  if (std::string why = Why(std::begin(kNotInModule), std::end(kNotInModule), key); !why.empty()) return why;
  const std::string value = Setting(programmed, key);
  const std::string ch = key.substr(0, 2);
  const std::string type = Setting(programmed, ch + "Type");
  if (key.ends_with("TableL") && value == "None") return "without a table the readers write no table key";
  if (Matches("E?EngUnt", key) && value == "NotSet")
    return "programming fills in \"NotSet\" for a memory without a unit; the read-back leaves it without one";
  if ((Matches("D?EngMin", key) || Matches("D?EngMax", key) || Matches("D?ValMin", key) || Matches("D?ValMax", key)) &&
      Setting(programmed, ch + "TableL") != "None" && !Setting(programmed, ch + "TableL").empty())
    return "an input with a table holds no scale of its spans";
  if (Matches("A?SamRat", key) && Setting(programmed, ch + "Mg").starts_with("Ac"))
    return "an ac channel's rate is no choice of its page (the Verify drops it); programming sets \"Fast\"";
  if (Matches("D?EngUnt", key) && Setting(programmed, ch + "Contro") == "Y")
    return "a control input's unit cell holds its function's name (RESET, TARE, HOLD, ENABLE, LOGIC)";
  if (Matches("R?CalMax", key) && (type == ch + "PWM" || type == ch + "PWS") &&
      PulseWidthActionOf(programmed, ch).empty())
    return "an on-time its source does not move holds only the smaller end of its source span";
  if (Matches("R?Action", key) && (type == ch + "PWM" || type == ch + "PWS") &&
      value != PulseWidthActionOf(programmed, ch))
    return "a pulse-width relay's action comes back as the way its on-time goes, which this one's does not name";
  if (Matches("A?Mg", key))
    return "the analog reader restores type, sampling, hold type and linearisation, not the range's other settings";
  if (Matches("A?RanUnt", key) && Setting(programmed, ch + "TableL") != "None" &&
      !Setting(programmed, ch + "TableL").empty())
    return "an input through a table has no unit cell";
  if ((Matches("A?EngMin", key) || Matches("A?EngMax", key)) &&
      (Setting(programmed, ch + "Mg").starts_with("TC") || Setting(programmed, ch + "Mg").starts_with("Pt")))
    return "the module holds no engineering span for a temperature: a new record leaves it for the Verify";
  if ((Matches("A?EngMin", key) || Matches("A?EngMax", key)) && Setting(programmed, ch + "TableL") != "None" &&
      !Setting(programmed, ch + "TableL").empty())
    return "a channel with a table holds no scale of its engineering span";
  // Settings of a channel out of use are not programmed at all.
  if (key != ch + "Type" && (type == ch + "NotSet" || type == ch + "Equati" || type == ch + "OvrWrt"))
    return "the channel is not in use";
  return "";
}

std::string PulseWidthActionOf(const std::map<std::string, std::string>& programmed, const std::string& relay) {
  const double rise = (vb::Val(Setting(programmed, relay + "ValMax")) - vb::Val(Setting(programmed, relay + "ValMin"))) /
                      (vb::Val(Setting(programmed, relay + "CalMax")) - vb::Val(Setting(programmed, relay + "CalMin")));
  return rise > 0 ? "Direct PWM" : rise < 0 ? "Reverse PWM" : "";
}

}  // namespace roundtrip
