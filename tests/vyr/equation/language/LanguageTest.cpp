// The Taldo equation language's mnemonics and hot-key masks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "taldo/TaldoEquation.h"

namespace {

using vyr::taldo::EquCodeToText;
using vyr::taldo::HotKeyBitsToMask;
using vyr::taldo::HotKeyMaskToBits;

// Checks two translations of the Taldo language: instruction codes to the text shown for them, and
// the four hot-key digits to a one-character mask and back. Taldo() builds the model profile on
// first use and hands the same constant object to each later caller.
const vyr::Model& Taldo() {
  static const vyr::Model m = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
  return m;
}

TEST(EquCodeToText, TextOfEveryCodeShape) {
  // Each pair is a code and its exact text, spaces included. Malformed codes still yield a text,
  // "Error CMD;" or "Unknown;" followed by the code.
  const std::vector<std::pair<std::string, std::string>> cases{
      // Registers, variables and constants behind Save, Read and Display.
      {"M5", "Save M5 "}, {"m0", "Read Ch1"}, {"w2", "Display P1 "}, {"&4", "Send M4 "},
      {"M:", "Save V00"}, {"MO", "Save V21"}, {"mE", "Read V11"}, {"Ma", "Save Con_a"},
      {"ma", "Save Con_a"}, {"MZ", "Save M?Z"},
      // The other operand instructions.
      {"@2", "Table 2"}, {"t3", "Tare3"}, {"R5", "If RESET to M5"},
      {"%@", "RY1 off"}, {"%A", "RY1 on"}, {"%P", "RY2 off"}, {"%R", "RY2 on"}, {"%B", "RY? ??%B"},
      {"?0", " P1 Goto "}, {"?1", " P2 Goto "}, {"?2", " P? ???2"},
      {"E0", " RY1 Goto "}, {"E1", " RY2 Goto "}, {"E5", " RY? ??E5"}, {"x1", "Error CMD;x1"},
      // Hot-key codes.
      {"K0101", " HK0101-"}, {"K1000", " HK1000-"}, {"X1234", "Unknown;X1234"},
      // One character.
      {"M", "Error CMD;M"}, {"m", "Error CMD;m"}, {"R", "Error CMD;R"}, {"?", "Error CMD;?"},
      {"E", "Error CMD;E"}, {"&", "Error CMD;&"}, {" ", "Exit"}, {"%", "Relay"}, {"@", "Table"},
      {"t", "Tare"}, {":", "Line Label "}, {"w", "Unknown;w"}, {"Z", "Unknown;Z"}, {"|", "ABS"},
      {"$", "Goto "}, {"{", "Gosub "}, {"#", "=0 Goto "}, {"N", " <Int0 Goto "}, {"P", " =Int0 Goto "},
      {"Y", "FtoI"}, {"r", "Int/"}, {"}", "Return"}, {"c", "Con_c"}, {"j", "Con_j"},
      // Longer texts that sort between the constant letters, and other lengths.
      {"abc", "Con_abc"}, {"KK1", "Unknown;KK1"}, {"", "Unknown;"},
  };
  // The code is quoted in the failure text because one case is empty and another a single space.
  for (const auto& [code, text] : cases) EXPECT_EQ(EquCodeToText(Taldo(), code), text) << "code \"" << code << '"';
}

TEST(HotKeyMask, MasksOfTheSixteenCodesAndBack) {
  // The first key counts 1, the second 2, the third 4 and the fourth 8; the mask is '0' plus 15
  // minus their sum. "1000" gives '0' + 14, which is '>'.
  EXPECT_EQ(HotKeyBitsToMask("1000"), ">");
  EXPECT_EQ(HotKeyBitsToMask("0000"), "?");
  EXPECT_EQ(HotKeyBitsToMask("1111"), "0");
  EXPECT_EQ(HotKeyMaskToBits(Taldo(), ">"), "1000");
  for (int n = 0; n < 16; ++n) {
    std::string bits;
    // Lowest bit first, to match the key order: n = 10 gives "0101", whose mask is '0' + 5 = '5'.
    for (int i = 0; i < 4; ++i) bits += (n >> i) & 1 ? '1' : '0';
    const std::string mask = HotKeyBitsToMask(bits);
    // Has to stop the test on failure, since mask[0] is read next.
    ASSERT_EQ(mask.size(), 1u);
    EXPECT_EQ(mask[0], '0' + (15 - n)) << bits;
    EXPECT_EQ(HotKeyMaskToBits(Taldo(), mask), bits);
  }
}

}  // namespace
