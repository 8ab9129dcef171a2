#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"

namespace {

TEST(RuntimeError, NumbersCarryTheRuntimesTexts) {
  struct Case { int32_t number; const char* text; } cases[] = {
      {5, "Invalid procedure call or argument"}, {6, "Overflow"}, {11, "Division by zero"},
      {13, "Type mismatch"}, {91, "Object variable or With block variable not set"},
      {94, "Invalid use of Null"}, {3021, "No current record."}, {8002, "Invalid port number"},
      {8005, "Port already open"}, {32755, "Cancel was selected."}};
  for (const Case& c : cases) {
    vb::RuntimeError e(c.number);
    EXPECT_EQ(e.Number(), c.number);
    EXPECT_EQ(e.Description(), c.text);
    EXPECT_STREQ(e.what(), c.text);
  }
  EXPECT_EQ(vb::ErrorText(12345), "");
  vb::RuntimeError own(3021, "Either BOF or EOF is True");
  EXPECT_EQ(own.Description(), "Either BOF or EOF is True");
  EXPECT_EQ(vb::UntrappedText(vb::RuntimeError(13)), "Run-time error '13':\n\nType mismatch");
}

TEST(StepByStep, AFailingStepIsSkippedAndRemembered) {
  vb::StepByStep steps;
  std::vector<std::string> ran;
  vb::Integer x = 7;
  EXPECT_TRUE(steps.Try([&] { ran.push_back("first"); }));
  EXPECT_FALSE(steps.Failed());
  EXPECT_FALSE(steps.Try([&] { x = vb::CInt(vb::Value(40000)); }));  // overflow
  EXPECT_EQ(x, 7);  // the failed assignment left its target alone
  EXPECT_TRUE(steps.Try([&] { ran.push_back("third"); }));
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
  // Err keeps the failure past the later good step, until cleared.
  EXPECT_TRUE(steps.Failed());
  EXPECT_EQ(steps.Err.Number, vb::err::Overflow);
  EXPECT_EQ(steps.Err.Description, "Overflow");
  EXPECT_TRUE(steps.Err);
  steps.Err.Clear();
  EXPECT_FALSE(steps.Err);
  EXPECT_EQ(steps.Err.Number, 0);
  EXPECT_EQ(steps.Err.Description, "");
}

TEST(StepByStep, TheLastFailureWins) {
  vb::StepByStep steps;
  steps.Try([] { vb::Raise(vb::err::NoCurrentRecord); });
  steps.Try([] { vb::Mid("abc", 0); });
  EXPECT_EQ(steps.Err.Number, vb::err::InvalidProcedureCall);
}

TEST(StepByStep, OtherExceptionsBecomeRuntimeErrors) {
  vb::StepByStep steps;
  steps.Try([] { std::string("ab").at(5); });
  EXPECT_EQ(steps.Err.Number, vb::err::SubscriptOutOfRange);
  steps.Try([] { throw std::runtime_error("disk on fire"); });
  EXPECT_EQ(steps.Err.Number, vb::err::InternalError);
  EXPECT_NE(steps.Err.Description.find("disk on fire"), std::string::npos);
  steps.Try([] { throw 42; });
  EXPECT_EQ(steps.Err.Number, vb::err::InternalError);
}

TEST(OneHandler, TheFirstFailureGoesToTheHandler) {
  std::vector<std::string> log;
  auto proc = [&](bool fail) {
    return vb::OneHandler(
        [&] {
          log.push_back("step 1");
          if (fail) vb::Raise(vb::err::NoCurrentRecord);
          log.push_back("step 2");
          return true;
        },
        [&](const vb::RuntimeError& e) {
          log.push_back("Proc " + std::to_string(e.Number()) + " " + e.Description());
          return false;
        });
  };
  EXPECT_TRUE(proc(false));
  EXPECT_EQ(log, (std::vector<std::string>{"step 1", "step 2"}));
  log.clear();
  EXPECT_FALSE(proc(true));
  EXPECT_EQ(log, (std::vector<std::string>{"step 1", "Proc 3021 No current record."}));
}

TEST(OneHandler, WorksForProceduresWithoutAResult) {
  int reported = 0;
  vb::OneHandler([] { vb::Raise(vb::err::TypeMismatch); }, [&](const vb::RuntimeError& e) { reported = e.Number(); });
  EXPECT_EQ(reported, vb::err::TypeMismatch);
  std::string text = vb::OneHandler([] { return std::string("ok"); }, [](const vb::RuntimeError&) { return std::string(); });
  EXPECT_EQ(text, "ok");
}

}  // namespace
