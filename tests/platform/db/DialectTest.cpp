// The old dialect as SQLite reads it.
#include <gtest/gtest.h>

#include "platform/db/Dialect.h"

using platform::db::dialect::DateLiteral;
using platform::db::dialect::Translate;

namespace {

struct Case {
  const char* old;
  const char* sqlite;
};

TEST(Dialect, Translations) {
  const Case cases[] = {
      {"DELETE * From Module Where Module.Module= 12", "DELETE From Module Where \"Module\".\"Module\"= 12"},
      {"DELETE MemMapRun.* FROM MemMapRun;", "DELETE FROM MemMapRun"},
      {"DELETE Look.*, Look.Look From Look WHERE Look.Look = 5", "DELETE From Look WHERE \"Look\".\"Look\" = 5"},
      {"SELECT Look.E, Look.[In], Look.Out FROM Look", "SELECT \"Look\".\"E\", \"Look\".\"In\", \"Look\".\"Out\" FROM Look"},
      {"SELECT [KeyName] FROM [AddToList] WHERE [KeyName] LIKE'ab*' ORDER BY [Odr]",
       "SELECT \"KeyName\" FROM \"AddToList\" WHERE \"KeyName\" LIKE'ab*' ORDER BY \"Odr\""},
      {"SELECT * FROM T WHERE a = \"it's\"", "SELECT * FROM T WHERE a = 'it''s'"},
      {"SELECT * FROM T WHERE s = 'a & b, True, [x], #1/2/03#'", "SELECT * FROM T WHERE s = 'a & b, True, [x], #1/2/03#'"},
      {"SELECT a & 'x' & b FROM T", "SELECT a || 'x' || b FROM T"},
      {"SELECT * FROM T WHERE Direct=True AND Hidden = False", "SELECT * FROM T WHERE Direct=-1 AND Hidden = 0"},
      {"SELECT TOP 5 * FROM T ORDER BY a;", "SELECT * FROM T ORDER BY a LIMIT 5"},
      {"SELECT * FROM T WHERE d > #1/2/2000#", "SELECT * FROM T WHERE d > 36527.0"},
      {"SELECT Add, Key FROM Script WHERE Add >= 5", "SELECT \"Add\", Key FROM Script WHERE \"Add\" >= 5"},
      {"SELECT * FROM T WHERE x In (1, 2) AND In = 3", "SELECT * FROM T WHERE x In (1, 2) AND \"In\" = 3"},
      {"UPDATE Script SET Script.DatSend = 'x', Script.Ty = 'd' WHERE Script.Add = 3",
       "UPDATE Script SET \"DatSend\" = 'x', \"Ty\" = 'd' WHERE \"Script\".\"Add\" = 3"},
      {"SELECT Left(Key, 2), Mid(Key, 3), Val(txtValue) FROM Module",
       "SELECT vb_Left(Key, 2), vb_Mid(Key, 3), vb_Val(txtValue) FROM Module"},
      {"SELECT * FROM A LEFT JOIN B ON A.k = B.k", "SELECT * FROM A LEFT JOIN B ON \"A\".\"k\" = \"B\".\"k\""},
      {"SELECT a Mod 4 FROM T", "SELECT a % 4 FROM T"},
      {"DELETE T.* FROM T INNER JOIN U ON T.k = U.k WHERE U.x = 1",
       "DELETE FROM \"T\" WHERE rowid IN (SELECT \"T\".rowid FROM T INNER JOIN U ON \"T\".\"k\" = \"U\".\"k\" WHERE \"U\".\"x\" = 1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.old), c.sqlite) << c.old;
}

TEST(Dialect, DateLiterals) {
  double d = 0;
  ASSERT_TRUE(DateLiteral("12/30/1899", d));
  EXPECT_DOUBLE_EQ(d, 0.0);
  ASSERT_TRUE(DateLiteral("1/1/00", d));  // two-digit years below 30 are 20xx
  EXPECT_DOUBLE_EQ(d, 36526.0);
  ASSERT_TRUE(DateLiteral("1/1/99", d));
  EXPECT_DOUBLE_EQ(d, 36161.0);
  ASSERT_TRUE(DateLiteral("1/1/2000 18:00:00", d));
  EXPECT_DOUBLE_EQ(d, 36526.75);
  ASSERT_TRUE(DateLiteral("1/1/2000 6:00 PM", d));
  EXPECT_DOUBLE_EQ(d, 36526.75);
  EXPECT_FALSE(DateLiteral("13/1/2000", d));
  EXPECT_FALSE(DateLiteral("abc", d));
}

}  // namespace
