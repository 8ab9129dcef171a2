#pragma once
// The value codec's C interface: numbers to and from nibble text, where each
// byte is two characters 0x30 + nibble, most significant byte first.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void char_string(char* buffer, int32_t value);
void int_string(char* buffer, int32_t value);
void long_string(char* buffer, int32_t value);
void float_string(char* buffer, float value);
uint8_t get_char(const char* buffer, int32_t offset);
int16_t get_int(const char* buffer, int32_t offset);
int32_t get_long(const char* buffer);
float get_float(const char* buffer);

#ifdef __cplusplus
}
#endif
