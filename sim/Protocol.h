#pragma once
// The module's side of the link: frames (STX message ETX LRC) and nibble
// text, written here again so that the simulator stays an independent peer
// of the programs' own link and codec.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';

// The two LRC characters of a message: 255 XOR every character, high nibble
// first, each nibble + 0x30.
std::string Lrc(std::string_view message);
// STX, message, ETX, LRC.
std::string Frame(std::string_view message);

// Nibble text of the low `bytes` bytes of value, most significant first.
std::string Nibbles(uint32_t value, int bytes);
// Nibble text of bytes in their order (two characters a byte).
std::string NibbleBytes(std::string_view bytes);
// The bytes a nibble text codes (low 4 bits of each character; an odd last
// character is ignored).
std::string BytesOfNibbles(std::string_view text);
// The value of up to 8 nibble characters, most significant first.
uint32_t NibbleValue(std::string_view text);
std::string FloatNibbles(float value);
float NibbleFloat(std::string_view text);

// Assembles frames from a byte stream, as a module's receiver does: STX
// starts a frame (abandoning a half one), ETX ends the message, two LRC
// characters follow. Messages whose LRC matches are returned; bad ones are
// counted. Messages over maxLength characters are dropped.
class FrameReader {
 public:
  explicit FrameReader(size_t maxLength = 32) : maxLength_(maxLength) {}
  std::vector<std::string> Feed(std::string_view bytes);
  int32_t BadFrames() const { return badFrames_; }

 private:
  enum class State { Idle, Message, Lrc1, Lrc2 };
  size_t maxLength_;
  State state_ = State::Idle;
  std::string text_;
  char lrc1_ = 0;
  int32_t badFrames_ = 0;
};

}  // namespace sim
