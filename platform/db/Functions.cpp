#include "platform/db/Functions.h"

#include <cmath>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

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

using Fn = std::function<vb::Value(const std::vector<vb::Value>&)>;

void Call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* fn = static_cast<Fn*>(sqlite3_user_data(ctx));
  std::vector<vb::Value> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(FromSqlite(argv[i]));
  try {
    ToSqlite(ctx, (*fn)(args));
  } catch (const vb::RuntimeError& e) {
    sqlite3_result_error(ctx, e.Description().c_str(), -1);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void Destroy(void* p) { delete static_cast<Fn*>(p); }

void Add(sqlite3* db, const char* name, int nArgs, Fn fn, bool deterministic = true) {
  int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
  sqlite3_create_function_v2(db, name, nArgs, flags, new Fn(std::move(fn)), Call, nullptr, nullptr, Destroy);
}

// A function whose Null arguments give Null, as the old text functions do.
Fn NullPropagating(Fn fn) {
  return [fn = std::move(fn)](const std::vector<vb::Value>& a) {
    for (const auto& v : a)
      if (v.IsNull()) return vb::Value::Null();
    return fn(a);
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
  Add(db, "like", 2, [](const std::vector<vb::Value>& a) {
    if (a[0].IsNull() || a[1].IsNull()) return vb::Value::Null();
    return vb::Value(static_cast<vb::Integer>(vb::Like(vb::UCase(S(a[1])), vb::UCase(S(a[0]))) ? 1 : 0));
  });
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
  Add(db, "vb_InStr", 2, NullPropagating([](const auto& a) { return vb::Value(static_cast<vb::Long>(vb::InStr(S(a[0]), S(a[1])))); }));
  Add(db, "vb_InStr", 3, NullPropagating([](const auto& a) {
    return vb::Value(static_cast<vb::Long>(vb::InStr(N(a[0]), S(a[1]), S(a[2]))));
  }));
  Add(db, "vb_Replace", 3, NullPropagating([](const auto& a) { return vb::Value(vb::Replace(S(a[0]), S(a[1]), S(a[2]))); }));
  Add(db, "vb_Space", 1, NullPropagating([](const auto& a) { return vb::Value(vb::Space(N(a[0]))); }));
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

}  // namespace platform::db
