// The range editor's logic on a model's real database, its dialogs answered
// by the test: what showing a range writes back, the notes of its detail
// rows, the cell buttons, Add Cmds, the rename and copy commands with their
// rollbacks, and the diagrams printout's layout.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <deque>

#include "platform/ui/ImageList.h"
#include "platform/ui/PrinterRecorder.h"
#include "tests/vyr/editors/EditorsFixture.h"
#include "vyr/editors/RangeEditor.h"

namespace editorstest {
namespace {

using vyr::editors::RangeDialogs;
using vyr::editors::RangeEditor;
namespace ui = platform::ui;

// One dialog the test expects, with what it does.
struct Asked {
  // Serves two purposes: in the queue of answers only the fields count, while in the record of
  // dialogs the whole entry tells what the editor asked.
  std::string what;  // "FldsEdit", "FldOne", "FldMemo" or "Find"
  std::string message;
  std::vector<std::string> fields;  // the dialog's values, or the search's arguments
  // Set for the single-field and memo dialogs; the others leave it at 0.
  int16_t length = 0;
};

// Fixture that runs each test once per model. The editor's dialogs are replaced by functions that
// take the next queued answer, record what they were asked and return the answer as OK or Cancel.
// A test queues its answers first, then calls the editor, then checks the database, the recorded
// dialogs and the boxes.
class RangeEditing : public EditorsTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    Use(GetParam());
    // A range of our own: a type row, a group row, a multiplexer row, a
    // diagram row, two about rows and a detail without a settings key.
    Exec("INSERT INTO ModuleKeys (Key, Ch, Use, Description) VALUES ('Z1Type', 'Z1', 'r', 'type'), "
         "('Z1Type2', 'Z1', 'r', 'second type'), ('Z1Mg', 'Z1', 'rg', 'group'), ('Z1Mux', 'Z1', 'm', 'mux'), "
         "('Z1Mux2', 'Z1', 'm', 'mux 2'), ('Z1Graphi', 'Z1', 'g', 'picture'), ('Z1Note', 'Z1', '', 'note')");
    // Three ranges on one channel: one with a row for each kind of key, a second for the text
    // cells, and a third without any details.
    Exec("INSERT INTO Range (Type, Description, Ch, Mg, Ord) VALUES ('Z1One', 'first', 'Z1', 'ZGrp', 3), "
         "('Z1Two', 'second', 'Z1', 'ZGrp', 4), ('Z1Empty', 'none', 'Z1', 'ZGrp', 5)");
    // The first type row and the group row start with wrong values on purpose, so the tests can
    // see the editor correct them. NoSuchKey has no entry in ModuleKeys. Eabout and EAbout differ
    // in one letter's case only.
    Exec("INSERT INTO RangeDet (Type, Key, Value) VALUES ('Z1One', 'Z1Type', 'stale'), ('Z1One', 'Z1Type2', 'kept'), "
         "('Z1One', 'Z1Mg', 'old'), ('Z1One', 'Z1Mux', '" + MuxKey(0) + "'), ('Z1One', 'Z1Mux2', '" + MuxKey(1) +
         "'), ('Z1One', 'Z1Graphi', 'A1HiVolt'), ('Z1One', 'Z1Note', 'x'), ('Z1One', 'NoSuchKey', 'hidden'), "
         "('Z1Two', 'Z1Type', 'Z1Two'), ('Z1Two', 'EquForm', NULL), ('Z1Two', 'Eabout', 'a'), "
         "('Z1Two', 'EAbout', 'b')");
    RangeDialogs d;
    d.FldsEdit = [this](const std::string& message, std::vector<std::string>& values,
                        const std::vector<std::string>& captions, const std::vector<int16_t>&,
                        const std::string& caption) {
      // Called before anything is recorded, so a dialog that no answer was queued for throws and
      // does not appear among the asked ones.
      Next("FldsEdit", message + "|" + caption);
      captionsAsked = captions;
      // The values are recorded before the answer replaces them, so a test sees what the editor
      // offered and not what was typed.
      asked.push_back({"FldsEdit", message + "|" + caption, values});
      // An answer without fields stands for Cancel; the values stay as the editor gave them.
      if (answers.front().fields.empty()) return Pop(false);
      values = answers.front().fields;
      return Pop(true);
    };
    d.FldOne = [this](const std::string& message, std::string& text, const std::string& field, int16_t length,
                      const std::string& caption, const std::string&) {
      Next("FldOne", message);
      asked.push_back({"FldOne", message + "|" + field + "|" + caption, {text}, length});
      if (answers.front().fields.empty()) return Pop(false);
      // The text is taken before Pop, which removes the answer it comes from.
      text = answers.front().fields[0];
      return Pop(true);
    };
    d.FldMemo = [this](const std::string& message, std::string& text, int16_t length, const std::string& field,
                       const std::string&, const std::string&) {
      Next("FldMemo", message);
      asked.push_back({"FldMemo", message + "|" + field, {text}, length});
      if (answers.front().fields.empty()) return Pop(false);
      text = answers.front().fields[0];
      return Pop(true);
    };
    d.AndYouShallFind = [this](const std::string& f0, const std::string& f0f, const std::string& f1,
                               const std::string& f1f, const std::string& f2, const std::string& f2f,
                               const std::string& base, const std::string& order, const std::string& heading) {
      Next("Find", heading);
      // The search's arguments are kept in call order: fields 0 and 1 are the first column and its
      // filter, 2 and 3 the second, 4 and 5 the third, then the base statement and the order.
      asked.push_back({"Find", heading, {f0, f0f, f1, f1f, f2, f2f, base, order}});
      // Copied out first, as removing the entry would destroy the string. A cancelled search
      // returns an empty text.
      const std::string picked = answers.front().fields.empty() ? "" : answers.front().fields[0];
      answers.pop_front();
      return picked;
    };
    // The dialogs have to be complete at this point, because they are moved into the editor.
    editor = std::make_unique<RangeEditor>(model_, *db_, *prompter_, std::move(d));
    editor->Load();
  }
  void TearDown() override {
    // The editor works on the fixture's database and prompter, so it goes before the base class
    // takes those down.
    editor.reset();
    EXPECT_TRUE(answers.empty()) << "a dialog the test expected did not come";
    EditorsTest::TearDown();
  }

  // Takes keys from the model's own table, since the two models need not hold the same ones. Index
  // 0 is the first in key order, and n must be below the number of rows.
  std::string MuxKey(int n) {
    auto rs = db_->OpenRecordset("SELECT MuxKey FROM MuxKeys ORDER BY MuxKey", platform::db::RecordsetType::Snapshot);
    for (int i = 0; i < n; ++i) rs->MoveNext();
    return vb::CStr(rs->Get(0));
  }
  // The database compares text without regard to letter case, so this cannot tell Eabout from
  // EAbout; Exact does that. A quote in the type or key has to be passed doubled.
  std::string Detail(const std::string& type, const std::string& key) {
    return Scalar("SELECT Value FROM RangeDet WHERE Type = '" + type + "' AND Key = '" + key + "'");
  }
  // SQLite's own SQL, on a second connection to the file.
  void RawExec(const std::string& sql) {
    // Needed for a partial index and a trigger that make the database refuse certain rows.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "VyrEdit.db").c_str(), &raw), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(raw);
  }
  // The value of the detail row whose type and key are exactly these
  // (letters compared with their case); with an empty key, how many rows
  // the type has.
  std::string Exact(const std::string& type, const std::string& key) {
    // Reads the whole table and compares in C++, because a WHERE clause would treat letters of
    // different case as equal.
    auto rs = db_->OpenRecordset("RangeDet", platform::db::RecordsetType::Snapshot);
    int rows = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
      if (vb::CStr(rs->Get("Type")) != type) continue;
      ++rows;
      // With an empty key the loop never returns here and runs to the end, so the rows of the type
      // are counted in full.
      if (!key.empty() && vb::CStr(rs->Get("Key")) == key) return vb::CStr(rs->Get("Value"));
    }
    return key.empty() ? std::to_string(rows) + " rows" : "<none>";
  }
  // The grid's row of a key among the shown details.
  int RowOf(const std::string& key) {
    // Moves the editor's own detail recordset and leaves it on the row found. The comparison
    // respects letter case.
    auto* d = editor->Details();
    for (d->MoveFirst(); !d->Eof(); d->MoveNext())
      if (vb::CStr(d->Get("Key")) == key) return d->AbsolutePosition();
    // A missing key is reported as a failure and -1 is returned, so the cause stands in the log
    // before the cell button fails on it.
    ADD_FAILURE() << key << " is not shown";
    return -1;
  }
  void Show(const std::string& type) {
    editor->GotoType(type);
    // Stops Show when the range did not become current. The calling test still goes on with its
    // next line.
    ASSERT_EQ(editor->CurrentType(), type);
  }
  // Dialog answers in order: fields given (OK) or none (Cancel); for the
  // search, the picked value or none.
  void Answer(std::vector<std::string> fields = {}) { answers.push_back({"", "", std::move(fields)}); }
  Asked Next(const char* what, const std::string& about) {
    // An exception and not an assertion, because the dialogs have to return a value and the editor
    // must not go on with an invented one.
    if (answers.empty()) throw std::logic_error(std::string("unexpected ") + what + ": " + about);
    return answers.front();
  }
  // Drops the used answer and passes the button through, so a dialog can end with a single return
  // statement.
  bool Pop(bool ok) {
    answers.pop_front();
    return ok;
  }
  // Empty when no box has come yet, so the checks on its text fail cleanly instead of reading past
  // the end.
  std::string LastBox() const {
    return prompter_->Calls().empty() ? std::string() : prompter_->Calls().back().prompt;
  }

  std::unique_ptr<RangeEditor> editor;
  // Taken from the front in the order queued; TearDown demands that it ends empty.
  std::deque<Asked> answers;
  std::vector<Asked> asked;
  std::vector<std::string> captionsAsked;
};

// Showing a range is not read-only: it stores the type's name in the first type row and the
// group's name in the group row.
TEST_P(RangeEditing, ShowingARangeWritesItsTypeAndGroupAndNotesItsRows) {
  Show("Z1One");
  EXPECT_EQ(Detail("Z1One", "Z1Type"), "Z1One") << "the first r row in key order gets the type";
  EXPECT_EQ(Detail("Z1One", "Z1Type2"), "kept") << "only the first r row";
  EXPECT_EQ(Detail("Z1One", "Z1Mg"), "ZGrp");
  // Z1One has eight detail rows, and NoSuchKey is the one that drops out.
  EXPECT_EQ(editor->Details()->RecordCount(), 7) << "a detail without a settings key is not shown";
  EXPECT_EQ(editor->ImageTag(), "A1HiVolt");
  const auto extra = editor->ExtraInfo();
  // Only the beginning is compared, the key and a comma, because the description after it belongs
  // to the model's data.
  EXPECT_EQ(extra[0].rfind(MuxKey(0) + ", ", 0), 0u) << extra[0];
  EXPECT_EQ(extra[1].rfind(MuxKey(1) + ", ", 0), 0u) << extra[1];
  EXPECT_EQ(editor->txtFields[vyr::editors::kRangeOrd], "3");

  // A standard's rows name the types of other channels: they are kept.
  Exec("INSERT INTO Range (Type, Ch, Mg) VALUES ('StdZz', 'St', 'Std')");
  // Treated like Z1One, these two rows would turn into StdZz and Std.
  Exec("INSERT INTO RangeDet (Type, Key, Value) VALUES ('StdZz', 'Z1Type', 'Z1One'), ('StdZz', 'Z1Mg', 'ZGrp')");
  // A second editor loads the range that was added by a plain statement. It gets no dialogs, as
  // showing a range must not need any.
  RangeEditor fresh(model_, *db_, *prompter_, {});
  fresh.Load();
  fresh.GotoType("StdZz");
  EXPECT_EQ(Detail("StdZz", "Z1Type"), "Z1One");
  EXPECT_EQ(Detail("StdZz", "Z1Mg"), "ZGrp");

  // Moving to a range without details has to clear the picture and the notes of the range shown
  // before.
  Show("Z1Empty");
  EXPECT_EQ(editor->ImageTag(), "Blank");
  EXPECT_EQ(editor->ExtraInfo()[0], "");
  EXPECT_EQ(editor->Details()->RecordCount(), 0);
}

TEST_P(RangeEditing, AnUnknownTypeIsToldAndTheRowStays) {
  Show("Z1Two");
  prompter_->AnswerEnter();
  // The quote must neither break the search nor be changed in the message.
  editor->GotoType("Nope'X");
  EXPECT_EQ(LastBox(), "Did not find 'Nope'X'");
  // The style is masked, so other flags in it do not matter here.
  EXPECT_EQ(prompter_->Calls().back().style & ui::vbCritical, ui::vbCritical);
  EXPECT_EQ(editor->CurrentType(), "Z1Two");
  const size_t boxes = prompter_->Calls().size();
  editor->GotoType("");
  EXPECT_EQ(prompter_->Calls().size(), boxes) << "an empty type does nothing";
}

TEST_P(RangeEditing, HeaderEditsAreWrittenWhenTheRowIsLeftAndAddMakesANewRow) {
  Show("Z1Two");
  // Changing the box alone writes nothing; leaving the row through Navigate does.
  editor->txtFields[vyr::editors::kRangeDescription] = "renamed";
  editor->Navigate(0);
  EXPECT_EQ(Scalar("SELECT Description FROM Range WHERE Type = 'Z1Two'"), "renamed");

  editor->AddRow();
  EXPECT_EQ(editor->Caption(), "0");
  // The boxes in order: Mg, Type, Description, Ch and Ord.
  editor->txtFields = {"NG", "Z1New", "brand new", "Z1", "7"};
  editor->UpdateRow();
  EXPECT_EQ(Scalar("SELECT Description FROM Range WHERE Type = 'Z1New'"), "brand new");
  EXPECT_EQ(editor->CurrentType(), "Z1New") << "the row written becomes current";

  // The order box takes what reads whole as a number: the runtime reads
  // "2,5" as 25 and "1,000" as 1000.
  for (const char* typed : {"not a number", "2,5", "1,000"}) {
    SCOPED_TRACE(typed);
    editor->txtFields[vyr::editors::kRangeOrd] = typed;
    // A valid change is made together with the bad number, to show that the row is written whole
    // or not at all.
    editor->txtFields[vyr::editors::kRangeDescription] = "held back";
    prompter_->AnswerEnter();
    editor->Navigate(0);
    EXPECT_EQ(LastBox(), "Data error event hit err:Data type conversion error. (Ord)");
    // The move is given up as well, so the typed values are not lost.
    EXPECT_EQ(editor->CurrentType(), "Z1New") << "a refused write keeps the row and its boxes";
    EXPECT_EQ(Scalar("SELECT Description || '|' || Ord FROM Range WHERE Type = 'Z1New'"), "brand new|7");
  }
  // With the number corrected, the description still waiting in its box is written along with it.
  editor->txtFields[vyr::editors::kRangeOrd] = "25";
  editor->Navigate(0);
  EXPECT_EQ(Scalar("SELECT Description || '|' || Ord FROM Range WHERE Type = 'Z1New'"), "held back|25");
}

// Which dialog opens depends on the column and on the row's key: a formula gets the single-field
// dialog, the about text the memo, and a Key cell the search.
TEST_P(RangeEditing, CellButtonsEditFormulaAndAboutTextsAndSearchKeys) {
  Show("Z1Two");
  // A Null formula reads as empty; the longest formula is the model's.
  Answer({"m0m1+"});
  editor->CellButton("Value", RowOf("EquForm"), "");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].fields[0], "");
  EXPECT_EQ(asked[0].length, GetParam() == DeviceModel::Taldo ? 256 : 132);
  EXPECT_EQ(asked[0].message, "Edit Formula|EquForm|Range");
  EXPECT_EQ(Detail("Z1Two", "EquForm"), "m0m1+");

  // The about text is stored with codes 130 and 128 for CR and LF.
  Answer({"line 1\r\nline 2"});
  editor->CellButton("Value", RowOf("Eabout"), "a");
  EXPECT_EQ(asked.back().what, "FldMemo");
  EXPECT_EQ(asked.back().length, 132);
  // The two line-end characters become bytes 130 and 128, written 82 and 80 in hex.
  EXPECT_EQ(Detail("Z1Two", "Eabout"), std::string("line 1\x82\x80line 2"));
  Answer({});
  // The cell text passed in is empty, yet the dialog shows the full text, so it comes from the
  // stored row.
  editor->CellButton("Value", RowOf("Eabout"), "");
  EXPECT_EQ(asked.back().fields[0], "line 1\r\nline 2") << "shown again as CR LF";

  // "EAbout" is not the about text: nothing opens.
  const size_t before = asked.size();
  // RowOf finds the row by its exact letters, and the editor makes the same distinction between
  // the two keys.
  editor->CellButton("Value", RowOf("EAbout"), "b");
  EXPECT_EQ(asked.size(), before);
  EXPECT_EQ(Exact("Z1Two", "EAbout"), "b");

  // A Key cell searches the settings keys of the range's channel letter.
  Answer({"Z1Note"});
  // The picked key is handed back as the return value.
  EXPECT_EQ(editor->CellButton("Key", RowOf("Z1Type"), "Z1Type"), "Z1Note");
  const Asked& find = asked.back();
  EXPECT_EQ(find.message, "Module Keys");
  // The second filter is Z, the first letter of the channel Z1, which makes the search wider than
  // the range's own channel.
  EXPECT_EQ(find.fields, (std::vector<std::string>{"Key", "Z1Type", "Ch", "Z", "Description", "",
                                                     "Select * From ModuleKeys", "Order By Description"}));
}

TEST_P(RangeEditing, DiagramAndMuxCellsPickFromTheirLists) {
  Show("Z1One");
  Answer({"A1LoVolt"});
  editor->CellButton("Value", RowOf("Z1Graphi"), "A1HiVolt");
  EXPECT_EQ(asked.back().message, "Graphic Keys");
  EXPECT_EQ(asked.back().fields[1], "A1HiVolt");
  // The pick is stored and the picture follows at once, without showing the range again.
  EXPECT_EQ(Detail("Z1One", "Z1Graphi"), "A1LoVolt");
  EXPECT_EQ(editor->ImageTag(), "A1LoVolt");
  Answer({});
  editor->CellButton("Value", RowOf("Z1Mux"), "");
  EXPECT_EQ(asked.back().message, "Mux Keys");
  EXPECT_EQ(Detail("Z1One", "Z1Mux"), MuxKey(0)) << "a cancelled search writes nothing";
}

// The third pair has a code but no value, so adding stops there with two rows written.
TEST_P(RangeEditing, AddCmdsAddsPairsUpToTheFirstIncompleteOne) {
  Show("Z1Empty");
  editor->AddCode = {"Z1Note", "Z1Mg", "Z1Mux", ""};
  editor->AddValue = {"n", "g", "", ""};
  editor->AddCmds();
  EXPECT_EQ(Count("SELECT * FROM RangeDet WHERE Type = 'Z1Empty'"), 2);
  EXPECT_EQ(Detail("Z1Empty", "Z1Note"), "n");
}

TEST_P(RangeEditing, TransferRenamesInOneTransactionAndRollsBackWhole) {
  Show("Z1Two");
  // Typing the present name again needs no message box, so none is answered here.
  Answer({"Z1Two"});  // the same text: nothing runs
  editor->Funct(1);
  // A change of letter case alone counts as a rename, although the database would call the two
  // names equal.
  Answer({"z1two"});  // letter case only
  editor->Funct(1);
  EXPECT_EQ(asked.back().message, "Transfer Range Type.....From;Z1Two|Transfer");
  // The search uses the old spelling and still finds the row, while the value returned shows the
  // new one.
  EXPECT_EQ(Scalar("SELECT Type FROM Range WHERE Type = 'Z1Two'"), "z1two");
  EXPECT_EQ(Exact("z1two", ""), "4 rows") << "stored in the new letter case";
  EXPECT_EQ(editor->CurrentType(), "z1two");

  // The name goes into the statements, so its quote has to be doubled there, as in the count
  // below.
  Answer({"It's"});  // a quote in the name
  editor->Funct(1);
  EXPECT_EQ(editor->CurrentType(), "It's");
  EXPECT_EQ(Count("SELECT * FROM RangeDet WHERE Type = 'It''s'"), 4);

  // The second statement is refused (a detail key the new type holds
  // already): the first is rolled back.
  RawExec("CREATE UNIQUE INDEX OneKeyEach ON RangeDet (Type, Key) WHERE Key = 'Z1Type'");
  // Z1Three exists only as a detail row, so renaming in Range succeeds and the clash comes with
  // the second statement.
  Exec("INSERT INTO RangeDet (Type, Key, Value) VALUES ('Z1Three', 'Z1Type', 'there')");
  Answer({"Z1Three"});
  prompter_->AnswerEnter();
  editor->Funct(1);
  // The box carries the refused statement after the database's own text, which shows which of the
  // two failed.
  EXPECT_NE(LastBox().find("\r\nUpdate [RangeDet] Set [Type] = 'Z1Three' Where [Type] = 'It''s'"), std::string::npos)
      << LastBox();
  // Had the first statement stayed, the range would carry the new name while its details kept the
  // old one.
  EXPECT_EQ(Count("SELECT * FROM Range WHERE Type = 'Z1Three'"), 0);
  EXPECT_EQ(Count("SELECT * FROM Range WHERE Type = 'It''s'"), 1);
  EXPECT_EQ(editor->CurrentType(), "It's");
  EXPECT_EQ(ws_->TransactionDepth(), 0);
}

// A key code is also named by other tables, so a rename has to follow it. The checks cover Key,
// Less and Greater in ModuleKeys, Key in RangeDet, and IfKeyVal and DelResWithKey in DelWithKey.
TEST_P(RangeEditing, TransKeyCodeRenamesSixColumnsOrNone) {
  Show("Z1One");
  Exec("INSERT INTO DelWithKey (IfKey, IfKeyVal, DelResWithKey) VALUES ('Z1Type', 'Z1Note', 'Z1Note')");
  Exec("UPDATE ModuleKeys SET Less = 'Z1Note', Greater = 'Z1Note' WHERE Key = 'Z1Mux2'");
  // The first field is the present code, the second the new one.
  Answer({"Z1Note", "Z1Memo"});
  editor->Funct(4);
  EXPECT_EQ(Count("SELECT * FROM ModuleKeys WHERE Key = 'Z1Memo'"), 1);
  EXPECT_EQ(Scalar("SELECT Less || Greater FROM ModuleKeys WHERE Key = 'Z1Mux2'"), "Z1MemoZ1Memo");
  EXPECT_EQ(Detail("Z1One", "Z1Memo"), "x");
  EXPECT_EQ(Scalar("SELECT IfKeyVal || DelResWithKey FROM DelWithKey WHERE IfKey = 'Z1Type'"), "Z1MemoZ1Memo");
  // Renaming a key leaves the editor on the range it showed.
  EXPECT_EQ(editor->CurrentType(), "Z1One");

  // A "To" code that ModuleKeys already holds: the first statement fails, nothing changes.
  Answer({"Z1Memo", "Z1Mg"});
  prompter_->AnswerEnter();
  editor->Funct(4);
  EXPECT_NE(LastBox().find("\r\nUpdate [ModuleKeys] Set [Key] = 'Z1Mg' Where [Key] = 'Z1Memo'"), std::string::npos)
      << LastBox();
  // The detail row still has the code from the first rename, so nothing followed after the refused
  // statement.
  EXPECT_EQ(Detail("Z1One", "Z1Memo"), "x");
  Answer({"", "Z1X"});  // an empty code: nothing runs
  editor->Funct(4);
}

TEST_P(RangeEditing, CopyCommandsAppendTheShownDetails) {
  Show("Z1One");
  Answer({"Z1Empty"});
  editor->Funct(2);
  EXPECT_EQ(asked.back().message, "Range Select To Copy To");
  EXPECT_EQ(asked.back().fields[3], "Z1") << "pre-filtered by the channel";
  // Seven and not eight: NoSuchKey is not shown and so is not copied.
  EXPECT_EQ(Count("SELECT * FROM RangeDet WHERE Type = 'Z1Empty'"), 7) << "only the shown rows";
  EXPECT_EQ(editor->CurrentType(), "Z1Empty");

  // From a type without details (a new one) nothing is copied and nothing is said.
  editor->AddRow();
  // The range is created through the editor with an empty order box, which is accepted.
  editor->txtFields = {"ZGrp", "Z1Bare", "", "Z1", ""};
  editor->UpdateRow();
  ASSERT_EQ(editor->CurrentType(), "Z1Bare");
  // No box answer is queued; the unchanged number of calls shows that the command stayed silent.
  const size_t boxes = prompter_->Calls().size();
  Answer({"Z1Two"});
  editor->Funct(2);
  EXPECT_EQ(prompter_->Calls().size(), boxes);
  EXPECT_EQ(Count("SELECT * FROM RangeDet WHERE Type = 'Z1Two'"), 4);

  // A new range from the current one: header fields and details.
  Show("Z1Two");
  // A copy under the same Type would clash with its own source, so the command ends without a
  // message.
  Answer({"NG", "Z1Two", "other", "Z1"});  // the same Type: nothing happens
  editor->Funct(3);
  // The dialog is filled with the current header without Ord, so a test sees the source's values
  // before they are replaced.
  EXPECT_EQ(asked.back().fields, (std::vector<std::string>{"ZGrp", "Z1Two", "second", "Z1"}));
  EXPECT_EQ(captionsAsked, (std::vector<std::string>{"Mg", "Type", "Description", "Ch"}));
  Answer({"NG", "Z1Copy", "a copy", "Z1"});
  editor->Funct(3);
  EXPECT_EQ(Scalar("SELECT Mg || '/' || Description || '/' || Ch FROM Range WHERE Type = 'Z1Copy'"), "NG/a copy/Z1");
  EXPECT_EQ(Count("SELECT * FROM RangeDet WHERE Type = 'Z1Copy'"), 4);
  EXPECT_EQ(editor->CurrentType(), "Z1Copy");

  // A copy that fails (the database refuses a detail row of the new type) leaves nothing of itself.
  RawExec("CREATE TRIGGER NoFail BEFORE INSERT ON RangeDet WHEN NEW.Type = 'Z1Fail' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The trigger refuses detail rows of Z1Fail only, so the header row can be written first and has
  // to be taken back afterwards.
  Answer({"NG", "Z1Fail", "fails", "Z1"});
  prompter_->AnswerEnter();
  editor->Funct(3);
  EXPECT_NE(LastBox().find("\r\n"), std::string::npos) << LastBox();
  EXPECT_EQ(Count("SELECT * FROM Range WHERE Type = 'Z1Fail'"), 0);
  // The editor stays on the last range that was really created.
  EXPECT_EQ(editor->CurrentType(), "Z1Copy");
}

// A key the target already holds keeps its value and is left out of the copy; the box lists the
// keys that were left out.
TEST_P(RangeEditing, CopiesOntoATypeThatHoldsKeysDoubleNoneAndSaySo) {
  // Z1Two holds Z1Type; Z1New has a detail row before its Range row exists.
  Exec("INSERT INTO RangeDet (Type, Key, Value) VALUES ('Z1New', 'Z1Note', 'orphan')");
  struct Case {
    const char* what;
    int funct;
    std::vector<std::string> answer;
    std::string target;
    int rows;                  // the target's detail rows after the copy
    std::string key, value;    // a key the target held, with the value it keeps
    std::string told;          // the keys the box names
  };
  // The row counts follow from the seven shown details of Z1One. Onto itself none is added and 8
  // stay. Z1Two has 4 and receives 6, as Z1Type is there already. Z1New has 1 and receives 6.
  const Case cases[] = {
      {"onto itself", 2, {"Z1One"}, "Z1One", 8, "Z1Type2", "kept",
       "Z1Graphi, Z1Mg, Z1Mux, Z1Mux2, Z1Note, Z1Type, Z1Type2"},
      {"onto a type that holds one key", 2, {"Z1Two"}, "Z1Two", 10, "Z1Type", "Z1Two", "Z1Type"},
      {"a new type with a row of its own", 3, {"NG", "Z1New", "new", "Z1"}, "Z1New", 7, "Z1Note", "orphan", "Z1Note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show("Z1One");
    Answer(c.answer);
    prompter_->AnswerEnter();
    const size_t boxes = prompter_->Calls().size();
    editor->Funct(c.funct);
    EXPECT_EQ(editor->CurrentType(), c.target);
    EXPECT_EQ(Count("SELECT * FROM RangeDet WHERE Type = '" + c.target + "'"), c.rows);
    // Only keys that the source has are counted, so doubles that a target might hold on its own
    // would not matter.
    EXPECT_EQ(Count("SELECT Key FROM RangeDet WHERE Type = '" + c.target +
                    "' AND Key IN (SELECT Key FROM RangeDet WHERE Type = 'Z1One') GROUP BY Key HAVING Count(*) > 1"),
              0)
        << "no copied key twice";
    // Compared by exact letters, so the value belongs to the target's own row.
    EXPECT_EQ(Exact(c.target, c.key), c.value);
    ASSERT_EQ(prompter_->Calls().size(), boxes + 1);
    const std::string& told = LastBox();
    EXPECT_EQ(told.rfind(c.target + " already holds", 0), 0u) << told;
    // The list of keys ends the message, in alphabetical order and with nothing after it.
    EXPECT_EQ(told.substr(told.size() - c.told.size()), c.told) << told;
  }
}

// The search starts out filtered by the range's channel. With Option1 at 0 it goes by the menu
// group instead, using the first two letters of ZGrp.
TEST_P(RangeEditing, GoToSearchesByChannelOrMenuGroup) {
  Show("Z1One");
  Answer({"Z1Two"});
  editor->Funct(0);
  EXPECT_EQ(asked.back().fields[2], "Ch");
  EXPECT_EQ(asked.back().fields[3], "Z1");
  EXPECT_EQ(editor->CurrentType(), "Z1Two");
  editor->Option1 = 0;
  Answer({});  // cancelled: no move, no message
  // Counted before the call, so a message after the cancelled search would be noticed.
  const size_t boxes = prompter_->Calls().size();
  editor->Funct(0);
  EXPECT_EQ(asked.back().fields[2], "Mg");
  EXPECT_EQ(asked.back().fields[3], "ZG");
  EXPECT_EQ(editor->CurrentType(), "Z1Two");
  EXPECT_EQ(prompter_->Calls().size(), boxes);
}

TEST_P(RangeEditing, ThePrintoutFillsThreeColumnsAPage) {
  Exec("DELETE FROM DiagramsEdit");
  // Forty entries with the keys K100 to K139, thirty in one group and ten in another whose name
  // holds a quote.
  for (int i = 0; i < 40; ++i)
    Exec("INSERT INTO DiagramsEdit (Grp, GraphicKey, Description) VALUES ('" + std::string(i < 30 ? "AB" : "C''D") +
         "', 'K" + std::to_string(100 + i) + "', 'diagram " + std::to_string(i) + "')");
  ui::RecordingPrinter printer;
  // Fixes the height of a line, as the positions below are worked out from it.
  printer.lineHeight = 4;
  ui::ImageList diags;
  // Only Taldo asks for a group; an empty answer prints them all.
  if (GetParam() == DeviceModel::Taldo) prompter_->Type("");
  ASSERT_TRUE(editor->PrintGraphicies(printer, diags));
  // The second line of each entry is its key.
  std::vector<ui::PrinterCall> keys;
  // Picks the key lines by their form, four characters beginning with K, which the groups and
  // descriptions here do not have.
  for (const auto& line : printer.CallsOf("Print"))
    if (line.text.size() == 4 && line.text[0] == 'K') keys.push_back(line);
  ASSERT_EQ(keys.size(), 40u) << "every row";
  // An entry is five lines of 4, 20 high: 13 entries a column, the last one
  // starting at 250 and running past 260.
  EXPECT_EQ(keys[0].x, 35);
  // The entry starts at 10 and the key is its second line, 4 further down.
  EXPECT_EQ(keys[0].y, 14);
  EXPECT_EQ(keys[0].text, "K100");
  EXPECT_EQ(keys[12].x, 35);
  // The thirteenth entry starts at 10 + 12 * 20 = 250, so its key is at 254.
  EXPECT_EQ(keys[12].y, 254);
  EXPECT_EQ(keys[13].x, 100) << "the second column";
  EXPECT_EQ(keys[13].y, 14);
  EXPECT_EQ(keys[26].x, 160);
  EXPECT_EQ(keys[26].page, 1);
  EXPECT_EQ(keys[39].x, 35);
  // Three columns of 13 hold 39 entries, so the fortieth opens the second page in the first
  // column.
  EXPECT_EQ(keys[39].page, 2) << "a new page after the third column";
  // An entry's first line is its group, printed with a single quote although the statement had to
  // double it.
  EXPECT_EQ(printer.TextOnPage(2).front(), "C'D");
  EXPECT_EQ(printer.CallsOf("EndDoc").size(), 1u);
  EXPECT_EQ(keys[0].font.name, "Times New Roman");
  EXPECT_EQ(keys[0].font.points, 11);
}

TEST_P(RangeEditing, ThePrintoutGroupIsAskedInTheNewerModelOnly) {
  Exec("DELETE FROM DiagramsEdit");
  Exec("INSERT INTO DiagramsEdit (Grp, GraphicKey, Description) VALUES ('A', 'K1', 'a'), ('AB', 'K2', 'ab'), "
       "('B''Q', 'K3', 'quote')");
  ui::ImageList diags;
  auto keysPrinted = [&](ui::RecordingPrinter& p) {
    std::string keys;
    // Keys here have two characters, so the filter differs from the one in the test above.
    for (const auto& line : p.CallsOf("Print"))
      if (line.text.size() == 2 && line.text[0] == 'K') keys += line.text + " ";
    return keys;
  };
  // Merin prints the whole table at once, so the cases with an entered group do not apply to it.
  if (GetParam() == DeviceModel::Merin) {
    ui::RecordingPrinter p;
    ASSERT_TRUE(editor->PrintGraphicies(p, diags));
    EXPECT_EQ(keysPrinted(p), "K1 K2 K3 ") << "every row, nothing asked";
    EXPECT_TRUE(prompter_->Calls().empty());
    return;
  }
  // The star works as a wildcard and also finds AB, while A alone matches only itself. A quote in
  // the group is taken literally, and an empty text means no filter.
  const std::pair<const char*, const char*> cases[] = {{"A*", "K1 K2 "}, {"A", "K1 "}, {"B'Q", "K3 "}, {"", "K1 K2 K3 "}};
  for (const auto& [group, keys] : cases) {
    ui::RecordingPrinter p;
    prompter_->Type(group);
    ASSERT_TRUE(editor->PrintGraphicies(p, diags)) << group;
    EXPECT_EQ(keysPrinted(p), keys) << group;
    EXPECT_EQ(prompter_->Calls().back().prompt, "Enter required group");
  }
  ui::RecordingPrinter none;
  prompter_->Type("Nothing");
  prompter_->AnswerEnter();
  EXPECT_FALSE(editor->PrintGraphicies(none, diags));
  // The emptiness is noticed before the printer is touched, so no blank page comes out.
  EXPECT_TRUE(none.Calls().empty());
  EXPECT_EQ(LastBox(), "There are no diagrams to print.");
}

// Both models run the whole suite, and the test names carry the model's name.
INSTANTIATE_TEST_SUITE_P(Models, RangeEditing, ::testing::ValuesIn(kBothModels),
                         [](const auto& info) { return info.param == DeviceModel::Taldo ? "Taldo" : "Merin"; });

}  // namespace
}  // namespace editorstest
