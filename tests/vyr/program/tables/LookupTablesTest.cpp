// Lookup tables: download of an open table into a slot of the image, read
// back of a slot into a new table record, the input of a point, and the
// slot rule the blocks share.
#include <cmath>
#include <functional>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "tests/vyr/program/tables/TablesFixture.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/LookupTables.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/ScriptAccess.h"

namespace programtest {
namespace {

using platform::db::Recordset;
using platform::db::RecordsetType;
using vyr::program::PercentPoint;
using vyr::program::ProgramTable;
using vyr::program::ReadTable;

// The tests store a table in LookHeader and Look, send it to a slot of the image with
// ProgramTable, and then check single cells or let ReadTable turn the slot back into table rows.
class LookupTablesTest : public TablesTest {
 protected:
  // A user table of `points` rows (E = 0 ...), In evenly from inMin to
  // inMax, Out = out(E); opened as the blocks open it.
  std::unique_ptr<Recordset> AddTable(const std::string& code, float inMin, float inMax,
                                      const std::function<float(int)>& out, int points = 101) {
    // The counter goes up before it is used, so the first table of a test is 9001 and repeated
    // calls within the model loops do not share a Look number.
    const int32_t look = 9000 + static_cast<int32_t>(++tables_);
    Exec("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) VALUES (" + std::to_string(look) +
         ", '" + code + "', 'Table " + code + "', 0, " + vb::CStr(vb::Value(inMin)) + ", " +
         vb::CStr(vb::Value(inMax)) + ")");
    std::string rows;
    // In is the e percent point whatever the number of rows: 50 rows over 0 to 100 end at E = 49
    // with In = 49 and do not reach inMax.
    for (int e = 0; e < points; ++e)
      rows += std::string(e ? ", " : "") + "(" + std::to_string(look) + ", " + std::to_string(e) + ", " +
              vb::CStr(vb::Value(PercentPoint(static_cast<vb::Integer>(e), inMin, inMax))) + ", " +
              vb::CStr(vb::Value(out(e))) + ", 0)";
    Exec("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES " + rows);
    std::unique_ptr<Recordset> rs;
    // Any other row count is opened by a plain query, in the same E order, so that a test can hand
    // ProgramTable an incomplete table.
    if (points == 101) {
      std::string text;
      bool isSystem = false;
      // EXPECT does not stop the helper: after a failed open the test carries on with whatever rs
      // holds, and text gives the reason.
      EXPECT_TRUE(vyr::modVyrScript::OpenLookTable(Env().Store(), rs, code, text, isSystem)) << text;
    } else {
      rs = db_->OpenRecordset("SELECT Look.* FROM Look WHERE Look = " + std::to_string(look) + " ORDER BY E",
                              RecordsetType::Snapshot);
    }
    return rs;
  }
  // The type is tested before the conversion because an unwritten cell reads as Boolean False. NAN
  // then equals nothing, so the caller's comparison fails as well instead of passing on a
  // converted zero.
  float CellSingle(const std::string& key) {
    const vb::Value v = Cell(key);
    EXPECT_EQ(v.Type(), vb::VarType::Single) << key;
    return v.Type() == vb::VarType::Single ? v.ToSingle() : NAN;
  }
  // LastNo keeps the last number given out, so this only predicts the number of the next table.
  // Call it before ReadTable, which uses that number up.
  int32_t NextLookNumber() {
    auto rs = db_->OpenRecordset("SELECT LastNo FROM LastNo WHERE type = 'Look'", RecordsetType::Snapshot);
    return vb::CLng(rs->Get("LastNo")) + 1;
  }
  int tables_ = 0;
};

// The expected K10 is span / (inMax - inMin), but K11 is -100 * inMin / (inMax - inMin), without
// the span. The case 10 to 20 with span 250 tells them apart: K10 = 250 / 10 = 25 and K11 = -1000
// / 10 = -100, where using the span would give -250.
TEST_F(LookupTablesTest, SlotConstantsFromTheInputRange) {
  struct Case {
    float inMin, inMax, span, k10, k11;
  };
  const Case cases[] = {{-50, 150, 100, 0.5f, 25}, {0, 50, 100, 2, 0}, {10, 20, 250, 25, -100}};
  for (auto model : kBothModels) {
    for (const Case& c : cases) {
      UseModel(model);
      auto table = AddTable("K", c.inMin, c.inMax, [](int e) { return static_cast<float>(e); });
      ProgramTable(Env(), 0, c.span, table, 1, Image(), moduleId_);
      EXPECT_EQ(CellSingle("T1V1"), c.inMin);
      EXPECT_EQ(CellSingle("T1V2"), c.inMax);
      EXPECT_EQ(CellSingle("Look1K10"), c.k10) << c.inMin << " " << c.inMax;
      EXPECT_EQ(CellSingle("Look1K11"), c.k11) << c.inMin << " " << c.inMax;
      // Two blanks stand before the slot number here, while the status line of ReadTable has one.
      EXPECT_EQ(StatusLine(), "Program Table  1");
    }
  }
}

TEST_F(LookupTablesTest, PointsGoToTheirKeysConvertedByTheUnitIndex) {
  struct Case {
    vb::Integer unit;
    float out0, out100;  // what Out 0 and Out 100 become
    size_t reports;
  };
  // Index 2 gives Out * 1.8 + 32, so 100 becomes 212, and index 3 adds 273.16. Indexes 0 and 1
  // leave Out alone silently; 5 and -1 leave it alone too but report once for each of the 101
  // points.
  const Case cases[] = {
      {0, 0, 100, 0},
      {1, 0, 100, 0},
      {2, 32, 212, 0},
      {3, 273.16f, 373.16f, 0},  // 273.16, not 273.15; 273.1600037 as a single
      {5, 0, 100, 101},
      {-1, 0, 100, 101},
  };
  for (auto model : kBothModels) {
    for (const Case& c : cases) {
      UseModel(model);
      auto table = AddTable("U", 0, 100, [](int e) { return static_cast<float>(e); });
      ProgramTable(Env(), c.unit, 100, table, 2, Image(), moduleId_);
      EXPECT_EQ(CellSingle("Look2E000"), c.out0) << c.unit;
      EXPECT_EQ(CellSingle("Look2E100"), c.out100) << c.unit;
      // The same count is expected for both models, so the trace has to start afresh with
      // UseModel.
      EXPECT_EQ(Traced("Program Table LookUpIndex " + std::to_string(c.unit)), c.reports);
    }
  }
}

TEST_F(LookupTablesTest, EveryPointOfSlotFourInItsThreeDigitKey) {
  for (auto model : kBothModels) {
    UseModel(model);
    // Out runs from 1 to 301 and at no point equals E or In, so a mixed-up column or a shifted row
    // would show.
    auto table = AddTable("S4", 0, 10, [](int e) { return static_cast<float>(e * 3 + 1); });
    ProgramTable(Env(), 0, 100, table, 4, Image(), moduleId_);
    // The constants are only checked for being written as Single; their values are covered by the
    // slot constants test.
    for (const char* key : {"T4V1", "T4V2", "Look4K10", "Look4K11"}) EXPECT_FALSE(std::isnan(CellSingle(key))) << key;
    for (int e = 0; e <= 100; ++e) {
      char key[32];
      std::snprintf(key, sizeof key, "Look4E%03d", e);
      EXPECT_EQ(CellSingle(key), static_cast<float>(e * 3 + 1)) << key;
    }
    // Boolean False is what Cell gives for a key that was not written.
    EXPECT_EQ(Cell("Look1E007"), vb::Value(false));  // no other slot written
    EXPECT_EQ(Cell("T1V1"), vb::Value(false));
    // The recordset is closed.
    EXPECT_THROW(table->MoveFirst(), vb::RuntimeError);
  }
}

TEST_F(LookupTablesTest, EqualEndsStopTheSlotAtTheConstants) {
  UseModel(vyr::DeviceModel::Taldo);
  // Both ends are 5, so the range that K10 divides by is 0.
  auto table = AddTable("Flat", 5, 5, [](int) { return 1.0f; });
  try {
    ProgramTable(Env(), 0, 100, table, 1, Image(), moduleId_);
    FAIL() << "no error";
  } catch (const vb::RuntimeError& e) {
    // Error 11 is Visual Basic's division by zero.
    EXPECT_EQ(e.Number(), 11);
  }
  // The ends are written before the division and stay in the image; K10 and the points come after
  // it and are missing.
  EXPECT_EQ(CellSingle("T1V1"), 5.0f);
  EXPECT_EQ(Cell("Look1K10"), vb::Value(false));
  EXPECT_EQ(Cell("Look1E000"), vb::Value(false));
  // After a full download the same call throws, because ProgramTable closes the recordset only
  // when it gets to the end.
  EXPECT_NO_THROW(table->MoveFirst());  // left open for the caller
}

TEST_F(LookupTablesTest, ShortTableFailsOnTheRowAfterItsLast) {
  UseModel(vyr::DeviceModel::Merin);
  // The 50 rows are E = 0 to 49, so the read for point 50 finds the recordset past its last row.
  auto table = AddTable("Short", 0, 100, [](int e) { return static_cast<float>(e); }, 50);
  try {
    ProgramTable(Env(), 0, 100, table, 3, Image(), moduleId_);
    FAIL() << "no error";
  } catch (const vb::RuntimeError& e) {
    // 3021 is the DAO error for no current record.
    EXPECT_EQ(e.Number(), 3021);
  }
  // Nothing is rolled back: the points up to 49 stay in the slot when the error leaves
  // ProgramTable.
  EXPECT_EQ(CellSingle("Look3E049"), 49.0f);
  EXPECT_EQ(Cell("Look3E050"), vb::Value(false));
}

TEST_F(LookupTablesTest, SlotReadBackIntoANewTableWithConvertedOutputs) {
  for (auto model : kBothModels) {
    UseModel(model);
    auto table = AddTable("RB", -50, 150, [](int e) { return static_cast<float>(e) - 10; });
    // 58 characters: more than the cell and the 43 that the description keeps.
    vyr::program::WriteTableAbout(Env(), 2, "Pt100 table of sixty characters, far more than fit in here", Image(),
                                  moduleId_);
    // The unit index 2 converts Out on the way into the image, and the read-back does not undo it,
    // so the new table holds the converted values.
    ProgramTable(Env(), 2, 100, table, 2, Image(), moduleId_);
    // Taken before the read-back, because ReadTable moves LastNo on.
    const int32_t look = NextLookNumber();

    std::string code;
    ASSERT_TRUE(ReadTable(Env(), 2, code, Image(), moduleId_));
    EXPECT_EQ(code, "Tab" + std::to_string(look));
    EXPECT_EQ(StatusLine(), "Read Table 2");
    // A successful read shows no box.
    EXPECT_TRUE(prompter_.Calls().empty());

    auto header = db_->OpenRecordset("SELECT * FROM LookHeader WHERE Look = " + std::to_string(look),
                                     RecordsetType::Snapshot);
    ASSERT_FALSE(header->Eof());
    EXPECT_EQ(header->Get("Cde").ToString(), code);
    // The first 43 characters of the text are kept and the module id follows directly, with no
    // separator.
    EXPECT_EQ(header->Get("Description").ToString(), "Pt100 table of sixty characters, far more t" + moduleId_);
    EXPECT_EQ(header->Get("InMin").ToSingle(), -50.0f);
    EXPECT_EQ(header->Get("InMax").ToSingle(), 150.0f);

    auto points = db_->OpenRecordset("SELECT * FROM Look WHERE Look = " + std::to_string(look) + " ORDER BY E",
                                     RecordsetType::Snapshot);
    ASSERT_EQ(points->RecordCount(), 101);
    // The counter moves along with the rows sorted by E, so a gap or a doubled point fails the E
    // check.
    for (int e = 0; !points->Eof(); points->MoveNext(), ++e) {
      EXPECT_EQ(points->Get("E").ToInteger(), e);
      // In is worked out again from the slot's two ends. For E = 25 it is -50 + 200 * 0.25 = 0.
      EXPECT_EQ(points->Get("In").ToSingle(), PercentPoint(static_cast<vb::Integer>(e), -50, 150)) << e;
      // Computed in double and narrowed to single at the end, since the comparison is exact. E = 0
      // was stored as -10 and comes back as -10 * 1.8 + 32 = 14.
      EXPECT_EQ(points->Get("Out").ToSingle(), static_cast<float>((e - 10) * 1.8 + 32)) << e;
      EXPECT_FALSE(points->Get("Mark").ToBoolean());
    }
    // The table the read-back made opens as a complete table.
    std::unique_ptr<Recordset> reopened;
    std::string text;
    bool isSystem = true;
    EXPECT_TRUE(vyr::modVyrScript::OpenLookTable(Env().Store(), reopened, code, text, isSystem)) << text;
  }
}

TEST_F(LookupTablesTest, PointsMissingFromTheImageAreReadFromTheModule) {
  for (auto model : kBothModels) {
    UseModel(model);
    Connect();
    // As the read-back driver leaves the image: the slot's header cells read
    // in its blocks, the points (outside them) still in the module.
    vyr::program::WriteTableAbout(Env(), 1, "From the module", Image(), moduleId_);
    // The ends go into the image itself, because the In values of the new table are derived from
    // them.
    ASSERT_TRUE(vyr::modVyrScript::ScriptWriteValueTo(*script_, moduleId_, Image(), vb::Value(0.0f), "T1V1"));
    ASSERT_TRUE(vyr::modVyrScript::ScriptWriteValueTo(*script_, moduleId_, Image(), vb::Value(20.0f), "T1V2"));
    // Only every 25th point gets a known value in the module: 0, 6.25, 12.5, 18.75 and 25. The Out
    // check below therefore skips the others.
    for (int e = 0; e <= 100; e += 25) {
      char key[32];
      std::snprintf(key, sizeof key, "Look1E%03d", e);
      ASSERT_TRUE(vyr::modVyrScript::WriteVyrViaKey(*script_, vb::Value(static_cast<float>(e) / 4), key));
    }
    // Counted after the preparing writes, so that only the requests made by ReadTable are
    // compared.
    const size_t before = RequestsSeen();
    std::string code;
    ASSERT_TRUE(ReadTable(Env(), 1, code, Image(), moduleId_));
    // The ends and the description are already in the image and cost no request.
    EXPECT_EQ(RequestsSince(before).size(), 101u);  // one read a point

    auto points = db_->OpenRecordset("SELECT Look.E, Look.[In], Look.Out FROM Look INNER JOIN LookHeader ON "
                                     "Look.Look = LookHeader.Look WHERE LookHeader.Cde = '" + code + "' ORDER BY E",
                                     RecordsetType::Snapshot);
    ASSERT_EQ(points->RecordCount(), 101);
    for (int e = 0; !points->Eof(); points->MoveNext(), ++e) {
      if (e % 25 == 0) {
        EXPECT_EQ(points->Get("Out").ToSingle(), static_cast<float>(e) / 4) << e;
      }
      // In needs no module value, so it is checked at every point: E = 25 between 0 and 20 gives
      // 5.
      EXPECT_EQ(points->Get("In").ToSingle(), PercentPoint(static_cast<vb::Integer>(e), 0, 20)) << e;
    }
  }
}

TEST_F(LookupTablesTest, FailedPointKeepsWhatWasWrittenAndSaysWhyInABox) {
  for (auto model : kBothModels) {
    UseModel(model);
    auto table = AddTable("Dup", 0, 100, [](int e) { return static_cast<float>(e); });
    // Slot 3 is filled completely first, so the only thing that can stop the read-back is the
    // clashing row.
    ProgramTable(Env(), 0, 100, table, 3, Image(), moduleId_);
    const int32_t look = NextLookNumber();
    // A stale point of the number the new table will get: its row 50 clashes.
    Exec("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES (" + std::to_string(look) + ", 50, 0, 0, 0)");
    // The answer is queued before the call, because ReadTable shows its box before it returns.
    prompter_.Answer(platform::ui::vbOK);
    const size_t asked = prompter_.Calls().size();
    // A recognisable start value shows that ReadTable sets code even when it returns false.
    std::string code = "unchanged";
    EXPECT_FALSE(ReadTable(Env(), 3, code, Image(), moduleId_));
    ASSERT_EQ(prompter_.Calls().size(), asked + 1);
    EXPECT_EQ(prompter_.Calls().back().title, "Read Table");
    EXPECT_EQ(prompter_.Calls().back().style, platform::ui::vbCritical);
    EXPECT_FALSE(prompter_.Calls().back().prompt.empty());
    EXPECT_EQ(code, "Tab" + std::to_string(look));  // set before the points
    auto header = db_->OpenRecordset("SELECT * FROM LookHeader WHERE Look = " + std::to_string(look),
                                     RecordsetType::Snapshot);
    // The new header stays although the read failed, so a caller that gets false may still find a
    // partial table under code.
    EXPECT_FALSE(header->Eof());
    // E < 50 leaves out the stale row, so the 50 rows counted are points 0 to 49 that ReadTable
    // added before the clash.
    auto points = db_->OpenRecordset("SELECT * FROM Look WHERE Look = " + std::to_string(look) + " AND E < 50",
                                     RecordsetType::Snapshot);
    EXPECT_EQ(points->RecordCount(), 50);
  }
}

TEST_F(LookupTablesTest, TablesThatCannotBeOpenedFailTheReadWithTheReason) {
  UseModel(vyr::DeviceModel::Taldo);
  // With Look gone the failure comes from opening the tables, not from a point.
  Exec("DROP TABLE Look");
  prompter_.Answer(platform::ui::vbOK);
  std::string code;
  EXPECT_FALSE(ReadTable(Env(), 1, code, Image(), moduleId_));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Read Table");
  // rfind with position 0 only tests whether the prompt starts with this word; the rest of the
  // text is left open.
  EXPECT_EQ(prompter_.Calls()[0].prompt.rfind("OpenQuery", 0), 0u) << prompter_.Calls()[0].prompt;
  // The asterisk is the DAO wildcard, and new tables get codes of the form Tab plus their number.
  auto header = db_->OpenRecordset("SELECT * FROM LookHeader WHERE Cde LIKE 'Tab*'", RecordsetType::Snapshot);
  EXPECT_TRUE(header->Eof());  // failed before a header was made
}

TEST_F(LookupTablesTest, PercentPoint) {
  struct Case {
    vb::Integer percent;
    float a, b, expected;
  };
  // The result is a + (b - a) * percent / 100. Falling ranges work too: 25 percent from 20 to 4 is
  // 20 - 16 * 0.25 = 16. At 0 and 100 percent the ends must come back exactly.
  const Case cases[] = {
      {50, 4, 20, 12},   {0, 4, 20, 4},     {100, 4, 20, 20},  {25, 20, 4, 16},   {0, -3.3f, 7.1f, -3.3f},
      {100, -3.3f, 7.1f, 7.1f},
      // Evaluated in double: in single arithmetic these come out one step off.
      {15, -50, 150, -20}, {8, 4, 20, 5.28f}, {12, 0.1f, 0.7f, 0.172f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PercentPoint(c.percent, c.a, c.b), c.expected) << c.percent << " " << c.a << " " << c.b;
}

TEST_F(LookupTablesTest, SlotRuleInputsTakeTheNextSlotTheEquationItsOwn) {
  for (auto model : kBothModels) {
    UseModel(model);
    // A reference, so TableSlotsUsed below shows the count as the calls change it.
    auto& state = State();
    EXPECT_TRUE(vyr::program::InputTableSlotLeft(state));
    EXPECT_EQ(vyr::program::TakeInputTableSlot(state), 1);
    EXPECT_EQ(vyr::program::TakeInputTableSlot(state), 2);
    EXPECT_EQ(state.TableSlotsUsed, 2);

    const std::string look = vyr::modVyr::GetMessage(model_, *db_, "Look");
    // Makes sure the message was really loaded; otherwise the report checks below would compare
    // against an error text.
    ASSERT_EQ(look.rfind("Could not open:", 0), std::string::npos);
    // The value -7 is no possible slot, so it shows that a refused claim leaves the caller's
    // variable alone.
    vb::Integer slot = -7;
    // The formula counts tables from 0 and slots count from 1. With two slots taken by inputs,
    // tables 0 and 1 are refused, and table 2 becomes slot 3.
    for (vb::Integer refused : {0, 1}) {
      EXPECT_FALSE(vyr::program::ClaimEquationTableSlot(Env(), refused, slot));
      EXPECT_EQ(slot, -7);
    }
    EXPECT_EQ(Traced("Table 0is used by an input and the equation. " + look), 1u);
    EXPECT_EQ(Traced("Table 1is used by an input and the equation. " + look), 1u);
    EXPECT_TRUE(vyr::program::ClaimEquationTableSlot(Env(), 2, slot));
    EXPECT_EQ(slot, 3);
    EXPECT_TRUE(vyr::program::ClaimEquationTableSlot(Env(), 3, slot));
    EXPECT_EQ(slot, 4);
    EXPECT_EQ(state.TableSlotsUsed, 2);  // the equation takes nothing from the inputs

    // Slots 3 and 4 are still free for inputs although the equation claimed them. A clash is
    // noticed only if the inputs have taken their slots before the equation claims its own.
    EXPECT_TRUE(vyr::program::InputTableSlotLeft(state));
    EXPECT_EQ(vyr::program::TakeInputTableSlot(state), 3);
    EXPECT_EQ(vyr::program::TakeInputTableSlot(state), 4);
    // Four slots are all there are. Ask InputTableSlotLeft before taking one.
    EXPECT_FALSE(vyr::program::InputTableSlotLeft(state));

    vyr::program::WriteTableAbout(Env(), 4, "Slot four", Image(), moduleId_);
    EXPECT_EQ(vyr::modVyrScript::ScriptReadText(*script_, moduleId_, Image(), vyr::program::TableAboutKey(4))
                  .substr(0, 9),
              "Slot four");
  }
}

// A system table leaves no slot number in the channel: the formula names
// its slot and the slot's description which table it was.
TEST_F(LookupTablesTest, ASystemTableIsKnownByItsSlotsDescription) {
  for (auto model : kBothModels) {
    UseModel(model);
    // Only the stored rows matter here; the returned recordset is dropped at once. Its
    // description, "Table Own", must give no code because it is a user table.
    AddTable("Own", 0, 10, [](int e) { return static_cast<float>(e); });
    struct Case {
      const char* description;
      const char* code;
    };
    // The whole description has to match: without the final "C" the thermocouple text names no
    // table.
    for (const Case& c : {Case{"Thermocouple J, mV to Deg C", "TCJF"}, Case{"Pt100, Ohm to Deg C", "Pt100"},
                          Case{"Thermocouple J, mV to Deg", ""}, Case{"Table Own", ""}, Case{"", ""}}) {
      vyr::program::WriteTableAbout(Env(), 2, c.description, Image(), moduleId_);
      EXPECT_EQ(vyr::program::SystemTableOfSlot(Env(), 2, Image(), moduleId_), c.code) << c.description;
    }
  }
  struct Formula {
    const char* text;
    vb::Integer slot;
  };
  // The last @ counts, and the digit after it plus 1 is the slot: "aa-J@1zs1+@0M1" gives 1, not 2.
  // With no @, or no digit after it, the result is 0.
  for (const Formula& f : {Formula{"zs1", 0}, Formula{"zs1@0", 1}, Formula{"aa-J@1zs1+@0M1", 1},
                           Formula{"zp0s0@2HM0", 3}, Formula{"zs1@", 0}, Formula{"zs1@xM1", 0}})
    EXPECT_EQ(vyr::program::LastFormulaTableSlot(f.text), f.slot) << f.text;
}

}  // namespace
}  // namespace programtest
