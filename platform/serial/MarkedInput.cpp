#include "platform/serial/MarkedInput.h"

#include "platform/serial/Port.h"

namespace platform::serial {

void MarkedInput::Feed(std::string_view bytes, std::string& data, std::vector<LineMark>& marks) {
  for (char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    switch (state_) {
      case State::Plain:
        if (b == 0xFF) state_ = State::AfterFF;
        else data += c;
        break;
      case State::AfterFF:
        if (b == 0xFF) {
          data += c;
          state_ = State::Plain;
        } else if (b == 0x00) {
          state_ = State::AfterFF00;
        } else {
          // Not a mark the driver makes; keep both bytes rather than lose one.
          data += '\xFF';
          data += c;
          state_ = State::Plain;
        }
        break;
      case State::AfterFF00:
        marks.push_back(b == 0 ? LineMark::Break : LineMark::BadCharacter);
        state_ = State::Plain;
        break;
    }
  }
}

std::vector<int16_t> LineEvents(const std::vector<LineMark>& marks, bool haveCounts,
                                const LineCounts& before, const LineCounts& after,
                                bool parityChecked) {
  std::vector<int16_t> events;
  if (haveCounts) {
    if (after.breaks != before.breaks) events.push_back(comm::EventBreak);
    if (after.frame != before.frame) events.push_back(comm::EventFrame);
    if (after.overrun != before.overrun) events.push_back(comm::EventRxOver);
    if (after.parity != before.parity) events.push_back(comm::EventRxParity);
    if (!events.empty() || marks.empty()) return events;
    // Marks the counters missed: judge them as below.
  }
  bool brk = false, bad = false;
  for (LineMark m : marks) (m == LineMark::Break ? brk : bad) = true;
  if (brk) events.push_back(comm::EventBreak);
  if (bad) events.push_back(parityChecked ? comm::EventRxParity : comm::EventFrame);
  return events;
}

}  // namespace platform::serial
