#pragma once
// SQLite's own GLOB and LIKE ... ESCAPE matching, byte for byte as SQLite's
// glob() and like(X, Y, Z) decide, but telling the work it does as it goes:
// SQLite's matching runs inside one step of its machine, which neither the
// progress handler nor sqlite3_interrupt reaches, and a long pattern over a
// long text costs seconds there.
#include <cstdint>
#include <functional>

namespace platform::db::patterns {

enum class Kind {
  Glob,  // * ? [...] [^...], letter case counts
  Like,  // % _ and an escape character, ASCII letters in either case
};

// Told every few thousand characters compared; it may raise to end the match.
using Work = std::function<void(int64_t units)>;

// Whether text matches pattern, both read up to their first NUL as SQLite
// reads them (UTF-8, a malformed sequence as U+FFFD). escape: the LIKE's
// escape character (0: none); a GLOB has none.
bool Matches(Kind kind, const unsigned char* pattern, const unsigned char* text, uint32_t escape, const Work& work);

// The character an ESCAPE text stands for; single is false (and the answer
// 0) unless the text is one character, which SQLite requires.
uint32_t EscapeCharacter(const unsigned char* text, bool& single);

}  // namespace platform::db::patterns
