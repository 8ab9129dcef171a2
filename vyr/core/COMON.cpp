#include "vyr/core/COMON.h"

#include "platform/vb/Runtime.h"

namespace vyr::COMON {

std::string TextAfterLast(const std::string& text, char ch) {
  const std::string trimmed = vb::Trim(text);
  const size_t at = trimmed.rfind(ch);
  return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

std::string SplitText(const std::string& text, const std::string& separator, bool wantLeft) {
  if (text.empty()) return "";
  const int64_t at = vb::InStr(1, text, separator, true);
  if (at == 0) return text;
  return wantLeft ? vb::Left(text, at - 1) : vb::Mid(text, at + vb::Len(separator));
}

std::string SplitTrimmed(const std::string& text, const std::string& separator, bool wantLeft) {
  return SplitText(vb::Trim(text), separator, wantLeft);
}

std::string SplitTrimmed(const Model& model, const std::string& text, const std::string& separator,
                         bool wantLeft) {
  return model.hasSplitTrimmed ? SplitTrimmed(text, separator, wantLeft) : SplitText(text, separator, wantLeft);
}

}  // namespace vyr::COMON
