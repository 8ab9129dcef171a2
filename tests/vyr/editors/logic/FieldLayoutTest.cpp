// The field input dialog's arithmetic: box widths cut at Cancel's right
// edge, caption rows and inner heights, and the numeric check's verdicts.
#include <gtest/gtest.h>

#include "vyr/editors/FieldLayout.h"

namespace {

using namespace vyr::editors;

TEST(FieldLayout, BoxWidthsAreCutAtTheRightEdgeOfCancel) {
  struct Case {
    int16_t limit;
    double fields, one;
  };
  const Case cases[] = {
      {0, 119, 120},          // no limit: one character's room
      {20, 2099, 2520},       // a numeric field's 20 characters
      {65, 6554, 7920},       // FldOne fits exactly
      {66, 6653, 7920},       // FldOne's 8040 is cut
      {90, 7920, 7920},       // FldsEdit's 9029 is cut
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(FieldsBoxWidth(c.limit), c.fields) << c.limit;
    EXPECT_DOUBLE_EQ(OneBoxWidth(c.limit), c.one) << c.limit;
  }
}

TEST(FieldLayout, RowsAre720ApartAndTheDialogEndsOneGapBelowTheLastCaption) {
  EXPECT_EQ(CaptionTops(3), (std::vector<double>{1785, 2505, 3225}));
  EXPECT_DOUBLE_EQ(FieldsInnerHeight(3), 3945);
  EXPECT_DOUBLE_EQ(FieldsInnerHeight(1), 2505);
  EXPECT_DOUBLE_EQ(FieldDesign::Gap(), 45);
  EXPECT_DOUBLE_EQ(FieldDesign::BoxOffset(), 315);
}

TEST(FieldLayout, NumericCheckPutsALinePerFailingFieldAboveTheKeptMessage) {
  const std::vector<std::string> captions{"Start", "Name", "Count"};
  const std::vector<bool> numeric{true, false, true};
  struct Case {
    std::vector<std::string> texts;
    std::string message;
    std::vector<bool> failing;
  };
  const Case cases[] = {
      {{"12.5", "x", "3"}, "Hello", {false, false, false}},
      {{"12,5", "x", "3"}, "Start Must use a \".\" not a \",\" when entering decimals. \r\nHello", {true, false, false}},
      {{"abc", "12,5", ""}, "Start Must Be Numeric \r\nCount Must Be Numeric \r\nHello", {true, false, true}},
      // A number no single holds, as the constant's Value box of the equation editor gets it.
      {{"1e39", "1e39", "-3.4e38"},
       "Start Must lie between -3.402823E+38 and 3.402823E+38 (Overflow) \r\nHello",
       {true, false, false}},
  };
  for (const Case& c : cases) {
    const NumericState state = CheckFields(c.texts, numeric, captions, "Hello");
    EXPECT_EQ(state.message, c.message);
    EXPECT_EQ(state.failing, c.failing);
    EXPECT_EQ(state.okEnabled, c.message == "Hello");
  }
}

TEST(FieldLayout, MemoMessageEndsWithTheHintLine) {
  EXPECT_EQ(MemoMessage("Edit"), "Edit\r\n(Press Ctrl+Enter to make a new line)");
}

}  // namespace
