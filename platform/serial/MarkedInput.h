#pragma once
// Input read with PARMRK set: a byte 0xFF comes as FF FF, a byte received
// with a framing or parity error as FF 00 c, a break as FF 00 00. This
// splits such a stream (which may break between reads) into the data and
// the line conditions it marks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::serial {

enum class LineMark : uint8_t { Break, BadCharacter };

class MarkedInput {
 public:
  // Appends the data of bytes to data and the marks, in order, to marks.
  // A mark's bad character itself is not data.
  void Feed(std::string_view bytes, std::string& data, std::vector<LineMark>& marks);
  void Clear() { state_ = State::Plain; }

 private:
  enum class State { Plain, AfterFF, AfterFF00 };
  State state_ = State::Plain;
};

// Line error counts of the driver (TIOCGICOUNT); unsupported on a pty.
struct LineCounts {
  int32_t frame = 0, parity = 0, breaks = 0, overrun = 0;
};

// The event codes a change of counts and the marks stand for, in the order
// break, framing, overflow, parity. With counts (haveCounts) they decide;
// without, a break mark is a break and a bad character a framing error, or a
// parity error when parity is checked.
std::vector<int16_t> LineEvents(const std::vector<LineMark>& marks, bool haveCounts,
                                const LineCounts& before, const LineCounts& after,
                                bool parityChecked);

}  // namespace platform::serial
