#pragma once
// The programs' way to the value codec: the shared library is bound by file
// name at the first call (beside the running program first, then wherever
// the loader finds the name), each export by name, as the old programs did.
// A missing library or export is a RuntimeError at the call.
#include <cstdint>
#include <string>

namespace codec {

// Encoders return the nibble text (2, 4 or 8 characters).
std::string CharString(int32_t value);
std::string IntString(int32_t value);
std::string LongString(int32_t value);
std::string FloatString(float value);

// Decoders read from a copy of text; a text shorter than the decoder reads is
// padded with "0" so that nothing past its end is read.
uint8_t GetChar(const std::string& text, int32_t offset = 0);
int16_t GetInt(const std::string& text, int32_t offset = 0);
int32_t GetLong(const std::string& text);
float GetFloat(const std::string& text);

// Forces the library to load (start-up's dummy conversion). Throws like a call.
void Load();

// For tests: the library file name the loader binds ("libvyr_conv.so").
void SetLibraryName(const std::string& fileName);

}  // namespace codec
