#include "vyr/core/link/Trace.h"

#include "platform/vb/Runtime.h"
#include "platform/vb/Value.h"

namespace vyr {

namespace {

template <class Shown>
std::string Escape(const std::string& text, Shown shown) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (shown(code)) {
      out += c;
    } else {
      out += '[';
      out += std::to_string(code);
      out += ']';
    }
  }
  return out;
}

}  // namespace

std::string EscapeText(const std::string& text) {
  return Escape(text, [](unsigned char code) { return code >= ' ' && code <= 'z'; });
}

std::string EscapeControls(const std::string& text) {
  return Escape(text, [](unsigned char code) {
    return code >= ' ' && code != 0x7F && code != 0x81 && code != 0x8D && code != 0x8F && code != 0x90 &&
           code != 0x9D;
  });
}

std::string CutTraceText(const std::string& text) {
  if (text.size() <= TraceTextLimit) return text;
  return text.substr(TraceKeepFrom - 1);
}

std::string TraceLine(const std::string& text) { return EscapeText(text) + "\r\n"; }

std::string TraceTextLine(const std::string& text) { return EscapeControls(text) + "\r\n"; }

std::string FormatMilliseconds(int32_t ms) {
  if (ms >= 0 && ms <= 999) return vb::Format(vb::Value(static_cast<vb::Long>(ms)), "### mS");
  return vb::Format(vb::Value(static_cast<double>(ms) / 1000.0), "##.0 S");
}

}  // namespace vyr
