#pragma once
// Who the connected module is: serial number, add-on access function and
// internal software version. None fails to its caller.
#include <cstdint>
#include <string>

#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

// The serial number, or -1.
int32_t ReadSerialNumber(ProgramEnv& env);
// The access function number 0 to 255, or -1.
int16_t ReadAccessFunctionNo(ProgramEnv& env);
// "Internal S/W:", a tab and the version text; sets FirmwareNumber.
std::string ReadInternalSoftware(ProgramEnv& env);
// The box of a request that only damaged replies answered (reply: the last of them).
std::string BadCheckMessage(const std::string& reply);

}  // namespace vyr::program
