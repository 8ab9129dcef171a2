// The field checks of a wizard page: a range type of the test's own rows
// in a copy of each model's shipped database, the page's fields as the
// checks see them, and the exact lines they write.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ModelNames.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/wizard/FieldValidation.h"

namespace {

using vyr::SqlText;
using vyr::modWizShared::CheckedFields;
using vyr::modWizShared::PageBounds;

// One key of the test range type: its ModuleKeys columns and RangeDet value.
struct KeyRow {
  KeyRow(std::string k, std::string u, std::string t, std::string g, std::string l, std::string v = "")
      : key(std::move(k)), use(std::move(u)), valType(std::move(t)), greater(std::move(g)), less(std::move(l)),
        value(std::move(v)) {}
  std::string key, use, valType, greater, less;
  std::string value;  // "" stores Null
};

// One enabled field of the page.
struct Field {
  int pos;
  std::string key, caption, text;
};

class FieldValidationTest : public programtest::ProgramTest, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  void SetUp() override {
    Use(GetParam());
    Exec("INSERT INTO Range (Type, Description, Ch, Mg, About) VALUES ('TstVal', 'Test', 'Z1', 'Tst', 'x')");
  }

  void Keys(const std::vector<KeyRow>& rows) {
    for (const auto& r : rows) {
      Exec("INSERT INTO ModuleKeys (Key, Ch, Use, Description, Less, Greater, ValType) VALUES (" +
           SqlText(r.key) + ", 'Z1', " + SqlText(r.use) + ", 'd', " + SqlText(r.less) + ", " + SqlText(r.greater) +
           ", " + SqlText(r.valType) + ")");
      Exec("INSERT INTO RangeDet (Type, Key, Value) VALUES ('TstVal', " + SqlText(r.key) + ", " +
           (r.value.empty() ? std::string("NULL") : SqlText(r.value)) + ")");
    }
  }

  // Checks the page of the given fields; returns CheckMessages.
  std::string Check(const std::vector<Field>& fields, const PageBounds& bounds = {}) {
    page_ = {};
    for (const auto& f : fields) {
      auto& slot = page_[static_cast<size_t>(f.pos)];
      slot.enabled = true;
      slot.tag = f.key;
      slot.caption = f.caption;
      slot.text = f.text;
    }
    std::unique_ptr<platform::db::Recordset> rows;
    EXPECT_TRUE(vyr::modVyrWiz::OpenRangeDetails(Env().Store(), rows, "TstVal"));
    std::string messages = "old";
    vyr::modWizShared::CheckPageFields(page_, *rows, bounds, messages);
    return messages;
  }
  bool Red(int pos) const { return page_[static_cast<size_t>(pos)].red; }

  CheckedFields page_;
};

// The value type's own range, rounded halves to even for the integers.
TEST_P(FieldValidationTest, ValueTypesAndTheirRanges) {
  // The single's upper limit lies beyond the single range, so only the type's range can fail.
  Keys({{"Z1I", "t", "I", "-S", "+S"}, {"Z1L", "t", "L", "-S", "+S"}, {"Z1S", "t", "S", "-S", "Z1Big"},
        {"Z1Big", "a", "T", "", "", "1E40"},
        {"Z1T", "t", "T", "-S", "+S"}, {"Z1X", "t", "Q", "-S", "+S"}});
  struct Case {
    std::string key, text;
    bool outOfRange;
  };
  const std::vector<Case> cases{
      {"Z1I", "32767.4", false},       {"Z1I", "32767.5", true},       {"Z1I", "32766.5", false},
      {"Z1I", "-32768.5", false},      {"Z1I", "-32769", true},        {"Z1L", "2147483647.6", true},
      {"Z1L", "2147483646.5", false},  {"Z1L", "2147483647.5", true},  {"Z1L", "-2147483648.5", false},
      {"Z1S", "1E39", true},           {"Z1S", "-3.4E38", false},      {"Z1T", "abc", false},
      {"Z1X", "abc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " " + c.text);
    const std::string messages = Check({{0, c.key, "Cap", c.text}});
    EXPECT_EQ(messages, c.outOfRange ? "Cap is out of range.\r\n" : "");
    // The limits pass, so the field ends in the normal colour either way.
    EXPECT_FALSE(Red(0));
  }
}

TEST_P(FieldValidationTest, TextsThatAreNoNumber) {
  Keys({{"Z1S", "t", "S", "-S", "+S"}});
  // Val would read both only up to the comma (1), the runtime's conversion
  // as 15 and 1000.
  for (const char* typed : {"1,5", "1,000"}) {
    EXPECT_EQ(Check({{0, "Z1S", "Span", typed}}), "Span Must use a \".\" not a \",\" when entering decimals. \r\n");
    EXPECT_TRUE(Red(0));
  }
  EXPECT_EQ(Check({{0, "Z1S", "Span", "abc"}}), "Span Must Be Numeric \r\n");
  EXPECT_TRUE(Red(0));
  EXPECT_EQ(Check({{0, "Z1S", "Span", ""}}), "Span Must Be Numeric \r\n");
}

// Each named bound and each row bound, at the bound (passes, or fails for
// another field's value) and past it.
TEST_P(FieldValidationTest, NamedAndRowBounds) {
  Keys({{"Z1Lo", "i", "T", "", "", "2"}, {"Z1RLo", "ri", "T", "", "", "3"},
        {"Z1Hi", "a", "T", "", "", "8"}, {"Z1RHi", "ra", "T", "", "", "9"},
        {"Z1F", "t", "S", "-S", "+S"},
        {"Z1G", "t", "S", "Z1Lo", "Z1Hi"}, {"Z1H", "t", "S", "Z1RLo", "Z1RHi"},
        {"Z1C", "t", "S", "CalMin", "CalMax"}, {"Z1K", "t", "S", "LookMin", "LookMax"},
        {"Z1W", "t", "S", "CalWin", "CalWin"}, {"Z1E", "t", "S", "Source??EngMin", "Source??EngMax"},
        {"Z1N", "t", "S", "Z1F", "Z1F2"}, {"Z1F2", "t", "S", "-S", "+S"}});
  PageBounds b;
  b.minBoundText = "1";
  b.maxBoundText = "5";
  b.ranMinText = "-10";
  b.ranMaxText = "10";
  struct Case {
    std::string key, text, line;
  };
  const std::vector<Case> cases{
      {"Z1G", "2", ""},   {"Z1G", "1.9", "V must be >=2"},    {"Z1G", "8", ""}, {"Z1G", "8.1", "V must be <=8"},
      {"Z1H", "3", ""},   {"Z1H", "2", "V must be >=3"},      {"Z1H", "9", ""}, {"Z1H", "10", "V must be <=9"},
      {"Z1C", "1", ""},   {"Z1C", "0.5", "V must be >=1"},    {"Z1C", "5", ""}, {"Z1C", "6", "V must be <=5"},
      {"Z1K", "-10", ""}, {"Z1K", "-11", "V must be >=-10"},  {"Z1K", "10", ""}, {"Z1K", "11", "V must be <=10"},
      {"Z1W", "1", ""},   {"Z1W", "0", "V must be between 1 and 5"}, {"Z1W", "6", "V must be between 1 and 5"},
      // fields 6 and 7 hold 20 and 4: the smaller and the larger of them.
      {"Z1E", "4", ""},   {"Z1E", "3.5", "V must be >=4"},    {"Z1E", "20", ""}, {"Z1E", "20.5", "V must be <=20"},
      // another field of the page: equal fails.
      {"Z1N", "0", "V must be >Lower"}, {"Z1N", "0.5", ""}, {"Z1N", "1", "V must be <Upper"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " " + c.text);
    const std::string messages = Check(
        {{0, c.key, "V", c.text}, {1, "Z1F", "Lower", "0"}, {2, "Z1F2", "Upper", "1"}, {6, "Z1F", "Six", "20"},
         {7, "Z1F", "Seven", "4"}},
        b);
    EXPECT_EQ(messages, c.line.empty() ? "" : c.line + "\r\n");
    EXPECT_EQ(Red(0), !c.line.empty());
  }
  // CalWin takes its bounds in either order.
  b.minBoundText = "5";
  b.maxBoundText = "1";
  EXPECT_EQ(Check({{0, "Z1W", "V", "3"}}, b), "");
}

TEST_P(FieldValidationTest, SingleRangeKeywordsAndTheSourceLimitText) {
  Keys({{"Z1E", "t", "S", "Source??EngMin", "Source??EngMax"}, {"Z1F", "t", "S", "-S", "+S"},
        {"Z1Tr", "t", "S", "Z1TriLow", "+S"}});
  EXPECT_EQ(Check({{0, "Z1F", "V", "3.5E38"}}), "V is out of range.\r\nV must be <= 3.4E+38\r\n");
  EXPECT_EQ(Check({{0, "Z1E", "V", "0"}, {6, "Z1F", "Six", "0.25"}, {7, "Z1F", "Seven", "7"}}),
            "V must be >=.25\r\n");
  // A TriLow lower limit on a page without field 1 is the smaller of 6 and 7.
  EXPECT_EQ(Check({{0, "Z1Tr", "V", "1"}, {6, "Z1F", "Six", "2"}, {7, "Z1F", "Seven", "7"}}), "V must be >=2\r\n");
  EXPECT_TRUE(Red(0));
  // With field 1 in use it names a row: here none.
  EXPECT_EQ(Check({{0, "Z1Tr", "V", "1"}, {1, "Z1F", "One", "0"}}), "Z1TriLow missing property.\r\n");
}

TEST_P(FieldValidationTest, EngineeringSpanInADisplayUnitUsesOnlyTheAllowableRange) {
  Keys({{"Z1EngMin", "t", "S", "Z1Nowhere", "Z1Nowhere"}, {"Z1EngMax", "t", "S", "Z1Nowhere", "Z1Nowhere"}});
  PageBounds b;
  b.unitConversion = true;
  b.ranMinText = "32";
  b.ranMaxText = "212";
  EXPECT_EQ(Check({{6, "Z1EngMin", "Min", "40"}, {7, "Z1EngMax", "Max", "100"}}, b), "");
  EXPECT_EQ(Check({{6, "Z1EngMin", "Min", "20"}, {7, "Z1EngMax", "Max", "300"}}, b),
            "Min must be between 32 and 300\r\nMax must be between 20 and 212\r\n");
  EXPECT_TRUE(Red(6));
  EXPECT_TRUE(Red(7));
  // Without a display unit the rows' own limits apply.
  b.unitConversion = false;
  EXPECT_EQ(Check({{6, "Z1EngMin", "Min", "40"}}, b), "Z1Nowhere missing property.\r\n");
}

// Definition faults, and every field is checked whatever failed before it.
TEST_P(FieldValidationTest, DefinitionFaultsAndEveryFieldChecked) {
  Keys({{"Z1A", "t", "S", "", "+S"}, {"Z1B", "t", "S", "Z1Q", "+S"}, {"Z1Q", "m", "T", "", "", "1"},
        {"Z1C", "t", "S", "Z1Lo", "Z1Hi"}, {"Z1Lo", "i", "T", "", ""}, {"Z1Hi", "a", "T", "", "", "5"},
        {"Z1D", "t", "S", "-S", "Z1Q"}, {"Z1E", "t", "S", "Z1Fx", "+S"}, {"Z1Fx", "t", "T", "", ""},
        {"Z1G", "t", "I", "-S", "Z1Hi"}});
  const std::string messages =
      Check({{0, "Z1A", "A", "1"},
             {1, "Z1Missing", "M", "1"},
             {2, "Z1B", "B", "1"},
             {3, "Z1C", "C", "1"},
             {4, "Z1D", "D", "1"},
             {5, "Z1E", "E", "1"},
             {8, "SourceA1EngMin", "Src", "abc"},
             {9, "Z1G", "G", "40000"},
             {10, "Z1G", "G2", "1,5"},
             {11, "Z1G", "G3", "6"},
             {12, "Z1G", "G4", "2"}});
  EXPECT_EQ(messages,
            " missing property.\r\n"
            "M Key:Z1Missing not found.\r\n"
            "B has incorrect min key\r\n"
            "C has incorrect min key\r\n"
            "D has incorrect max key\r\n"
            "E has incorrect min key\r\n"
            "G is out of range.\r\n"
            "G must be <=5\r\n"
            "G2 Must use a \".\" not a \",\" when entering decimals. \r\n"
            "G3 must be <=5\r\n");
  for (int pos : {0, 1, 2, 3, 4, 5, 9, 10, 11}) EXPECT_TRUE(Red(pos)) << pos;
  EXPECT_FALSE(Red(8));   // a source's range is never checked
  EXPECT_FALSE(Red(12));
}

TEST_P(FieldValidationTest, AFailedLowerLimitSkipsTheUpperOne) {
  Keys({{"Z1Lo", "i", "T", "", "", "10"}, {"Z1V", "t", "L", "Z1Lo", "Z1Gone"}});
  EXPECT_EQ(Check({{0, "Z1V", "V", "5"}}), "V must be >=10\r\n");
  EXPECT_EQ(Check({{0, "Z1V", "V", "15"}}), "Z1Gone missing property.\r\n");
}

TEST_P(FieldValidationTest, AnOutOfRangeIntegerWithinItsLimitsEndsInTheNormalColour) {
  Keys({{"Z1V", "t", "I", "-S", "+S"}});
  EXPECT_EQ(Check({{0, "Z1V", "V", "40000"}}), "V is out of range.\r\n");
  EXPECT_FALSE(Red(0));
}

// The bounds' edges: an empty allowable range reads as 0 and its line ends
// with nothing after ">="; a field bound whose field is not in use; two
// fields that bound each other strictly.
TEST_P(FieldValidationTest, EmptyBoundsFieldsNotInUseAndMutualFieldBounds) {
  Keys({{"Z1K", "t", "S", "LookMin", "LookMax"}, {"Z1A", "t", "I", "-S", "Z1B"}, {"Z1B", "t", "I", "Z1A", "+S"},
        {"Z1Off", "t", "S", "Z1B", "+S"}, {"Z1F", "t", "S", "-S", "+S"}});
  EXPECT_EQ(Check({{0, "Z1K", "V", "-1"}}), "V must be >=\r\n");
  EXPECT_EQ(Check({{0, "Z1K", "V", "1"}}), "V must be <=\r\n") << "an empty upper bound is 0 too";
  EXPECT_EQ(Check({{0, "Z1K", "V", "0"}}), "");
  EXPECT_EQ(Check({{0, "Z1K", "V", "1"}}, PageBounds{false, "", "1", "", ""}), "");
  // Z1B's field is on the page only while its label is enabled.
  EXPECT_EQ(Check({{0, "Z1Off", "Off", "1"}}), "Off has incorrect min key\r\n");
  EXPECT_TRUE(Red(0));
  EXPECT_EQ(Check({{0, "Z1A", "A", "5"}, {1, "Z1B", "B", "5"}}), "A must be <B\r\nB must be >A\r\n");
  EXPECT_TRUE(Red(0));
  EXPECT_TRUE(Red(1));
  EXPECT_EQ(Check({{0, "Z1A", "A", "4"}, {1, "Z1B", "B", "5"}}), "");
  // Within the single's range, beyond the "+S" bound.
  EXPECT_EQ(Check({{0, "Z1F", "V", "3.401E38"}}), "V must be <= 3.4E+38\r\n");
  EXPECT_EQ(Check({{0, "Z1F", "V", "1E39"}}), "V is out of range.\r\nV must be <= 3.4E+38\r\n");
}

INSTANTIATE_TEST_SUITE_P(Models, FieldValidationTest, vyr::test::BothModels(), vyr::test::ModelParamName());

TEST(WizardMessages, GroupsInTheirFixedOrder) {
  vyr::modWizShared::PageMessages m;
  m.aboutText = "about";
  m.helperText = "help";
  m.buildMessages = "build";
  m.controlMessages = "control";
  m.tableMessages = "table";
  m.checkMessages = "check";
  m.sourceMessages = "source";
  EXPECT_EQ(vyr::modWizShared::HelperTextOf(m),
            "source\r\ncheck\r\ntable\r\ncontrol\r\nbuild\r\nhelp\r\nabout");
  vyr::modWizShared::PageMessages few;
  few.tableMessages = "t";
  few.helperText = "h";
  EXPECT_EQ(vyr::modWizShared::HelperTextOf(few), "t\r\nh\r\n");
}

}  // namespace
