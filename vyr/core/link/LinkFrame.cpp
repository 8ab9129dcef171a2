#include "vyr/core/link/LinkFrame.h"

namespace vyr {

bool SplitNibbles(uint8_t byteValue, uint8_t& low, uint8_t& high) {
  low = byteValue & 15;
  high = byteValue >> 4;
  return true;
}

std::string MakeLRC(const std::string& text) {
  uint8_t lrc = 255;
  for (char c : text) lrc ^= static_cast<uint8_t>(c);
  uint8_t low = 0, high = 0;
  SplitNibbles(lrc, low, high);
  return {static_cast<char>(48 + high), static_cast<char>(48 + low)};
}

std::string MakeFrame(const std::string& message) {
  std::string frame;
  frame.reserve(message.size() + 4);
  frame += STX;
  frame += message;
  frame += ETX;
  frame += MakeLRC(message);
  return frame;
}

FrameAssembler::Event FrameAssembler::Feed(char c, std::string& text) {
  if (c == STX) {
    // A new frame starts; a half-received frame or its LRC is abandoned.
    RxEtxSeen = false;
    RxText.clear();
    return Event::None;
  }
  if (!RxEtxSeen) {
    if (c == ETX) {
      RxEtxSeen = true;
      RxLrc1.clear();
      RxLrc2.clear();
      return Event::None;
    }
    RxText += c;
    if (RxText.size() > MaxMessageLength) {
      text = RxText;
      RxText.clear();
      return Event::TooLong;
    }
    return Event::None;
  }
  if (RxLrc1.empty()) {
    RxLrc1 = std::string(1, c);
    return Event::None;
  }
  if (RxLrc2.empty()) {
    RxLrc2 = std::string(1, c);
    text = RxText;
    return RxLrc1 + RxLrc2 == MakeLRC(RxText) ? Event::Complete : Event::LrcError;
  }
  // The frame is finished: everything up to the next STX is dropped.
  return Event::None;
}

}  // namespace vyr
