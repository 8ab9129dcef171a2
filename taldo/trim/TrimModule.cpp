#include "taldo/trim/TrimModule.h"

#include "platform/vb/Runtime.h"
#include "vyr/store/Results.h"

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
  const std::string head = name + " holds \"" + text + "\", ";
  // A number beyond a single is told as every box of singles tells it.
  if (vb::IsTypedNumber(text) && !modVyrWiz::FitsSingle(text))
    return head + "a number no single can hold: " + modVyrWiz::kBeyondSingleReason + ". Nothing was written.";
  return head + "which is not a number the module can hold. Nothing was written.";
}

}  // namespace vyr::taldo
