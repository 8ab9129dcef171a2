#include "sim/Protocol.h"

#include <cstring>

namespace sim {

std::string Lrc(std::string_view message) {
  uint8_t lrc = 255;
  for (char c : message) lrc ^= static_cast<uint8_t>(c);
  return {static_cast<char>(0x30 + (lrc >> 4)), static_cast<char>(0x30 + (lrc & 0x0F))};
}

std::string Frame(std::string_view message) {
  std::string frame;
  frame.reserve(message.size() + 4);
  frame += STX;
  frame += message;
  frame += ETX;
  frame += Lrc(message);
  return frame;
}

std::string Nibbles(uint32_t value, int bytes) {
  std::string text;
  for (int i = bytes - 1; i >= 0; --i) {
    uint8_t b = static_cast<uint8_t>(value >> (8 * i));
    text += static_cast<char>(0x30 + (b >> 4));
    text += static_cast<char>(0x30 + (b & 0x0F));
  }
  return text;
}

std::string NibbleBytes(std::string_view bytes) {
  std::string text;
  for (char b : bytes) text += Nibbles(static_cast<uint8_t>(b), 1);
  return text;
}

std::string BytesOfNibbles(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes += static_cast<char>(((text[i] & 0x0F) << 4) | (text[i + 1] & 0x0F));
  return bytes;
}

uint32_t NibbleValue(std::string_view text) {
  uint32_t v = 0;
  for (size_t i = 0; i < text.size() && i < 8; ++i) v = (v << 4) | (text[i] & 0x0F);
  return v;
}

std::string FloatNibbles(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return Nibbles(bits, 4);
}

float NibbleFloat(std::string_view text) {
  uint32_t bits = NibbleValue(text.substr(0, 8));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::vector<std::string> FrameReader::Feed(std::string_view bytes) {
  std::vector<std::string> messages;
  for (char c : bytes) {
    if (c == STX) {
      state_ = State::Message;
      text_.clear();
      continue;
    }
    switch (state_) {
      case State::Idle:
        break;  // noise between frames
      case State::Message:
        if (c == ETX) {
          state_ = State::Lrc1;
        } else if (text_.size() >= maxLength_) {
          ++badFrames_;
          state_ = State::Idle;
        } else {
          text_ += c;
        }
        break;
      case State::Lrc1:
        lrc1_ = c;
        state_ = State::Lrc2;
        break;
      case State::Lrc2: {
        std::string expected = Lrc(text_);
        if (expected[0] == lrc1_ && expected[1] == c) messages.push_back(text_);
        else ++badFrames_;
        state_ = State::Idle;
        break;
      }
    }
  }
  return messages;
}

}  // namespace sim
