// The equation editor's model without its window: the step simulation's
// formulas and branch rules, the keypad and its layers, labels and the
// delete rules, step mode, and what Edit loads and OK writes.
#include <gtest/gtest.h>

#include <deque>

#include "platform/vb/Runtime.h"
#include "taldo/TaldoEquation.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/equation/fixture/EditorFixture.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/equation/EquEditor.h"

namespace equtest {
namespace {

using platform::ui::vbCancel;
using platform::ui::vbNo;
using platform::ui::vbOK;
using platform::ui::vbRetry;
using platform::ui::vbYes;
using vyr::modEquShared::EquEditor;

class EditorTest : public EditorFixture {};

TEST_F(EditorTest, FormulaTable) {
  struct Case {
    std::vector<std::string> codes;
    std::vector<std::string> stack;
    std::string messages;
  };
  const std::vector<Case> cases{
      {{"m0", "m1", "+", "M4"}, {"(Ch1 + Ch2)"}, ""},
      {{"m0", "m1", "*"}, {"(Ch1 x Ch2)"}, ""},
      {{"m0", "m1", "="}, {"(Ch1^Ch2)"}, ""},
      {{"m0", "m1", "/"}, {"(Ch1 / Ch2)"}, ""},
      {{"m0", "m1", ">"}, {"MAX[Ch1, Ch2] "}, ""},
      {{"m0", "m1", "Q"}, {"(Ch1 Int+ Ch2)"}, ""},
      {{"m0", "m1", "r"}, {"Q[Ch1 Int/ Ch2]", "R[Ch1 Int/ Ch2]"}, ""},
      {{"m0", "+"}, {"Ch1"}, "Add(Need 2 items on S)\r\n"},
      {{"m2", "m5", "m:", "mO"}, {"P1", "MEM5", "Var00", "Var21"}, ""},
      {{"m0", "V", "X", "B", "D", ";", "S"}, {"sin(e^(10^(((1/(Ch1+1)))^2)))"}, ""},
      {{"m0", "J"}, {"(Ch1+DegC Internal)"}, ""},
      {{"c", "@1"}, {"Table 1{Con_c}"}, ""},
      {{"m0", "m1", "^"}, {"Ch1"}, ""},
      {{"^"}, {}, "Err 0 Del S(S Empty)\r\n"},
      {{"m0", "Ma"}, {"Ch1"}, "Save Con_a=Ch1\r\n"},
      {{"}"}, {}, "Return without Gosub\r\n"},
      // RESET on an empty stack is reported and the run goes on.
      {{"R4", "m1"}, {"Ch2"}, "Err 0 If RESET to M4(S Empty)\r\n"},
      {{"$ nowhere", "m0"}, {"Ch1"}, "Branch command on line 0 line nowhere not found. \r\n"},
  };
  for (const Case& c : cases) {
    Program(c.codes);
    editor_->SimulateAll();
    EXPECT_EQ(Stack(), c.stack) << c.codes.front() << " .. " << c.codes.back();
    EXPECT_EQ(editor_->SimMessages, c.messages) << c.codes.front() << " .. " << c.codes.back();
  }
  Program({"m0", "m1", "+", "M4"});
  editor_->SimulateAll();
  EXPECT_EQ(editor_->SimMem[4], "(Ch1 + Ch2)");
  EXPECT_NE(editor_->memoryText.find("M4 =(Ch1 + Ch2)"), std::string::npos) << editor_->memoryText;
  EXPECT_NE(editor_->memoryText.find("Auto Evaluate Disabled !!"), std::string::npos);
  EXPECT_EQ(editor_->stackText, "S(1)=(Ch1 + Ch2)\r\n");

  // Eleven reads: the eleventh overflows, the ten stay, the display shows ten.
  Program(std::vector<std::string>(11, "m0"));
  editor_->SimulateAll();
  EXPECT_EQ(editor_->SimMessages, "Err 10 " + language_->EquCodeToText("m") + "(S Overflow)\r\n");
  EXPECT_EQ(editor_->SimDepth, 10);

  // Relays and tares.
  Program({"%A", "m0", "t5"});
  editor_->SimulateAll();
  EXPECT_TRUE(editor_->relayRed[0]);
  EXPECT_EQ(editor_->SimMem[5], "{Ch1-Tare5}");
  editor_->SetControl(1, true);  // Tare
  EXPECT_EQ(editor_->SimTareText[5], "Ch1");
  Program({"m0"});
  editor_->SimulateAll();
  EXPECT_FALSE(editor_->relayRed[0]) << "a new run releases the relay";
}

TEST_F(EditorTest, EditModeBranchesFollowTheAssumptionsAtEveryStep) {
  // Jumped: the read after the branch is skipped.
  auto jumps = [&](const std::string& code) {
    Program({"m0", code + " skip", "m1", "LAB skip"});
    editor_->SimulateAll();
    return editor_->SimDepth == 1;
  };
  const std::vector<std::string> branches{"[", "N", "]", "O", "#", "P"};
  for (int option : {0, 1, 2}) {
    editor_->SetBranch(option);
    for (const auto& code : branches) {
      const bool expected = option == 0 ? (code == "#" || code == "P")
                            : option == 1 ? (code == "[" || code == "N")
                                          : (code == "]" || code == "O");
      EXPECT_EQ(jumps(code), expected) << "option " << option << " code " << code;
    }
  }
  // A Goto at step 0 is followed in Edit mode.
  Program({"$ end", "m1", "LAB end"});
  editor_->SimulateAll();
  EXPECT_EQ(editor_->SimDepth, 0);
  // "?1" jumps only while P2 is ticked.
  Program({"?1 end", "m1", "LAB end"});
  editor_->SimulateAll();
  EXPECT_EQ(editor_->SimDepth, 1);
  editor_->SetControl(4, true);
  EXPECT_EQ(editor_->SimDepth, 0);
  EXPECT_TRUE(editor_->HadConditional);

  // Exit stops the run; later lines are not simulated.
  Program({"m0", " ", "m1"});
  editor_->SimulateAll();
  EXPECT_TRUE(editor_->SimStopped);
  EXPECT_EQ(editor_->SimDepth, 1);

  // A label and a Goto to it loop: 199 lines, then "EquLoop".
  Program({"LAB top", "$ top"});
  prompter_.Answer(vbOK);
  editor_->SimulateAll();
  ASSERT_FALSE(prompter_.Calls().empty());
  EXPECT_EQ(prompter_.Calls().back().prompt, vyr::modVyr::GetMessage(model_, *db_, "EquLoop"));
  EXPECT_EQ(editor_->SimStep, 199);
}

TEST_F(EditorTest, KeypadBuildsTheProgramAndInvTogglesRestoreTheKeys) {
  Program({});
  // Nothing selected: only the box.
  prompter_.Answer(vbOK);
  editor_->KeyClick(KeyOf("+"));
  EXPECT_EQ(prompter_.Calls().back().prompt, vyr::modVyr::GetMessage(model_, *db_, "EquSelect"));
  EXPECT_EQ(editor_->lines.size(), 1u);

  editor_->ListClick(0);
  editor_->registers.EngUnits[4] = vyr::modEquShared::kNotUsed;
  editor_->registers.EngMins[5] = "1";
  editor_->registers.EngMaxs[5] = "9";
  editor_->registers.EngUnits[5] = "kg";
  choices_ = {0, 1, 4};  // Read Ch1, Read Ch2, Save M4
  editor_->KeyClick(KeyOf("m"));
  editor_->KeyClick(KeyOf("m"));
  editor_->KeyClick(KeyOf("+"));
  editor_->KeyClick(KeyOf("Mm"));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"m0", "m1", "+", "M4", "."}));
  EXPECT_EQ(Stack(), std::vector<std::string>{"(Ch1 + Ch2)"});
  EXPECT_EQ(editor_->SimMem[4], "(Ch1 + Ch2)");
  EXPECT_EQ(editor_->registers.EngUnits[4], "EntName") << "a memory not in use gets a name to edit";
  ASSERT_EQ(chooserOptions_.size(), 3u);
  EXPECT_EQ(chooserOptions_[0].size(), 11u);
  EXPECT_EQ(chooserOptions_[0][10], "Variables");
  EXPECT_EQ(chooserOptions_[0][5], "Read M5  1 to 9 kg") << "the register with its range";

  // TARE offers 4 to 7; Table lists 3 first; Cancel inserts nothing.
  choices_ = {0, -1};
  editor_->KeyClick(KeyOf("t"));
  EXPECT_EQ(editor_->lines[4], language_->EquCodeToText("t4") + "\tt4");
  EXPECT_EQ(chooserOptions_.back().size(), 4u);
  editor_->KeyClick(KeyOf("t"));
  EXPECT_EQ(editor_->lines.size(), 6u);

  const auto design = editor_->keys;
  editor_->SetInv(true);
  EXPECT_EQ(editor_->keys[22].tag, "@");
  EXPECT_EQ(editor_->keys[22].caption, "Table");
  EXPECT_EQ(editor_->keys[9].tag, "=");
  EXPECT_EQ(editor_->keys[9].picture, "=");
  EXPECT_EQ(editor_->keys[9].caption, "");
  EXPECT_EQ(editor_->keys[12].caption, "integer");
  EXPECT_EQ(editor_->keys[18].caption, "NV Save");
  editor_->SetInv(false);
  for (size_t i = 0; i < design.size(); ++i) EXPECT_EQ(editor_->keys[i].tag, design[i].tag) << i;
  EXPECT_EQ(editor_->keys[9].picture, "X") << "1/x shows its picture after a visit to INV";
  EXPECT_EQ(editor_->keys[7].picture, "G");
  EXPECT_EQ(editor_->keys[0].caption, "cos");
  EXPECT_EQ(editor_->keys[22].caption, "RESET");

  // A line's key is marked, on its layer; "<End>" cannot be deleted.
  Program({"%A", "m0"});
  editor_->ListClick(0);
  EXPECT_TRUE(editor_->inv);
  EXPECT_TRUE(editor_->keys[static_cast<size_t>(KeyOf("%"))].highlighted);
  editor_->ListClick(2);
  EXPECT_FALSE(editor_->cmdDeleteEnabled);
  EXPECT_EQ(rules_->HelpKey("Mc"), "EquConS");
  EXPECT_EQ(rules_->HelpKey("Mm"), "EquSave");
  EXPECT_EQ(rules_->HelpKey("R4"), "EquR4");
  for (auto [code, branch] : std::vector<std::pair<std::string, bool>>{
           {"R4", true}, {"t9", true}, {"H", true}, {"$", false}, {"?0", false}, {"K0101", false}, {"{", false}})
    EXPECT_EQ(editor_->ThisCommandIsaBranch(code), branch) << code;
}

TEST_F(EditorTest, LabelsRenameAndDeleteRules) {
  Program({"LAB top", "m0", " ", ".", "# top", "$ top", "@2", "@2", "m1", " ", "."});
  // Renaming to its own name is refused as in use, then a free name is taken.
  editor_->ListClick(0);
  choices_ = {0};
  names_ = {"top", "x"};
  editor_->KeyClick(KeyOf("~"));
  ASSERT_EQ(fieldMessages_.size(), 2u);
  EXPECT_EQ(fieldMessages_[0], vyr::modVyr::GetMessage(model_, *db_, "EquLab2"));
  EXPECT_EQ(fieldMessages_[1], vyr::modVyr::GetMessage(model_, *db_, "EquLab1"));
  EXPECT_EQ(chooserOptions_.back()[0], "Rename:top     ");
  EXPECT_EQ(editor_->lines[0], "LAB: x       \t:");
  // The "If" line loses its "If"; the Goto keeps its form.
  EXPECT_EQ(editor_->lines[4], language_->EquCodeToText("#") + "x       \t#");
  EXPECT_EQ(editor_->lines[5], language_->EquCodeToText("$") + "x       \t$");

  // A label in use stays.
  prompter_.Answer(vbOK);
  editor_->ListClick(0);
  editor_->DeleteClick();
  EXPECT_EQ(editor_->Code(0), ":");
  EXPECT_FALSE(editor_->cmdDeleteEnabled);
  // One of two table lines keeps the slot; the last one frees it.
  editor_->SimOptions.TableKey[2] = "T7";
  editor_->ListClick(6);
  editor_->DeleteClick();
  EXPECT_EQ(editor_->SimOptions.TableKey[2], "T7");
  editor_->ListClick(6);
  editor_->DeleteClick();
  EXPECT_EQ(editor_->SimOptions.TableKey[2], "None");
  // An Exit goes with its companion, near the top too.
  EXPECT_EQ(Codes(), (std::vector<std::string>{":", "m0", " ", ".", "#", "$", "m1", " ", ".", "."}));
  editor_->ListClick(7);
  editor_->DeleteClick();
  EXPECT_EQ(Codes(), (std::vector<std::string>{":", "m0", " ", ".", "#", "$", "m1", "."}));
  Program({" ", ".", "m0"});
  editor_->ListClick(0);
  editor_->DeleteClick();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"m0", "."}));
  // Deleting the line above "<End>" selects the line above it.
  Program({"m0", "m1", "m2"});
  editor_->ListClick(2);
  editor_->DeleteClick();
  EXPECT_EQ(editor_->selected, 1);

  // A branch with no labels is refused; with one it goes to it.
  Program({"m0"});
  editor_->ListClick(1);
  choices_ = {4};
  prompter_.Answer(vbOK);
  editor_->KeyClick(KeyOf("~"));
  EXPECT_EQ(prompter_.Calls().back().prompt, "There are no line labels to go to");
  // New label "a", then Exit, then a hot-key branch to it.
  choices_ = {0, 1, 15, 0};
  names_ = {"a"};
  editor_->KeyClick(KeyOf("~"));
  editor_->KeyClick(KeyOf("~"));
  editor_->KeyClick(KeyOf("~"));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"m0", ":", " ", ".", "K0110", "."}));
  EXPECT_EQ(editor_->lines[1], "LAB: a       \t:");
  EXPECT_EQ(editor_->lines[4], "If" + language_->EquCodeToText("K0110") + "a       \tK0110");
}

TEST_F(EditorTest, StepModeAsksAndSteppingBackReplays) {
  // Lines: 0 m0, 1 m1, 2 m2, 3 R4 (conditional), 4 m3, 5 Exit.
  Program({"m0", "m1", "m2", "R4", "m3", "m4", " "});
  editor_->SetMode(true);
  EXPECT_TRUE(editor_->stepButtonsVisible);
  EXPECT_FALSE(editor_->keysEnabled);
  EXPECT_EQ(editor_->SimStep, 0);
  editor_->StepClick(0);
  editor_->StepClick(0);
  prompter_.Answer(vbYes);  // "Is RESET active."
  editor_->StepClick(0);
  EXPECT_EQ(prompter_.Calls().back().prompt, "Is RESET active.");
  EXPECT_EQ(editor_->SimMem[4], "P1");
  editor_->StepClick(0);
  editor_->StepClick(0);
  EXPECT_EQ(editor_->SimStep, 5);
  // Back from 5: step 4 is plain, lands on 4; back again over the RESET lands on 2.
  const size_t asked = prompter_.Calls().size();
  editor_->StepClick(1);
  EXPECT_EQ(editor_->SimStep, 4);
  EXPECT_EQ(editor_->SimMem[4], "P1") << "the replay takes the answer given";
  editor_->StepClick(1);
  EXPECT_EQ(editor_->SimStep, 2);
  EXPECT_EQ(prompter_.Calls().size(), asked) << "nothing asked while replaying";
  // The next step asks again.
  prompter_.Answer(vbNo);
  editor_->StepClick(0);
  EXPECT_EQ(editor_->SimMem[4], "");
  // Back to Edit and again to Step: "Move To Last Step Position".
  editor_->SetMode(false);
  EXPECT_TRUE(editor_->keysEnabled);
  prompter_.Answer(vbNo);
  editor_->SetMode(true);
  EXPECT_EQ(prompter_.Calls().back().prompt, "Move To Last Step Position");
  EXPECT_EQ(editor_->SimStep, 0);
}

TEST_F(EditorTest, SteppingALoopNeverRunsPastTheLastStepPosition) {
  Program({"LAB top", "m0", "^", "$ top"});
  editor_->SetMode(true);
  int presses = 0;
  bool answered = false;
  while (editor_->stepForwardEnabled && presses < 400) {
    if (editor_->SimStep >= 190 && !answered) {
      prompter_.Answer(vbOK);
      answered = true;
    }
    editor_->StepClick(0);
    ++presses;
  }
  EXPECT_LT(presses, 400) << "the step button never went off";
  EXPECT_LE(editor_->SimStep, 199);
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls().back().prompt, vyr::modVyr::GetMessage(model_, *db_, "EquLoop"));
}

TEST_F(EditorTest, EditLoadsAndOkWritesTheEquationKeys) {
  AddRows({{"EquForm", "m0M4 "}, {"E1TableL", "T1"}, {"EconB", "2.5"}, {"ElabB", "gain"}, {"Con0", "7"},
           {"Etimer", "0.5"}, {"EtimerE", "Y"}, {"E4EngMax", "100"}, {"E4EngMin", "0"}, {"E4EngUnt", "kg"}});
  ASSERT_TRUE(editor_->Load(Results()));
  EXPECT_TRUE(editor_->chkEval[0]);
  EXPECT_FALSE(editor_->chkEval[1]);
  EXPECT_TRUE(editor_->txtEvalEnabled);
  EXPECT_EQ(editor_->SimOptions.TableKey[1], "T1");
  EXPECT_EQ(editor_->SimOptions.TableKey[0], "None");
  EXPECT_EQ(editor_->txtMemIn[4], "100") << "a memory starts at its maximum";
  EXPECT_EQ(editor_->txtCon[0], "7") << "a constant of 0 shows its key";
  EXPECT_EQ(editor_->txtCon[1], "2.5") << "a constant not 0 shows its value";
  EXPECT_EQ(editor_->selected, 0);
  EXPECT_EQ(editor_->SimMem[4], "Ch1");

  // OK refuses 240 lines, takes 239.
  const auto kept = editor_->lines;
  editor_->lines.assign(240, "Read Ch1\tm0");
  prompter_.Answer(vbOK);
  EXPECT_FALSE(editor_->OkClick());
  EXPECT_EQ(prompter_.Calls().back().prompt, vyr::modVyr::GetMessage(model_, *db_, "EquLines"));
  editor_->lines.resize(239);
  prompter_.Answer(vbCancel);
  EXPECT_FALSE(editor_->OkClick());
  editor_->lines = kept;
  editor_->ListClick(0);

  editor_->SimOptions.TableKey[1] = "None";
  editor_->SimOptions.TableKey[3] = "T3";
  editor_->chkEauto = true;
  editor_->EquDescription = "one\r\ntwo";
  editor_->Inthk[5] = true;
  prompter_.Answer(vbOK);
  ASSERT_TRUE(editor_->OkClick());
  ASSERT_TRUE(editor_->Save(Results(), "7"));
  auto rows = RowsOf();
  EXPECT_EQ(rows.count("E1TableL"), 0u) << "None deletes the key";
  EXPECT_EQ(rows["E3TableL"], "T3");
  EXPECT_EQ(rows["Eauto"], "Y") << "no conditional on the path";
  EXPECT_EQ(rows["EAbout"], "one\x82\x80two");
  EXPECT_EQ(rows["Inthk5"], "Y");
  EXPECT_EQ(rows["Inthk6"], "N");
  EXPECT_EQ(rows["MemIn31"], "0");
  EXPECT_EQ(rows["Con0"], "7");
  EXPECT_EQ(rows["EtimerE"], "Y");
  EXPECT_EQ(rows["EOnMeas"], "N");
  EXPECT_EQ(rows["Etimer"], "0.5");
  EXPECT_EQ(vb::RTrim(rows["EquForm"]), "m0M4");
  EXPECT_EQ(rows["ElabB"], "gain");
  for (const char* key : {"MemIn0", "InCon9", "Con9", "Inthk31"}) EXPECT_EQ(rows.count(key), 1u) << key;

  // A conditional on the path writes Eauto "N".
  Program({"m0", "R4"});
  editor_->SimulateAll();
  ASSERT_TRUE(editor_->Save(Results(), "7"));
  EXPECT_EQ(RowsOf()["Eauto"], "N");
}

TEST_F(EditorTest, CancelInAnErrorBoxDuringSaveWritesNothing) {
  AddRows({{"EquForm", "m0M4 "}});
  ASSERT_TRUE(editor_->Load(Results()));
  const auto before = RowsOf();
  // A program the builder cannot hold: a branch target beyond its text.
  editor_->lines.clear();
  editor_->lines.push_back("LAB: far     \t:");
  for (int i = 0; i < 200; ++i) editor_->lines.push_back("Goto far     \t$");
  editor_->lines.push_back("<End>\t.");
  editor_->txtEval = "2";
  prompter_.Answer(vbCancel);
  EXPECT_FALSE(editor_->Save(Results(), "7"));
  EXPECT_EQ(prompter_.Calls().back().title, "Equation.Edit");
  EXPECT_EQ(RowsOf(), before);
  // Retry goes on past the failed step and commits the rest.
  prompter_.Answer(vbRetry);
  EXPECT_TRUE(editor_->Save(Results(), "7"));
  EXPECT_EQ(RowsOf()["Etimer"], "2");
}

TEST_F(EditorTest, EntryChecks) {
  struct Period {
    std::string text;
    bool red, warning;
  };
  for (const Period& p : std::vector<Period>{{"0.005", false, true},
                                             {"160", false, false},
                                             {"0.0049", true, false},
                                             {"160.1", true, false},
                                             {"0.05", false, true},
                                             {"0.1", false, false},
                                             {"abc", true, false}}) {
    editor_->EvalTextChanged(p.text);
    EXPECT_EQ(editor_->frmEvalRed, p.red) << p.text;
    EXPECT_EQ(editor_->timerWarningEnabled, p.warning) << p.text;
  }
  editor_->EvalTextChanged("0,5");
  EXPECT_TRUE(editor_->frmEvalRed);
  EXPECT_NE(editor_->helpText.find("Equation evaluate on.."), std::string::npos) << editor_->helpText;

  // The item of a memory line: unit and range; equal ends refused.
  editor_->registers.EngUnits[5] = "kg";
  editor_->registers.EngMins[5] = "1";
  editor_->registers.EngMaxs[5] = "9";
  Program({"m5", "c", "m:"});
  editor_->ListClick(0);
  EXPECT_EQ(editor_->item.labEdit, "Engineering Unit");
  EXPECT_EQ(editor_->item.txtRange[1], "9");
  editor_->RangeChanged(1, "1");
  EXPECT_TRUE(editor_->item.labRangeRed[0]);
  EXPECT_NE(editor_->helpText.find("Min:Max:  must be different."), std::string::npos);
  editor_->RangeChanged(1, "1.0");
  EXPECT_FALSE(editor_->item.labRangeRed[1]);
  editor_->EditChanged("");
  EXPECT_TRUE(editor_->item.labEditRed);
  EXPECT_EQ(editor_->helpText, "Engineering units cannot be zero length");
  // A red entry is not stored when another line is selected.
  editor_->ListClick(1);
  EXPECT_EQ(editor_->registers.EngUnits[5], "kg");
  EXPECT_EQ(editor_->item.labRange[0], "Constant c");
  EXPECT_EQ(editor_->item.txtRangeMaxLength[1], 12);
  editor_->EditChanged("ten");
  editor_->RangeChanged(1, "10");
  editor_->ListClick(2);
  EXPECT_EQ(editor_->registers.ConLabels[2], "ten");
  EXPECT_EQ(editor_->registers.ConValues[2], "10");
  EXPECT_EQ(editor_->item.labRange[0], "Variable 0");

  // The description follows the help box while it is shown.
  editor_->SetHelpOption(1);
  editor_->HelpBoxChanged("mine");
  editor_->SetHelpOption(0);
  EXPECT_EQ(editor_->EquDescription, "mine");
  EXPECT_EQ(editor_->helpText, vyr::modVyr::GetMessage(model_, *db_, "EquHelp"));
}

TEST_F(EditorTest, AnEmptyTrimConstantIsMarkedWithoutABox) {
  Program({"a", "M4"});
  editor_->SetMode(true);
  editor_->SetCon(0, "");
  editor_->SetCon(0, "");
  EXPECT_TRUE(editor_->labConRed[0]);
  EXPECT_TRUE(editor_->memoryResultsRed);
  EXPECT_TRUE(prompter_.Calls().empty());
  editor_->SetCon(0, "3");
  EXPECT_FALSE(editor_->labConRed[0]);
  EXPECT_EQ(editor_->helpText, vyr::modVyr::GetMessage(model_, *db_, "EquStp"));
}

TEST_F(EditorTest, OpeningShowsTheFirstLineAndChecksThePeriod) {
  struct Case {
    const char* period;
    bool red, warning;
  };
  const Case cases[] = {{"0.05", false, true}, {"1", false, false}, {"0,5", true, false},
                        {"200", true, false},  {"abc", true, false}};
  for (const Case& c : cases) {
    Exec("DELETE FROM Module WHERE Module = 7");
    AddRows({{"EquForm", "m0M4 "}, {"EtimerE", "Y"}, {"Etimer", c.period}});
    ASSERT_TRUE(editor_->Load(Results()));
    EXPECT_EQ(editor_->frmEvalRed, c.red) << c.period;
    EXPECT_EQ(editor_->timerWarningEnabled, c.warning) << c.period;
  }
  // The first line is selected as a click on it selects it.
  EXPECT_EQ(editor_->selected, 0);
  EXPECT_EQ(editor_->item.labEdit, "Engineering Unit");
  EXPECT_EQ(editor_->item.txtEditTag, "E");
  EXPECT_TRUE(editor_->cmdDeleteEnabled);
  EXPECT_EQ(editor_->programListCaption, "Program List - 1");
}

TEST_F(EditorTest, SaveSaysWhatTheBuildCouldNotStore) {
  AddRows({{"EquForm", "m0M4 "}});
  ASSERT_TRUE(editor_->Load(Results()));
  struct Case {
    std::vector<std::string> codes;
    std::string said;
  };
  std::vector<std::string> long_(129, "m0");  // 258 characters
  long_.push_back("M4");
  const std::vector<Case> cases{
      {long_, "The equation is 260 characters long, more than 256. Program refuses it."},
      {{"m0", "$ nowhere", "M4"}, "The branch to \"nowhere \" names no label"},
  };
  for (const Case& c : cases) {
    Program(c.codes);
    const size_t before = prompter_.Calls().size();
    prompter_.Answer(vbOK);
    ASSERT_TRUE(editor_->Save(Results(), "7"));
    ASSERT_EQ(prompter_.Calls().size(), before + 1) << c.said;
    EXPECT_NE(prompter_.Calls().back().prompt.find(c.said), std::string::npos) << prompter_.Calls().back().prompt;
    EXPECT_EQ(prompter_.Calls().back().title, editor_->windowCaption);
  }
  // A sound program saves without a word.
  Program({"m0", "M4"});
  const size_t before = prompter_.Calls().size();
  ASSERT_TRUE(editor_->Save(Results(), "7"));
  EXPECT_EQ(prompter_.Calls().size(), before);
}

TEST_F(EditorTest, StepModeRefusesTrimValuesNoSingleHolds) {
  struct Case {
    bool memory;
    int box;
    const char* text;
    const char* said;
  };
  const Case cases[] = {
      {true, 4, "1e39", "M4 Must lie between -3.402823E+38 and 3.402823E+38 (Overflow)"},
      {true, 31, "-4e38", "V21 Must lie between -3.402823E+38 and 3.402823E+38 (Overflow)"},
      {false, 0, "1e39", "a Must lie between -3.402823E+38 and 3.402823E+38 (Overflow)"},
      // The runtime would read it as 25: a text that is no number as typed.
      {false, 0, "2,5", "a"},
  };
  Program({"m0", "a", "+", "M4"});
  editor_->SetMode(true);
  for (const Case& c : cases) {
    if (c.memory) editor_->SetMemIn(c.box, c.text);
    else editor_->SetCon(c.box, c.text);
    // Red as typed, said in the results, and no box of its own.
    const bool red = c.memory ? editor_->labMemRed[static_cast<size_t>(c.box)] : editor_->labConRed[static_cast<size_t>(c.box)];
    EXPECT_TRUE(red) << c.text;
    EXPECT_TRUE(editor_->memoryResultsRed) << c.text;
    EXPECT_NE(editor_->memoryText.find(c.said), std::string::npos) << editor_->memoryText;
    // Step > runs nothing while the box is red, again without a box.
    editor_->StepClick(0);
    EXPECT_TRUE(prompter_.Calls().empty()) << c.text;
    if (c.memory) editor_->SetMemIn(c.box, "0");
    else editor_->SetCon(c.box, "0");
    EXPECT_FALSE(editor_->memoryResultsRed) << c.text;
  }
}

TEST_F(EditorTest, NumbersThatDoNotReadWholeAreKeptOut) {
  AddRows({{"EquForm", "m0aM4 "}, {"EconA", "3"}, {"ElabA", "gain"}, {"Etimer", "0.5"}, {"EtimerE", "Y"}});
  ASSERT_TRUE(editor_->Load(Results()));
  for (const char* text : {"2,5", "1,000", "x"}) {
    // A constant's value typed in the item editor.
    editor_->ListClick(1);
    ASSERT_EQ(editor_->item.txtEditTag, "C");
    editor_->RangeChanged(1, text);
    EXPECT_TRUE(editor_->item.labRangeRed[0]) << text;
    editor_->ListClick(0);
    EXPECT_EQ(editor_->registers.ConValues[0], "3") << text;
    // The evaluation period.
    editor_->EvalTextChanged(text);
    EXPECT_TRUE(editor_->frmEvalRed) << text;
    ASSERT_TRUE(editor_->Save(Results(), "7"));
    EXPECT_EQ(RowsOf()["Etimer"], "0.5") << text;
    EXPECT_EQ(RowsOf()["EconA"], "3") << text;
  }
  // What reads whole is taken.
  editor_->ListClick(1);
  editor_->RangeChanged(1, "2.5");
  editor_->ListClick(0);
  editor_->EvalTextChanged("1.5");
  ASSERT_TRUE(editor_->Save(Results(), "7"));
  EXPECT_EQ(RowsOf()["EconA"], "2.5");
  EXPECT_EQ(RowsOf()["Etimer"], "1.5");
}

TEST_F(EditorTest, TheDescriptionIsShownWhole) {
  std::string stored;
  for (int i = 0; i < 40; ++i) stored += "Line " + std::to_string(i) + "\x82\x80";
  ASSERT_GT(stored.size(), 328u);
  AddRows({{"EquForm", "m0M4 "}, {"EAbout", stored}});
  ASSERT_TRUE(editor_->Load(Results()));
  editor_->SetHelpOption(1);
  std::string shown = stored;
  for (char& ch : shown) ch = ch == '\x82' ? '\r' : ch == '\x80' ? '\n' : ch;
  EXPECT_EQ(editor_->helpText, shown);
  editor_->SetHelpOption(0);
  ASSERT_TRUE(editor_->Save(Results(), "7"));
  EXPECT_EQ(RowsOf()["EAbout"], stored) << "what was only looked at is written back as it was";
}

// The message of a refused period names the periods the model's check takes.
class PeriodMessage : public EditorFixture, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  PeriodMessage() : EditorFixture(GetParam()) {}
};

TEST_P(PeriodMessage, NamesTheShortestPeriodTheCheckTakes) {
  const bool taldo = GetParam() == vyr::DeviceModel::Taldo;
  const std::string shortest = taldo ? "0.005" : "0.01", below = taldo ? "0.0049" : "0.0099";
  editor_->EvalTextChanged(shortest);
  EXPECT_FALSE(editor_->frmEvalRed);
  editor_->EvalTextChanged(below);
  EXPECT_TRUE(editor_->frmEvalRed);
  const std::string message = vyr::modVyr::GetMessage(model_, *db_, "EquTimEr");
  EXPECT_EQ(editor_->helpText, message);
  EXPECT_NE(message.find("from " + shortest + " to 160 seconds"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Models, PeriodMessage, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace equtest
