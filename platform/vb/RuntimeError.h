#pragma once
// Run-time errors of the old runtime: a number and a description. Every
// failure that the old code trapped with On Error arrives as one of these.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace vb {

// Error numbers the code branches on.
namespace err {
constexpr int32_t InvalidProcedureCall = 5;
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t DivisionByZero = 11;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t InternalError = 51;
constexpr int32_t BadFileNameOrNumber = 52;
constexpr int32_t FileNotFound = 53;
constexpr int32_t FileAlreadyOpen = 55;
constexpr int32_t DeviceIOError = 57;
constexpr int32_t DiskFull = 61;
constexpr int32_t InputPastEndOfFile = 62;
constexpr int32_t PathFileAccessError = 75;
constexpr int32_t InvalidPatternString = 93;
constexpr int32_t ObjectRequired = 424;
constexpr int32_t FileAlreadyExists = 58;
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathNotFound = 76;
constexpr int32_t ObjectNotSet = 91;
constexpr int32_t ObjectDoesntSupport = 438;
constexpr int32_t InvalidUseOfNull = 94;
constexpr int32_t FileNotFoundDll = 48;
constexpr int32_t EntryPointNotFound = 453;
constexpr int32_t NoCurrentRecord = 3021;
constexpr int32_t PortInvalid = 8002;
constexpr int32_t PortAlreadyOpen = 8005;
constexpr int32_t PortNotOpen = 8012;
constexpr int32_t PortMustBeOpen = 8018;
constexpr int32_t CancelSelected = 32755;  // a common dialog's Cancel
}  // namespace err

// The runtime's own description for a number ("" when it has none).
std::string ErrorText(int32_t number);

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int32_t number);
  RuntimeError(int32_t number, std::string description);

  int32_t Number() const noexcept { return number_; }
  const std::string& Description() const noexcept { return description_; }

 private:
  int32_t number_;
  std::string description_;
};

[[noreturn]] void Raise(int32_t number);
[[noreturn]] void Raise(int32_t number, std::string description);

// The error that the exception being handled stands for: a RuntimeError as
// it is, std::bad_alloc as 7, std::out_of_range as 9, any other exception as
// 51 with its own text. Call only inside a catch block.
RuntimeError CurrentError();

// The message box text of an untrapped error: "Run-time error '13':" and
// the description on the next-but-one line, as the old runtime showed it.
std::string UntrappedText(const RuntimeError& e);

// ---------------------------------------------------------------------------
// The three failure patterns of the old procedures.
//
// No trap: write nothing; the RuntimeError travels to the program's top,
// which shows UntrappedText(e) and ends.
//
// Step by step ("On Error Resume Next"): every failing step is skipped and
// the next one runs; Err keeps the last failure until cleared, and the
// procedure looks at it only where it names a test:
//
//   vb::StepByStep steps;
//   steps.Try([&] { rs.Edit(); });
//   steps.Try([&] { rs["txtValue"] = value; });
//   steps.Try([&] { rs.Update(); });
//   if (steps.Err.Number != 0) return false;   // the named test point
//
// A step is one statement of the old code: put each in its own Try so that a
// failure skips only that statement (an assignment that fails leaves its
// target unchanged, as it did).
//
// One handler ("On Error GoTo Handler"): the first failure leaves the body,
// the handler reports it and gives the failure result:
//
//   return vb::OneHandler(
//       [&] { ...; return true; },
//       [&](const vb::RuntimeError& e) { ReportMessage(ReportErrorShowTrace, "Proc " + e.Description()); return false; });
// ---------------------------------------------------------------------------

// The old Err object: the last failure a trap caught.
struct ErrObject {
  int32_t Number = 0;
  std::string Description;

  explicit operator bool() const { return Number != 0; }  // "If Err Then"
  void Clear() {
    Number = 0;
    Description.clear();
  }
  void Set(const RuntimeError& e) {
    Number = e.Number();
    Description = e.Description();
  }
};

class StepByStep {
 public:
  ErrObject Err;

  // Runs one step; a failure is remembered in Err and gives false.
  template <class F> bool Try(F&& step) {
    try {
      std::forward<F>(step)();
      return true;
    } catch (...) {
      Err.Set(CurrentError());
      return false;
    }
  }
  bool Failed() const { return Err.Number != 0; }
};

// Runs body; on the first failure runs handler(error) and returns what it
// returns. Both return the same type (or both nothing).
template <class Body, class Handler>
auto OneHandler(Body&& body, Handler&& handler) -> std::invoke_result_t<Body> {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    RuntimeError e = CurrentError();
    return std::forward<Handler>(handler)(static_cast<const RuntimeError&>(e));
  }
}

}  // namespace vb
