// Recordsets over statements with parameter marks: the values are bound,
// never SQL text, in every statement the recordset runs (its rows, a
// requery, a find, a row read again), and the old dialect is translated
// around the marks as everywhere else.
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "tests/platform/db/Fixture.h"

using namespace platform::db;
using dbtest::ErrorOf;
using dbtest::RawExec;
using vb::Value;

namespace {

const char* kSchema = R"(
CREATE TABLE Item (Code TEXT(20) COLLATE NOCASE PRIMARY KEY, Name TEXT(50) COLLATE NOCASE, Num LONG);
INSERT INTO Item VALUES ('Q1', 'Bob''s 1''2 table', 1), ('Q2', '100% sure', 2), ('Q3', 'a*b', 3),
                        ('Q4', 'axxb', 4), ('Q5', 'one; two', 5), ('Q6', 'plain', 6),
                        ('Q7', 'x''; DELETE FROM Item; --', 7);
)";

class Parameters : public ::testing::Test {
 protected:
  void SetUp() override {
    front = dir.File("VyrEdit.db");
    RawExec(front, kSchema);
    db = ws.OpenDatabase(front);
  }
  static std::vector<std::string> Codes(Recordset& rs) {
    std::vector<std::string> out;
    if (rs.RecordCount() == 0) return out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs["Code"].ToString());
    return out;
  }
  int Rows() { return db->OpenRecordset("SELECT * FROM Item", RecordsetType::Snapshot)->RecordCount(); }
  dbtest::TempDir dir;
  std::string front;
  Workspace ws;
  std::unique_ptr<Database> db;
};

TEST_F(Parameters, AValueIsMatchedAsItStandsAndRunsNothing) {
  // Texts that would change a statement pasted into it.
  struct Case {
    std::string value;
    std::vector<std::string> codes;
  };
  const Case equal[] = {
      {"Bob's 1'2 table", {"Q1"}},
      {"100% sure", {"Q2"}},
      {"a*b", {"Q3"}},
      {"one; two", {"Q5"}},
      {"x'; DELETE FROM Item; --", {"Q7"}},
      {"' OR '1'='1", {}},
      {"plain'; DROP TABLE Item; --", {}},
  };
  for (const Case& c : equal) {
    auto rs = db->OpenRecordset("SELECT Item.* FROM Item WHERE Name = ? ORDER BY Code", {Value(c.value)},
                                RecordsetType::Snapshot);
    EXPECT_EQ(Codes(*rs), c.codes) << c.value;
  }
  // In a LIKE pattern only the old wildcards mean more than themselves: % is
  // a plain character there, * any run.
  const Case like[] = {
      {"*%*", {"Q2"}},
      {"*;*", {"Q5", "Q7"}},
      {"*'*", {"Q1", "Q7"}},
      {"a*b", {"Q3", "Q4"}},
      {"*1'2*", {"Q1"}},
      {"*; DELETE FROM Item; --*", {"Q7"}},
  };
  for (const Case& c : like) {
    auto rs = db->OpenRecordset("SELECT Item.* FROM Item WHERE Name LIKE ? ORDER BY Code", {Value(c.value)},
                                RecordsetType::Snapshot);
    EXPECT_EQ(Codes(*rs), c.codes) << c.value;
  }
  EXPECT_EQ(Rows(), 7) << "no value ran as a statement";
}

TEST_F(Parameters, MarksInLiteralsAreTextAndTheDialectIsTranslatedAroundThem) {
  // A ? inside a literal is the old one-character wildcard, no mark; & and
  // the built-in functions are translated; [names] are quoted.
  auto rs = db->OpenRecordset(
      "SELECT [Item].Code, Name & '!' AS Shout FROM Item WHERE Code LIKE 'Q?' AND Left(Name, ?) = ? AND Num > ? "
      "ORDER BY Code",
      {Value(static_cast<vb::Integer>(1)), Value(std::string("a")), Value(static_cast<vb::Long>(3))},
      RecordsetType::Snapshot);
  EXPECT_EQ(Codes(*rs), (std::vector<std::string>{"Q4"}));
  rs->MoveFirst();
  EXPECT_EQ(rs->Get("Shout"), Value(std::string("axxb!")));
  // Marks and values must agree in number.
  EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("SELECT * FROM Item WHERE Num = ?", std::vector<Value>{}); }),
            err::InvalidArgument);
  EXPECT_EQ(ErrorOf([&] {
              db->OpenRecordset("SELECT * FROM Item WHERE Num = ?", {Value(1.0), Value(2.0)});
            }),
            err::InvalidArgument);
}

TEST_F(Parameters, RequeryFindsRowsReadAgainAndClonesKeepTheValues) {
  auto rs = db->OpenRecordset("SELECT * FROM Item WHERE Name LIKE ? ORDER BY Code", {Value(std::string("*a*"))});
  EXPECT_EQ(Codes(*rs), (std::vector<std::string>{"Q1", "Q3", "Q4", "Q6"}));
  // A find runs the statement again, with its values, on the file.
  rs->FindFirst("Num > 3");
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_EQ(rs->Get("Code"), Value(std::string("Q4")));
  // A row that another statement changed is read again through the
  // statement with its values.
  db->Execute("UPDATE Item SET Num = 40 WHERE Code = 'Q4'", dbFailOnError);
  EXPECT_EQ(rs->Get("Num"), Value(static_cast<vb::Long>(40)));
  // Written through the recordset, then read again by a requery.
  rs->Edit();
  rs->Set("Name", Value(std::string("no more")));
  rs->Update();
  db->Execute("INSERT INTO Item VALUES ('Q8', 'banana', 8)", dbFailOnError);
  rs->Requery();
  EXPECT_EQ(Codes(*rs), (std::vector<std::string>{"Q1", "Q3", "Q6", "Q8"}));
  auto copy = rs->Clone();
  copy->FindFirst("Code = 'Q8'");
  EXPECT_FALSE(copy->NoMatch());
  EXPECT_EQ(copy->Get("Name"), Value(std::string("banana")));
}

}  // namespace
