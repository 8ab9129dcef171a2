// Compare mode and the correction calculator of the script window in each
// debug program, offscreen, driven by clicks and keys: a library picked
// from the library list, each data row's verdict as the grid moves and by Run
// Compare, Copy from Libary asked and answered, the mode ended by the
// option, by a cancelled choice and by a view change, an empty library and
// an empty view, and the calculator as numbers are typed.
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

#include "tests/platform/ui/ModalDriver.h"
#include "tests/support/FormLayout.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/debug/window/ScriptWindowFixture.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "vyr/debug/forms/ScriptCompareBar.h"

namespace scripttest {
namespace {

using vyr::debug::ScriptCompareBar;

class ScriptCompareWindow : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    p_ = std::make_unique<ScriptProgram>(GetParam());
    ASSERT_TRUE(p_->p.StartWith());
    // The window's script and its library, at addresses of the byte map:
    // 3073 and 3074 bytes (5), 3106 to 3110 signed words (2), 3118 a code
    // nothing decodes (12).
    p_->Script(12, "Bench", {{3072, "a", "System", ""},
                             {3073, "d", "01", ""},
                             {3074, "d", "05", ""},
                             {3076, "d", "07", "old"},
                             {3106, "d", "0069", ""},
                             {3108, "d", "0064", ""},
                             {3110, "d", "???;", ""},
                             {3118, "d", "0001", ""}});
    p_->Script(30, "Library", {{3072, "a", "Library", ""},
                               {3073, "d", "00", ""},
                               {3074, "d", "05", ""},
                               {3076, "b", "1RB0<04", ""},
                               {3106, "d", "0064", ""},
                               {3108, "d", "005?", ""},
                               {3110, "d", "000:", ""},
                               {3118, "d", "0002", ""}});
    // Only rows outside the byte map.
    p_->Script(31, "Off the map", {{20000, "d", "00", ""}});
    p_->Script(13, "Empty");
  }
  void TearDown() override {
    if (p_ && p_->p.ui.MainWindow()) p_->p.Main().Mdi()->closeAllSubWindows();
    p_.reset();
  }
  StoreScript* OpenData(int32_t id) {
    StoreScript* w = p_->Windows().Open(id);
    if (w) ClickTab(w, 2);
    return w;
  }
  // Clicks "Compare Mode" and picks the script described so in the
  // library list (Cancel without one).
  void ChooseLibrary(StoreScript* w, const char* description) {
    editorstest::WhenShown("OpenVyr", [description](QWidget* d) {
      auto* dialog = static_cast<vyr::records::OpenVyr*>(d);
      if (!description) {
        dialog->cmds[1]->click();
        return;
      }
      cataloguetest::ClickItem(dialog, QString::fromUtf8(description));
      dialog->cmds[0]->click();
    });
    editorstest::ClickBox(w->OptData[1]);
  }
  std::string CmdRec(int add) {
    return p_->Value("SELECT CmdRec FROM Script WHERE Script = 12 AND Ty = 'd' AND [Add] = " + std::to_string(add));
  }
  std::string DatSend(int add) {
    return p_->Value("SELECT DatSend FROM Script WHERE Script = 12 AND Ty = 'd' AND [Add] = " + std::to_string(add));
  }
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  std::unique_ptr<ScriptProgram> p_;
};

// Answers the next message box with the button of reply, keeping its text.
void AnswerBox(QMessageBox::StandardButton reply, std::string* text) {
  testing_ui::WhenModal([reply, text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    if (text) *text = box->text().toStdString();
    ASSERT_NE(box->button(reply), nullptr);
    box->button(reply)->click();
  });
}

TEST_P(ScriptCompareWindow, RunCompareGivesEveryDataRowItsVerdict) {
  StoreScript* w = OpenData(12);
  ASSERT_NE(w, nullptr);
  ScriptCompareBar& compare = w->Compare();
  EXPECT_EQ(compare.LabCompare->text().toStdString(), "Label1");
  EXPECT_FALSE(w->DatCmd[2]->isEnabled());
  ChooseLibrary(w, "Library");
  EXPECT_TRUE(w->OptData[1]->isChecked());
  EXPECT_EQ(compare.LabCompare->text().toStdString(), "Compare with Libary file: 30");
  ASSERT_TRUE(w->DatCmd[2]->isEnabled());
  EXPECT_FALSE(w->DatCmd[3]->isEnabled());

  {
    vyr::test::ModalCatcher boxes;
    editorstest::Click(w->DatCmd[2]);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Convert Data To Single: Unknown data type12");
  }
  const std::vector<std::pair<int, std::string>> verdicts{
      {3073, "Division by zero FAIL:01, 00"}, {3074, "Same"},          {3076, " 3076 is not in libary file"},
      {3106, "OK"},                           {3108, "FAIL: 100, 95"}, {3110, "FAIL:-5, 10"},
      {3118, "FAIL:0001, 0002"}};
  for (const auto& [add, verdict] : verdicts) EXPECT_EQ(CmdRec(add), verdict) << add;
  EXPECT_EQ(p_->Value("SELECT CmdRec FROM Script WHERE Script = 12 AND Ty = 'a'"), "");
  // The grid shows them, and past the last row nothing is matched.
  EXPECT_EQ(w->DBGrid1->model()->index(GridRowOf(w, "d", "3108"), 3).data().toString().toStdString(),
            "FAIL: 100, 95");
  EXPECT_FALSE(w->DatCmd[3]->isEnabled());
  EXPECT_TRUE(w->DatCmd[0]->isEnabled());
  EXPECT_FALSE(w->DatCmd[1]->isEnabled());
  EXPECT_TRUE(w->DBGrid1->isEnabled());
}

TEST_P(ScriptCompareWindow, AMovedRowIsComparedAndCopiedFromTheLibraryOnRequest) {
  StoreScript* w = OpenData(12);
  ASSERT_NE(w, nullptr);
  // In standard mode a move compares nothing.
  ClickCell(w, GridRowOf(w, "d", "3076"), 2);
  EXPECT_EQ(CmdRec(3076), "old");
  ChooseLibrary(w, "Library");
  ClickCell(w, GridRowOf(w, "d", "3108"), 2);
  EXPECT_EQ(CmdRec(3108), "FAIL: 100, 95");
  ASSERT_TRUE(w->DatCmd[3]->isEnabled());

  std::string asked;
  AnswerBox(QMessageBox::Cancel, &asked);
  editorstest::Click(w->DatCmd[3]);
  EXPECT_EQ(asked, "Replace 100 with  95");
  EXPECT_EQ(DatSend(3108), "0064");
  AnswerBox(QMessageBox::Ok, nullptr);
  editorstest::Click(w->DatCmd[3]);
  EXPECT_EQ(DatSend(3108), "005?");
  EXPECT_EQ(CmdRec(3108), "FAIL: 100, 95");  // the verdict stays
  // A text typed into the verdict's cell is kept: the edit moves no row.
  TypeInField(std::string("checked"));
  ClickCell(w, GridRowOf(w, "d", "3108"), 3, true);
  EXPECT_EQ(CmdRec(3108), "checked");
  EXPECT_EQ(w->DBGrid1->model()->index(GridRowOf(w, "d", "3108"), 3).data().toString().toStdString(), "checked");
  EXPECT_EQ(CursorRow(w), "d 3108");

  // A row the library lacks offers no copy; another column of the same
  // row is no move.
  ClickCell(w, GridRowOf(w, "d", "3076"), 1);
  EXPECT_EQ(CmdRec(3076), " 3076 is not in libary file");
  EXPECT_FALSE(w->DatCmd[3]->isEnabled());
  ClickCell(w, GridRowOf(w, "d", "3074"), 1);
  EXPECT_EQ(CmdRec(3074), "Same");
  EXPECT_TRUE(w->DatCmd[3]->isEnabled());
  p_->Exec("UPDATE Script SET CmdRec = 'kept' WHERE Script = 12 AND [Add] = 3074");
  ClickCell(w, GridRowOf(w, "d", "3074"), 3);
  EXPECT_EQ(CmdRec(3074), "kept");

  // The option ends the mode; so does a view change.
  editorstest::ClickBox(w->OptData[0]);
  EXPECT_FALSE(w->DatCmd[2]->isEnabled());
  EXPECT_FALSE(w->DatCmd[3]->isEnabled());
  EXPECT_EQ(w->Compare().LabCompare->text().toStdString(), "");
  ClickCell(w, GridRowOf(w, "d", "3106"), 2);
  EXPECT_EQ(CmdRec(3106), "");
  ChooseLibrary(w, "Library");
  ASSERT_TRUE(w->DatCmd[2]->isEnabled());
  ClickTab(w, 0);
  ClickTab(w, 2);
  EXPECT_TRUE(w->OptData[0]->isChecked());
  EXPECT_FALSE(w->DatCmd[2]->isEnabled());
}

// A library value no single holds (an infinity, a NaN) is not copied into a
// single's cell, where the next To Go run would refuse it.
TEST_P(ScriptCompareWindow, CopyFromLibaryRefusesAValueNoSingleHolds) {
  const std::string single = p_->Value("SELECT LookAdd FROM MemMapLookEdit WHERE DT = 4 ORDER BY LookAdd");
  ASSERT_NE(single, "<none>");
  const int add = std::stoi(single);
  const std::string shown = QStringLiteral("%1").arg(add, 4, 10, QLatin1Char('0')).toStdString();  // as the grid has it
  p_->Script(14, "Bench singles", {{0, "a", "Bench", ""}, {add, "d", "3?<00000", ""}});  // 1.5
  p_->Script(32, "Inf lib", {{add, "d", "7?800000", ""}});
  p_->Script(33, "NaN lib", {{add, "d", "7?<00000", ""}});
  StoreScript* w = OpenData(14);
  ASSERT_NE(w, nullptr);
  for (const auto& [library, coded] : {std::pair{"Inf lib", "7?800000"}, std::pair{"NaN lib", "7?<00000"}}) {
    SCOPED_TRACE(library);
    editorstest::ClickBox(w->OptData[0]);
    ChooseLibrary(w, library);
    ClickCell(w, GridRowOf(w, "a", "0000"), 2);
    ClickCell(w, GridRowOf(w, "d", shown.c_str()), 2);  // a move: compared
    ASSERT_TRUE(w->DatCmd[3]->isEnabled());
    vyr::test::ModalCatcher boxes;
    editorstest::Click(w->DatCmd[3]);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], std::string("Copy from Libary: The libary holds ") + coded +
                                  ", a value no single can hold: Must lie between -3.402823E+38 and 3.402823E+38 "
                                  "(Overflow). Nothing was copied.");
    EXPECT_EQ(p_->Value("SELECT DatSend FROM Script WHERE Script = 14 AND Ty = 'd'"), "3?<00000");
  }
}

TEST_P(ScriptCompareWindow, ACancelledChoiceAnEmptyLibraryAndAnEmptyViewEndWithoutAnError) {
  StoreScript* w = OpenData(12);
  ASSERT_NE(w, nullptr);
  ChooseLibrary(w, nullptr);
  EXPECT_TRUE(w->OptData[0]->isChecked());
  EXPECT_EQ(w->Compare().LabCompare->text().toStdString(), "");
  EXPECT_FALSE(w->DatCmd[2]->isEnabled());

  {
    vyr::test::ModalCatcher boxes;
    ChooseLibrary(w, "Off the map");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              "Compare Mode: Script 31 holds no data rows at addresses of the memory map: there is nothing to compare "
              "with.");
  }
  EXPECT_TRUE(w->OptData[0]->isChecked());
  EXPECT_FALSE(w->DatCmd[2]->isEnabled());
  EXPECT_EQ(w->Compare().LabCompare->text().toStdString(), "");

  StoreScript* empty = OpenData(13);
  ASSERT_NE(empty, nullptr);
  ChooseLibrary(empty, "Library");
  ASSERT_TRUE(empty->DatCmd[2]->isEnabled());
  {
    vyr::test::ModalCatcher boxes;
    editorstest::Click(empty->DatCmd[2]);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Run Compare: The view has no rows to compare.");
  }
  EXPECT_TRUE(empty->DatCmd[0]->isEnabled());
  EXPECT_TRUE(empty->DatCmd[2]->isEnabled());
}

// Clicks a calculator box and types text over what it held.
void TypeIn(QLineEdit* box, const std::string& text) {
  QTest::mouseClick(box, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(box->selectedText(), box->text()) << "the focus selects the whole text";
  if (text.empty()) QTest::keyClick(box, Qt::Key_Delete);
  else QTest::keyClicks(box, QString::fromStdString(text));
}

TEST_P(ScriptCompareWindow, TheCalculatorComputesNewFactorsAsTheBoxesAreTyped) {
  StoreScript* w = OpenData(12);
  ASSERT_NE(w, nullptr);
  const auto& box = w->Compare().Text1;
  const auto result = [&] { return box[6]->text().toStdString() + " " + box[7]->text().toStdString(); };
  const char* first[] = {"0", "10", "0", "20", "0"};
  for (int i = 0; i < 5; ++i) TypeIn(box[static_cast<size_t>(i)], first[i]);
  EXPECT_EQ(result(), "Text1 Text1");  // the old span factor is no number yet
  TypeIn(box[5], "1");
  EXPECT_EQ(result(), "0 0.5");

  const char* second[] = {"4", "20", "5", "25", "1", "2"};
  for (int i = 0; i < 6; ++i) TypeIn(box[static_cast<size_t>(i)], second[i]);
  EXPECT_EQ(result(), "1 1.6");
  // An emptied input computes nothing.
  TypeIn(box[2], "");
  EXPECT_EQ(result(), "1 1.6");
  // OUT span equal to OUT zero: no factors, said on the status line.
  TypeIn(box[2], "25");
  EXPECT_EQ(result(), " ");
  EXPECT_EQ(p_->Status(), "OUT Span equals OUT Zero: no correction factors can be computed.");
  TypeIn(box[3], "30");
  EXPECT_EQ(result(), "-151 6.4");
  // "2,5" is refused whole: no factor from the 2 Val would read of it.
  TypeIn(box[1], "2,5");
  EXPECT_EQ(result(), " ");
  EXPECT_EQ(p_->Status(), "IN Span: \"2,5\" is not a number.");
  TypeIn(box[0], "4");
  TypeIn(box[1], "2.5");
  EXPECT_EQ(result(), "24 -0.6");
}

TEST_P(ScriptCompareWindow, TheDataBarHoldsEveryControlWholeInCompareMode) {
  p_->p.Main().resize(980, 640);
  StoreScript* w = OpenData(12);
  ASSERT_NE(w, nullptr);
  // The window at its own size, as it first opens.
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->resize(w->parentWidget()->size() - w->size() + QSize(760, 480));
  ChooseLibrary(w, "Library");
  ASSERT_TRUE(w->DatCmd[2]->isEnabled());
  QApplication::processEvents();
  ASSERT_EQ(w->size(), QSize(760, 480));
  QWidget* calculator = w->tBar[2]->findChild<QWidget*>(QStringLiteral("Calculator"));
  ASSERT_NE(calculator, nullptr);
  for (const auto* part : {w->tBar[2], calculator})
    EXPECT_EQ(vyr::test::FormLayoutProblems(*part, part->objectName().toStdString()), std::vector<std::string>{});
  // The bar ends above the grid.
  EXPECT_LE(w->tBar[2]->geometry().bottom(), w->DBGrid1->geometry().top());
}

TEST_P(ScriptCompareWindow, RunCompareTellsItsRowsAndTakesAStop) {
  // A long script against itself: every row "Same".
  std::vector<std::tuple<int, std::string, std::string, std::string>> rows;
  for (int a = 3200; a < 3200 + 60; ++a) rows.emplace_back(a, "d", "00", "");
  p_->Script(40, "Long compare", rows);
  StoreScript* w = OpenData(40);
  ASSERT_NE(w, nullptr);
  ChooseLibrary(w, "Long compare");
  ASSERT_TRUE(w->DatCmd[2]->isEnabled());
  const auto compared = [&] {
    return p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 40 AND CmdRec IS NOT NULL");
  };

  // Run to its end: the rows as it goes, then done.
  std::vector<std::string> lines;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const std::string line = w->labRun->text().toStdString();
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  });
  watch.start(0);
  editorstest::Click(w->DatCmd[2]);
  watch.stop();
  EXPECT_EQ(w->labRun->text().toStdString(), "Run Compare done: 60 of 60 rows");
  EXPECT_EQ(compared(), 60);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Run Compare: 25 of 60 rows"), lines.end())
      << ::testing::PrintToString(lines);

  // A Stop pressed while it runs ends it where it stands.
  p_->Exec("UPDATE Script SET CmdRec = NULL WHERE Script = 40");
  QTimer::singleShot(0, [&] { editorstest::Click(w->DatCmd[1]); });
  editorstest::Click(w->DatCmd[2]);
  EXPECT_EQ(w->labRun->text().toStdString(), "Run Compare stopped at row 26 of 60");
  // The 25 it did, and the row it stopped at, compared as the grid's
  // current row.
  EXPECT_EQ(compared(), 26);
  EXPECT_FALSE(w->DatCmd[1]->isEnabled());
  EXPECT_TRUE(w->DatCmd[0]->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(BothModels, ScriptCompareWindow, vyr::test::BothModels(), vyr::test::ModelParamName{});

}  // namespace
}  // namespace scripttest
