#include "vyr/core/link/Trace.h"

#include "platform/vb/Runtime.h"
#include "platform/vb/Value.h"

namespace vyr {

std::string EscapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < ' ' || code > 'z') {
      out += '[';
      out += std::to_string(code);
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

std::string CutTraceText(const std::string& text) {
  if (text.size() <= TraceTextLimit) return text;
  return text.substr(TraceKeepFrom - 1);
}

std::string TraceLine(const std::string& text) { return EscapeText(text) + "\r\n"; }

std::string FormatMilliseconds(int32_t ms) {
  if (ms >= 0 && ms <= 999) return vb::Format(vb::Value(static_cast<vb::Long>(ms)), "### mS");
  return vb::Format(vb::Value(static_cast<double>(ms) / 1000.0), "##.0 S");
}

}  // namespace vyr
