// The shared library itself. No state, no allocation, no library calls.
#include "vyr_conv.h"

#include <string.h>

#define VYR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

inline void PutByte(char* out, uint32_t b) {
  out[0] = static_cast<char>(0x30 + ((b >> 4) & 0x0F));
  out[1] = static_cast<char>(0x30 + (b & 0x0F));
}

inline uint32_t TakeByte(const char* in) {
  return ((static_cast<uint32_t>(static_cast<unsigned char>(in[0])) & 0x0F) << 4) |
         (static_cast<uint32_t>(static_cast<unsigned char>(in[1])) & 0x0F);
}

inline void PutLong(char* buffer, uint32_t v) {
  for (int i = 0; i < 4; ++i) PutByte(buffer + 2 * i, v >> (24 - 8 * i));
  buffer[8] = '\0';
}

}  // namespace

VYR_EXPORT void char_string(char* buffer, int32_t value) {
  PutByte(buffer, static_cast<uint32_t>(value));
  buffer[2] = '\0';
}

VYR_EXPORT void int_string(char* buffer, int32_t value) {
  // Two byte steps; the first step's NUL at [2] is overwritten by the second.
  char_string(buffer, (value >> 8) & 0xFF);
  char_string(buffer + 2, value & 0xFF);
}

VYR_EXPORT void long_string(char* buffer, int32_t value) {
  PutLong(buffer, static_cast<uint32_t>(value));
}

VYR_EXPORT void float_string(char* buffer, float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  PutLong(buffer, bits);
}

VYR_EXPORT uint8_t get_char(const char* buffer, int32_t offset) {
  return static_cast<uint8_t>(TakeByte(buffer + offset));
}

VYR_EXPORT int16_t get_int(const char* buffer, int32_t offset) {
  return static_cast<int16_t>((TakeByte(buffer + offset) << 8) | TakeByte(buffer + offset + 2));
}

VYR_EXPORT int32_t get_long(const char* buffer) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | TakeByte(buffer + 2 * i);
  return static_cast<int32_t>(v);
}

VYR_EXPORT float get_float(const char* buffer) {
  uint32_t bits = static_cast<uint32_t>(get_long(buffer));
  float f;
  memcpy(&f, &bits, sizeof f);
  return f;
}
