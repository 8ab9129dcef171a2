#pragma once
// Small text helpers of module COMON. "Blanks" are space characters only;
// tabs and other characters stay.
#include <string>

#include "vyr/core/Model.h"

namespace vyr::COMON {

// The text without surrounding blanks, then the part after the last ch (ch
// compared exactly); the whole trimmed text when ch does not occur.
std::string TextAfterLast(const std::string& text, char ch);

// The part before (wantLeft) or after the first separator, letters compared
// without regard to case; the text unchanged when the separator is absent,
// "" for an empty text.
std::string SplitText(const std::string& text, const std::string& separator, bool wantLeft);

// SplitText of the text without its surrounding blanks (the parts are not
// trimmed again).
std::string SplitTrimmed(const std::string& text, const std::string& separator, bool wantLeft);

// The split the callers of SplitTrimmed use: a model without SplitTrimmed
// (Merin) splits the text as it stands.
std::string SplitTrimmed(const Model& model, const std::string& text, const std::string& separator,
                         bool wantLeft);

}  // namespace vyr::COMON
