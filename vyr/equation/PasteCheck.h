#pragma once
// Window: vyr/equation/forms/frmPasteEqu.h
// The check of a program list pasted from the clipboard: the text is split
// into lines, built into a stored program and read back, so that every line
// comes back in its standard form. The build works on a settings set of its
// own in a temporary file, never on a module definition of the user's, and
// stores nothing anywhere else: what the user accepts afterwards is only
// the list.
#include <string>
#include <vector>

#include "vyr/equation/EquLanguage.h"

namespace vyr::modEquShared {

struct PastedProgram {
  // The lines for the window's list: the checked program up to "<End>", the
  // raw pieces when they could not be checked, or one of the two notices.
  std::vector<std::string> lines;
  // What the user should know about the pasted text, in its order; empty
  // when it came back as it went in.
  std::vector<std::string> problems;
};

inline constexpr const char* kNothingOnClipboard = "nothing on clipboard";
inline constexpr const char* kNotFormatted = "not formatted correctly";
// The description row the check's scratch set starts with.
inline constexpr const char* kScratchDescription = "Dummy equation import export";

// Every piece of text ended by CR LF, in order; what follows the last CR LF
// is dropped.
std::vector<std::string> SplitPastedLines(const std::string& text);
PastedProgram CheckPastedProgram(const EquEnv& env, const std::string& clipboardText);

}  // namespace vyr::modEquShared
