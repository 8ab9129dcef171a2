// The Merin instruction codes' mnemonics.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "merin/MerinEquation.h"

namespace {

using vyr::merin::EquCodeToText;

TEST(MerinEquCodeToText, TextOfEveryCodeShape) {
  const std::vector<std::pair<std::string, std::string>> cases{
      // Registers behind Read and Save, and the other one-operand codes.
      {"m0", "Read Ch1"}, {"m3", "Read P2"}, {"M7", "Save Mem7"}, {"m4", "Read Mem4"}, {"M2", "Save P1"},
      {"R5", "If RESET to M5"}, {"t4", "Tare4"}, {"&5", "Send M5"}, {"@2", "Table 2"},
      {"%@", "RY1 off"}, {"%A", "RY1 on"}, {"%P", "RY2 off"}, {"%R", "RY2 on"}, {"%Q", "RY? ??%Q"},
      {"?0", " P1 Goto "}, {"?1", " P2 Goto "}, {"?2", " P? ???2"},
      {"E0", " RY1 Goto "}, {"E1", " RY2 Goto "}, {"E7", " RY? ??E7"},
      {"ab", "Error CMD;ab"}, {"w1", "Error CMD;w1"},
      // Alone, without their operand.
      {"m", "Error CMD;m"}, {"M", "Error CMD;M"}, {"R", "Error CMD;R"}, {"?", "Error CMD;?"}, {"E", "Error CMD;E"},
      {"&", "Send M?"}, {"t", "Tare"}, {"@", "Table"}, {"%", "Relay"},
      // Branches, labels, Exit.
      {":", "Line Label "}, {"$", "Goto "}, {"[", "<0 Goto "}, {"]", ">0 Goto "}, {"#", "=0 Goto "},
      {"{", "Gosub "}, {"}", "Return"}, {" ", "Exit"},
      // Constants and the plain instructions.
      {"a", "Con_a"}, {"e", "Con_e"}, {"j", "Con_j"}, {"*", "Multiply"}, {"+", "Add"}, {"-", "Subtract"},
      {"/", "Divide"}, {"=", "y^x"}, {">", "Largest"}, {"<", "Smallest"}, {"^", "Del S"}, {"!", "CngSgn"},
      {"|", "ABS"}, {"X", "1/x"}, {"B", "x^2"}, {"G", "SquRoot"}, {"D", "10^x"}, {";", "e^x"}, {"l", "ln"},
      {"L", "log"}, {"C", "cos"}, {"S", "sin"}, {"T", "tan"}, {"n", "InvCos"}, {"o", "InvSin"}, {"k", "InvTan"},
      {"J", "-Ambient"}, {"H", "HOLD"},
      // Codes of the other model's language, and other lengths.
      {"q", "Unknown;q"}, {"Y", "Unknown;Y"}, {"F", "Unknown;F"}, {"K", "Unknown;K"}, {"abc", "Con_abc"},
      {"", "Unknown;"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(EquCodeToText(code), text) << "code \"" << code << '"';
}

}  // namespace
