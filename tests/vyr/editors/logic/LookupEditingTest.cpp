// The lookup-table editor's commands on real databases of both models:
// tables made from entered points, copies, deletion and its refusal, the
// inputs recomputed from a range, marks and their joins, the lock code.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/settings/Settings.h"
#include "tests/vyr/editors/EditorsFixture.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/editors/LookupEditing.h"
#include "vyr/program/LookupTables.h"

namespace editorstest {
namespace {

using namespace vyr::editors;
using platform::db::RecordsetType;

// Runs the editor's commands against a database that Use(model) selects, and checks the stored
// rows with SQL instead of relying on return values alone. Tests put entered points in tmpImput or
// add whole tables, then call the command with Env(). A table is one LookHeader row plus 101 Look
// rows, E from 0 to 100, tied together by the Look number. Commands on an existing table's points
// work through the recordset from Points. Where a command is expected to show a message,
// AnswerEnter must come before the call, and the prompter's recorded calls are examined
// afterwards.
class LookupEditing : public EditorsTest {
 protected:
  // Built anew on each call, so it refers to the database db_ points to at that moment. Call it
  // after Use(model).
  LookEnv Env() { return {model_, *db_, *prompter_}; }
  std::unique_ptr<platform::db::Recordset> Points(int32_t look) {
    return db_->OpenRecordset(PointsSql(look), RecordsetType::Dynaset);
  }
  // The brackets let callers pass In, which is a reserved word in SQL. The row must exist:
  // std::stof throws on empty text.
  float Field(int32_t look, int e, const std::string& field) {
    return std::stof(Scalar("SELECT [" + field + "] FROM Look WHERE Look = " + std::to_string(look) +
                            " AND E = " + std::to_string(e)));
  }
  // Only sets marks; those already present in the table stay.
  void Mark(int32_t look, std::initializer_list<int> es) {
    for (int e : es)
      Exec("UPDATE Look SET Mark = True WHERE Look = " + std::to_string(look) + " AND E = " + std::to_string(e));
  }
  int Marked(int32_t look) { return Count("SELECT * FROM Look WHERE Mark AND Look = " + std::to_string(look)); }
};

TEST_F(LookupEditing, TwoEnteredPointsGiveALineOverAll101Points) {
  for (DeviceModel model : kBothModels) {
    Use(model);
    EnterPoints({{10, 100}, {0, 0}});  // typed in any order, used by ascending input
    // The expected number 8 holds for both models because the counter stands at 7 after each Use.
    int32_t n = 0;
    ASSERT_TRUE(CreateFromPoints(Env(), ReadEnteredPoints(*db_), "Ten to hundred", n));
    EXPECT_EQ(n, 8) << "the next number of the 'Look' counter";
    EXPECT_EQ(Scalar("SELECT Cde FROM LookHeader WHERE Look = 8"), "Tab8");
    // The range comes from the lowest and highest entered inputs, 0 and 10, although 10 was typed
    // first. System 0 makes it a user table.
    EXPECT_EQ(Scalar("SELECT InMin & '/' & InMax & '/' & System FROM LookHeader WHERE Look = 8"), "0/10/0");
    EXPECT_FALSE(Scalar("SELECT Date FROM LookHeader WHERE Look = 8").empty());
    if (model == DeviceModel::Merin) {
      EXPECT_FALSE(Scalar("SELECT Time FROM LookHeader WHERE Look = 8").empty());
    }
    auto rs = Points(n);
    ASSERT_EQ(rs->RecordCount(), 101);
    for (int e = 0; !rs->Eof(); rs->MoveNext(), ++e) {
      EXPECT_EQ(vb::CInt(rs->Get("E")), e);
      // The range 0 to 10 is split into 100 equal steps, so E = 37 has the input 3.7 and, on the
      // line through (0, 0) and (10, 100), the output 37.
      EXPECT_FLOAT_EQ(vb::CSng(rs->Get("In")), e / 10.0f) << e;
      EXPECT_NEAR(vb::CSng(rs->Get("Out")), e, 1e-4) << e;
      EXPECT_FALSE(vb::CBool(rs->Get("Mark")));
    }
    EXPECT_EQ(Count("SELECT * FROM tmpImput"), 2) << "the entered points stay for the next table";
  }
}

TEST_F(LookupEditing, ThreePointsMeetTheEnteredInputExactly) {
  Use(DeviceModel::Taldo);
  EnterPoints({{0, 0}, {5, 10}, {10, 0}});
  int32_t n = 0;
  ASSERT_TRUE(CreateFromPoints(Env(), ReadEnteredPoints(*db_), "Tent", n));
  // Over the range 0 to 10, E = 50 falls on the middle point's input 5, so its output must be
  // exactly 10. E = 25 has input 2.5, halfway up the first segment, and E = 75 has 7.5, halfway
  // down the second.
  EXPECT_EQ(Field(n, 50, "Out"), 10);
  EXPECT_FLOAT_EQ(Field(n, 25, "Out"), 5);
  EXPECT_FLOAT_EQ(Field(n, 75, "Out"), 5);
  EXPECT_FLOAT_EQ(Field(n, 100, "Out"), 0);
}

TEST_F(LookupEditing, EqualOrTooFewEnteredInputsMakeNoTable) {
  Use(DeviceModel::Taldo);
  // Equal inputs as the only pair, equal inputs between good points, and a single point.
  const std::vector<std::vector<std::pair<float, float>>> faults{{{5, 0}, {5, 10}}, {{0, 0}, {4, 1}, {4, 2}, {9, 3}},
                                                                 {{3, 3}}};
  for (const auto& points : faults) {
    EnterPoints(points);
    prompter_->AnswerEnter();
    // Starting from -1 shows that a refused call leaves the caller's number untouched.
    int32_t n = -1;
    EXPECT_FALSE(CreateFromPoints(Env(), ReadEnteredPoints(*db_), "Bad", n));
    EXPECT_EQ(n, -1);
  }
  ASSERT_EQ(prompter_->Calls().size(), 3u);
  EXPECT_EQ(prompter_->Calls()[0].prompt, "Two entered points have the same input (5): every input must differ.");
  EXPECT_EQ(prompter_->Calls()[2].prompt, "There must be at least 2 rows entered.");
  EXPECT_EQ(Count("SELECT * FROM LookHeader"), 7);
  // The points are checked before the counter is advanced, so a refusal leaves no gap in the
  // numbering.
  EXPECT_EQ(Scalar("SELECT LastNo FROM LastNo WHERE type = 'Look'"), "7") << "no number was drawn";
}

TEST_F(LookupEditing, CopyIsAnUnlockedUserTableWithTheSourcesPointsAndNoMarks) {
  for (DeviceModel model : kBothModels) {
    Use(model);
    const std::string sixty(60, 'd');
    const int32_t source = AddTable("SYS1", sixty, true, [](int e) { return e * 0.5f - 3; });
    Mark(source, {3, 40});
    int32_t n = 0;
    ASSERT_TRUE(CopyToNew(Env(), source, n));
    // The source description is cut to 44 characters so that, with the 5 of " Copy", the result
    // has 49. A short one is kept whole, as the last check shows.
    EXPECT_EQ(Scalar("SELECT Description FROM LookHeader WHERE Look = " + std::to_string(n)), std::string(44, 'd') + " Copy");
    EXPECT_EQ(Scalar("SELECT Cde & '/' & System FROM LookHeader WHERE Look = " + std::to_string(n)),
              "Tab" + std::to_string(n) + "/0");
    EXPECT_EQ(Count("SELECT * FROM Look WHERE Look = " + std::to_string(n)), 101);
    // The join pairs the two tables by E, so 101 matches mean that every point has the same input
    // and output in both.
    EXPECT_EQ(Count("SELECT * FROM Look a INNER JOIN Look b ON a.E = b.E WHERE a.Look = " + std::to_string(source) +
                    " AND b.Look = " + std::to_string(n) + " AND a.[In] = b.[In] AND a.Out = b.Out"),
              101);
    EXPECT_EQ(Marked(n), 0);
    EXPECT_EQ(CopyDescription("Short"), "Short Copy");
  }
}

TEST_F(LookupEditing, ACopySourceWithout101PointsIsRefused) {
  Use(DeviceModel::Taldo);
  const int32_t source = AddTable("Short", "Short");
  // Leaves E = 0 to 60, too few points for a copy.
  Exec("DELETE Look.* FROM Look WHERE Look = " + std::to_string(source) + " AND E > 60");
  prompter_->AnswerEnter();
  int32_t n = -1;
  EXPECT_FALSE(CopyToNew(Env(), source, n));
  ASSERT_EQ(prompter_->Calls().size(), 1u);
  EXPECT_EQ(prompter_->Calls()[0].prompt, "There must be 101 points in the table");
  EXPECT_EQ(prompter_->Calls()[0].title, kLookTitle);
  // Seven tables plus the source: the refused copy left no header behind.
  EXPECT_EQ(Count("SELECT * FROM LookHeader"), 8);
}

TEST_F(LookupEditing, ATableNamedByADefinitionIsNotDeleted) {
  Use(DeviceModel::Taldo);
  const int32_t look = AddTable("It's", "Quoted code");
  Exec("INSERT INTO ModuleHeader (Module, Description) VALUES (12, 'Boiler feed')");
  // The definition refers to the table by its code, not its Look number. The doubled apostrophe
  // stores It's, so the search for users must cope with a quote inside the code.
  Exec("INSERT INTO Module (Module, Key, txtValue) VALUES (12, 'A1Look', 'It''s')");
  const std::string refusal = DeleteRefusal(Env(), "It's");
  // rfind with position 0 tests that the refusal starts with this text; the explanation from the
  // message table comes somewhere after it.
  EXPECT_EQ(refusal.rfind("Cannot delete as this table is used by\r\nVYR 12 Boiler feed\r\n", 0), 0u) << refusal;
  const std::string why = vyr::modVyr::GetMessage(model_, *db_, "LookDel");
  EXPECT_NE(refusal.find(why), std::string::npos);
  // The box only refuses: its text says why and asks nothing.
  EXPECT_EQ(why.find('?'), std::string::npos) << why;
  EXPECT_NE(why.find("not deleted"), std::string::npos) << why;
  EXPECT_EQ(DeleteRefusal(Env(), "TCKF"), "");

  // The ModuleHeader row stays, yet the refusal goes away: only the Module row holding the code
  // counts as a use.
  Exec("DELETE Module.* FROM Module WHERE Module = 12");
  EXPECT_EQ(DeleteRefusal(Env(), "It's"), "");
  // Deletes by Look number and takes both the points and the header. Whether the table is in use
  // is a separate question, put to DeleteRefusal beforehand.
  DeleteTable(Env(), look);
  EXPECT_EQ(Count("SELECT * FROM Look WHERE Look = " + std::to_string(look)), 0);
  EXPECT_EQ(Count("SELECT * FROM LookHeader WHERE Look = " + std::to_string(look)), 0);
  EXPECT_EQ(Count("SELECT * FROM Look WHERE Look = 1"), 101) << "other tables keep their points";
}

TEST_F(LookupEditing, JoinMarksDrawsLinesBetweenMarksMoreThanOnePointApart) {
  Use(DeviceModel::Taldo);
  struct Case {
    std::vector<int> marks;
    int from, to;  // the points rewritten: from .. to - 1
  };
  // Marks 10 and 20 give a line from 100 to 400, so E = 15 becomes 250 instead of 225. Marks 10
  // and 11 have no point between them, so only the stretch from 11 to 30 changes. A lone mark has
  // no partner, and its empty range 0 to 0 expects every point unchanged.
  const Case cases[] = {{{10, 20}, 10, 20}, {{10, 11, 30}, 11, 30}, {{50}, 0, 0}};
  for (const Case& c : cases) {
    // Out = E squared: a curve, so a straight line shows.
    const int32_t look = AddTable("J", "Curve", false, [](int e) { return static_cast<float>(e * e); });
    for (int m : c.marks) Mark(look, {m});
    auto points = Points(look);
    JoinTheMarks(Env(), *points);
    EXPECT_EQ(Marked(look), 0);
    for (int e = 0; e <= 100; ++e) {
      const float out = Field(look, e, "Out");
      if (e >= c.from && e < c.to) {
        const float x1 = c.from, x2 = c.to;
        // E can stand in for the input here because AddTable gives each point an input equal to
        // its E.
        const float expected = x1 * x1 + (x2 * x2 - x1 * x1) / (x2 - x1) * (e - x1);
        EXPECT_NEAR(out, expected, 1e-3) << e;
      } else {
        EXPECT_EQ(out, static_cast<float>(e * e)) << e;
      }
    }
  }
  EXPECT_TRUE(prompter_->Calls().empty());
}

TEST_F(LookupEditing, MarksOverAFlatInputRangeAreClearedWithAMessage) {
  Use(DeviceModel::Taldo);
  const int32_t look = AddTable("F", "Flat");
  // With every input equal, the slope between two marks would divide by zero.
  Exec("UPDATE Look SET [In] = 5 WHERE Look = " + std::to_string(look));
  Mark(look, {10, 20});
  prompter_->AnswerEnter();
  auto points = Points(look);
  JoinTheMarks(Env(), *points);
  ASSERT_EQ(prompter_->Calls().size(), 1u);
  EXPECT_EQ(prompter_->Calls()[0].prompt, "Cannot join the marks at E = 10 and E = 20: their inputs are equal.");
  EXPECT_EQ(Marked(look), 0);
  // AddTable's default output is twice E, so these points must still hold their original values.
  for (int e = 10; e <= 20; ++e) EXPECT_EQ(Field(look, e, "Out"), 2 * e) << "no NaN written";
  EXPECT_EQ(CaculateYvalue(15, 10, 20, 0, 100), 50);
}

TEST_F(LookupEditing, UpdateRecomputesEveryInputAndRefusesATableWithoutPoints) {
  Use(DeviceModel::Merin);
  const int32_t look = AddTable("U", "Range");
  auto points = Points(look);
  EXPECT_EQ(UpdateInputs(Env(), *points, "-50", "150"), RangeUpdate::Done);
  // Exact equality requires the stored inputs to be the very values PercentPoint returns, both
  // ends included.
  for (int e : {0, 1, 50, 99, 100})
    EXPECT_EQ(Field(look, e, "In"), vyr::program::PercentPoint(static_cast<vb::Integer>(e), -50, 150)) << e;

  Exec("DELETE Look.* FROM Look WHERE Look = " + std::to_string(look));
  // Opened after the deletion, so the recordset is empty from the start.
  auto none = Points(look);
  prompter_->AnswerEnter();
  EXPECT_EQ(UpdateInputs(Env(), *none, "0", "1"), RangeUpdate::NoPoints);
  EXPECT_EQ(prompter_->Calls().size(), 1u);
}

TEST_F(LookupEditing, UpdateChecksBothRangeTextsBeforeWritingAnyPoint) {
  // A text the header field could not hold as the same number: a decimal
  // comma, letters, a number followed by text, an empty box, a number beyond
  // a single's range.
  for (DeviceModel model : kBothModels) {
    Use(model);
    const int32_t look = AddTable("U", "Range");
    // Either end may be the faulty one. In "0" with "abc" the lower end is good, yet no point may
    // be written before the upper end has been checked too.
    for (auto [inMin, inMax] : std::vector<std::pair<std::string, std::string>>{
             {"1,5", "10"}, {"0", "abc"}, {"-50", "150 units"}, {"", "5"}, {"0", "1e39"}, {"-4e38", "5"}}) {
      auto points = Points(look);
      prompter_->AnswerEnter();
      EXPECT_EQ(UpdateInputs(Env(), *points, inMin, inMax), RangeUpdate::BadRange) << inMin << " " << inMax;
      EXPECT_EQ(prompter_->Calls().back().title, kLookTitle);
      EXPECT_NE(prompter_->Calls().back().prompt.find("Must"), std::string::npos) << prompter_->Calls().back().prompt;
      // The inputs still equal E, as AddTable made them, at both ends and in between.
      for (int e : {0, 37, 100}) EXPECT_EQ(Field(look, e, "In"), e) << inMin << " " << inMax;
    }
  }
}

TEST_F(LookupEditing, MarksToggleAndClear) {
  Use(DeviceModel::Taldo);
  const int32_t look = AddTable("M", "Marks");
  auto points = Points(look);
  for (int e : {3, 7, 9}) {
    // ToggleMark acts on the current record, so the recordset must be moved to the wanted point
    // first.
    points->FindFirst("E = " + std::to_string(e));
    ToggleMark(*points);
  }
  EXPECT_EQ(Marked(look), 3);
  points->FindFirst("E = 7");
  // A second toggle takes the mark off E = 7 and leaves 3 and 9.
  ToggleMark(*points);
  EXPECT_EQ(Marked(look), 2);
  // Clears the marks on 3 and 9 although the recordset stands at 7, so the result does not depend
  // on the current record.
  ClearAllMarks(*points);
  EXPECT_EQ(Marked(look), 0);
}

TEST_F(LookupEditing, TheLockCodeIsAProgramSettingWithItsDefault) {
  Use(DeviceModel::Taldo);
  EXPECT_EQ(LookupTableLockCode(model_), "37204816");
  EXPECT_TRUE(LockCodeMatches(model_, "37204816"));
  // One digit short: the whole code must match, not just its beginning.
  EXPECT_FALSE(LockCodeMatches(model_, "3720481"));
  // A saved setting replaces the default at the next check, after which the default no longer
  // matches.
  ASSERT_TRUE(platform::settings::SaveSetting(model_.programTitle, kLockCodeSection, kLockCodeKey, "11112222"));
  EXPECT_TRUE(LockCodeMatches(model_, "11112222"));
  EXPECT_FALSE(LockCodeMatches(model_, "37204816"));
}

TEST_F(LookupEditing, ExportProposesTheCleanedDescription) {
  // The hyphen, comma and dots are dropped while spaces stay, so "0..50" turns into "050".
  EXPECT_EQ(ExportFileName("K-type, 0..50 mV"), "Ktype 050 mV.vyt");
  EXPECT_EQ(ExportFileName(""), "Untitled.vyt");
  // An extension already present is accepted in either case and kept as typed, a missing one is
  // added, and a different one gives an empty path.
  EXPECT_EQ(ExportPath("/tmp/t.VYT"), "/tmp/t.VYT");
  EXPECT_EQ(ExportPath("/tmp/t"), "/tmp/t.vyt");
  EXPECT_EQ(ExportPath("a.b"), "");
  // Each filter carries the closing semicolon, so it must come last in the statement; for all
  // tables only the semicolon is left.
  EXPECT_EQ(PrimaryFilter(TableFilter::User), "WHERE LookHeader.System=False;");
  EXPECT_EQ(PrimaryFilter(TableFilter::System), "WHERE LookHeader.System=True;");
  EXPECT_EQ(PrimaryFilter(TableFilter::All), ";");
}

}  // namespace
}  // namespace editorstest
