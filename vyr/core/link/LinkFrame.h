#pragma once
// The link's framing: STX, the message, ETX and a two-character LRC. The
// assembler is the receive side's state machine; it survives across receive
// events and across requests, and knows nothing of what a message means.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vyr {

inline constexpr char STX = 2;
inline constexpr char ETX = 3;

// The longest message text accepted between STX and ETX.
inline constexpr std::size_t MaxMessageLength = 16;

// low := byteValue AND 15, high := byteValue >> 4; always True.
bool SplitNibbles(uint8_t byteValue, uint8_t& low, uint8_t& high);

// 255 XORed with every character, high nibble first, each nibble + 48.
std::string MakeLRC(const std::string& text);

// STX, message, ETX, MakeLRC(message).
std::string MakeFrame(const std::string& message);

class FrameAssembler {
 public:
  enum class Event {
    None,
    Complete,  // text: a message whose LRC matched
    LrcError,  // text: the message whose LRC did not match
    TooLong,   // text: the 17 characters gathered without an ETX
  };

  // Takes one received character. When it finishes something, returns what
  // and puts the message text into text.
  Event Feed(char c, std::string& text);

  // Field names of the receive handler.
  std::string RxText;
  bool RxEtxSeen = false;
  std::string RxLrc1;
  std::string RxLrc2;
};

}  // namespace vyr
