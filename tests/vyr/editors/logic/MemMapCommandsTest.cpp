// The memory-map editor's commands on MemMapRs of both models: numbered
// copies at stepped addresses (the models' step fields, the 16-bit edges,
// counts that add nothing, a key already taken) and deletion.
#include <gtest/gtest.h>

#include "tests/vyr/editors/MemMapFixture.h"
#include "vyr/editors/MemMapCommands.h"

namespace editorstest {
namespace {

using namespace vyr::editors;

// Fixture for the copy and delete commands. Copy runs the path that the tests share: place the
// recordset on the item, read its array source from that record, then write the numbered copies.
// Copies reads the result back from the table, so the checks look at stored rows and not at the
// command's own state.
class MemMapCommands : public MemMapTest {
 protected:
  // The item at key made current, copied count times under base.
  void Copy(const std::string& key, const std::string& count, const std::string& description = "Gain",
            const std::string& base = "AI") {
    Rs().Requery();  // items written by the test's own statements
    Rs().FindFirst(MemKeyCriterion(key));
    // A failed assertion returns from Copy only. The calling test goes on, but no copy is made
    // from a wrong record.
    ASSERT_FALSE(Rs().NoMatch());
    auto env = Env();
    // The source comes from the record the recordset stands on, so the search has to be done
    // first.
    const ArraySource source = ReadArraySource(env);
    MakeMultibleEntries(env, source, {count, description, base});
  }
  // The pattern wants exactly three digits after the base, so the copied item "AI" itself is left
  // out of the list.
  std::vector<std::string> Copies(const std::string& base = "AI") {
    return Rows("SELECT MemKey, Description, AddHex, DT, MemAbout FROM MemMapEdit WHERE MemKey Like '" + base +
                "###' ORDER BY MemKey");
  }
};

// The count includes the original, so 101 asks for 100 copies. Copy n lies at 100 hex plus 4n:
// copy 99 is 256 + 396 = 652, written 28C.
TEST_F(MemMapCommands, AHundredCopiesStepByTheItemsSize) {
  for (DeviceModel model : kBothModels) {
    SCOPED_TRACE(static_cast<int>(model));
    Use(model);
    EmptyMap();
    Item("AI", "100", 3, true, "Gain");
    Item("Zed", "2000", 5);
    Copy("AI", "101");
    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 100u);
    EXPECT_EQ(copies[0], "AI001|Gain 1 of 101|104|3|About AI");
    EXPECT_EQ(copies[1], "AI002|Gain 2 of 101|108|3|About AI");
    EXPECT_EQ(copies[2], "AI003|Gain 3 of 101|10C|3|About AI");
    EXPECT_EQ(copies[98], "AI099|Gain 99 of 101|28C|3|About AI");
    EXPECT_EQ(copies[99], "AI100|Gain 100 of 101|290|3|About AI");
    // The text box keeps the last message, here the address of the hundredth copy.
    EXPECT_EQ(ui_.Test(), "Adding:290");
    EXPECT_EQ(vb::CStr(Rs().Get("MemKey")), "AI") << "the window stays on the item it copied";
    EXPECT_EQ(Scalar("SELECT Count(*) FROM MemMapEdit WHERE MemKey Like 'AI###' AND AddDec Is Null"), "100")
        << "decimal addresses come with the next rebuild";
  }
}

// FFFC is -4 as a signed number, so a step of 4 gives 0 and then 4 without an error. 7FFC is
// 32764, and the same step gives 32768, which no longer fits.
TEST_F(MemMapCommands, TheStepIsSignedSixteenBitArithmetic) {
  Use(DeviceModel::Taldo);
  EmptyMap();
  Item("Wrap", "FFFC", 3);
  Item("Edge", "7FFC", 3);
  Copy("Wrap", "3", "W", "W");
  EXPECT_EQ(Rows("SELECT AddHex FROM MemMapEdit WHERE MemKey Like 'W###' ORDER BY MemKey"),
            (std::vector<std::string>{"0", "4"}));
  try {
    Copy("Edge", "3", "E", "E");
    ADD_FAILURE() << "a copy past 7FFF must fail";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::Overflow);
  }
  // The first copy already overflows, so none is stored. "Edge" does not match the pattern,
  // because its remaining characters are no digits.
  EXPECT_TRUE(Copies("E").empty());
}

// A count of "1" is the item alone. The other texts are not taken as a number of copies, and none
// of them raises an error.
TEST_F(MemMapCommands, CountsThatAreNoWholeArrayAddNothing) {
  Use(DeviceModel::Taldo);
  EmptyMap();
  Item("AI", "100", 3);
  // "2,5" and "1,0" read as 25 and 10 by the implicit rule, as 2 and 1 by Val.
  for (const char* count : {"1", "0", "", "abc", "2,5", "1,0"}) {
    Copy("AI", count);
    EXPECT_TRUE(Copies().empty()) << "count '" << count << "'";
  }
  // A type without a size: every copy at the item's own address.
  Item("Odd", "200", 6);
  Copy("Odd", "3", "O", "O");
  EXPECT_EQ(Rows("SELECT AddHex FROM MemMapEdit WHERE MemKey Like 'O###'"), (std::vector<std::string>{"200", "200"}));
  // The unknown type is told once for the whole command, not once for each copy.
  EXPECT_EQ(ui_.status, std::vector<std::string>{"Unknown type: 6'"});
}

// The step follows the Length code and not DT: Length 1 steps by 2 although DT is 5, and Length 3
// steps by 4 although DT is 1.
TEST_F(MemMapCommands, MerinStepsByTheSizeOfItsLengthCode) {
  Use(DeviceModel::Merin);
  EmptyMap();
  Item("ByWord", "100", 5, false, "", "1");
  Item("ByLong", "200", 1, false, "", "3");
  Item("NoLength", "300", 3, false, "", "Null");
  Copy("ByWord", "3", "W", "W");
  EXPECT_EQ(Rows("SELECT AddHex, DT FROM MemMapEdit WHERE MemKey Like 'W###' ORDER BY MemKey"),
            (std::vector<std::string>{"102|5", "104|5"}));
  Copy("ByLong", "3", "L", "L");
  EXPECT_EQ(Rows("SELECT AddHex, DT FROM MemMapEdit WHERE MemKey Like 'L###' ORDER BY MemKey"),
            (std::vector<std::string>{"204|1", "208|1"}));
  // Copy is bypassed here to show that a Null Length already fails while the source is read,
  // before any copy is tried.
  Rs().FindFirst(MemKeyCriterion("NoLength"));
  auto env = Env();
  EXPECT_THROW(ReadArraySource(env), vb::RuntimeError);
}

// From 100 a count of 4 asks for AI001 to AI003, and the last key exists. From 7FF0 a count of 5
// asks for 7FF4, 7FF8, 7FFC and then 32768, which overflows.
TEST_F(MemMapCommands, AFailingCopyLeavesNoCopy) {
  struct Case {
    const char* what;
    std::string addHex, count;
  };
  const Case cases[] = {
      {"the third key is taken", "100", "4"},
      {"the fourth address is past 7FFF", "7FF0", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(DeviceModel::Taldo);
    EmptyMap();
    Item("AI", c.addHex, 3);
    Item("AI003", "900", 5);
    EXPECT_THROW(Copy("AI", c.count), vb::RuntimeError);
    EXPECT_EQ(Rows("SELECT MemKey, AddHex FROM MemMapEdit WHERE MemKey Like 'AI###' ORDER BY MemKey"),
              (std::vector<std::string>{"AI003|900"}));
    EXPECT_EQ(vb::CStr(Rs().Get("MemKey")), "AI") << "the window stays on the item it copied";
    // A transaction left open by the failure would swallow the writes that follow.
    EXPECT_EQ(ws_->TransactionDepth(), 0);
  }
}

TEST_F(MemMapCommands, ACopyOnABytePlacedAlreadyIsRefusedBeforeAnyIsWritten) {
  struct Case {
    const char* what;
    DeviceModel model;
    std::string key, count, told;
  };
  const Case cases[] = {
      // The shipped map: Tr5's first copy would land on Tr6.
      {"another item's address", DeviceModel::Taldo, "Tr5", "3", "overlaps Tr6"},
      // A Merin step (its Length) smaller than the item's bytes.
      {"the copied item's own bytes", DeviceModel::Merin, "Wide", "3", "overlaps Wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.model);
    // Only the Merin case builds its own map. Wide covers 100 to 103, and a step of 2 puts its
    // first copy at 102, inside those bytes.
    if (c.model == DeviceModel::Merin) {
      EmptyMap();
      Item("Wide", "100", 3, false, "", "1");
    }
    const int items = Count("SELECT * FROM MemMapEdit");
    try {
      Copy(c.key, c.count, "Copy", "Cp");
      ADD_FAILURE() << "the copy must be refused";
    } catch (const vb::RuntimeError& e) {
      EXPECT_NE(e.Description().find(c.told), std::string::npos) << e.Description();
    }
    EXPECT_EQ(Count("SELECT * FROM MemMapEdit"), items);
  }
}

// The order is A, B, C, D. Deleting C leaves B current; deleting A, which has nothing before it,
// moves on to B.
TEST_F(MemMapCommands, DeleteStandsOnTheItemBeforeOrOnTheFirstItemOnTheOneAfter) {
  Use(DeviceModel::Taldo);
  EmptyMap();
  for (const char* key : {"A", "B", "C", "D"}) Item(key, "0", 5);
  Exec("UPDATE MemMapEdit SET AddDec = Asc(MemKey)");  // the query orders by AddDec
  Rs().FindFirst(MemKeyCriterion("C"));
  DeleteItem(Rs());
  EXPECT_EQ(vb::CStr(Rs().Get("MemKey")), "B");
  Rs().MoveFirst();
  DeleteItem(Rs());
  EXPECT_EQ(vb::CStr(Rs().Get("MemKey")), "B");
  EXPECT_EQ(Rows("SELECT MemKey FROM MemMapEdit ORDER BY MemKey"), (std::vector<std::string>{"B", "D"}));
  // D goes first and then B, the only item left, so the last deletion has neither neighbour to
  // stand on.
  Rs().MoveLast();
  DeleteItem(Rs());
  Rs().MoveFirst();
  DeleteItem(Rs());
  EXPECT_EQ(Rs().RecordCount(), 0);
  EXPECT_THROW(DeleteItem(Rs()), vb::RuntimeError) << "nothing left to delete";
}

}  // namespace
}  // namespace editorstest
