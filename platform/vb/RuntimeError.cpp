#include "platform/vb/RuntimeError.h"

#include <utility>

namespace vb {

std::string ErrorText(int32_t number) {
  switch (number) {
    case err::InvalidProcedureCall: return "Invalid procedure call or argument";
    case err::Overflow: return "Overflow";
    case err::OutOfMemory: return "Out of memory";
    case err::SubscriptOutOfRange: return "Subscript out of range";
    case err::DivisionByZero: return "Division by zero";
    case err::TypeMismatch: return "Type mismatch";
    case err::FileNotFoundDll: return "File not found";
    case err::FileNotFound: return "File not found";
    case err::FileAlreadyExists: return "File already exists";
    case err::PermissionDenied: return "Permission denied";
    case err::PathNotFound: return "Path not found";
    case err::ObjectNotSet: return "Object variable or With block variable not set";
    case err::InvalidUseOfNull: return "Invalid use of Null";
    case err::EntryPointNotFound: return "Specified DLL function not found";
    case err::NoCurrentRecord: return "No current record.";
    case err::PortInvalid: return "Invalid port number";
    case err::PortAlreadyOpen: return "Port already open";
    default: return {};
  }
}

RuntimeError::RuntimeError(int32_t number) : RuntimeError(number, ErrorText(number)) {}

RuntimeError::RuntimeError(int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

void Raise(int32_t number) { throw RuntimeError(number); }
void Raise(int32_t number, std::string description) {
  throw RuntimeError(number, std::move(description));
}

}  // namespace vb
