// The text helpers of COMON.
#include <gtest/gtest.h>

#include "vyr/core/COMON.h"
#include "vyr/core/Model.h"

namespace {

using namespace vyr::COMON;

TEST(TextAfterLast, TrimsBlanksThenTakesThePartAfterTheLastSeparator) {
  const struct {
    const char* text;
    char ch;
    const char* part;
  } cases[] = {
      {"  ;DATABASE=D:\\Old\\VyrData.mdb  ", '\\', "VyrData.mdb"},
      {"C:\\dir\\", '\\', ""},
      {"VyrData.mdb", '\\', "VyrData.mdb"},
      {"   ", '\\', ""},
      {"", '\\', ""},
      {"\ta\\b\t", '\\', "b\t"},  // tabs are not blanks
      {"a.B.b", 'b', ""},         // compared exactly: the lower-case b is last
      {"a.B.c", 'b', "a.B.c"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextAfterLast(c.text, c.ch), c.part) << '"' << c.text << '"';
}

TEST(SplitText, FirstSeparatorWithoutRegardToCase) {
  const struct {
    const char* text;
    const char* separator;
    const char* left;
    const char* right;
  } cases[] = {
      {"HEADSTAILS", "st", "HEAD", "AILS"},
      {"key=value=more", "=", "key", "value=more"},
      {"no separator", "|", "no separator", "no separator"},
      {"", "=", "", ""},
      {" a = b ", "=", " a ", " b "},
      {"ends with=", "=", "ends with", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitText(c.text, c.separator, true), c.left) << c.text;
    EXPECT_EQ(SplitText(c.text, c.separator, false), c.right) << c.text;
  }
}

TEST(SplitTrimmed, TrimsTheWholeTextButNotItsParts) {
  EXPECT_EQ(SplitTrimmed("  Ch1 \tA1  ", "\t", true), "Ch1 ");
  EXPECT_EQ(SplitTrimmed("  Ch1 \tA1  ", "\t", false), "A1");
  EXPECT_EQ(SplitTrimmed("   ", "\t", true), "");
  EXPECT_EQ(SplitTrimmed("  path.vyr  ", std::string(1, '\0'), true), "path.vyr");
}

TEST(SplitTrimmed, MerinCallersSplitTheTextAsItStands) {
  const struct {
    vyr::DeviceModel device;
    const char* left;
    const char* right;
  } cases[] = {
      {vyr::DeviceModel::Taldo, "Ch1 ", "A1"},
      {vyr::DeviceModel::Merin, "  Ch1 ", "A1  "},
  };
  for (const auto& c : cases) {
    for (auto edition : {vyr::Edition::Debug, vyr::Edition::EndUser}) {
      const auto model = vyr::ModelProfile(c.device, edition);
      EXPECT_EQ(SplitTrimmed(model, "  Ch1 \tA1  ", "\t", true), c.left);
      EXPECT_EQ(SplitTrimmed(model, "  Ch1 \tA1  ", "\t", false), c.right);
    }
  }
}

}  // namespace
