// Fuzz target: any byte stream into the receive side's frame assembler. What
// it hands on must be what a sender framed: a Complete text is at most the
// longest message and carries its LRC; a TooLong text is one character over.
// After the noise, a frame sent whole must come out whole, whatever state
// the noise left the assembler in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "vyr/core/link/LinkFrame.h"

namespace {

void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "frame fuzz: %s (text of %zu characters)\n", what, text.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vyr::FrameAssembler;
  FrameAssembler rx;
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text.clear();
    switch (rx.Feed(static_cast<char>(data[i]), text)) {
      case FrameAssembler::Event::Complete:
        if (text.size() > vyr::MaxMessageLength) Fail("a complete message is too long", text);
        if (text.find(vyr::STX) != std::string::npos || text.find(vyr::ETX) != std::string::npos)
          Fail("a complete message holds a frame character", text);
        break;
      case FrameAssembler::Event::TooLong:
        if (text.size() != vyr::MaxMessageLength + 1) Fail("a too-long text is not one over the limit", text);
        break;
      case FrameAssembler::Event::LrcError:
        if (text.size() > vyr::MaxMessageLength) Fail("a message with a bad LRC is too long", text);
        break;
      case FrameAssembler::Event::None:
        break;
    }
  }
  // A whole frame after the noise: the message of the input's last bytes
  // that a sender could frame.
  std::string message;
  for (size_t i = size; i-- > 0 && message.size() < vyr::MaxMessageLength;) {
    const char c = static_cast<char>(data[i]);
    if (c != vyr::STX && c != vyr::ETX) message.insert(message.begin(), c);
  }
  const std::string frame = vyr::MakeFrame(message);
  int completes = 0;
  for (char c : frame) {
    text.clear();
    const FrameAssembler::Event e = rx.Feed(c, text);
    if (e == FrameAssembler::Event::Complete) {
      ++completes;
      if (text != message) Fail("a whole frame came out as another message", text);
    } else if (e != FrameAssembler::Event::None) {
      Fail("a whole frame was refused", text);
    }
  }
  if (completes != 1) Fail("a whole frame did not complete once", message);
  return 0;
}
