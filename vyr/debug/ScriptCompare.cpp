/*
 * Weighs one coded cell text against another and words the verdict, and separately works out
 * correction factors from six typed numbers. Equal texts are settled first; otherwise one reading
 * is picked by data type, both texts are decoded with it, and the relative difference of the two
 * singles decides. Texts that do not decode still get a verdict, built from the texts themselves.
 * Nothing is kept between calls.
 */
#include "vyr/debug/ScriptCompare.h"

#include <cfloat>
#include <cmath>

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/link/Trace.h"
#include "vyr/core/modVyr.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::debug {

namespace {

using platform::ui::vbCritical;

const char* const kConvertTitle = "Convert Data To Single";

// How a data type's coded value reads as a number.
enum class Reading { Word, Integer, Long, Float, Byte, Silent, Unknown };

// Silent and Unknown both hold no number, but only Unknown is told in a box: 73 is passed over
// quietly, 74 is reported.
Reading ReadingOf(vb::Byte dt) {
  switch (dt) {
    case 1: return Reading::Word;
    case 2: return Reading::Integer;
    case 3: case 25: return Reading::Long;
    case 4: case 14: case 30: return Reading::Float;
    case 5: case 11: case 20: case 21: case 22: case 26: case 28: case 31: case 32: return Reading::Byte;
    case 24: case 27: case 99: return Reading::Silent;
    default: return dt >= 51 && dt <= 73 ? Reading::Silent : Reading::Unknown;
  }
}

// Silent and Unknown must be turned away before this call, as the default would read them as a
// byte. A long keeps only a single's precision: 16777217 becomes 16777216, so two different texts
// can decode to equal numbers.
vb::Single Decode(Reading reading, const std::string& coded) {
  switch (reading) {
    case Reading::Word: return static_cast<vb::Single>(modVyr::IntegerToWord(codec::GetInt(coded)));
    case Reading::Integer: return codec::GetInt(coded);
    case Reading::Long: return static_cast<vb::Single>(codec::GetLong(coded));
    case Reading::Float: return codec::GetFloat(coded);
    default: return codec::GetChar(coded);
  }
}

std::string Signed(vb::Single x) { return vb::Str(vb::Value(x)); }
std::string Plain(vb::Single x) { return vb::CStr(vb::Value(x)); }

// A single float of a double, or nothing beyond the single range.
bool ToSingle(double x, vb::Single& out) {
  // Tested before the cast, because converting a double beyond the float range is undefined in
  // C++.
  if (!std::isfinite(x) || std::fabs(x) > FLT_MAX) return false;
  out = static_cast<vb::Single>(x);
  return true;
}

}  // namespace

// The inner join drops data rows whose address has no entry in MemMapLookEdit.
std::string LibrarySql(int32_t script) {
  return "SELECT Script.Add, Script.DatSend, MemMapLookEdit.DT FROM Script "
         "INNER JOIN MemMapLookEdit ON Script.Add = MemMapLookEdit.LookAdd "
         "Where Script.Ty = 'd' And Script.Script = " +
         modVyrScript::NumberText(script) + " ORDER BY Script.Add;";
}

std::string CompareCaption(int32_t script) { return "Compare with Libary file:" + modVyrScript::NumberText(script); }

std::string NotInLibraryText(vb::Integer address) { return modVyrScript::NumberText(address) + " is not in libary file"; }

bool ConvertDataToSingle(platform::ui::Prompter& prompter, const std::string& current, const std::string& library,
                         vb::Byte dt, vb::Single& a, vb::Single& b) {
  const Reading reading = ReadingOf(dt);
  if (reading == Reading::Silent) return false;
  if (reading == Reading::Unknown) {
    prompter.MsgBox("Unknown data type" + std::to_string(dt), vbCritical, kConvertTitle);
    return false;
  }
  try {
    // Both texts are decoded before a or b is set, so a failure in the second leaves the caller's
    // values untouched.
    const vb::Single x = Decode(reading, current);
    const vb::Single y = Decode(reading, library);
    a = x;
    b = y;
    return true;
  } catch (...) {
    prompter.MsgBox("FAIL:" + current + ", " + library + " " + vb::CurrentError().Description(), vbCritical,
                    kConvertTitle);
    return false;
  }
}

std::string CompareBaseOnDT(platform::ui::Prompter& prompter, const std::string& current, const std::string& library,
                            vb::Byte dt) {
  // Settled before decoding, so equal texts of a type that holds no number are "Same" too, without
  // a box.
  if (current == library) return "Same";
  vb::Single a = 0;
  vb::Single b = 0;
  if (!ConvertDataToSingle(prompter, current, library, dt, a, b)) return "FAIL:" + current + ", " + library;
  try {
    // The library value is the reference; the bound is 0.05 as a single, so
    // exactly 5 % passes.
    const double quotient = vb::Divide(static_cast<double>(a) - static_cast<double>(b), static_cast<double>(b));
    // The sign of the quotient does not count: against a library value of 200, 191 gives -0.045
    // and passes, 189 gives -0.055 and fails.
    if (std::fabs(quotient) <= static_cast<double>(0.05f)) return "OK";
    return "FAIL:" + Signed(a) + ", " + Plain(b);
  } catch (...) {
    return vb::CurrentError().Description() + " FAIL:" + EscapeText(current) + ", " +
           EscapeText(library);
  }
}

std::string CopyQuestion(bool converted, vb::Single a, vb::Single b, const std::string& current,
                         const std::string& library) {
  if (converted) return "Replace" + Signed(a) + " with " + Signed(b);
  return "Replace" + current + " with " + library;
}

std::string CopyRefusal(bool converted, vb::Byte dt, vb::Single library, const std::string& coded) {
  // Types 14 and 30 are decoded as floats too but are not refused here. Without a conversion,
  // library holds no decoded value to test.
  if (!converted || dt != 4 || std::isfinite(library)) return {};
  return "The libary holds " + coded + ", a value no single can hold: " + modVyrWiz::kBeyondSingleReason +
         ". Nothing was copied.";
}

Correction CorrectionFactors(const std::array<std::string, 6>& inputs) {
  Correction result;
  // An entry that Val reads only in part ("10,5" as 10) is no number; one
  // typed is told, as a factor of what Val read of it would be wrong.
  static const char* const kBoxNames[] = {"IN Zero", "IN Span", "OUT Zero", "OUT Span", "Old C Fact Zero",
                                          "Old C Fact Span"};
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string& text = inputs[i];
    if (vb::IsTypedNumber(text)) continue;
    // The first entry that is no number decides: with an empty IN Zero, a "2,5" in IN Span goes
    // untold and the outcome stays NotNumbers.
    if (!text.empty() && text != "Text1") {
      result.outcome = Correction::Refused;
      result.message = std::string(kBoxNames[i]) + ": \"" + text + "\" is not a number.";
    }
    return result;
  }
  std::array<vb::Single, 6> v{};
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!ToSingle(vb::Val(inputs[i]), v[i])) {
      result.outcome = Correction::OutOfRange;
      result.message = "A number of the correction calculator lies beyond the single-float range.";
      return result;
    }
  }
  // The arithmetic runs in doubles, so only the final factors have to fit a single. The inputs
  // were narrowed first, so OUT entries that differ beyond a single's precision count as equal
  // below.
  const double a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5];
  if (d == c) {
    result.outcome = Correction::FlatOutput;
    result.message = "OUT Span equals OUT Zero: no correction factors can be computed.";
    return result;
  }
  vb::Single span = 0;
  vb::Single zero = 0;
  // The new line gives at c what the old factors give at a, and at d what they give at b. With
  // a=0, b=100, c=10, d=60, e=5, f=2 the span is 100/50*2 = 4 and the zero 2*(0-20)+5 = -35; then
  // 10 yields 5 and 60 yields 205, as 2*0+5 and 2*100+5 do.
  if (!ToSingle((b - a) / (d - c) * f, span) || !ToSingle(f * (a - (b - a) * c / (d - c)) + e, zero)) {
    result.outcome = Correction::OutOfRange;
    result.message = "The new correction factors lie beyond the single-float range.";
    return result;
  }
  result.outcome = Correction::Computed;
  result.span = Plain(span);
  result.zero = Plain(zero);
  return result;
}

}  // namespace vyr::debug
