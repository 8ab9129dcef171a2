#include "taldo/trim/TrimModule.h"

#include <cmath>

#include "platform/vb/Runtime.h"

namespace vyr::taldo {

std::optional<vb::Single> TrimValue(const std::string& text) {
  const vb::Value value(text);
  if (!vb::IsNumeric(value)) return std::nullopt;
  try {
    const vb::Single single = vb::CSng(value);
    if (!std::isfinite(single)) return std::nullopt;
    return single;
  } catch (...) {
    return std::nullopt;
  }
}

std::string TrimValueRefused(const std::string& name, const std::string& text) {
  return name + " holds \"" + text + "\", which is not a number the module can hold. Nothing was written.";
}

}  // namespace vyr::taldo
