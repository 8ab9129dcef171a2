// The search dialog's statements: conditions joined to the base query,
// quotes doubled, the user's wildcards kept, ORDER BY last; the check that
// only one read-only SELECT runs; the value a picked line gives.
#include <gtest/gtest.h>

#include "tests/vyr/editors/EditorsFixture.h"
#include "vyr/editors/SeekSql.h"

namespace editorstest {
namespace {

using namespace vyr::editors;

TEST(SeekStatement, ConditionsFollowTheBaseQueryAndOrderByComesLast) {
  const SeekTexts names{"Cde", "Description", "Look"};
  struct Case {
    std::string base;
    SeekTexts filters;
    std::string expected;
  };
  const Case cases[] = {
      {"SELECT * FROM LookHeader", {"", "", ""}, "SELECT * FROM LookHeader ORDER BY Cde"},
      {"SELECT * FROM LookHeader", {"TC", "", "7"},
       "SELECT * FROM LookHeader  WHERE Cde LIKE '*TC*'  AND Look LIKE '*7*' ORDER BY Cde"},
      {"SELECT * FROM LookHeader where System", {"", "K", ""},
       "SELECT * FROM LookHeader where System  AND Description LIKE '*K*' ORDER BY Cde"},
      // Blanks alone add nothing; blanks around text stay.
      {"SELECT * FROM T", {"   ", " A1", ""}, "SELECT * FROM T  WHERE Description LIKE '* A1*' ORDER BY Cde"},
      // A quote is doubled, the user's wildcards pass as typed.
      {"SELECT * FROM T", {"1'2", "T?K#", ""},
       "SELECT * FROM T  WHERE Cde LIKE '*1''2*'  AND Description LIKE '*T?K#*' ORDER BY Cde"},
  };
  for (const Case& c : cases) EXPECT_EQ(SeekStatement(c.base, names, c.filters, "ORDER BY Cde"), c.expected);
}

TEST(SeekStatement, FieldsInUseEndBeforeTheFirstEmptyName) {
  EXPECT_EQ(LastField({"A", "B", "C"}), 2);
  EXPECT_EQ(LastField({"A", "", "C"}), 0);
  EXPECT_EQ(LastField({"", "B", "C"}), -1);
  EXPECT_TRUE(AnyFilterTyped({"", " ", ""}));
  EXPECT_FALSE(AnyFilterTyped({"", "", ""}));
}

TEST(SeekPick, TaldoTrimsTheLineMerinTakesItAsItStands) {
  const vyr::Model taldo = vyr::ModelProfile(DeviceModel::Taldo, vyr::Edition::Debug);
  const vyr::Model merin = vyr::ModelProfile(DeviceModel::Merin, vyr::Edition::Debug);
  EXPECT_EQ(SeekLine({"  A1 ", "Input", "3"}), "  A1 \tInput\t3");
  EXPECT_EQ(SeekPick(taldo, "  A1 \tInput"), "A1 ");
  EXPECT_EQ(SeekPick(merin, "  A1 \tInput"), "  A1 ");
  EXPECT_EQ(SeekPick(merin, "Whole line"), "Whole line");
  EXPECT_EQ(SeekPick(merin, ""), "");
}

TEST(SeekPick, OkWithoutAPickAsksWithOneOrTwoLines) {
  EXPECT_EQ(SeekNothingPickedMessage(false), "Select a item from the list to complete the find a code operation.\r\n");
  EXPECT_EQ(SeekNothingPickedMessage(true).rfind("Type in the field boxes to initiate a search.  The search", 0), 0u);
}

class SeekOnDatabase : public EditorsTest {};

TEST_F(SeekOnDatabase, OnlyOneReadOnlySelectIsAllowed) {
  Use(DeviceModel::Taldo);
  struct Case {
    std::string sql;
    bool allowed;
  };
  const Case cases[] = {
      {"SELECT LookHeader.Cde, LookHeader.Description FROM LookHeader ORDER BY Cde", true},
      {"  select * from LookHeader where Cde like '*K*';", true},
      {"DELETE LookHeader.* FROM LookHeader", false},
      {"SELECT * FROM LookHeader; DELETE FROM LookHeader", false},
      {"UPDATE LookHeader SET Description = 'x'", false},
      {"PRAGMA writable_schema = 1", false},
      {"SELECT * FROM NoSuchTable", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(SeekStatementAllowed(*db_, c.sql, why), c.allowed) << c.sql;
    EXPECT_EQ(why.empty(), c.allowed) << c.sql << ": " << why;
  }
  EXPECT_EQ(Count("SELECT * FROM LookHeader"), 7) << "the refused statements ran nothing";
}

TEST_F(SeekOnDatabase, AQuoteInAFilterMatchesItsRowsAndTheStatementStaysValid) {
  Use(DeviceModel::Taldo);
  AddTable("Q1", "Bob's 1'2 table");
  AddTable("Q2", "Plain table");
  const std::string sql = SeekStatement("SELECT LookHeader.Cde, LookHeader.Description FROM LookHeader",
                                        {"Cde", "Description", ""}, {"", "1'2", ""}, "ORDER BY LookHeader.Cde");
  std::string why;
  ASSERT_TRUE(SeekStatementAllowed(*db_, sql, why)) << why;
  auto rs = db_->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(vb::CStr(rs->Get("Cde")), "Q1");
  // The old wildcards: ? one character, * any run.
  const std::string wild = SeekStatement("SELECT LookHeader.Cde FROM LookHeader", {"Cde", "", ""}, {"TC?F", "", ""},
                                         "ORDER BY LookHeader.Cde");
  EXPECT_EQ(Count(wild), 3);  // TCKF, TCJF, TCTF
}

}  // namespace
}  // namespace editorstest
