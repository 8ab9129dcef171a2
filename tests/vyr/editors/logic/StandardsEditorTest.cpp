// The wizard menu editor's cascade and its "+" and "-", and the add-to-list
// window's logic (prefix filter, or headers with their exact lists), on a
// model's real database.
#include <gtest/gtest.h>

#include <set>

#include "tests/vyr/editors/EditorsFixture.h"
#include "vyr/editors/AddToListEditor.h"
#include "vyr/editors/StandardsEditor.h"

namespace editorstest {
namespace {

using vyr::editors::AddToListEditor;
using vyr::editors::StandardsEditor;
namespace ui = platform::ui;

class StandardsEditing : public EditorsTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override { Use(GetParam()); }
  std::unique_ptr<StandardsEditor> Open() {
    auto e = std::make_unique<StandardsEditor>(model_, *db_, *prompter_);
    e->Load();
    return e;
  }
  static std::string Key(const std::string& line) { return line.substr(line.find('\t') + 1); }
};

TEST_P(StandardsEditing, OpeningCascadesToTheFirstStepsRanges) {
  auto e = Open();
  ASSERT_FALSE(e->Menu1Lines().empty());
  EXPECT_EQ(e->Menu1Lines().size(), static_cast<size_t>(Count("SELECT * FROM Menu1 WHERE Typ = 0")));
  EXPECT_EQ(Key(e->Menu1Lines()[0]), Scalar("SELECT Min(Mgrp) FROM Menu1 WHERE Typ = 0"));
  EXPECT_EQ(e->txtMen1[0], Key(e->Menu1Lines()[0]));
  const std::string firstItem = Scalar("SELECT Std FROM Menu2 WHERE Mgrp = " + e->txtMen1[0] + " ORDER BY Itm");
  EXPECT_EQ(e->txtMen2[4], firstItem);
  ASSERT_NE(e->Steps(), nullptr);
  EXPECT_EQ(e->Steps()->RecordCount(), Count("SELECT * FROM StandSteps WHERE Std = '" + firstItem + "'"));
  ASSERT_FALSE(e->StepLines().empty());
  // The first step's channel names the frame, and its ranges are listed.
  e->Steps()->MoveFirst();
  const std::string ch = vb::CStr(e->Steps()->Get("Ch"));
  EXPECT_NE(e->StepFrameCaption(), "");
  const std::string type = e->StepListType(0);
  EXPECT_EQ(Scalar("SELECT Ch FROM Range WHERE Type = '" + type + "'"), ch);
}

TEST_P(StandardsEditing, MenusStepsAndRangesFollowTheSelection) {
  auto e = Open();
  e->ChooseMenu(6);  // Fieldbus
  EXPECT_EQ(e->Menu1Lines().size(), static_cast<size_t>(Count("SELECT * FROM Menu1 WHERE Typ = 9")));
  e->ChooseMenu(1);  // Add In
  EXPECT_EQ(e->Menu1Lines().size(), static_cast<size_t>(Count("SELECT * FROM Menu1 WHERE Typ = 99")));
  e->ChooseMenu(0);
  ASSERT_GE(e->Menu1Lines().size(), 2u);
  e->Menu1Clicked(1);
  EXPECT_EQ(e->txtMen1[0], Key(e->Menu1Lines()[1]));
  EXPECT_FALSE(e->Menu1NotFound());
  ASSERT_FALSE(e->Menu2Lines().empty());
  const std::string std2 = Scalar("SELECT Std FROM Menu2 WHERE Mgrp = " + e->txtMen1[0] + " ORDER BY Itm");
  EXPECT_EQ(e->txtMen2[4], std2);

  // A step with "*" lists every range of its channel; a pattern only its group.
  Exec("INSERT INTO StandSteps (Std, Step, Ch, Mg) VALUES ('" + std2 + "', 90, 'A1', '*'), ('" + std2 +
       "', 91, 'A1', 'Dc*'), ('" + std2 + "', 92, 'A1', 'Nothing')");
  e->Menu2Clicked(0);
  const int steps = e->Steps()->RecordCount();
  e->StepBecameCurrent(steps - 3);
  EXPECT_EQ(e->StepLines().size(), static_cast<size_t>(Count("SELECT * FROM Range WHERE Ch = 'A1'")));
  e->StepBecameCurrent(steps - 2);
  EXPECT_EQ(e->StepLines().size(), static_cast<size_t>(Count("SELECT * FROM Range WHERE Ch = 'A1' AND Mg LIKE 'Dc*'")));
  const std::string caption = e->StepFrameCaption();
  e->StepBecameCurrent(steps - 1);
  ASSERT_EQ(e->StepLines().size(), 1u) << "no range: the error is the one line";
  EXPECT_EQ(e->StepLines()[0], "No current record.");
  EXPECT_EQ(e->StepFrameCaption(), caption);
}

TEST_P(StandardsEditing, PlusAddsNewRecordsAndMinusDeletesThem) {
  auto e = Open();
  const std::string group = e->txtMen1[0];
  e->Plus(1);
  EXPECT_EQ(Count("SELECT * FROM Menu2 WHERE Mgrp = " + group + " AND Itm = 255 AND Std = 'Std' AND "
                  "Description = 'New Record'"),
            1);
  EXPECT_EQ(e->txtMen2[4], "Std");
  EXPECT_EQ(e->Steps()->RecordCount(), 0);
  // The new item's boxes are written when the user moves on.
  e->txtMen2[4] = "StdZz";
  e->txtMen2[2] = "Zz module";
  e->Menu2Clicked(0);
  EXPECT_EQ(Scalar("SELECT Std FROM Menu2 WHERE Itm = 255 AND Mgrp = " + group), "StdZz");

  const std::string typ = e->txtMen1[1];
  e->Plus(0);
  EXPECT_EQ(Count("SELECT * FROM Menu1 WHERE Mgrp = 255 AND Typ = " + typ + " AND Description = 'New Record'"), 1);
  EXPECT_EQ(e->txtMen1[0], "255");
  EXPECT_TRUE(e->Menu2Empty()) << "a group without items";
  e->Minus(0);
  EXPECT_EQ(Count("SELECT * FROM Menu1 WHERE Mgrp = 255"), 0);
  EXPECT_EQ(e->txtMen1[0], Key(e->Menu1Lines()[0])) << "the menu is listed again";
}

TEST_P(StandardsEditing, PlusGivesEachRowANumberOfItsOwnAndAnEmptyMenuItsType) {
  Exec("DELETE FROM Menu1 WHERE Typ = 9");
  auto e = Open();
  e->ChooseMenu(6);  // Fieldbus, now empty
  ASSERT_TRUE(e->Menu1Lines().empty());
  e->Plus(0);
  EXPECT_EQ(Count("SELECT * FROM Menu1 WHERE Typ = 9 AND Description = 'New Record'"), 1)
      << "the group belongs to the menu it was made in";
  for (int made = 2; made <= 3; ++made) {
    e->ChooseMenu(6);
    ASSERT_EQ(e->Menu1Lines().size(), static_cast<size_t>(made - 1));
    e->Plus(0);
  }
  EXPECT_EQ(Count("SELECT DISTINCT Mgrp FROM Menu1 WHERE Typ = 9"), 3);
  e->ChooseMenu(6);
  ASSERT_EQ(e->Menu1Lines().size(), 3u);
  // A click on each line finds its own group.
  std::set<std::string> found;
  for (int line = 0; line < 3; ++line) {
    e->Menu1Clicked(line);
    EXPECT_FALSE(e->Menu1NotFound());
    EXPECT_EQ(e->txtMen1[0], Key(e->Menu1Lines()[static_cast<size_t>(line)]));
    found.insert(e->txtMen1[0]);
  }
  EXPECT_EQ(found.size(), 3u);
  // Items too: two new items of one group are two numbers.
  e->Plus(1);
  e->Plus(1);
  EXPECT_EQ(Count("SELECT DISTINCT Itm FROM Menu2 WHERE Mgrp = " + e->txtMen1[0]), 2);
}

// The menus' number boxes take what reads whole as a number: the runtime's
// reading of "2,5" is 25 and of "1,000" 1000, another group or item than
// typed. A refused box is told and nothing of the row is written.
TEST_P(StandardsEditing, ANumberBoxRefusesATextThatDoesNotReadWholeAsANumber) {
  struct Case {
    int menu;  // 1: the group's boxes, 2: the item's
    size_t box;
    const char* field;
  };
  for (const Case c : {Case{1, 0, "Mgrp"}, Case{1, 1, "Typ"}, Case{2, 1, "Itm"}}) {
    for (const char* typed : {"2,5", "1,000", "a word"}) {
      SCOPED_TRACE(std::string(c.field) + " " + typed);
      auto e = Open();
      const std::string table = c.menu == 1 ? "Menu1" : "Menu2";
      const std::string row = "SELECT Description || '|' || " + std::string(c.field) + " FROM " + table +
                              " WHERE Mgrp = " + (c.menu == 1 ? e->txtMen1[0] : e->txtMen2[0]) +
                              (c.menu == 1 ? "" : " AND Itm = " + e->txtMen2[1]);
      const std::string before = Scalar(row);
      ASSERT_FALSE(before.empty());
      (c.menu == 1 ? e->txtMen1[c.box] : e->txtMen2[c.box]) = typed;
      (c.menu == 1 ? e->txtMen1[2] : e->txtMen2[2]) = "changed too";
      prompter_->AnswerEnter();
      const size_t told = prompter_->Calls().size();
      if (c.menu == 1) e->Menu1Clicked(0);
      else e->Menu2Clicked(0);
      ASSERT_EQ(prompter_->Calls().size(), told + 1);
      EXPECT_EQ(prompter_->Calls().back().prompt, "Data type conversion error. (" + std::string(c.field) + ")");
      EXPECT_EQ(Scalar(row), before) << "nothing of the row written";
    }
  }
}

TEST_P(StandardsEditing, AQuoteInAStandardAndKeysThatAreNoNumbers) {
  Exec("UPDATE Menu2 SET Std = 'Std''Q' WHERE Mgrp = (SELECT Min(Mgrp) FROM Menu1 WHERE Typ = 0) AND Itm = "
       "(SELECT Min(Itm) FROM Menu2 WHERE Mgrp = (SELECT Min(Mgrp) FROM Menu1 WHERE Typ = 0))");
  Exec("INSERT INTO StandSteps (Std, Step, Ch, Mg) VALUES ('Std''Q', 2, 'A1', '*')");
  auto e = Open();
  EXPECT_EQ(e->txtMen2[4], "Std'Q");
  EXPECT_EQ(e->Steps()->RecordCount(), 1);
  Exec("UPDATE Menu1 SET Description = 'odd' WHERE Typ = 0");
  Exec("INSERT INTO Menu1 (Mgrp, Typ, Description) VALUES (NULL, 0, 'no group')");
  e->ChooseMenu(0);
  int noGroup = -1;
  for (size_t i = 0; i < e->Menu1Lines().size(); ++i)
    if (e->Menu1Lines()[i] == "no group\t") noGroup = static_cast<int>(i);
  ASSERT_GE(noGroup, 0);
  e->Menu1Clicked(noGroup);
  EXPECT_TRUE(e->Menu1NotFound());
}

INSTANTIATE_TEST_SUITE_P(Models, StandardsEditing, ::testing::ValuesIn(kBothModels),
                         [](const auto& info) { return info.param == DeviceModel::Taldo ? "Taldo" : "Merin"; });

class AddToListEditing : public EditorsTest {};

TEST_F(AddToListEditing, TheNewerModelFiltersByTheStartOfTheListName) {
  Use(DeviceModel::Taldo);
  Exec("INSERT INTO AddToList (KeyName, ListEntry, Odr) VALUES ('Q''x', 'quoted', 1), ('Qa', 'a', 2), ('QaB', 'b', 1)");
  AddToListEditor e(model_, *db_, *prompter_);
  e.Load();
  EXPECT_EQ(e.Entries()->RecordCount(), Count("SELECT * FROM AddToList"));
  e.FilterChanged("Qa");
  ASSERT_EQ(e.Entries()->RecordCount(), 2);
  e.Entries()->MoveFirst();
  EXPECT_EQ(vb::CStr(e.Entries()->Get("ListEntry")), "b") << "ordered by Odr across lists";
  EXPECT_FALSE(e.Entries()->Updatable()) << "the newer model only shows entries";
  e.FilterChanged("Q'");
  EXPECT_EQ(e.Entries()->RecordCount(), 1);
  prompter_->AnswerEnter();
  e.FilterChanged("[");
  EXPECT_EQ(e.Entries()->RecordCount(), 1) << "a refused pattern keeps what was shown";
  EXPECT_NE(prompter_->Calls().back().prompt.find("'['"), std::string::npos);
}

TEST_F(AddToListEditing, TheOlderModelEditsHeadersWithTheirExactLists) {
  Use(DeviceModel::Merin);
  Exec("DELETE FROM AddToListHeaderEdit");
  Exec("INSERT INTO AddToListHeaderEdit (KeyName, Description) VALUES ('A', 'list a'), ('AB', 'list ab'), "
       "('B''Q', 'quoted')");
  Exec("INSERT INTO AddToList (KeyName, ListEntry, Odr) VALUES ('A', 'two', 2), ('A', 'one', 1), ('AB', 'ab', 1), "
       "('B''Q', 'q', 1)");
  AddToListEditor e(model_, *db_, *prompter_);
  e.Load();
  EXPECT_EQ(e.Caption(), "Record: 1");
  EXPECT_EQ(e.txtFields[0], "A");
  ASSERT_EQ(e.Entries()->RecordCount(), 2) << "not the entries of AB";
  e.Entries()->MoveFirst();
  EXPECT_EQ(vb::CStr(e.Entries()->Get("ListEntry")), "one");
  e.Navigate(3);
  EXPECT_EQ(e.txtFields[0], "B'Q");
  EXPECT_EQ(e.Entries()->RecordCount(), 1);

  e.AddHeader();
  e.txtFields = {"C", "new list"};
  e.Navigate(0);
  EXPECT_EQ(Scalar("SELECT Description FROM AddToListHeaderEdit WHERE KeyName = 'C'"), "new list");

  // Deleting the last header moves to the new last one; its entries stay.
  e.Navigate(3);
  EXPECT_EQ(e.txtFields[0], "C");
  e.DeleteHeader();
  EXPECT_EQ(e.txtFields[0], "B'Q");
  for (int i = 0; i < 3; ++i) e.DeleteHeader();
  EXPECT_EQ(Count("SELECT * FROM AddToListHeaderEdit"), 0);
  EXPECT_EQ(Count("SELECT * FROM AddToList WHERE KeyName = 'A'"), 2);
  prompter_->AnswerEnter();
  e.DeleteHeader();  // nothing to delete: told, still usable
  EXPECT_EQ(e.Caption(), "Record: 0");
}

}  // namespace
}  // namespace editorstest
