#pragma once
// Window: vyr/core/forms/DebugText.h
// The trace window's text rules, apart from the window: how a reported text
// is written, how the window's text is kept short, and the shared formatter
// of times in milliseconds that the readings windows use.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vyr {

// Above this many characters the window's text loses its oldest ones before
// the next line goes in ...
inline constexpr size_t TraceTextLimit = 10000;
// ... keeping the characters from this position on (counted from 1), so
// that the first 1999 go.
inline constexpr size_t TraceKeepFrom = 2000;

// Every byte below " " or above "z" as "[", its decimal code and "]": STX
// gives "[2]", CR LF "[13][10]", "{" "[123]". Any length.
std::string EscapeText(const std::string& text);

// A message's text (a file name, a folder) as it reads: only the bytes that
// show no character (controls, DEL and the five the code page leaves
// unused) as "[", their code and "]", so that a line stays one line.
std::string EscapeControls(const std::string& text);

// The window's text (lines end with CR LF) before one more line goes in:
// cut when above the limit, else unchanged.
std::string CutTraceText(const std::string& text);
// What one report adds to the window: the escaped text and CR LF.
std::string TraceLine(const std::string& text);
// What a report of a message's text adds: EscapeControls and CR LF.
std::string TraceTextLine(const std::string& text);

// 0 to 999 as "### mS" (0 gives " mS"), anything else as seconds with one
// decimal, "##.0 S" (1500 gives "1.5 S").
std::string FormatMilliseconds(int32_t ms);

}  // namespace vyr
