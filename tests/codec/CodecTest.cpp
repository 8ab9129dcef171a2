// The codec through the loaded library, as the programs call it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "codec/Codec.h"
#include "platform/vb/RuntimeError.h"

namespace {

struct EncodeCase {
  const char* name;
  std::string (*encode)(int64_t);
  int64_t value;
  const char* text;
};

TEST(Codec, EncodesAsTheTableSays) {
  const EncodeCase cases[] = {
      {"char 0xA5", [](int64_t v) { return codec::CharString(int32_t(v)); }, 0xA5, ":5"},
      {"char high bits ignored", [](int64_t v) { return codec::CharString(int32_t(v)); }, 0x1A5, ":5"},
      {"int 0x1234", [](int64_t v) { return codec::IntString(int32_t(v)); }, 0x1234, "1234"},
      {"int 0xABCD", [](int64_t v) { return codec::IntString(int32_t(v)); }, 0xABCD, ":;<="},
      {"int -1", [](int64_t v) { return codec::IntString(int32_t(v)); }, -1, "????"},
      {"int keeps low 16 bits", [](int64_t v) { return codec::IntString(int32_t(v)); }, 0x12345, "2345"},
      {"long", [](int64_t v) { return codec::LongString(int32_t(v)); }, 0x12345678, "12345678"},
      {"long min", [](int64_t v) { return codec::LongString(int32_t(v)); }, INT32_MIN, "80000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.encode(c.value), c.text) << c.name;
  EXPECT_EQ(codec::FloatString(1.0f), "3?800000");
  EXPECT_EQ(codec::FloatString(-2.5f), "<0200000");
}

TEST(Codec, DecodesLowNibblesAtOffsets) {
  EXPECT_EQ(codec::GetChar(":5", 0), 0xA5);
  EXPECT_EQ(codec::GetChar("xx:5", 2), 0xA5);
  EXPECT_EQ(codec::GetChar("A5", 0), 0x15);  // "A" is nibble 1, not ten
  EXPECT_EQ(codec::GetChar("a1", 0), 0x11);
  EXPECT_EQ(codec::GetChar("  ", 0), 0);
  EXPECT_EQ(codec::GetInt("????", 0), -1);
  EXPECT_EQ(codec::GetInt("xyz0004", 3), 4);
  EXPECT_EQ(codec::GetInt("8000", 0), INT16_MIN);
  EXPECT_EQ(codec::GetLong("80000000"), INT32_MIN);
  EXPECT_EQ(codec::GetFloat("3?800000"), 1.0f);
}

TEST(Codec, FloatBitsPassThroughUnchanged) {
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -0.0f,
                            std::numeric_limits<float>::denorm_min(), 3.14159f};
  for (float f : specials) {
    std::string text = codec::FloatString(f);
    EXPECT_EQ(text, codec::LongString(std::bit_cast<int32_t>(f)));
    EXPECT_EQ(std::bit_cast<uint32_t>(codec::GetFloat(text)), std::bit_cast<uint32_t>(f));
  }
}

TEST(Codec, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) ASSERT_EQ(codec::GetChar(codec::CharString(b), 0), b);
  for (int v = -32768; v < 32768; v += 7) ASSERT_EQ(codec::GetInt(codec::IntString(v), 0), v);
}

TEST(Codec, ShortTextIsNeverReadPastItsEnd) {
  // "1" stands for the high nibble of the first byte; the rest reads as zero.
  EXPECT_EQ(codec::GetLong("1"), 0x10000000);
  EXPECT_EQ(codec::GetInt("", 0), 0);
}

TEST(Codec, MissingLibraryIsARuntimeErrorAtTheCall) {
  codec::SetLibraryName("libvyr_conv_absent.so");
  try {
    codec::IntString(1);
    FAIL() << "no error";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::FileNotFound);
    EXPECT_NE(e.Description().find("libvyr_conv_absent.so"), std::string::npos);
  }
  // A library that loads but lacks the export.
  codec::SetLibraryName("libm.so.6");
  try {
    codec::IntString(1);
    FAIL() << "no error";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::EntryPointNotFound);
    EXPECT_NE(e.Description().find("int_string"), std::string::npos);
  }
  codec::SetLibraryName("libvyr_conv.so");
  EXPECT_EQ(codec::IntString(1), "0001");
}

}  // namespace
