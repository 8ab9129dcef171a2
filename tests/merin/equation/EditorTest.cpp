// The Merin equation editor's model without its window: the step
// simulator's texts on a stack of five, its branches in both modes, the
// keypad's faces and choosers, the label and delete rules, the item editor's
// checks, and what Edit loads and OK writes (in its order, warned first).
#include <gtest/gtest.h>

#include "platform/vb/Runtime.h"
#include "tests/vyr/equation/fixture/EditorFixture.h"
#include "vyr/core/session/QueryAndMessage.h"

namespace equtest {
namespace {

using platform::ui::vbCancel;
using platform::ui::vbNo;
using platform::ui::vbOK;
using platform::ui::vbYes;

class MerinEditorTest : public EditorFixture {
 protected:
  MerinEditorTest() : EditorFixture(vyr::DeviceModel::Merin) {}
  std::string About(const std::string& key) { return vyr::modVyr::GetMessage(model_, *db_, key); }
  // The Keys of the settings rows in the order they were first written.
  std::vector<std::string> KeysInWriteOrder() {
    std::vector<std::string> out;
    auto rs = db_->OpenRecordset("SELECT Key FROM Module WHERE Module = 7 ORDER BY rowid",
                                 platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) out.push_back(rs->Get("Key").ToString());
    return out;
  }
};

TEST_F(MerinEditorTest, SimulatorTexts) {
  struct Case {
    std::vector<std::string> codes;
    std::vector<std::string> stack;
    std::string messages;
  };
  const std::string name = vyr::modEquShared::FixedLabelName("gone");
  const std::vector<Case> cases{
      {{"m0", "m1", "*", "M4"}, {"(Ch1 x Ch2)"}, ""},
      {{"m0", "m1", "="}, {"(Ch1^Ch2)"}, ""},
      {{"m0", "m1", "-"}, {"(Ch1 - Ch2)"}, ""},
      {{"m0", "m1", ">"}, {"Largest[Ch1, Ch2] "}, ""},
      {{"m0", "m1", "<"}, {"Smallest[Ch1, Ch2] "}, ""},
      {{"m0", "@0"}, {"Table 0{Ch1}"}, ""},
      {{"m0", "t4"}, {"{Ch1-Tare4}"}, ""},
      {{"m0", "C", "m4", "G", "m1", "!"}, {"cos(Ch1)", "SquRoot(MEM4)", "CngSgn(Ch2)"}, ""},
      {{"m0", "B", "D", "X", ";", "J"}, {"(e^((1/10^((Ch1)^2)))-Ambient)"}, ""},
      {{"m3", "J"}, {"(P2-Ambient)"}, ""},
      {{"a", "m?"}, {"Con_a", "m?"}, ""},
      {{"+"}, {}, "Add(Need 2 items on S)\r\n"},
      // A write to an input replaces what was reported before it.
      {{"^", "m0", "M2"}, {"Ch1"}, "Cannot write to M2\r\n"},
      {{"a", "b", "c", "d", "e", "a"}, {"Con_a", "Con_b", "Con_c", "Con_d", "Con_e"}, "Err 5 Con_a(S Overflow)\r\n"},
      {{"a", "b", "c", "d", "e", "m0"}, {"Con_a", "Con_b", "Con_c", "Con_d", "Con_e"},
       "Err 5 Error CMD;m(S Overflow)\r\n"},
      {{"}"}, {}, "Return without Gosub\r\n"},
      {{"m0", "m1", "m2", "$ gone"}, {"Ch1", "Ch2", "P1"}, "Branch command on line 3 line " + name + "not found. \r\n"},
      // RESET and a sign test on an empty stack are reported; the run goes on.
      {{"R4", "m1"}, {"Ch2"}, "Err 0 If RESET to M4(S Empty)\r\n"},
      {{"[ gone", "m1"}, {"Ch2"}, "Err 0 <0 Goto (S Empty)\r\n"},
  };
  for (const Case& c : cases) {
    Program(c.codes);
    editor_->SimulateAll();
    EXPECT_EQ(Stack(), c.stack) << c.codes.front() << " .. " << c.codes.back();
    EXPECT_EQ(editor_->SimMessages, c.messages) << c.codes.front() << " .. " << c.codes.back();
  }
  // Save leaves the stack; the panes name the memory "M(4)".
  Program({"m0", "m1", "*", "M4"});
  editor_->SimulateAll();
  EXPECT_EQ(editor_->stackText, "S(1)=(Ch1 x Ch2)\r\n");
  EXPECT_EQ(editor_->memoryText, "M(4)=(Ch1 x Ch2)\r\nAuto Evaluate Disabled !!");
  // A tare: inactive it wraps the top, active the tare pane shows it.
  Program({"m0", "t4"});
  editor_->SimulateAll();
  EXPECT_EQ(editor_->SimMem[4], "{Ch1-Tare4}");
  editor_->SetControl(1, true);
  EXPECT_EQ(editor_->memoryText, "M(4)=Ch1\r\nTare4=Ch1\r\nAuto Evaluate Disabled !!");
  // The stack pane shows five at most after an overflow.
  Program({"a", "b", "c", "d", "e", "f"});
  editor_->SimulateAll();
  EXPECT_EQ(editor_->SimDepth, 5);
}

TEST_F(MerinEditorTest, EditModeBranchesFollowTheOptions) {
  // Jumped: the read after the branch is skipped.
  auto jumps = [&](const std::string& code) {
    Program({"m0", code + " skip", "m1", "LAB skip"});
    editor_->SimulateAll();
    return editor_->SimDepth == 1;
  };
  for (int option : {0, 1, 2}) {
    editor_->SetBranch(option);
    EXPECT_EQ(jumps("["), option == 1) << option;
    EXPECT_EQ(jumps("]"), option == 2) << option;
    EXPECT_EQ(jumps("#"), option == 0) << option;
  }
  const std::vector<std::pair<std::string, int>> tests{{"?0", 3}, {"?1", 4}, {"E0", 5}, {"E1", 6}};
  for (const auto& [code, box] : tests) {
    editor_->SetControl(box, false);
    EXPECT_FALSE(jumps(code)) << code;
    editor_->SetControl(box, true);
    EXPECT_TRUE(jumps(code)) << code;
    editor_->SetControl(box, false);
  }
  // An active HOLD stops the run like an Exit.
  Program({"m0", "H", "m1"});
  editor_->SetControl(2, true);
  EXPECT_EQ(editor_->SimDepth, 1);
  EXPECT_TRUE(editor_->SimStopped);

  // A program that loops runs 199 steps, then one "EquLoop" box.
  Program({"LAB top", "$ top"});
  prompter_.Answer(vbOK);
  editor_->SimulateAll();
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls().back().prompt, About("EquLoop"));
}

TEST_F(MerinEditorTest, StepModeAsksAndStepsBack) {
  // 0 Read Ch1, 1 If P1 Goto end, 2 Read Ch2, 3 LAB end, 4 Save Mem4.
  Program({"m0", "?0 end", "m1", "LAB end", "M4"});
  editor_->SetMode(true);
  EXPECT_FALSE(editor_->keysEnabled);
  EXPECT_TRUE(editor_->stepButtonsVisible);
  EXPECT_TRUE(prompter_.Calls().empty()) << "no question of a last position";
  prompter_.Answer(vbYes);
  editor_->StepClick(0);
  EXPECT_EQ(prompter_.Calls().back().prompt, "Is P1 active");
  EXPECT_EQ(editor_->selected, 3) << "the jump shows the label line";
  editor_->StepClick(0);
  EXPECT_EQ(editor_->SimMem[4], "Ch1");
  // Back over the jump: the next step asks again, and No goes on below.
  editor_->StepClick(1);
  editor_->StepClick(1);
  EXPECT_EQ(editor_->SimStep, 0);
  prompter_.Answer(vbNo);
  editor_->StepClick(0);
  EXPECT_EQ(prompter_.Calls().back().prompt, "Is P1 active");
  EXPECT_EQ(prompter_.Calls().size(), 2u);
  editor_->StepClick(0);
  EXPECT_EQ(editor_->selected, 2);
  // Step mode evaluates automatically too, where it is ticked.
  editor_->chkEauto = true;
  editor_->EquShowResult();
  EXPECT_EQ(editor_->memoryText.find("Auto Evaluate Disabled !!"), std::string::npos) << editor_->memoryText;
  editor_->SetMode(false);
  EXPECT_TRUE(editor_->keysEnabled);

  // "Step   >" on "<End>" goes off without running anything.
  Program({"m0"});
  editor_->SetMode(true);
  editor_->StepClick(0);
  EXPECT_EQ(editor_->selected, 1);
  editor_->StepClick(0);
  EXPECT_FALSE(editor_->stepForwardEnabled);
  EXPECT_EQ(editor_->SimStep, 1);
  editor_->SetMode(false);

  // A loop stepped on stops at the last step position with one "EquLoop".
  Program({"LAB top", "m0", "^", "$ top"});
  editor_->SetMode(true);
  const size_t before = prompter_.Calls().size();
  prompter_.Answer(vbOK);
  for (int presses = 0; editor_->stepForwardEnabled && presses < 400; ++presses) editor_->StepClick(0);
  EXPECT_FALSE(editor_->stepForwardEnabled);
  EXPECT_LE(editor_->SimStep, 199);
  ASSERT_EQ(prompter_.Calls().size(), before + 1);
  EXPECT_EQ(prompter_.Calls().back().prompt, About("EquLoop"));
}

TEST_F(MerinEditorTest, KeypadFacesLayersAndHighlights) {
  AddRows({{"EquForm", "m0J "}});
  ASSERT_TRUE(editor_->Load(Results()));
  struct Face {
    int key;
    std::string tag, caption, picture;
  };
  const std::vector<Face> normal{{0, "C", "cos", ""},       {2, "L", "log", ""},      {3, "l", "ln", ""},
                                 {6, "S", "sin", ""},       {7, "G", "", "G"},        {8, "T", "tan", ""},
                                 {9, "X", "", "X"},         {10, "*", "", "face*"},   {18, "a", "Constant", ""},
                                 {20, "t", "Tare", ""},     {21, "H", "HOLD", ""},    {22, "R", "RESET", ""}};
  const std::vector<Face> inverse{{0, "n", "InvCos", ""},   {2, "D", "", "D"},        {3, ";", "", ";"},
                                  {6, "o", "InvSin", ""},   {7, "B", "", "B"},        {8, "k", "InvTan", ""},
                                  {9, "=", "", "="},        {10, "*", "", "face*"},   {18, "J", "-Ambient", ""},
                                  {20, "%", "Relay", ""},   {21, "&", "Send M?", ""}, {22, "@", "Table", ""}};
  auto expect = [&](const std::vector<Face>& faces, const char* layer) {
    for (const Face& f : faces) {
      const auto& k = editor_->keys[static_cast<size_t>(f.key)];
      EXPECT_EQ(k.tag + "|" + k.caption + "|" + k.picture, f.tag + "|" + f.caption + "|" + f.picture)
          << layer << " key " << f.key;
    }
  };
  expect(normal, "normal");
  EXPECT_TRUE(editor_->keys[4].highlighted) << "Read Ch1 marks Read";
  // A selected -Ambient line needs the inverse layer and marks its key.
  editor_->ListClick(1);
  EXPECT_TRUE(editor_->inv);
  expect(inverse, "inverse");
  EXPECT_TRUE(editor_->keys[18].highlighted);
  editor_->SetInv(false);
  expect(normal, "normal again");
  // The keys past the 23rd are not Merin's.
  editor_->KeyClick(23);
  EXPECT_EQ(editor_->lines.size(), 5u);
  // The filler after Exit and "<End>" cannot be deleted.
  editor_->ListClick(3);
  EXPECT_FALSE(editor_->cmdDeleteEnabled);
  editor_->ListClick(2);
  EXPECT_TRUE(editor_->cmdDeleteEnabled);
  const std::vector<std::pair<std::string, std::string>> help{
      {"a", "EquCon"}, {"@2", "Look"}, {"k", "EquC"}, {"&3", "EquSend"}, {" ", "EquExit"}, {"|", "EquABS"},
      {"L", "EquLog"}, {"l", "EquLogN"}, {"M4", "EquSave"}, {"m0", "EquRead"}, {"s", "EquShift"},
      {"~", "EquBranch"}, {"R5", "EquR"}, {"t4", "Equt"}, {"%A", "Equ%"}, {"*", "Equ*"}};
  for (const auto& [code, key] : help) EXPECT_EQ(rules_->HelpKey(code), key) << code;
}

TEST_F(MerinEditorTest, KeypadInsertsWhatItsChoosersSay) {
  ASSERT_TRUE(editor_->Load(Results()));
  // No line selected: "EquSelect", nothing inserted.
  editor_->selected = -1;
  prompter_.Answer(vbOK);
  editor_->KeyClick(12);
  EXPECT_EQ(prompter_.Calls().back().prompt, About("EquSelect"));
  ASSERT_EQ(editor_->lines.size(), 3u);  // Exit, its filler, "<End>"
  editor_->ListClick(2);
  // Read Ch1, Save Mem5 (its unit "Not Used" becomes "EntName"), Add; each above "<End>".
  choices_ = {0, 1};
  editor_->KeyClick(4);
  editor_->KeyClick(17);
  editor_->KeyClick(12);
  ASSERT_EQ(editor_->lines.size(), 6u);
  EXPECT_EQ(editor_->lines[2], "Read Ch1        0 to 0 Not Used\tm0");
  EXPECT_EQ(editor_->lines[3], "Save Mem5        0 to 0 Not Used\tM5");
  EXPECT_EQ(editor_->lines[4], "Add\t+");
  EXPECT_EQ(editor_->lines.back(), "<End>\t.");
  EXPECT_EQ(editor_->registers.EngUnits[5], "EntName");
  EXPECT_EQ(editor_->registers.EngUnits[0], "EntName");
  EXPECT_EQ(chooserOptions_[1].size(), 6u) << "Save offers Mem4 to Mem9";
  EXPECT_EQ(chooserOptions_[1][0], "Save Mem4        0 to 0 Not Used");
  EXPECT_EQ(chooserMessages_[0], About("EquRead"));

  // The INV keys: Relay, Send and Table choosers; the new Table line opens the table chooser at once.
  editor_->SetInv(true);
  choices_ = {1, 7, 3};
  editor_->KeyClick(20);
  editor_->KeyClick(21);
  viewAnswer_ = "Add Table";
  editor_->KeyClick(22);
  EXPECT_EQ(chooserOptions_[2], (std::vector<std::string>{"RY1 off", "RY1 on", "RY2 off", "RY2 on"}));
  EXPECT_EQ(chooserOptions_[4], (std::vector<std::string>{"Table 3", "Table 2", "Table 1", "Table 0"}));
  EXPECT_EQ(editor_->lines[5], "RY1 on\t%A");
  EXPECT_EQ(editor_->lines[6], "Send M7\t&7");
  EXPECT_EQ(editor_->lines[7], "Table 0\t@0");
  EXPECT_EQ(editor_->selected, 7) << "the Table line stays selected";
  EXPECT_EQ(viewed_, std::vector<std::string>{"Add Table"});
  EXPECT_EQ(editor_->item.txtEdit, "None");
  EXPECT_TRUE(editor_->item.labEditRed);

  // Constant b: its chooser shows name and value, the field dialog sets both.
  editor_->SetInv(false);
  choices_ = {1};
  editor_->KeyClick(18);
  EXPECT_EQ(chooserOptions_[5][1], editor_->Source(49) + "        Not Used(0)");
  EXPECT_EQ(editor_->lines[7], editor_->Source(49) + "\tb");
  EXPECT_EQ(editor_->registers.ConValues[1] + "/" + editor_->registers.ConLabels[1], "2/two");

  // The Branch key: twelve choices; without labels a Goto inserts nothing.
  const size_t count = editor_->lines.size();
  choices_ = {4};
  prompter_.Answer(vbOK);
  editor_->KeyClick(1);
  EXPECT_EQ(prompter_.Calls().back().prompt, "There are no line labels to go to");
  EXPECT_EQ(editor_->lines.size(), count);
  EXPECT_EQ(chooserOptions_.back(),
            (std::vector<std::string>{"Insert Line Label ", "Insert Exit", "Insert Return", "Insert Gosub ",
                                      "Insert Goto ", "Insert <0 Goto ", "Insert >0 Goto ", "Insert If =0 Goto ",
                                      "Insert If  P1 Goto ", "Insert If  P2 Goto ", "Insert If  RY1 Goto ",
                                      "Insert If  RY2 Goto "}));
}

TEST_F(MerinEditorTest, LabelAndDeleteRules) {
  Program({"m0", " ", ".", "m1"});
  editor_->ListClick(0);
  // A label LOOP, then a second LOOP asks again; "Goto", "If P1 Goto" and "If<0 Goto" to it.
  choices_ = {0, 0};
  names_ = {"LOOP", "LOOP", "TOP"};
  editor_->KeyClick(1);
  editor_->KeyClick(1);
  EXPECT_EQ(editor_->lines[0], "LAB: LOOP    \t:");
  EXPECT_EQ(editor_->lines[1], "LAB: TOP     \t:");
  EXPECT_EQ(fieldMessages_, (std::vector<std::string>{About("EquLab0"), About("EquLab0"), About("EquLab1")}));
  editor_->ListClick(6);  // "<End>"
  choices_ = {4, 0, 8, 0, 5, 0};
  editor_->KeyClick(1);
  editor_->KeyClick(1);
  editor_->KeyClick(1);
  EXPECT_EQ(editor_->lines[6], "Goto LOOP    \t$");
  EXPECT_EQ(editor_->lines[7], "If P1 Goto LOOP    \t?0");
  EXPECT_EQ(editor_->lines[8], "If<0 Goto LOOP    \t[");

  // Renaming to its own name asks again; the new name rewrites the branches.
  editor_->ListClick(0);
  choices_ = {0};
  names_ = {"LOOP", "AGAIN"};
  editor_->KeyClick(1);
  EXPECT_EQ(fieldMessages_.back(), About("EquLab1"));
  EXPECT_EQ(chooserOptions_.back()[0], "Rename:LOOP    ");
  EXPECT_EQ(editor_->lines[0], "LAB: AGAIN   \t:");
  EXPECT_EQ(editor_->lines[6], "Goto AGAIN   \t$");
  EXPECT_EQ(editor_->lines[7], "If P1 Goto AGAIN   \t?0");
  EXPECT_EQ(editor_->lines[8], "<0 Goto AGAIN   \t[") << "a renamed sign test loses its If";

  // A label in use is not deleted, and Delete goes off.
  editor_->ListClick(0);
  prompter_.Answer(vbOK);
  editor_->DeleteClick();
  EXPECT_EQ(prompter_.Calls().back().prompt, "Cannot delete as LAB: AGAIN   " + About("EquLineUsed"));
  EXPECT_FALSE(editor_->cmdDeleteEnabled);
  EXPECT_EQ(editor_->Code(0), ":");
  // An unused one is; the next line is then selected.
  editor_->ListClick(1);
  editor_->DeleteClick();
  EXPECT_EQ(editor_->Code(1), "m0");
  EXPECT_EQ(editor_->selected, 1);
  // An Exit goes with its filler, at the top as anywhere.
  Program({" ", ".", "m0", " ", ".", "m1"});
  for (int at : {0, 1}) {
    editor_->ListClick(at);
    editor_->DeleteClick();
  }
  EXPECT_EQ(Codes(), (std::vector<std::string>{"m0", "m1", "."}));
  // Deleting the line before "<End>" selects the line before it.
  editor_->ListClick(1);
  editor_->DeleteClick();
  EXPECT_EQ(editor_->selected, 0);
  // The last Table 2 line takes its table with it; another Table 2 keeps it.
  Program({"m0", "@2", "@2"});
  editor_->SimOptions.TableKey[2] = "Tab4";
  editor_->ListClick(1);
  editor_->DeleteClick();
  EXPECT_EQ(editor_->SimOptions.TableKey[2], "Tab4");
  editor_->ListClick(1);
  editor_->DeleteClick();
  EXPECT_EQ(editor_->SimOptions.TableKey[2], "None");
}

TEST_F(MerinEditorTest, ItemEditorAndPeriodChecks) {
  Program({"m0", "M5", "a", "@1"});
  editor_->registers.EngUnits[5] = "kg";
  editor_->ListClick(0);
  EXPECT_EQ(editor_->item.labEdit, "Engineering Unit");
  EXPECT_FALSE(editor_->item.txtEditLocked);
  EXPECT_EQ(editor_->item.txtRangeEnabled, (std::array<bool, 2>{false, false})) << "an input's range is not edited here";
  editor_->ListClick(1);
  EXPECT_EQ(editor_->item.txtRangeEnabled, (std::array<bool, 2>{true, true}));
  // Min and Max alike are refused.
  editor_->RangeChanged(0, "0");
  editor_->RangeChanged(1, "0");
  EXPECT_EQ(editor_->item.labRangeRed, (std::array<bool, 2>{true, true}));
  EXPECT_EQ(editor_->helpText, "Min:Max:  must be different.\r\n" + About("EquRange"));
  editor_->RangeChanged(1, "50");
  editor_->ListClick(2);  // takes the range over
  EXPECT_EQ(editor_->registers.EngMaxs[5], "50");
  EXPECT_EQ(editor_->item.labRange[0], "Constant a");
  // A Table line without a table opens the chooser; a chosen table is taken over.
  AddLookTable(40, "Tab40", 0, 1, [](int e) { return static_cast<float>(e); });
  viewAnswer_ = "Tab40";
  editor_->ListClick(3);
  EXPECT_EQ(viewed_, std::vector<std::string>{"Add Table"});
  EXPECT_FALSE(editor_->item.labEditRed);
  editor_->ListClick(0);
  EXPECT_EQ(editor_->SimOptions.TableKey[1], "Tab40");

  struct Period {
    std::string text;
    bool red, warning;
  };
  for (const Period& p : std::vector<Period>{{"0.05", false, true},  {"0.01", false, true}, {"1", false, false},
                                             {"160", false, false}, {"0.005", true, false}, {"161", true, false},
                                             {"x", true, false},    {"0,5", true, false}}) {
    editor_->EvalTextChanged(p.text);
    EXPECT_EQ(editor_->frmEvalRed, p.red) << p.text;
    EXPECT_EQ(editor_->timerWarningEnabled, p.warning) << p.text;
  }
  EXPECT_NE(editor_->helpText.find("Must use a \".\""), std::string::npos) << editor_->helpText;
}

TEST_F(MerinEditorTest, EditLoadsAndOkWritesInOrder) {
  AddRows({{"EquForm", "m0M4 "}, {"E1TableL", "T1"}, {"EtimerE", "Y"}, {"Etimer", "0.5"}, {"Eauto", "Y"},
           {"E4EngUnt", "kg"}, {"E4EngMax", "100"}, {"E4EngMin", "0"}});
  ASSERT_TRUE(editor_->Load(Results()));
  EXPECT_TRUE(editor_->chkEval[0]);
  EXPECT_TRUE(editor_->txtEvalEnabled);
  EXPECT_EQ(editor_->SimOptions.TableKey[1], "T1");
  EXPECT_EQ(editor_->SimMem[4], "Ch1");
  // Cancel closes without asking.
  EXPECT_TRUE(editor_->CancelClick());
  EXPECT_TRUE(prompter_.Calls().empty());

  Exec("DELETE FROM Module WHERE Module = 7");
  editor_->lines = {"Read Ch1\tm0", "If RESET to M4\tR4", "Exit\t ", "\t.", "<End>\t."};
  editor_->SimulateAll();
  editor_->SimOptions.TableKey = {"None", "None", "Tab2", "None"};
  editor_->registers.ConLabels[0] = "gain";
  editor_->registers.ConValues[0] = "2";
  editor_->chkEval = {false, true};
  editor_->EquDescription = "A\r\nB";
  ASSERT_TRUE(editor_->OkClick());
  EXPECT_TRUE(prompter_.Calls().empty()) << "OK closes without asking";
  ASSERT_TRUE(editor_->Save(Results(), "7"));
  auto rows = RowsOf();
  EXPECT_EQ(rows["EAbout"], "A\x82\x80" "B");
  EXPECT_EQ(rows["Eauto"], "Y") << "a conditional on the path does not clear it";
  EXPECT_EQ(rows["EOnMeas"], "Y");
  EXPECT_EQ(rows["EtimerE"], "N");
  EXPECT_EQ(rows["EquForm"], "m0R4 ");
  EXPECT_EQ(rows.count("MemIn0") + rows.count("Con0") + rows.count("E0TableL"), 0u);
  std::vector<std::string> order = KeysInWriteOrder();
  const std::vector<std::string> expected{"EOnMeas", "EtimerE", "Etimer", "Eauto", "EquForm", "EconA", "ElabA",
                                          "E4EngUnt", "E4EngMax", "E4EngMin", "E2TableL", "EAbout"};
  auto at = [&](const std::string& key) { return std::find(order.begin(), order.end(), key) - order.begin(); };
  for (size_t i = 1; i < expected.size(); ++i)
    EXPECT_LT(at(expected[i - 1]), at(expected[i])) << expected[i - 1] << " before " << expected[i] << ": "
                                                     << ::testing::PrintToString(order);
}

TEST_F(MerinEditorTest, OkWarnsOfWhatWouldBeSavedBroken) {
  ASSERT_TRUE(editor_->Load(Results()));
  // 43 reads of Ch1 and an Exit: 87 characters, no warning.
  editor_->lines.assign(43, "Read Ch1\tm0");
  for (const char* line : {"Exit\t ", "\t.", "<End>\t."}) editor_->lines.push_back(line);
  EXPECT_TRUE(editor_->OkClick());
  EXPECT_TRUE(prompter_.Calls().empty());
  // 64 reads: 129 characters.
  editor_->lines.insert(editor_->lines.begin(), 21, "Read Ch1\tm0");
  editor_->txtEval = "0.005";
  editor_->registers.ConLabels[2] = "span";
  editor_->registers.ConValues[2] = "1,5";
  prompter_.Answer(vbCancel);
  EXPECT_FALSE(editor_->OkClick()) << "Cancel goes back to the editor";
  const std::string said = prompter_.Calls().back().prompt;
  for (const char* part : {"The equation is 129 characters long, more than 128", "\"0.005\"", "Constant c (\"1,5\")",
                           "Save all the same?"})
    EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
  // The program itself fills its cell: Program takes it.
  EXPECT_EQ(said.find("Program refuses it"), std::string::npos) << said;
  // One read more, and Program refuses it.
  editor_->lines.insert(editor_->lines.begin(), "Read Ch1\tm0");
  prompter_.Answer(vbCancel);
  EXPECT_FALSE(editor_->OkClick());
  EXPECT_NE(prompter_.Calls().back().prompt.find("more than 128 a module holds. Program refuses it."), std::string::npos)
      << prompter_.Calls().back().prompt;
  editor_->lines.erase(editor_->lines.begin());
  prompter_.Answer(vbOK);
  EXPECT_TRUE(editor_->OkClick());
  EXPECT_TRUE(editor_->EditAccepted);
  // What OK told is not told again when it is saved.
  const size_t told = prompter_.Calls().size();
  ASSERT_TRUE(editor_->Save(Results(), "7"));
  EXPECT_EQ(prompter_.Calls().size(), told);
}

TEST_F(MerinEditorTest, APeriodThatIsNoNumberAsTypedIsNotSaved) {
  AddRows({{"EquForm", "m0M4 "}, {"Etimer", "0.5"}, {"EtimerE", "Y"}});
  ASSERT_TRUE(editor_->Load(Results()));
  for (const std::string text : {"0,5", "1,000"}) {
    editor_->EvalTextChanged(text);
    prompter_.Answer(vbOK);
    ASSERT_TRUE(editor_->OkClick());
    const std::string said = prompter_.Calls().back().prompt;
    EXPECT_NE(said.find("\"" + text + "\" is no number and is not saved"), std::string::npos) << said;
    ASSERT_TRUE(editor_->Save(Results(), "7"));
    EXPECT_EQ(RowsOf()["Etimer"], "0.5") << text;
  }
}

TEST_F(MerinEditorTest, AnErrorDuringSaveLeavesNothingWritten) {
  AddRows({{"EquForm", "m0M4 "}, {"E0TableL", "T0"}});
  ASSERT_TRUE(editor_->Load(Results()));
  const auto before = RowsOf();
  // The table key's removal, after the equation is written, fails.
  Exec("CREATE TEMP TRIGGER keep BEFORE DELETE ON Module WHEN OLD.Key = 'E0TableL' "
       "BEGIN INSERT INTO KeptTableKey VALUES (1); END");
  editor_->SimOptions.TableKey[0] = "None";
  editor_->lines = {"Read Ch2\tm1", "Save Mem5\tM5", "Exit\t ", "\t.", "<End>\t."};
  editor_->txtEval = "2";
  ASSERT_TRUE(editor_->OkClick());
  prompter_.Answer(vbOK);
  EXPECT_FALSE(editor_->Save(Results(), "7"));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls().back().title, "Equation.Edit");
  EXPECT_NE(prompter_.Calls().back().prompt.find("KeptTableKey"), std::string::npos) << prompter_.Calls().back().prompt;
  EXPECT_EQ(RowsOf(), before) << "the writes before the failure are rolled back";
}

}  // namespace
}  // namespace equtest
