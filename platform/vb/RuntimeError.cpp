#include "platform/vb/RuntimeError.h"

#include <new>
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
    case err::FileNotFoundDll: return "Error in loading DLL";
    case err::InternalError: return "Internal error";
    case err::BadFileNameOrNumber: return "Bad file name or number";
    case err::FileNotFound: return "File not found";
    case err::FileAlreadyOpen: return "File already open";
    case err::DeviceIOError: return "Device I/O error";
    case err::DiskFull: return "Disk full";
    case err::InputPastEndOfFile: return "Input past end of file";
    case err::PathFileAccessError: return "Path/File access error";
    case err::InvalidPatternString: return "Invalid pattern string";
    case err::ObjectRequired: return "Object required";
    case err::FileAlreadyExists: return "File already exists";
    case err::PermissionDenied: return "Permission denied";
    case err::PathNotFound: return "Path not found";
    case err::ObjectNotSet: return "Object variable or With block variable not set";
    case err::ObjectDoesntSupport: return "Object doesn't support this property or method";
    case err::InvalidUseOfNull: return "Invalid use of Null";
    case err::EntryPointNotFound: return "Specified DLL function not found";
    case err::NoCurrentRecord: return "No current record.";
    case err::PortInvalid: return "Invalid port number";
    case err::PortAlreadyOpen: return "Port already open";
    case err::PortNotOpen: return "The device is not open";
    case err::PortMustBeOpen: return "Operation valid only when the port is open";
    case err::CancelSelected: return "Cancel was selected.";
    default: return {};
  }
}

RuntimeError::RuntimeError(int32_t number) : RuntimeError(number, ErrorText(number)) {}

RuntimeError::RuntimeError(int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

RuntimeError CurrentError() {
  try {
    throw;
  } catch (const RuntimeError& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return RuntimeError(err::OutOfMemory);
  } catch (const std::out_of_range& e) {
    return RuntimeError(err::SubscriptOutOfRange, ErrorText(err::SubscriptOutOfRange) + " (" + e.what() + ")");
  } catch (const std::exception& e) {
    return RuntimeError(err::InternalError, ErrorText(err::InternalError) + " (" + e.what() + ")");
  } catch (...) {
    return RuntimeError(err::InternalError);
  }
}

std::string UntrappedText(const RuntimeError& e) {
  return "Run-time error '" + std::to_string(e.Number()) + "':\n\n" + e.Description();
}

void Raise(int32_t number) { throw RuntimeError(number); }
void Raise(int32_t number, std::string description) {
  throw RuntimeError(number, std::move(description));
}

}  // namespace vb
