#include <array>
#include <cstdio>
#include <string_view>

#include "platform/vb/Runtime.h"
#include "taldo/TaldoEquation.h"
#include "vyr/core/modVyr.h"
#include "vyr/store/Names.h"

namespace vyr::taldo {

namespace {

using Mnemonic = modEquShared::EquMnemonic;

// The one-character codes: instructions without operand, the branches, and
// the lone operand codes the list can show.
constexpr std::array<Mnemonic, 50> kSingle{{
    {" ", "Exit"},       {"!", "CngSgn"},     {"*", "Multiply"}, {"+", "Add"},        {"-", "Subtract"},
    {"/", "Divide"},     {";", "e^x"},        {"<", "min"},      {"=", "y^x"},        {">", "MAX"},
    {"B", "x^2"},        {"C", "cos"},        {"D", "10^x"},     {"F", "HotK off"},   {"G", "SquRoot"},
    {"H", "HOLD"},       {"J", "+DegC Internal"}, {"L", "log"},  {"Q", "Int+"},       {"S", "sin"},
    {"T", "tan"},        {"U", "Int-"},       {"V", "Int+1"},    {"W", "Int-1"},      {"X", "1/x"},
    {"Y", "FtoI"},       {"^", "Del S"},      {"k", "InvTan"},   {"l", "ln"},         {"n", "InvCos"},
    {"o", "InvSin"},     {"q", "IntX"},       {"r", "Int/"},     {"u", "ItoF"},       {"}", "Return"},
    {"|", "ABS"},        {"$", "Goto "},      {"{", "Gosub "},   {"#", "=0 Goto "},   {"[", "<0 Goto "},
    {"]", ">0 Goto "},   {"N", " <Int0 Goto "}, {"O", " >Int0 Goto "}, {"P", " =Int0 Goto "}, {"%", "Relay"},
    {"@", "Table"},      {":", "Line Label "}, {"t", "Tare"},    {"a", "Con_a"},      {"j", "Con_j"},
}};

std::string Source(const Model& model, char digit) { return modVyrWiz::SourceName(model, digit - '0'); }

std::string RegisterText(const Model& model, const std::string& prefix, char r) {
  if (r >= '0' && r <= '9') return prefix + Source(model, r);
  if (r >= 'a' && r <= 'j') return std::string("Save Con_") + r;
  if (r >= ':' && r <= 'O') {
    char buf[8];
    std::snprintf(buf, sizeof buf, "V%02d", r - ':');
    return prefix + buf;
  }
  return prefix + "M?" + r;
}

std::string TwoCharacters(const Model& model, const std::string& code) {
  const char second = code[1];
  switch (code[0]) {
    case 'M': return RegisterText(model, "Save ", second);
    case 'm': return RegisterText(model, "Read ", second);
    case 'w': return RegisterText(model, "Display ", second);
    case 't': return "Tare" + code.substr(1);
    case '&':
      if (second >= '0' && second <= '9') return "Send " + Source(model, second);
      return "Send M?" + code.substr(1);
    case '@': return "Table " + code.substr(1);
    case '%':
      switch (second) {
        case '@': return "RY1 off";
        case 'A': return "RY1 on";
        case 'P': return "RY2 off";
        case 'R': return "RY2 on";
        default: return "RY? ??" + code;
      }
    case '?':
      if (second == '0') return " P1 Goto ";
      if (second == '1') return " P2 Goto ";
      return " P? ??" + code;
    case 'E':
      if (second == '0') return " RY1 Goto ";
      if (second == '1') return " RY2 Goto ";
      return " RY? ??" + code;
    case 'R': return "If RESET to M" + code.substr(1);
    default: return "Error CMD;" + code;
  }
}

}  // namespace

std::string HotKeyBitsToMask(const std::string& bits) {
  vb::Integer value = 15;
  for (int i = 0; i < 4; ++i)
    if (vb::Mid(bits, i + 1, 1) == "1") value = static_cast<vb::Integer>(value & ~(1 << i));
  return modVyr::ValueToNibbleText(value, 1);
}

std::string HotKeyMaskToBits(const Model& model, const std::string& mask) {
  const vb::Integer value = modVyr::NibbleTextToValue(model, mask);
  std::string bits;
  for (int i = 0; i < 4; ++i) bits += (value & (1 << i)) ? '0' : '1';
  return bits;
}

std::string EquCodeToText(const Model& model, const std::string& code) {
  if (code.size() == 2) return TwoCharacters(model, code);
  if (code.size() == 5) return code[0] == 'K' ? " HK" + code.substr(1, 4) + "-" : "Unknown;" + code;
  for (std::string_view lone : {"M", "m", "R", "?", "E", "&"})
    if (code == lone) return "Error CMD;" + code;
  for (const Mnemonic& m : kSingle)
    if (code == m.code) return std::string(m.text);
  if (code >= "a" && code <= "j") return "Con_" + code;
  return "Unknown;" + code;
}

}  // namespace vyr::taldo
