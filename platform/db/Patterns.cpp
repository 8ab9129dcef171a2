#include "platform/db/Patterns.h"

#include <cstring>

namespace platform::db::patterns {

namespace {

// What a comparison found. A "*" that found no match for the rest of the
// pattern anywhere ends every "*" before it too: that keeps the cost at the
// text's length times the pattern's, as SQLite's does.
enum Result { kMatch, kNoMatch, kNoWildcardMatch };

struct Rules {
  uint32_t matchAll, matchOne;
  bool sets;    // GLOB's [...]
  bool noCase;  // ASCII letters in either case
};

// The bits a lead byte from 0xc0 on gives a character, as SQLite decodes it.
constexpr unsigned char kLead[64] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
};

// One character, moving z past it (past the NUL too, which gives 0). The
// program's texts are Windows-1252: a lone byte from 0xc0 on reads as
// U+FFFD and one of 0x80 to 0xbf as itself, as SQLite reads them.
uint32_t Read(const unsigned char*& z) {
  uint32_t c = *z++;
  if (c >= 0xc0) {
    c = kLead[c - 0xc0];
    while ((*z & 0xc0) == 0x80) c = (c << 6) + (0x3f & *z++);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE) c = 0xFFFD;
  }
  return c;
}

void Skip(const unsigned char*& z) {
  if (*z++ >= 0xc0)
    while ((*z & 0xc0) == 0x80) ++z;
}

uint32_t Lower(uint32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
uint32_t Upper(uint32_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

class Matcher {
 public:
  Matcher(const Rules& rules, uint32_t other, const Work& work) : rules_(rules), other_(other), work_(work) {}
  ~Matcher() = default;
  Result Compare(const unsigned char* p, const unsigned char* s);
  void Flush() {
    if (pending_ > 0) work_(pending_);
    pending_ = 0;
  }

 private:
  void Spend(int64_t units) {
    pending_ += units;
    if (pending_ >= kChunk) Flush();
  }
  bool InSet(const unsigned char*& p, uint32_t c);

  static constexpr int64_t kChunk = 4096;
  const Rules& rules_;
  uint32_t other_;  // the escape (LIKE) or "[" (GLOB)
  const Work& work_;
  int64_t pending_ = 0;
};

// A GLOB set, p just past its "[": whether c is in it, p past its "]".
// False also for a set without its "]".
bool Matcher::InSet(const unsigned char*& p, uint32_t c) {
  uint32_t prior = 0;
  bool seen = false, invert = false;
  uint32_t c2 = Read(p);
  if (c2 == '^') {
    invert = true;
    c2 = Read(p);
  }
  if (c2 == ']') {
    if (c == ']') seen = true;
    c2 = Read(p);
  }
  while (c2 && c2 != ']') {
    Spend(1);
    if (c2 == '-' && p[0] != ']' && p[0] != 0 && prior > 0) {
      c2 = Read(p);
      if (c >= prior && c <= c2) seen = true;
      prior = 0;
    } else {
      if (c == c2) seen = true;
      prior = c2;
    }
    c2 = Read(p);
  }
  return c2 != 0 && seen != invert;
}

Result Matcher::Compare(const unsigned char* p, const unsigned char* s) {
  const uint32_t one = rules_.matchOne, all = rules_.matchAll;
  const unsigned char* escaped = nullptr;  // just past the last escaped character
  uint32_t c, c2;
  while ((c = Read(p)) != 0) {
    Spend(1);
    if (c == all) {
      // Runs of "*" and "?" after it: each "?" takes one character.
      while ((c = Read(p)) == all || (c == one && one != 0)) {
        if (c == one && Read(s) == 0) return kNoWildcardMatch;
      }
      if (c == 0) return kMatch;
      if (c == other_) {
        if (!rules_.sets) {
          c = Read(p);
          if (c == 0) return kNoWildcardMatch;
        } else {
          // A set right after the "*": tried at every place.
          while (*s) {
            const Result r = Compare(p - 1, s);
            if (r != kNoMatch) return r;
            Skip(s);
            Spend(1);
          }
          return kNoWildcardMatch;
        }
      }
      // The rest of the pattern tried wherever its first character stands.
      if (c < 0x80) {
        const char stop[3] = {static_cast<char>(rules_.noCase ? Upper(c) : c),
                              static_cast<char>(rules_.noCase ? Lower(c) : 0), 0};
        for (;;) {
          const size_t passed = std::strcspn(reinterpret_cast<const char*>(s), stop);
          Spend(static_cast<int64_t>(passed) + 1);
          s += passed;
          if (*s == 0) break;
          ++s;
          const Result r = Compare(p, s);
          if (r != kNoMatch) return r;
        }
      } else {
        while ((c2 = Read(s)) != 0) {
          Spend(1);
          if (c2 != c) continue;
          const Result r = Compare(p, s);
          if (r != kNoMatch) return r;
        }
      }
      return kNoWildcardMatch;
    }
    if (c == other_) {
      if (!rules_.sets) {
        c = Read(p);
        if (c == 0) return kNoMatch;
        escaped = p;
      } else {
        c = Read(s);
        if (c == 0 || !InSet(p, c)) return kNoMatch;
        continue;
      }
    }
    c2 = Read(s);
    if (c == c2) continue;
    if (rules_.noCase && Lower(c) == Lower(c2) && c < 0x80 && c2 < 0x80) continue;
    if (c == one && p != escaped && c2 != 0) continue;
    return kNoMatch;
  }
  return *s == 0 ? kMatch : kNoMatch;
}

}  // namespace

bool Matches(Kind kind, const unsigned char* pattern, const unsigned char* text, uint32_t escape, const Work& work) {
  Rules rules = kind == Kind::Glob ? Rules{'*', '?', true, false} : Rules{'%', '_', false, true};
  const uint32_t other = kind == Kind::Glob ? uint32_t{'['} : escape;
  // An escape that is a wildcard makes that wildcard a plain character.
  if (kind == Kind::Like) {
    if (escape == rules.matchAll) rules.matchAll = 0;
    if (escape == rules.matchOne) rules.matchOne = 0;
  }
  Matcher matcher(rules, other, work);
  const bool match = matcher.Compare(pattern, text) == kMatch;
  matcher.Flush();
  return match;
}

uint32_t EscapeCharacter(const unsigned char* text, bool& single) {
  const unsigned char* z = text;
  int count = 0;
  while (*z) {
    Skip(z);
    ++count;
  }
  single = count == 1;
  z = text;
  return single ? Read(z) : 0;
}

}  // namespace platform::db::patterns
