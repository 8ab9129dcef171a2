#include "codec/Codec.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/vb/RuntimeError.h"

namespace codec {
namespace {

using EncInt = void (*)(char*, int32_t);
using EncFloat = void (*)(char*, float);
using DecOffset8 = uint8_t (*)(const char*, int32_t);
using DecOffset16 = int16_t (*)(const char*, int32_t);
using DecLong = int32_t (*)(const char*);
using DecFloat = float (*)(const char*);

std::string g_fileName = "libvyr_conv.so";
void* g_handle = nullptr;

// The running program's own folder, as the old programs found the library
// beside themselves; empty when the kernel does not say.
std::string OwnFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// A bare file name is looked for beside the program first: the run path of
// the program is not what dlopen consults when a sanitizer's interceptor
// calls it.
void* Open(const std::string& fileName) {
  if (fileName.find('/') == std::string::npos) {
    const std::string folder = OwnFolder();
    const std::filesystem::path beside = std::filesystem::path(folder) / fileName;
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_regular_file(beside, ec))
      return dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  return dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* Library() {
  if (g_handle) return g_handle;
  g_handle = Open(g_fileName);
  if (!g_handle) {
    // As the old runtime: a library that is not there is 53, one that is
    // there but cannot be loaded is 48.
    const char* why = dlerror();
    std::string detail = why ? why : "";
    if (detail.find("No such file") != std::string::npos)
      throw vb::RuntimeError(vb::err::FileNotFound, "File not found: " + g_fileName);
    throw vb::RuntimeError(vb::err::FileNotFoundDll, "Error in loading DLL: " + g_fileName + " (" + detail + ")");
  }
  return g_handle;
}

template <class F> F Bind(const char* name) {
  void* sym = dlsym(Library(), name);
  if (!sym) {
    throw vb::RuntimeError(vb::err::EntryPointNotFound,
                           std::string("Can't find DLL entry point ") + name + " in " + g_fileName);
  }
  return reinterpret_cast<F>(sym);
}

// Each export is looked up at its first call and kept.
template <class F> F Export(F& slot, const char* name) {
  if (!slot) slot = Bind<F>(name);
  return slot;
}

EncInt g_char, g_int, g_long;
EncFloat g_float;
DecOffset8 g_getChar;
DecOffset16 g_getInt;
DecLong g_getLong;
DecFloat g_getFloat;

std::string Padded(const std::string& text, size_t need) {
  if (text.size() >= need) return text;
  std::string s = text;
  s.append(need - text.size(), '0');
  return s;
}

}  // namespace

std::string CharString(int32_t value) {
  char buf[3] = "00";
  Export(g_char, "char_string")(buf, value);
  return std::string(buf, 2);
}

std::string IntString(int32_t value) {
  char buf[5] = "0000";
  Export(g_int, "int_string")(buf, value);
  return std::string(buf, 4);
}

std::string LongString(int32_t value) {
  char buf[9] = "00000000";
  Export(g_long, "long_string")(buf, value);
  return std::string(buf, 8);
}

std::string FloatString(float value) {
  char buf[9] = "00000000";
  Export(g_float, "float_string")(buf, value);
  return std::string(buf, 8);
}

uint8_t GetChar(const std::string& text, int32_t offset) {
  if (offset < 0) vb::Raise(vb::err::InvalidProcedureCall);
  std::string s = Padded(text, static_cast<size_t>(offset) + 2);
  return Export(g_getChar, "get_char")(s.c_str(), offset);
}

int16_t GetInt(const std::string& text, int32_t offset) {
  if (offset < 0) vb::Raise(vb::err::InvalidProcedureCall);
  std::string s = Padded(text, static_cast<size_t>(offset) + 4);
  return Export(g_getInt, "get_int")(s.c_str(), offset);
}

int32_t GetLong(const std::string& text) {
  std::string s = Padded(text, 8);
  return Export(g_getLong, "get_long")(s.c_str());
}

float GetFloat(const std::string& text) {
  std::string s = Padded(text, 8);
  return Export(g_getFloat, "get_float")(s.c_str());
}

void Load() { (void)GetInt("0000", 0); }

void SetLibraryName(const std::string& fileName) {
  if (g_handle) dlclose(g_handle);
  g_handle = nullptr;
  g_char = g_int = g_long = nullptr;
  g_float = nullptr;
  g_getChar = nullptr;
  g_getInt = nullptr;
  g_getLong = nullptr;
  g_getFloat = nullptr;
  g_fileName = fileName;
}

}  // namespace codec
