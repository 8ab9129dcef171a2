#include "vyr/core/DataTypeSize.h"

#include "codec/Codec.h"
#include "vyr/core/modVyr.h"

namespace vyr::modVyrScript {

vb::Integer DataTypeSize(const Model& model, UserNotifier& notifier, vb::Byte dt) {
  switch (dt) {
    case 1: case 2: case 12:
      return 2;
    case 3: case 4: case 14:
      return 4;
    case 5: case 11:
    case 20: case 22: case 24: case 26: case 27: case 28: case 31: case 32:  // setting blocks
      return 1;
    case 99:
      return 328;
    default:
      break;
  }
  if (dt >= 51 && dt <= 58) return static_cast<vb::Integer>(dt - 50);
  if (dt >= 59 && dt <= model.dataTypes.lastSizedText && dt <= 98) return static_cast<vb::Integer>(8 * (dt - 57));
  notifier.ShowStatus("Unknown type: " + modVyr::VarToStr(vb::Value(dt)) + "'");
  notifier.Beep();
  return 0;
}

std::string TextToCodedLong(const std::string& text) {
  const std::string four = (text + "    ").substr(0, 4);
  uint32_t value = 0;
  for (unsigned char c : four) value = value << 8 | c;
  return codec::LongString(static_cast<int32_t>(value));
}

}  // namespace vyr::modVyrScript
