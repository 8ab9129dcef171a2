/*
 * Checks the functions that turn values into SQL text, without opening a database: first the
 * string and number literals, then the SELECT statements that carry them. Whole strings are
 * compared, so spacing, letter case and line breaks all count. A refused number shows up as a
 * vb::RuntimeError instead of a statement.
 */
#include <gtest/gtest.h>

#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr {
namespace {

// A lone quote becomes four: one opening, the quote doubled, one closing. Double quotes pass
// unchanged.
TEST(SqlText, QuotesAndDoublesEveryQuote) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", "''"},
      {"abc", "'abc'"},
      {"O'Brien", "'O''Brien'"},
      {"'", "''''"},
      {"x'' OR ''1''=''1", "'x'''' OR ''''1''''=''''1'"},
      {"a\"b", "'a\"b'"},
  };
  for (const auto& c : cases) EXPECT_EQ(SqlText(c.in), c.out) << c.in;
}

TEST(SqlNumber, AcceptsNumbersAsWrittenAndRefusesAnythingElse) {
  for (std::string ok : {"0", "12", " 12", "-3", "+4", "1.5", ".5", "5.", "1e3", "1.5E-3", " 7 "}) {
    // Accepted text comes back untouched, blanks and sign included: " 7 " stays " 7 ".
    EXPECT_EQ(SqlNumber(ok), ok) << ok;
  }
  for (std::string bad : {"", " ", "1 OR 1=1", "1;DROP TABLE About", "abc", "1e", "--1", "1.2.3", ".", "0x10",
                          "1 2", "'1'"}) {
    try {
      SqlNumber(bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), vb::err::TypeMismatch);
      // For the empty input find returns 0, so this check passes trivially and only the error
      // number tells.
      EXPECT_NE(e.Description().find(bad), std::string::npos) << e.Description();
    }
  }
  EXPECT_EQ(SqlNumber(int64_t{-42}), "-42");
}

TEST(BuildSelectSql, ClausesAppearOnlyWhenAsked) {
  using gobCon::BuildSelectSql;
  EXPECT_EQ(BuildSelectSql("About", "", "", false, ""), "SELECT * From About");
  EXPECT_EQ(BuildSelectSql("About", "Resorse", "Reset", false, ""),
            "SELECT * From About Where About.Resorse='Reset'");
  // The true flag puts 12 in without quotes; the closing semicolon comes only with an Order By.
  EXPECT_EQ(BuildSelectSql("Module", "Module", "12", true, "Key"),
            "SELECT * From Module Where Module.Module=12 Order By Module.Key;");
  EXPECT_EQ(BuildSelectSql("Look", "", "", false, "E"), "SELECT * From Look Order By Look.E;");
  EXPECT_EQ(BuildSelectSql("ModuleHeader", "Description", "Tank's level", false, ""),
            "SELECT * From ModuleHeader Where ModuleHeader.Description='Tank''s level'");
}

TEST(BuildSelectSql, NumericValueThatIsNoNumberIsRefused) {
  EXPECT_THROW(gobCon::BuildSelectSql("Module", "Module", "1 OR 1=1", true, ""), vb::RuntimeError);
}

TEST(BuildModuleKeysSql, JoinsWithAndWithoutExtraCondition) {
  const std::string head =
      "SELECT Module.Key, Module.txtValue, ModuleKeys.Ch, ModuleKeys.Use, ModuleKeys.Description, "
      "ModuleKeys.txtField\r\nFROM Module INNER JOIN ModuleKeys ON Module.Key = ModuleKeys.Key "
      "Where (Module.Module = 7) \r\n";
  EXPECT_EQ(modVyr::BuildModuleKeysSql("7", ""), head + "ORDER BY ModuleKeys.Ch, ModuleKeys.description;");
  // The extra condition gets its own parentheses, so an OR inside it could not loosen the module
  // filter.
  EXPECT_EQ(modVyr::BuildModuleKeysSql("7", "ModuleKeys.Ch='A1'"),
            head + "AND (ModuleKeys.Ch='A1') ORDER BY ModuleKeys.Ch, ModuleKeys.description;");
  EXPECT_THROW(modVyr::BuildModuleKeysSql("7) OR (1=1", ""), vb::RuntimeError);
}

}  // namespace
}  // namespace vyr
