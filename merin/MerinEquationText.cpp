// The mnemonics of the Merin instruction codes.
#include <array>
#include <string_view>

#include "merin/MerinEquation.h"

namespace vyr::merin {

namespace {

using Mnemonic = modEquShared::EquMnemonic;

// The one-character codes, and the lone operand codes the list can show.
constexpr std::array<Mnemonic, 37> kSingle{{
    {"&", "Send M?"},  {":", "Line Label "}, {"$", "Goto "},   {"[", "<0 Goto "}, {"]", ">0 Goto "},
    {"#", "=0 Goto "}, {"{", "Gosub "},      {"}", "Return"},  {" ", "Exit"},     {"*", "Multiply"},
    {"+", "Add"},      {"-", "Subtract"},    {"/", "Divide"},  {"=", "y^x"},      {">", "Largest"},
    {"<", "Smallest"}, {"^", "Del S"},       {"!", "CngSgn"},  {"|", "ABS"},      {"X", "1/x"},
    {"B", "x^2"},      {"G", "SquRoot"},     {"D", "10^x"},    {";", "e^x"},      {"l", "ln"},
    {"L", "log"},      {"C", "cos"},         {"S", "sin"},     {"T", "tan"},      {"n", "InvCos"},
    {"o", "InvSin"},   {"k", "InvTan"},      {"J", "-Ambient"}, {"H", "HOLD"},    {"t", "Tare"},
    {"@", "Table"},    {"%", "Relay"},
}};

// The registers of Read and Save: the four inputs, then the memories.
std::string RegisterName(char r) {
  switch (r) {
    case '0': return "Ch1";
    case '1': return "Ch2";
    case '2': return "P1";
    case '3': return "P2";
    default: return std::string("Mem") + r;
  }
}

std::string TwoCharacters(const std::string& code) {
  const char second = code[1];
  const std::string operand = code.substr(1);
  switch (code[0]) {
    case 'M': return "Save " + RegisterName(second);
    case 'm': return "Read " + RegisterName(second);
    case 't': return "Tare" + operand;
    case '&': return "Send M" + operand;
    case '@': return "Table " + operand;
    case 'R': return "If RESET to M" + operand;
    case '%':
      switch (second) {
        case '@': return "RY1 off";
        case 'A': return "RY1 on";
        case 'P': return "RY2 off";
        case 'R': return "RY2 on";
        default: return "RY? ??" + code;
      }
    case '?': return second == '0' ? " P1 Goto " : second == '1' ? " P2 Goto " : " P? ??" + code;
    case 'E': return second == '0' ? " RY1 Goto " : second == '1' ? " RY2 Goto " : " RY? ??" + code;
    default: return "Error CMD;" + code;
  }
}

}  // namespace

std::string EquCodeToText(const std::string& code) {
  if (code.size() == 2) return TwoCharacters(code);
  for (std::string_view lone : {"M", "m", "R", "?", "E"})
    if (code == lone) return "Error CMD;" + code;
  for (const Mnemonic& m : kSingle)
    if (code == m.code) return std::string(m.text);
  // No one-character code sorts between the constants' letters.
  if (code >= "a" && code <= "j") return "Con_" + code;
  return "Unknown;" + code;
}

}  // namespace vyr::merin
