#pragma once
// ConvertSingleToAUStext: a device value as the short display text of the
// equation, calibration and read-back windows. Fewer decimals as the
// magnitude grows, exponent form for very small and very large values, and
// "." as the decimal mark whatever the locale.
#include <optional>
#include <string>

#include "platform/vb/Value.h"
#include "vyr/core/Model.h"
#include "vyr/core/UserNotifier.h"

namespace vyr {

// position only names the call site in the trace line of a failure; a
// failure gives "0" after a kind-4 report.
std::string ConvertSingleToAUStext(const Model& model, UserNotifier& notifier, vb::Single value,
                                   std::optional<vb::Integer> position = std::nullopt);

}  // namespace vyr
