#include "platform/db/Functions.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Patterns.h"
#include "platform/vb/LikeWork.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Value.h"

namespace platform::db {
namespace {

vb::Value FromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return vb::Value::Null();
    case SQLITE_INTEGER: {
      sqlite3_int64 i = sqlite3_value_int64(v);
      if (i >= INT16_MIN && i <= INT16_MAX) return vb::Value(static_cast<vb::Integer>(i));
      if (i >= INT32_MIN && i <= INT32_MAX) return vb::Value(static_cast<vb::Long>(i));
      return vb::Value(static_cast<double>(i));
    }
    case SQLITE_FLOAT: return vb::Value(sqlite3_value_double(v));
    default: {
      const unsigned char* t = sqlite3_value_text(v);
      return vb::Value(std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v))));
    }
  }
}

void ToSqlite(sqlite3_context* ctx, const vb::Value& r) {
  switch (r.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: sqlite3_result_null(ctx); break;
    case vb::VarType::Boolean: sqlite3_result_int(ctx, r.Get<bool>() ? -1 : 0); break;
    case vb::VarType::Byte: sqlite3_result_int(ctx, r.Get<vb::Byte>()); break;
    case vb::VarType::Integer: sqlite3_result_int(ctx, r.Get<vb::Integer>()); break;
    case vb::VarType::Long: sqlite3_result_int(ctx, r.Get<vb::Long>()); break;
    case vb::VarType::Single: sqlite3_result_double(ctx, r.Get<vb::Single>()); break;
    case vb::VarType::Double: sqlite3_result_double(ctx, r.Get<double>()); break;
    case vb::VarType::Date: sqlite3_result_double(ctx, r.Get<vb::Date>().serial); break;
    case vb::VarType::String: {
      const std::string& s = r.Get<std::string>();
      sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    default: sqlite3_result_error(ctx, "unsupported value", -1);
  }
}

// Thrown inside a function whose statement must stop (its budget is spent
// or it was told to stop) or whose value would pass the length limit.
struct Stopped {};
struct TooBig {};

struct Budgeted {
  sqlite3* db = nullptr;
  const FunctionBudget* budget = nullptr;
};
thread_local Budgeted current;

// A function call's account: what it may make and what it has done. Work
// is told to the budget in chunks, so a long loop checks a few times a
// millisecond at little cost.
class Work {
 public:
  explicit Work(sqlite3_context* ctx)
      : db_(sqlite3_context_db_handle(ctx)), maxBytes_(sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1)) {}
  void Spend(int64_t units) {
    pending_ += units;
    if (pending_ >= kChunk) Flush();
  }
  void Flush() {
    const int64_t units = pending_;
    pending_ = 0;
    if (current.db == db_ && current.budget && !(*current.budget)(units)) throw Stopped{};
  }
  // A value of `bytes` is about to be made.
  void Makes(int64_t bytes) {
    if (bytes > maxBytes_) throw TooBig{};
    Spend(bytes);
  }
  int64_t MaxBytes() const { return maxBytes_; }

 private:
  static constexpr int64_t kChunk = 1 << 16;
  sqlite3* db_;
  int64_t maxBytes_;
  int64_t pending_ = 0;
};

using Fn = std::function<vb::Value(const std::vector<vb::Value>&)>;
// A function whose work grows faster than its arguments: it tells `work`.
using WorkFn = std::function<vb::Value(const std::vector<vb::Value>&, Work&)>;

void Call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* fn = static_cast<WorkFn*>(sqlite3_user_data(ctx));
  try {
    Work work(ctx);
    std::vector<vb::Value> args;
    args.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) {
      // A number's text is not asked for: that would convert it.
      const int type = sqlite3_value_type(argv[i]);
      if (type == SQLITE_TEXT || type == SQLITE_BLOB) work.Spend(sqlite3_value_bytes(argv[i]));
      args.push_back(FromSqlite(argv[i]));
    }
    const vb::Value result = (*fn)(args, work);
    if (result.Type() == vb::VarType::String) work.Makes(static_cast<int64_t>(result.Get<std::string>().size()));
    work.Flush();
    ToSqlite(ctx, result);
  } catch (const Stopped&) {
    sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
  } catch (const TooBig&) {
    sqlite3_result_error_toobig(ctx);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const vb::RuntimeError& e) {
    sqlite3_result_error(ctx, e.Description().c_str(), -1);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void Destroy(void* p) { delete static_cast<WorkFn*>(p); }

// SQLite's glob(P, T) and like(P, T, E) with SQLite's own meaning, its
// errors and its Null results, matched by a matcher that a stop ends.
constexpr patterns::Kind kGlob = patterns::Kind::Glob, kLikeEscape = patterns::Kind::Like;

void SqlitePattern(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const patterns::Kind kind = *static_cast<const patterns::Kind*>(sqlite3_user_data(ctx));
  sqlite3* db = sqlite3_context_db_handle(ctx);
  // A build of SQLite may be made to match no blob.
  static const bool blobsNeverMatch = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") != 0;
  if (blobsNeverMatch && (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB)) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  try {
    Work work(ctx);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    if (patternBytes > sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
      sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
      return;
    }
    uint32_t escape = 0;
    if (argc == 3) {
      const unsigned char* e = sqlite3_value_text(argv[2]);
      if (!e) return;
      bool single = false;
      escape = patterns::EscapeCharacter(e, single);
      if (!single) {
        sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        return;
      }
    }
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text) return;
    const bool match = patterns::Matches(kind, pattern, text, escape, [&work](int64_t units) { work.Spend(units); });
    work.Flush();
    sqlite3_result_int(ctx, match ? 1 : 0);
  } catch (const Stopped&) {
    sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  }
}

void AddWorking(sqlite3* db, const char* name, int nArgs, WorkFn fn, bool deterministic = true) {
  int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
  sqlite3_create_function_v2(db, name, nArgs, flags, new WorkFn(std::move(fn)), Call, nullptr, nullptr, Destroy);
}

void Add(sqlite3* db, const char* name, int nArgs, Fn fn, bool deterministic = true) {
  AddWorking(db, name, nArgs, [fn = std::move(fn)](const std::vector<vb::Value>& a, Work&) { return fn(a); },
             deterministic);
}

// The first place of `find` in `s` at or after `from` (npos when none), each
// comparison told to `work`: a search for a long text that almost matches
// everywhere costs the product of the lengths.
size_t Find(const std::string& s, const std::string& find, size_t from, Work& work) {
  if (find.empty()) return from <= s.size() ? from : std::string::npos;
  if (s.size() < find.size()) return std::string::npos;
  const size_t last = s.size() - find.size();
  const char first = find[0];
  for (size_t at = from; at <= last;) {
    const void* hit = std::memchr(s.data() + at, first, last - at + 1);
    if (!hit) {
      work.Spend(static_cast<int64_t>(last - at + 1));
      return std::string::npos;
    }
    const size_t p = static_cast<size_t>(static_cast<const char*>(hit) - s.data());
    work.Spend(static_cast<int64_t>(p - at + find.size()));
    if (std::memcmp(s.data() + p, find.data(), find.size()) == 0) return p;
    at = p + 1;
  }
  return std::string::npos;
}

int64_t InStr(int64_t start, const std::string& s, const std::string& find, Work& work) {
  if (start < 1) vb::Raise(vb::err::InvalidProcedureCall);
  if (s.empty() || start > static_cast<int64_t>(s.size())) return 0;
  const size_t at = Find(s, find, static_cast<size_t>(start - 1), work);
  return at == std::string::npos ? 0 : static_cast<int64_t>(at) + 1;
}

std::string Replace(const std::string& s, const std::string& find, const std::string& with, Work& work) {
  if (find.empty()) return s;
  // The length first, so that a text past the limit is never made.
  int64_t length = static_cast<int64_t>(s.size());
  const int64_t grows = static_cast<int64_t>(with.size()) - static_cast<int64_t>(find.size());
  for (size_t at = 0; (at = Find(s, find, at, work)) != std::string::npos; at += find.size()) {
    length += grows;
    if (length > work.MaxBytes()) throw TooBig{};
  }
  work.Makes(length);
  std::string out;
  out.reserve(static_cast<size_t>(length));
  size_t pos = 0;
  for (size_t hit; (hit = Find(s, find, pos, work)) != std::string::npos; pos = hit + find.size())
    out.append(s, pos, hit - pos).append(with);
  return out.append(s, pos, std::string::npos);
}

// A text of n copies of c, refused before it is made when it would pass the limit.
std::string Repeat(int64_t n, char c, Work& work) {
  if (n < 0) vb::Raise(vb::err::InvalidProcedureCall);
  work.Makes(n);
  return std::string(static_cast<size_t>(n), c);
}

// A function whose Null arguments give Null, as the old text functions do.
Fn NullPropagating(Fn fn) {
  return [fn = std::move(fn)](const std::vector<vb::Value>& a) {
    for (const auto& v : a)
      if (v.IsNull()) return vb::Value::Null();
    return fn(a);
  };
}
WorkFn NullPropagating(WorkFn fn) {
  return [fn = std::move(fn)](const std::vector<vb::Value>& a, Work& work) {
    for (const auto& v : a)
      if (v.IsNull()) return vb::Value::Null();
    return fn(a, work);
  };
}

std::string S(const vb::Value& v) { return v.ToString(); }
int64_t N(const vb::Value& v) { return v.ToLong(); }

vb::Value Now() {
  std::time_t t = std::time(nullptr);
  std::tm lt{};
  localtime_r(&t, &lt);
  // Serial date: days since 30 December 1899 (25569 days before 1 January 1970).
  std::tm day = lt;
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  double days = std::floor((static_cast<double>(timegm(&day)) / 86400.0)) + 25569.0;
  double frac = (lt.tm_hour * 3600.0 + lt.tm_min * 60.0 + lt.tm_sec) / 86400.0;
  return vb::Value(vb::Date{days + frac});
}

// Year, month and day of a serial date.
void Civil(double serial, int& y, int& m, int& d) {
  int64_t z = static_cast<int64_t>(std::floor(serial)) - 25569 + 719468;  // days since 0000-03-01
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

void RegisterFunctions(sqlite3* db) {
  // The old LIKE: the pattern is the first argument of like(), as SQLite calls it.
  AddWorking(db, "like", 2, [db](const std::vector<vb::Value>& a, Work& work) {
    if (a[0].IsNull() || a[1].IsNull()) return vb::Value::Null();
    const std::string pattern = vb::UCase(S(a[0]));
    // SQLite's own bound on a pattern, which its GLOB keeps too.
    if (static_cast<int64_t>(pattern.size()) > sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))
      throw std::runtime_error("LIKE or GLOB pattern too complex");
    const bool match = vb::Like(vb::UCase(S(a[1])), pattern, [&work](size_t units) { work.Spend(static_cast<int64_t>(units)); });
    return vb::Value(static_cast<vb::Integer>(match ? 1 : 0));
  });
  // SQLite's own GLOB and LIKE ... ESCAPE, which no stop would reach.
  for (const patterns::Kind* kind : {&kGlob, &kLikeEscape})
    sqlite3_create_function_v2(db, kind == &kGlob ? "glob" : "like", kind == &kGlob ? 2 : 3,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, const_cast<patterns::Kind*>(kind),
                               SqlitePattern, nullptr, nullptr, nullptr);
  Add(db, "vb_Left", 2, NullPropagating([](const auto& a) { return vb::Value(vb::Left(S(a[0]), N(a[1]))); }));
  Add(db, "vb_Right", 2, NullPropagating([](const auto& a) { return vb::Value(vb::Right(S(a[0]), N(a[1]))); }));
  Add(db, "vb_Mid", 2, NullPropagating([](const auto& a) { return vb::Value(vb::Mid(S(a[0]), N(a[1]))); }));
  Add(db, "vb_Mid", 3, NullPropagating([](const auto& a) { return vb::Value(vb::Mid(S(a[0]), N(a[1]), N(a[2]))); }));
  Add(db, "vb_Len", 1, NullPropagating([](const auto& a) { return vb::Value(static_cast<vb::Long>(vb::Len(S(a[0])))); }));
  Add(db, "vb_Val", 1, [](const auto& a) { return vb::Value(a[0].IsNull() ? 0.0 : vb::Val(S(a[0]))); });
  Add(db, "vb_UCase", 1, NullPropagating([](const auto& a) { return vb::Value(vb::UCase(S(a[0]))); }));
  Add(db, "vb_LCase", 1, NullPropagating([](const auto& a) { return vb::Value(vb::LCase(S(a[0]))); }));
  Add(db, "vb_Trim", 1, NullPropagating([](const auto& a) { return vb::Value(vb::Trim(S(a[0]))); }));
  Add(db, "vb_LTrim", 1, NullPropagating([](const auto& a) { return vb::Value(vb::LTrim(S(a[0]))); }));
  Add(db, "vb_RTrim", 1, NullPropagating([](const auto& a) { return vb::Value(vb::RTrim(S(a[0]))); }));
  AddWorking(db, "vb_InStr", 2, NullPropagating([](const auto& a, Work& w) {
    return vb::Value(static_cast<vb::Long>(InStr(1, S(a[0]), S(a[1]), w)));
  }));
  AddWorking(db, "vb_InStr", 3, NullPropagating([](const auto& a, Work& w) {
    return vb::Value(static_cast<vb::Long>(InStr(N(a[0]), S(a[1]), S(a[2]), w)));
  }));
  AddWorking(db, "vb_Replace", 3, NullPropagating([](const auto& a, Work& w) {
    return vb::Value(Replace(S(a[0]), S(a[1]), S(a[2]), w));
  }));
  AddWorking(db, "vb_Space", 1, NullPropagating([](const auto& a, Work& w) { return vb::Value(Repeat(N(a[0]), ' ', w)); }));
  // String(n, c): c a character code or a text whose first character counts.
  AddWorking(db, "vb_String", 2, NullPropagating([](const auto& a, Work& w) {
    const bool code = a[1].Type() != vb::VarType::String;
    const int64_t c = code ? N(a[1]) : vb::Asc(S(a[1]));
    if (c < 0 || c > 255) vb::Raise(vb::err::InvalidProcedureCall);
    return vb::Value(Repeat(N(a[0]), static_cast<char>(c), w));
  }));
  Add(db, "vb_Asc", 1, NullPropagating([](const auto& a) { return vb::Value(static_cast<vb::Long>(vb::Asc(S(a[0])))); }));
  Add(db, "vb_Chr", 1, NullPropagating([](const auto& a) { return vb::Value(vb::Chr(static_cast<int32_t>(N(a[0])))); }));
  Add(db, "vb_Str", 1, NullPropagating([](const auto& a) { return vb::Value(vb::Str(a[0])); }));
  Add(db, "vb_Hex", 1, NullPropagating([](const auto& a) { return vb::Value(vb::Hex(a[0])); }));
  Add(db, "vb_CStr", 1, [](const auto& a) { return vb::Value(vb::CStr(a[0])); });
  Add(db, "vb_CInt", 1, [](const auto& a) { return vb::Value(vb::CInt(a[0])); });
  Add(db, "vb_CLng", 1, [](const auto& a) { return vb::Value(vb::CLng(a[0])); });
  Add(db, "vb_CByte", 1, [](const auto& a) { return vb::Value(vb::CByte(a[0])); });
  Add(db, "vb_CSng", 1, [](const auto& a) { return vb::Value(vb::CSng(a[0])); });
  Add(db, "vb_CDbl", 1, [](const auto& a) { return vb::Value(vb::CDbl(a[0])); });
  Add(db, "vb_CBool", 1, [](const auto& a) { return vb::Value(vb::CBool(a[0])); });
  Add(db, "vb_CDate", 1, [](const auto& a) { return vb::Value(a[0].ToDate()); });
  Add(db, "vb_Int", 1, NullPropagating([](const auto& a) { return vb::Value(vb::Int(a[0].ToDouble())); }));
  Add(db, "vb_Fix", 1, NullPropagating([](const auto& a) { return vb::Value(vb::Fix(a[0].ToDouble())); }));
  Add(db, "vb_Abs", 1, NullPropagating([](const auto& a) { return vb::Value(std::fabs(a[0].ToDouble())); }));
  Add(db, "vb_Sgn", 1, NullPropagating([](const auto& a) {
    double d = a[0].ToDouble();
    return vb::Value(static_cast<vb::Integer>(d > 0 ? 1 : d < 0 ? -1 : 0));
  }));
  Add(db, "vb_IsNull", 1, [](const auto& a) { return vb::Value(static_cast<vb::Integer>(a[0].IsNull() ? -1 : 0)); });
  Add(db, "vb_Nz", 1, [](const auto& a) { return a[0].IsNull() ? vb::Value(std::string()) : a[0]; });
  Add(db, "vb_Nz", 2, [](const auto& a) { return a[0].IsNull() ? a[1] : a[0]; });
  Add(db, "vb_IIf", 3, [](const auto& a) { return !a[0].IsNull() && a[0].ToDouble() != 0 ? a[1] : a[2]; });
  Add(db, "vb_Format", 1, [](const auto& a) { return a[0].IsNull() ? vb::Value::Null() : vb::Value(vb::Format(a[0])); });
  Add(db, "vb_Format", 2, [](const auto& a) {
    return a[0].IsNull() ? vb::Value::Null() : vb::Value(vb::Format(a[0], a[1].IsNull() ? "" : S(a[1])));
  });
  Add(db, "vb_Now", 0, [](const auto&) { return Now(); }, false);
  Add(db, "vb_Date", 0, [](const auto&) { return vb::Value(vb::Date{std::floor(Now().ToDouble())}); }, false);
  Add(db, "vb_Time", 0, [](const auto&) {
    double s = Now().ToDouble();
    return vb::Value(vb::Date{s - std::floor(s)});
  }, false);
  auto part = [](int which) {
    return NullPropagating([which](const std::vector<vb::Value>& a) {
      int y, m, d;
      Civil(a[0].ToDouble(), y, m, d);
      return vb::Value(static_cast<vb::Integer>(which == 0 ? y : which == 1 ? m : d));
    });
  };
  Add(db, "vb_Year", 1, part(0));
  Add(db, "vb_Month", 1, part(1));
  Add(db, "vb_Day", 1, part(2));
}

void SetFunctionBudget(sqlite3* db, const FunctionBudget* budget) { current = {db, budget}; }

}  // namespace platform::db
