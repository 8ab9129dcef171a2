#pragma once
// Bits of the blocks' configuration bytes: one flag set or cleared, and the
// masks whose bit i stands for the i-th of a list of names (trim items,
// field-bus send sources).
#include <cstdint>
#include <string>

#include "platform/vb/Runtime.h"
#include "platform/vb/Value.h"

namespace vyr::program {

inline vb::Byte WithBit(vb::Byte value, vb::Byte bit, bool on) {
  return static_cast<vb::Byte>(on ? (value | bit) : (value & ~bit));
}

// Bit i (first to last) set when name(i) occurs in the text.
template <class Name>
int32_t MaskOfNames(const std::string& text, vb::Integer first, vb::Integer last, Name&& name) {
  int32_t mask = 0;
  for (vb::Integer i = first; i <= last; ++i)
    if (vb::InStr(text, name(i)) > 0) mask |= int32_t{1} << i;
  return mask;
}

// The names of the bits (first to last) set in the mask, one after another.
template <class Name>
std::string NamesOfMask(int64_t mask, vb::Integer first, vb::Integer last, Name&& name) {
  std::string names;
  for (vb::Integer i = first; i <= last; ++i)
    if (mask & (int64_t{1} << i)) names += name(i);
  return names;
}

}  // namespace vyr::program
