#pragma once
// VerifyEquation on a module of either model's shipped database: the
// update-mode question and the window are scripted, the boxes kept.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ModelNames.h"
#include "tests/vyr/equation/fixture/EquFixture.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/equation/VerifyEquation.h"

namespace equtest {

struct Question {
  int16_t preselected = 0;
  std::vector<std::string> options;
  std::string caption, message;
};

class VerifyTest : public EquTest, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  VerifyTest() : EquTest(GetParam()) {}
  void SetUp() override {
    EquTest::SetUp();
    evaluation_ = std::make_unique<vyr::modEquShared::EquationEvaluation>(
        *env_, *sim_,
        [this](int16_t& index, const std::vector<std::string>& options, const std::string& caption,
               const std::string& message) {
          questions_.push_back({index, options, caption, message});
          if (choice_ < 0) return false;
          index = static_cast<int16_t>(choice_);
          return true;
        },
        WindowUsed());
  }
  void TearDown() override {
    evaluation_.reset();
    EquTest::TearDown();
  }
  virtual vyr::modEquShared::EvaluateWindow* WindowUsed() { return &window_; }

  void Verify(bool modify = true) { evaluation_->VerifyEquation(Results(), "7", modify); }
  std::string Message(const char* key) { return vyr::modVyr::GetMessage(model_, *db_, key); }

  // The window as the test answers it.
  struct ScriptedWindow : vyr::modEquShared::EvaluateWindow {
    int shown = 0;
    std::function<bool(vyr::modEquShared::EquationEvaluation&)> answer;
    bool ShowEvaluate(vyr::modEquShared::EquationEvaluation& e) override {
      ++shown;
      return answer ? answer(e) : true;
    }
  } window_;
  std::unique_ptr<vyr::modEquShared::EquationEvaluation> evaluation_;
  std::vector<Question> questions_;
  int choice_ = -1;  // the update-mode answer; -1 cancels
};

}  // namespace equtest
