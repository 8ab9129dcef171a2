#include "vyr/program/Identity.h"

#include <cctype>

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::program {

namespace {

constexpr int16_t kAccessFunctionAddress = 8712;   // 0x2208
constexpr int16_t kSoftwareVersionAddress = -64;   // 0xFFC0
constexpr char kSoftwarePrefix[] = "Internal S/W:\t";

// One read request to a fixed address; True with the reply in reply.
bool ReadAt(ProgramEnv& env, const std::string& command, int16_t address, std::string& reply) {
  reply = modVyrScript::MakeAddressCommand(address, command);
  return env.script.link.SendReceiveData(reply, address);
}

// The version text as one number: "V1.06.02" gives 10602, "V2.10.00" 210.
// -1 when the text holds no digit (a text of letters is not a version).
int32_t VersionNumber(const std::string& t) {
  size_t i = 0;
  while (i < t.size() && !std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  if (i == t.size()) return -1;
  // From the first digit up to, not including, the text's last character.
  const double v = vb::Val(vb::Mid(t, static_cast<int64_t>(i) + 1, static_cast<int64_t>(t.size()) - 1 - i));
  if (v >= 2) return vb::CLng(vb::Value(v * 100));
  const int32_t major = vb::CLng(vb::Value(v * 10000));
  // The two characters five on from the first digit: the revision.
  const double revision = vb::Val(vb::Mid(t, static_cast<int64_t>(i) + 6, 2));
  return vb::CLng(vb::Value(static_cast<double>(major) + revision));
}

}  // namespace

int32_t ReadSerialNumber(ProgramEnv& env) {
  try {
    const int16_t address = static_cast<int16_t>(env.model().ranges.serialNumberAddress);
    std::string reply;
    if (!ReadAt(env, "1RB", address, reply)) return -1;
    return codec::GetLong(vb::Right(reply, 8));
  } catch (...) {
    return -1;
  }
}

int16_t ReadAccessFunctionNo(ProgramEnv& env) {
  try {
    std::string reply;
    if (!ReadAt(env, "1RB", kAccessFunctionAddress, reply)) return -1;
    return codec::GetChar(reply, 3);
  } catch (...) {
    return -1;
  }
}

std::string ReadInternalSoftware(ProgramEnv& env) {
  int32_t& firmware = env.state.FirmwareNumber;
  try {
    std::string reply;
    if (!ReadAt(env, "1RC", kSoftwareVersionAddress, reply)) {
      firmware = -1;
      return std::string(kSoftwarePrefix) + "?";
    }
    const std::string t = vb::Right(reply, 8);
    // A text without a digit names no version: never keep the number of
    // the module read before.
    firmware = VersionNumber(t);
    return kSoftwarePrefix + t;
  } catch (...) {
    firmware = -1;
    return "?";
  }
}

std::string BadCheckMessage(const std::string& reply) {
  return "The module's replies fail their check character (the last one read \"" + reply +
         "\"), so its software version could not be read. Check the cable and the port's settings.";
}

}  // namespace vyr::program
