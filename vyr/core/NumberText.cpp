#include "vyr/core/NumberText.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/vb/CNumber.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"

namespace vyr {
namespace {


// The first row whose range holds the value gives the pattern; the bounds are
// inclusive, except that 0 itself never gets here.
const char* PatternFor(vb::Single v) {
  if (v >= -0.009f && v < 0) return "0.0E-00";
  if (v > 0 && v <= 0.009f) return "0.00E+00";
  if (v >= -0.9f && v <= 9.9f) return "0.0#####";
  if (v >= -9 && v <= 99) return "#0.0####";
  if (v >= -99 && v <= 999) return "##0.0##";
  if (v >= -999 && v <= 9999) return "###0.0##";
  if (v >= -9999 && v <= 99999) return "####0.0#";
  if (v < 0) return "0.0E-00";
  return "0.00E+00";
}

}  // namespace

std::string ConvertSingleToAUStext(const Model& model, UserNotifier& notifier, vb::Single value,
                                   std::optional<vb::Integer> position) {
  std::string description;
  try {
    if (value == 0) return "0.00";
    // A module can hand over the bits of a NaN or an infinity; they have no
    // display text.
    if (!std::isfinite(value)) vb::Raise(vb::err::Overflow);
    std::string text = vb::Format(vb::Value(value), PatternFor(value));
    const size_t comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    return text;
  } catch (const vb::RuntimeError& e) {
    description = e.Description();
  } catch (const std::exception& e) {
    description = e.what();
  }
  std::string valueText;
  if (std::isfinite(value)) {
    valueText = vb::CStr(vb::Value(value));
  } else {
    valueText = vb::CPrintf("%G", static_cast<double>(value));
  }
  std::string line = "ConvertSingleToAUStext InValue:" + valueText;
  if (position) {
    line += " At:" + (model.auTextPositionAsStr ? vb::Str(vb::Value(*position)) : vb::CStr(vb::Value(*position)));
  }
  notifier.ReportMessage(ReportErrorShowTrace, line + " " + description);
  return "0";
}

}  // namespace vyr
