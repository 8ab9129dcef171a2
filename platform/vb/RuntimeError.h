#pragma once
// Run-time errors of the old runtime: a number and a description. Every
// failure that the old code trapped with On Error arrives as one of these.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vb {

// Error numbers the code branches on.
namespace err {
constexpr int32_t InvalidProcedureCall = 5;
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t DivisionByZero = 11;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t FileNotFound = 53;
constexpr int32_t FileAlreadyExists = 58;
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathNotFound = 76;
constexpr int32_t ObjectNotSet = 91;
constexpr int32_t InvalidUseOfNull = 94;
constexpr int32_t FileNotFoundDll = 48;
constexpr int32_t EntryPointNotFound = 453;
constexpr int32_t NoCurrentRecord = 3021;
constexpr int32_t PortInvalid = 8002;
constexpr int32_t PortAlreadyOpen = 8005;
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

}  // namespace vb
