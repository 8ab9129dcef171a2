// Text functions on Windows-1252 byte strings, Like, and the UTF-8 codec.
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/vb/Detail.h"
#include "platform/vb/LikeWork.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"

namespace vb {
namespace {

void RequireNonNegative(int64_t n) {
  if (n < 0) Raise(err::InvalidProcedureCall);
}

size_t Clamp(int64_t n, size_t limit) {
  return n > static_cast<int64_t>(limit) ? limit : static_cast<size_t>(n);
}

// 0x80 to 0x9F; the five unassigned bytes keep their C1 code points, as the
// Windows conversion does, so that every byte survives a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One code point from UTF-8 at i; false (and one byte consumed) on a bad sequence.
bool NextCodePoint(const std::string& s, size_t& i, uint32_t& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    cp = b;
    ++i;
    return true;
  }
  int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
  if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) { ++i; return false; }
  cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) { ++i; return false; }
    cp = (cp << 6) | (c & 0x3F);
  }
  static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  i += static_cast<size_t>(extra) + 1;
  return cp >= kMin[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// Like: a pattern element and whether a character matches it.
struct LikeItem {
  enum Kind { Char, Any, Many, Digit, List } kind = Char;
  char c = 0;
  bool negate = false;
  std::vector<std::pair<unsigned char, unsigned char>> ranges;  // List
  bool Matches(char ch) const {
    auto u = static_cast<unsigned char>(ch);
    switch (kind) {
      case Char: return ch == c;
      case Any: return true;
      case Digit: return ch >= '0' && ch <= '9';
      case List: {
        bool in = std::any_of(ranges.begin(), ranges.end(), [u](auto r) { return u >= r.first && u <= r.second; });
        return in != negate;
      }
      default: return false;
    }
  }
};

LikeItem Item(LikeItem::Kind kind, char c = 0) {
  LikeItem it;
  it.kind = kind;
  it.c = c;
  return it;
}

std::vector<LikeItem> ParsePattern(const std::string& p) {
  std::vector<LikeItem> items;
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '*') {
      if (items.empty() || items.back().kind != LikeItem::Many) items.push_back(Item(LikeItem::Many));
    } else if (c == '?') {
      items.push_back(Item(LikeItem::Any));
    } else if (c == '#') {
      items.push_back(Item(LikeItem::Digit));
    } else if (c == '[') {
      size_t close = p.find(']', i + 1);
      if (close == std::string::npos) Raise(err::InvalidPatternString);
      std::string body = p.substr(i + 1, close - i - 1);
      i = close;
      if (body.empty()) continue;  // "[]" is the empty text
      LikeItem it = Item(LikeItem::List);
      size_t k = 0;
      if (body[0] == '!') { it.negate = true; k = 1; }
      for (; k < body.size(); ++k) {
        auto lo = static_cast<unsigned char>(body[k]);
        if (k + 2 < body.size() && body[k + 1] == '-') {
          auto hi = static_cast<unsigned char>(body[k + 2]);
          if (hi < lo) Raise(err::InvalidPatternString);
          it.ranges.push_back({lo, hi});
          k += 2;
        } else {
          it.ranges.push_back({lo, lo});
        }
      }
      items.push_back(std::move(it));
    } else {
      items.push_back(Item(LikeItem::Char, c));
    }
  }
  return items;
}

}  // namespace

std::string Left(const std::string& s, int64_t n) {
  RequireNonNegative(n);
  return s.substr(0, Clamp(n, s.size()));
}

std::string Right(const std::string& s, int64_t n) {
  RequireNonNegative(n);
  size_t k = Clamp(n, s.size());
  return s.substr(s.size() - k);
}

std::string Mid(const std::string& s, int64_t start) {
  if (start < 1) Raise(err::InvalidProcedureCall);
  if (start > static_cast<int64_t>(s.size())) return "";
  return s.substr(static_cast<size_t>(start - 1));
}

std::string Mid(const std::string& s, int64_t start, int64_t length) {
  RequireNonNegative(length);
  return Left(Mid(s, start), length);
}

int64_t InStr(const std::string& s, const std::string& find) { return InStr(1, s, find); }

int64_t InStr(int64_t start, const std::string& s, const std::string& find, bool textCompare) {
  if (start < 1) Raise(err::InvalidProcedureCall);
  if (s.empty()) return 0;
  if (start > static_cast<int64_t>(s.size())) return 0;
  if (find.empty()) return start;
  auto eq = [textCompare](char a, char b) {
    return textCompare ? detail::UpperChar(a) == detail::UpperChar(b) : a == b;
  };
  auto it = std::search(s.begin() + (start - 1), s.end(), find.begin(), find.end(), eq);
  return it == s.end() ? 0 : (it - s.begin()) + 1;
}

int64_t InStrRev(const std::string& s, const std::string& find) {
  if (find.empty()) return static_cast<int64_t>(s.size());
  size_t p = s.rfind(find);
  return p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1;
}

std::string LTrim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b);
}

std::string RTrim(const std::string& s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? "" : s.substr(0, e + 1);
}

std::string Trim(const std::string& s) { return LTrim(RTrim(s)); }

std::string UCase(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = detail::UpperChar(c);
  return r;
}

std::string LCase(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = detail::LowerChar(c);
  return r;
}

int64_t Len(const std::string& s) { return static_cast<int64_t>(s.size()); }

std::string Chr(int32_t code) {
  if (code < 0 || code > 255) Raise(err::InvalidProcedureCall);
  return std::string(1, static_cast<char>(code));
}

int32_t Asc(const std::string& s) {
  if (s.empty()) Raise(err::InvalidProcedureCall);
  return static_cast<unsigned char>(s[0]);
}

std::string Space(int64_t n) {
  RequireNonNegative(n);
  return std::string(static_cast<size_t>(n), ' ');
}

std::string String(int64_t n, char c) {
  RequireNonNegative(n);
  return std::string(static_cast<size_t>(n), c);
}

std::string Replace(const std::string& s, const std::string& find, const std::string& with) {
  if (find.empty()) return s;
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = s.find(find, pos)) != std::string::npos; pos = hit + find.size())
    out += s.substr(pos, hit - pos) + with;
  return out + s.substr(pos);
}

bool Like(const std::string& text, const std::string& pattern) { return Like(text, pattern, nullptr); }

bool Like(const std::string& text, const std::string& pattern, const std::function<void(size_t)>& work) {
  const std::vector<LikeItem> items = ParsePattern(pattern);
  // row[j]: the text read so far is matched by the first j items.
  std::vector<char> row(items.size() + 1, 0), next(items.size() + 1, 0);
  row[0] = 1;
  for (size_t j = 0; j < items.size(); ++j) row[j + 1] = row[j] && items[j].kind == LikeItem::Many;
  for (char ch : text) {
    if (work) work(items.size() + 1);
    next[0] = 0;
    for (size_t j = 0; j < items.size(); ++j) {
      if (items[j].kind == LikeItem::Many) next[j + 1] = row[j + 1] || next[j];  // takes ch, or nothing
      else next[j + 1] = row[j] && items[j].Matches(ch);
    }
    row.swap(next);
  }
  return row[items.size()] != 0;
}

std::string Win1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    AppendUtf8(out, u >= 0x80 && u <= 0x9F ? kHigh[u - 0x80] : u);
  }
  return out;
}

std::string Utf8ToWin1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    if (!NextCodePoint(utf8, i, cp)) { out += '?'; continue; }
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) { out += static_cast<char>(cp); continue; }
    const char16_t* hit = std::find(std::begin(kHigh), std::end(kHigh), static_cast<char16_t>(cp));
    out += (cp <= 0xFFFF && hit != std::end(kHigh)) ? static_cast<char>(0x80 + (hit - kHigh)) : '?';
  }
  return out;
}

}  // namespace vb
