// The lookup-table loader: exactly 101 points, by code.
#include <gtest/gtest.h>

#include "tests/vyr/store/settings/StoreFixture.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/LookTable.h"

namespace storetest {
namespace {

using vyr::modVyrScript::OpenLookTable;

class LookTable : public StoreTest {};

TEST_P(LookTable, OnlyACompleteTableLoads) {
  AddLookTable(901, "ZzFull", "Full table", 101);
  AddLookTable(902, "ZzShort", "Short table", 100);
  AddLookTable(903, "ZzLong", "Long table", 102);
  AddLookTable(904, "ZzNone", "Empty table", 0);
  AddLookTable(905, "Zz'Q", "", 101);
  struct Case {
    const char* cde;
    bool ok;
    const char* text;
  };
  const Case cases[] = {
      {"ZzFull", true, "Full table"},
      {"zzfull", true, "Full table"},  // codes compare as the database compares text
      {"Zz'Q", true, ""},
      {"ZzShort", false, "Short table [ZzShort] does not have 101 elements\r\n"},
      {"ZzLong", false, "Long table [ZzLong] does not have 101 elements\r\n"},
      {"ZzNone", false, "Empty table [ZzNone] has no elements\r\n"},
      {"ZzMissing", false, "ZzMissing not valid table\r\n"},
      {"x' OR Cde<>'", false, "x' OR Cde<>' not valid table\r\n"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<platform::db::Recordset> rs;
    std::string text = "before";
    bool isSystem = true;
    EXPECT_EQ(OpenLookTable(*env_, rs, c.cde, text, isSystem), c.ok) << c.cde;
    EXPECT_EQ(text, c.text) << c.cde;
    if (c.ok) {
      EXPECT_FALSE(isSystem);
      EXPECT_EQ(rs->RecordCount(), 101);
      EXPECT_EQ(rs->Get("E").ToLong(), 100);  // on the last point
      rs->MovePrevious();
      EXPECT_EQ(rs->Get("E").ToLong(), 99);
      EXPECT_EQ(rs->Type(), platform::db::RecordsetType::Snapshot);
    }
  }
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(prompter_.Calls().empty());
}

TEST_P(LookTable, PointsCountWhateverTheirIndexes) {
  Exec("INSERT INTO LookHeader (Look, Cde, Description, System) VALUES (906, 'ZzOdd', 'Odd indexes', True)");
  for (int e = 0; e < 101; ++e)
    Exec("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES (906, " + std::to_string(e * 3) + ", 0, 0, False)");
  std::unique_ptr<platform::db::Recordset> rs;
  std::string text;
  bool isSystem = false;
  ASSERT_TRUE(OpenLookTable(*env_, rs, "ZzOdd", text, isSystem));
  EXPECT_TRUE(isSystem);
  EXPECT_EQ(rs->Get("E").ToLong(), 300);
  // A header whose number no points have.
  Exec("INSERT INTO LookHeader (Look, Cde, Description, System) VALUES (907, 'ZzLost', 'Lost', False)");
  EXPECT_FALSE(OpenLookTable(*env_, rs, "ZzLost", text, isSystem));
  EXPECT_EQ(text, "Lost [ZzLost] has no elements\r\n");
}

INSTANTIATE_TEST_SUITE_P(Store, LookTable, ::testing::ValuesIn(AllBackends()), BackendName);

class ShippedLookTables : public LookTable {};

TEST_P(ShippedLookTables, EverySystemTableLoads) {
  const auto codes = Column("SELECT Cde FROM LookHeader");
  ASSERT_FALSE(codes.empty());
  for (const auto& cde : codes) {
    std::unique_ptr<platform::db::Recordset> rs;
    std::string text;
    bool isSystem = false;
    EXPECT_TRUE(OpenLookTable(*env_, rs, cde, text, isSystem)) << text;
    EXPECT_EQ(text, Column("SELECT Description FROM LookHeader WHERE Cde = " + vyr::SqlText(cde)).at(0));
    EXPECT_TRUE(isSystem) << cde;
  }
}

INSTANTIATE_TEST_SUITE_P(Store, ShippedLookTables, ::testing::ValuesIn(ShippedBackends()), BackendName);

}  // namespace
}  // namespace storetest
