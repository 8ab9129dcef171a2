#include "taldo/trim/TrimModule.h"

#include "platform/vb/Runtime.h"

namespace vyr::taldo {

std::optional<vb::Single> TrimValue(const std::string& text) {
  // "2,5" and "1,000" are numbers to the runtime, read as 25 and 1000: not what was typed.
  if (!vb::IsTypedNumber(text)) return std::nullopt;
  try {
    return vb::ValSingle(text);
  } catch (...) {
    return std::nullopt;
  }
}

std::string TrimValueRefused(const std::string& name, const std::string& text) {
  return name + " holds \"" + text + "\", which is not a number the module can hold. Nothing was written.";
}

}  // namespace vyr::taldo
