#pragma once
// Faults the simulated module can put on its replies, on demand (the next
// reply) or by chance per reply from a seeded generator, so that a run is
// reproducible: the same seed and the same requests give the same faults.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class Fault {
  Drop,          // the request is carried out, its reply never sent
  BadLrc,        // the reply's LRC is wrong
  WrongPointer,  // a write reply carries another pointer than the one written
  Delay,         // the reply goes out param ms late (default 3000)
  Split,         // the reply goes out in param pieces (default 3), 5 ms apart
  Garbage,       // param bytes of noise (default 6, never STX) before the reply
  Break,         // a line break before the reply
  Silence,       // no reply and no traffic at all for param ms (default 5000)
};

struct FaultRule {
  Fault fault = Fault::Drop;
  double probability = 1.0;  // chance per reply, 0 to 1
  int32_t param = -1;        // -1: the fault's default
};

// The name used in fault lists: drop, lrc, pointer, delay, split, garbage,
// break, silence.
const char* FaultName(Fault fault);
std::optional<Fault> FaultByName(const std::string& name);
int32_t DefaultParam(Fault fault);

// Parses "name[=probability][:param],..." (for example
// "drop=0.1,delay=0.05:2500,split"); a name alone means every reply. Throws
// std::invalid_argument with a message naming the bad item.
std::vector<FaultRule> ParseFaults(const std::string& list);

}  // namespace sim
