// The equation simulator running Taldo programs.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vb/RuntimeError.h"
#include "tests/vyr/equation/fixture/EquFixture.h"
#include "tests/vyr/equation/sim/SimLines.h"

namespace equtest {
namespace {

using vyr::EvalEquat::SimOptions;
using vyr::EvalEquat::SimValue;

class SimTest : public EquTest {
 protected:
  // Runs codes once from a cleared error text; returns the error text.
  std::string Run(const std::vector<std::string>& codes, const SimOptions& options = {}) {
    list_ = Lines(model_, codes);
    sim_->state.ErrorText.clear();
    sim_->RunEquation(list_, options);
    return sim_->state.ErrorText;
  }
  SimValue& Mem(int i) { return sim_->state.Memory[static_cast<size_t>(i)]; }
  void Const(int i, float value, bool isInteger = false) {
    sim_->state.Constant[static_cast<size_t>(i)] = {value, isInteger};
  }
  std::string Line(size_t i) const { return vyr::modEquShared::LineDisplay(list_[i]); }
  ProgramList list_;
};

std::string ErrorOf(const std::string& display, int number) {
  return display + "(" + vb::ErrorText(number) + "), ";
}

TEST_F(SimTest, StackEdges) {
  // A two-operand instruction with one item empties the stack and goes on.
  Const(0, 3);
  EXPECT_EQ(Run({"a", "+", "M4", "a", "M5"}), "");
  EXPECT_EQ(Mem(4).Value, 0) << "the stack was empty";
  EXPECT_EQ(Mem(5).Value, 3);
  EXPECT_EQ(sim_->state.StackDepth, 1);

  // An 11th push stores nothing; the next two-operand instruction reaches slot 11.
  std::vector<std::string> eleven(11, "a");
  eleven.insert(eleven.end(), {"M4", "+"});
  EXPECT_EQ(Run(eleven), ErrorOf("Add", vb::err::SubscriptOutOfRange));
  EXPECT_EQ(Mem(4).Value, 0) << "a full stack saves nothing";
  EXPECT_EQ(sim_->state.StackDepth, 10);

  // Table on an empty stack is an error, not a skip.
  EXPECT_EQ(Run({"@0"}), ErrorOf("Table 0", vb::err::SubscriptOutOfRange));
}

TEST_F(SimTest, IntegerArithmetic) {
  struct Case {
    float x, y, quotient, mark;
  };
  for (const Case& c : {Case{7, 2, 3, 1}, Case{17, 6, 3, 0}, Case{6, 3, 2, 0}, Case{-7, 2, -3, -1}, Case{-17, 6, -3, 0},
                        Case{0, 5, 0, 0}}) {
    Const(0, c.x, true);
    Const(1, c.y, true);
    ASSERT_EQ(Run({"a", "b", "r", "M5", "^", "M4"}), "") << c.x << " / " << c.y;
    EXPECT_EQ(Mem(4).Value, c.quotient) << c.x << " / " << c.y;
    EXPECT_EQ(Mem(5).Value, c.mark) << c.x << " / " << c.y;
    EXPECT_TRUE(Mem(4).IsInteger && Mem(5).IsInteger);
  }
  Const(0, 9, true);
  Const(1, 0, true);
  EXPECT_EQ(Run({"a", "b", "r"}), ErrorOf("Int/", vb::err::DivisionByZero));

  Const(1, 4, true);
  EXPECT_EQ(Run({"a", "b", "Q", "M4", "b", "U", "M5", "b", "q", "V", "M6"}), "");
  EXPECT_EQ(Mem(4).Value, 13);
  EXPECT_EQ(Mem(5).Value, 9);
  EXPECT_EQ(Mem(6).Value, 37);
  // Int+1 of the largest 16-bit value overflows; float operands are refused.
  Const(2, 32767, true);
  EXPECT_EQ(Run({"c", "V"}), ErrorOf("Int+1", vb::err::Overflow));
  Const(3, 1.5f);
  EXPECT_EQ(Run({"a", "d", "Q"}), "Stack not a integer:Int+");
  EXPECT_EQ(Run({"a", "d", "+"}), "Stack not a float:Add");
}

TEST_F(SimTest, FloatToIntegerRoundsHalvesToEven) {
  for (auto [in, out] : std::vector<std::pair<float, float>>{{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {-0.6f, -1}}) {
    Const(0, in);
    ASSERT_EQ(Run({"a", "Y", "M4"}), "") << in;
    EXPECT_EQ(Mem(4).Value, out) << in;
    EXPECT_TRUE(Mem(4).IsInteger);
  }
  Const(0, 40000);
  EXPECT_EQ(Run({"a", "Y"}), ErrorOf("FtoI", vb::err::Overflow));
}

TEST_F(SimTest, FloatInstructionsAndTheirErrors) {
  Const(0, 2);
  Const(1, 3);
  Const(2, 0);
  Const(3, -1);
  Const(4, 100);
  Const(5, 1e30f);
  struct Case {
    std::vector<std::string> codes;
    float result;
  };
  const float pi = static_cast<float>(4 * std::atan(1.0));
  for (const Case& c : std::vector<Case>{{{"a", "b", "="}, 8},  // the lower item is the base
                                         {{"a", "b", "-"}, -1},
                                         {{"a", "b", "/"}, 2.0f / 3},
                                         {{"a", "b", ">"}, 3},
                                         {{"a", "b", "<"}, 2},
                                         {{"d", "n"}, pi},
                                         {{"d", "o"}, -pi / 2},
                                         {{"a", "X"}, 0.5f},
                                         {{"d", "|"}, 1},
                                         {{"e", "L"}, 2},
                                         {{"a", "J"}, 22},
                                         {{"a", "!"}, -2},
                                         {{"b", "B"}, 9}}) {
    std::vector<std::string> codes = c.codes;
    codes.push_back("M4");
    ASSERT_EQ(Run(codes), "") << codes[codes.size() - 2];
    EXPECT_FLOAT_EQ(Mem(4).Value, c.result) << codes[codes.size() - 2];
  }
  struct Failure {
    std::vector<std::string> codes;
    std::string error;
  };
  for (const Failure& f : std::vector<Failure>{
           {{"a", "c", "/"}, ErrorOf("Divide", vb::err::DivisionByZero)},
           {{"c", "X"}, ErrorOf("1/x", vb::err::DivisionByZero)},
           {{"d", "G"}, ErrorOf("SquRoot", vb::err::InvalidProcedureCall)},
           {{"c", "l"}, ErrorOf("ln", vb::err::InvalidProcedureCall)},
           {{"a", "n"}, ErrorOf("InvCos", vb::err::InvalidProcedureCall)},
           {{"d", "a", "b", "/", "="}, ErrorOf("y^x", vb::err::InvalidProcedureCall)},
           {{"e", ";"}, ErrorOf("e^x", vb::err::Overflow)},
           {{"f", "f", "*"}, ErrorOf("Multiply", vb::err::Overflow)},
           {{"a", "Z"}, "Not coded:Unknown;Z"},
           {{"t3"}, "Cannot simulate:Tare3"},
           {{"}"}, "Return without gosub"}}) {
    EXPECT_EQ(Run(f.codes), f.error) << f.codes.back();
  }
}

TEST_F(SimTest, BranchesFollowTheConditionRecord) {
  // Each branch skips the save of 1 into M4 when taken.
  struct Case {
    std::string branch;
    void (*set)(SimOptions&);
  };
  Const(0, 1);
  for (const Case& c : std::vector<Case>{{"#x", [](SimOptions& o) { o.AssumeZero = true; }},
                                         {"Px", [](SimOptions& o) { o.AssumeZero = true; }},
                                         {"[x", [](SimOptions& o) { o.AssumeLess = true; }},
                                         {"Nx", [](SimOptions& o) { o.AssumeLess = true; }},
                                         {"]x", [](SimOptions& o) { o.AssumeGreater = true; }},
                                         {"Ox", [](SimOptions& o) { o.AssumeGreater = true; }},
                                         {"?0x", [](SimOptions& o) { o.CtlP1 = true; }},
                                         {"?1x", [](SimOptions& o) { o.CtlP2 = true; }},
                                         {"E0x", [](SimOptions& o) { o.CtlRelay1 = true; }},
                                         {"E1x", [](SimOptions& o) { o.CtlRelay2 = true; }},
                                         {"K1000x", [](SimOptions& o) { o.SimHotKeyCode = "Yes  "; }},
                                         {"K1000x", [](SimOptions& o) {
                                            o.SimHotKeyCode = "K1000";
                                            o.CtlHotKey = true;
                                          }}}) {
    const std::vector<std::string> codes{"a", c.branch, "M4", ":x"};
    ASSERT_EQ(Run(codes), "");
    EXPECT_EQ(Mem(4).Value, 1) << c.branch << " untaken";
    SimOptions taken;
    c.set(taken);
    ASSERT_EQ(Run(codes, taken), "");
    EXPECT_EQ(Mem(4).Value, 0) << c.branch << " taken";
  }
  // A hot-key code that differs is not taken; nor without CtlHotKey.
  SimOptions other;
  other.SimHotKeyCode = "K0100";
  other.CtlHotKey = true;
  Run({"a", "K1000x", "M4", ":x"}, other);
  EXPECT_EQ(Mem(4).Value, 1);
  // RESET stores only while the reset input is on.
  SimOptions reset;
  reset.CtlReset = true;
  Run({"a", "R5"});
  EXPECT_EQ(Mem(5).Value, 0);
  Run({"a", "R5"}, reset);
  EXPECT_EQ(Mem(5).Value, 1);
  // A branch to a missing label goes on with the next line.
  EXPECT_EQ(Run({"a", "$nowhere", "M4"}), "");
  EXPECT_EQ(Mem(4).Value, 1);
}

TEST_F(SimTest, GosubReturnsToTheLineAfterItEachTime) {
  Const(0, 1);
  EXPECT_EQ(Run({"{sub", "m4", "a", "+", "M4", " ", ":sub", "m4", "a", "+", "M4", "}"}), "");
  EXPECT_EQ(Mem(4).Value, 2);  // once in the subroutine, once after the return
  // A Return met again, through a Goto, goes back after the same Gosub:
  // 3 lines to the first Return, then passes of 8 lines (1 to 8) each
  // adding 1; 24 passes and the first 4 lines of the 25th make 199.
  EXPECT_EQ(Run({"{sub", "m5", "a", "+", "M5", "^", "$sub", ":sub", "}"}), "Equation too long");
  EXPECT_EQ(Mem(5).Value, 25);
}

TEST_F(SimTest, RunLimitIs199Lines) {
  EXPECT_EQ(Run({":top", "$top"}), "Equation too long");
  EXPECT_EQ(sim_->state.StepIndex, 1);  // the 199th line was the label of index 0
  // 198 lines and the Exit are 199 executed lines: a clean end.
  std::vector<std::string> codes(198, "F");
  codes.push_back(" ");
  EXPECT_EQ(Run(codes), "");
  codes.insert(codes.begin(), "F");
  EXPECT_EQ(Run(codes), "Equation too long");
}

TEST_F(SimTest, InputsAndFlagsCarryOverRuns) {
  Const(0, 5, true);
  Mem(0) = {1.5f, false};
  EXPECT_EQ(Run({"a", "M6", "m0", "a", "M0"}), "");
  EXPECT_EQ(Mem(0).Value, 5);  // the input was overwritten for the rest of the run
  EXPECT_EQ(Mem(6).Value, 5);
  // The next run starts M4 upwards at 0, still marked integer.
  EXPECT_EQ(Run({"F"}), "");
  EXPECT_EQ(Mem(6).Value, 0);
  EXPECT_TRUE(Mem(6).IsInteger);
  EXPECT_EQ(Mem(0).Value, 5);
}

float Square(int e) { return static_cast<float>(e * e); }

TEST_F(SimTest, TableLookupInterpolatesBetweenPoints) {
  // In runs from 10 to 60 in steps of 0.5; Out is E squared.
  AddLookTable(900, "it's a table", 10, 0.5f, Square);
  SimOptions options;
  options.TableKey[1] = "it's a table";
  for (auto [in, out] : std::vector<std::pair<float, float>>{
           {5, 0}, {10, 0}, {60, 10000}, {75, 10000}, {28.75f, (37 * 37 + 38 * 38) / 2.0f}, {30, 1600}}) {
    Const(0, in);
    ASSERT_EQ(Run({"a", "@1", "M4"}, options), "") << in;
    EXPECT_FLOAT_EQ(Mem(4).Value, out) << in;
  }
  // An integer on the stack is refused; a table that is not there fails the line.
  Const(1, 3, true);
  EXPECT_EQ(Run({"b", "@1"}, options), "Stack not a float:Table 1");
  // An unknown code (the default "None" among them) or a table without
  // points is the line's error entry only: no box in the middle of the run.
  Exec("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) VALUES (901, 'empty', 'no points', "
       "False, 0, 1)");
  for (const char* code : {"None", "none'; DROP TABLE Look; --", "empty"}) {
    options.TableKey[1] = code;
    const std::string error = Run({"a", "@1"}, options);
    EXPECT_EQ(error.substr(0, 8), "Table 1(") << code;
    EXPECT_NE(error.find(code), std::string::npos) << error;
  }
  EXPECT_TRUE(prompter_.Calls().empty());
  options.TableKey[1] = "it's a table";
  EXPECT_EQ(Run({"a", "@1"}, options), "") << "the lookup table is still there";

  // A table that cannot be opened has its box, and fails the line.
  Exec("DROP TABLE Look");
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_EQ(Run({"a", "@1"}, options).substr(0, 8), "Table 1(");
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].prompt.substr(0, 21), "Problem opening table");
}

}  // namespace
}  // namespace equtest
