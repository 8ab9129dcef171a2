// The module resets against the simulated module on a pseudo-terminal: the
// checksum reset's question, "1Wc" and the serial-number poll (at most 51
// reads, the progress bar kept within 0 to 100), and a plain reset the module
// does not come back from. Each reply time-out costs the link's 2 s, so only
// a few cases wait for one; the long poll is driven by a Stop left set, which
// fails every read at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/vyr/store/image/ImageFixture.h"
#include "vyr/store/ImageDownload.h"

namespace imagetest {
namespace {

using namespace vyr::modVyrScript;

const std::string kSerialRead = "1RB2<30";  // "1RB" at the serial number's address
const std::string kComplete = "Update Checksum and Reset complete !";
const std::string kFailed = "Update Checksum and Reset failed !";

// Sits in front of the program's trace: notes every request as the link sends
// it, with the progress bar and mouse pointer of that moment, and lets a test
// act on the n-th reply time-out.
struct Watch : vyr::TraceSink {
  struct Sent {
    std::string request;
    int16_t bar;
    int16_t mouse;
  };
  vyr::StatusBar* bar = nullptr;
  vyr::TraceSink* next = nullptr;
  std::vector<Sent> sent;
  int timeOuts = 0;
  std::function<void(int)> onTimeOut;
  int16_t barAtEnd = -1;  // the bar when the outcome is reported

  void AddMessage(const std::string& text) override {
    const std::string tail = " (sent)";
    if (text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
      const size_t etx = text.find('\x03');
      sent.push_back({text.substr(1, etx == std::string::npos ? std::string::npos : etx - 1), bar->prgBar(),
                      bar->MousePointer()});
    } else if (text.rfind("Time Out", 0) == 0) {
      ++timeOuts;
      if (onTimeOut) onTimeOut(timeOuts);
    } else if (text.rfind("Update Checksum and Reset", 0) == 0) {
      barAtEnd = bar->prgBar();
    }
    next->AddMessage(text);
  }
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const Sent& s : sent) out.push_back(s.request);
    return out;
  }
};

// One showing of the checksum question.
struct Asked {
  int16_t index;
  std::vector<std::string> options;
  std::string caption;
  std::string message;
};

class Resets : public ImageTest, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  void SetUp() override { Start(GetParam()); }
  void Start(vyr::DeviceModel model) {
    UseFixture({}, model);
    Connect();
    WithSim([](sim::Module& m) { m.SetSerialNumber(123456); });
    watch_.bar = &program_->bar;
    watch_.next = &program_->trace;
    program_->report.SetTraceSink(&watch_);
    env_->selectOption = [this](int16_t& index, const std::vector<std::string>& options, const std::string& caption,
                                const std::string& message) {
      asked_.push_back({index, options, caption, message});
      if (onAsked_) onAsked_();
      index = answerIndex_;
      return answerOk_;
    };
  }
  void TearDown() override {
    if (program_) program_->report.SetTraceSink(&program_->trace);
    ImageTest::TearDown();
  }
  // The requests sent from the n-th on.
  std::vector<std::string> SentFrom(size_t n) const {
    const auto all = watch_.Requests();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(n, all.size())), all.end());
  }

  Watch watch_;
  std::vector<Asked> asked_;
  std::function<void()> onAsked_;
  bool answerOk_ = true;
  int16_t answerIndex_ = 0;
};

TEST_P(Resets, DecliningOrCancellingTheQuestionSendsNoReset) {
  struct Case {
    const char* name;
    bool ok;
    int16_t index;
  };
  for (const Case& c : {Case{"Reset Later", true, 1}, Case{"Cancel", false, 0}}) {
    SCOPED_TRACE(c.name);
    const size_t from = watch_.sent.size();
    const size_t failed = Traced(kFailed);
    asked_.clear();
    answerOk_ = c.ok;
    answerIndex_ = c.index;
    EXPECT_FALSE(UpdateChecksumAndReset(*env_));
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].index, 0);
    EXPECT_EQ(asked_[0].options, (std::vector<std::string>{"Reset VYR now ?", "Reset Later ?"}));
    EXPECT_EQ(asked_[0].caption, "Update Checksum and Reset Serial No 123456");
    EXPECT_EQ(asked_[0].message, "The module restarts.");
    EXPECT_EQ(SentFrom(from), std::vector<std::string>{kSerialRead});
    EXPECT_EQ(Traced(kFailed), failed + 1);
    EXPECT_EQ(StatusLine(), "Status: " + kFailed);
    EXPECT_EQ(program_->bar.prgBar(), 0);
    EXPECT_EQ(program_->bar.MousePointer(), vyr::vbDefault);
  }
  EXPECT_EQ(WithSim([](sim::Module& m) { return m.ChecksumUpdates() + m.Resets(); }), 0);
  EXPECT_EQ(Traced(kComplete), 0u);
}

TEST_P(Resets, AModuleAnsweringTheFirstPollCompletesWithoutMovingTheBar) {
  EXPECT_TRUE(UpdateChecksumAndReset(*env_));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(watch_.Requests(), (std::vector<std::string>{kSerialRead, "1Wc", kSerialRead}));
  for (size_t k = 1; k < watch_.sent.size(); ++k) {
    EXPECT_EQ(watch_.sent[k].bar, 0) << k;
    EXPECT_EQ(watch_.sent[k].mouse, vyr::vbHourglass) << k;
  }
  EXPECT_EQ(Traced(kComplete), 1u);
  EXPECT_EQ(Traced(kFailed), 0u);
  EXPECT_EQ(StatusLine(), "Status: " + kComplete);
  EXPECT_EQ(program_->bar.prgBar(), 0);
  EXPECT_EQ(program_->bar.MousePointer(), vyr::vbDefault);
  // The poll's answer came after the module had taken the "1Wc".
  EXPECT_EQ(WithSim([](sim::Module& m) { return std::vector<int32_t>{m.ChecksumUpdates(), m.Resets()}; }),
            (std::vector<int32_t>{1, 1}));
}

TEST_P(Resets, APollThatNeverAnswersEndsAfter51ReadsWithTheBarInRange) {
  // A Stop pressed while the question is open stays set: "1Wc" still goes
  // out, and every read after it fails as soon as it is sent.
  onAsked_ = [this] { program_->status.SetStopRequested(true); };
  EXPECT_FALSE(UpdateChecksumAndReset(*env_));
  EXPECT_TRUE(program_->status.StopRequested());
  program_->status.SetStopRequested(false);

  const auto sent = SentFrom(1);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], "1Wc");
  EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.end()), std::vector<std::string>(51, kSerialRead));
  // The bar before each read: 0, then 1, 3, ..., 99 after each failed one.
  std::vector<int16_t> bars, want{0};
  for (size_t k = 2; k < watch_.sent.size(); ++k) bars.push_back(watch_.sent[k].bar);
  for (int16_t v = 1; v <= 99; v += 2) want.push_back(v);
  EXPECT_EQ(bars, want);
  EXPECT_EQ(watch_.barAtEnd, 100);  // the 51st failure: full, not beyond
  EXPECT_EQ(Traced(kFailed), 1u);
  EXPECT_EQ(Traced(kComplete), 0u);
  EXPECT_EQ(program_->bar.prgBar(), 0);
  EXPECT_EQ(program_->bar.MousePointer(), vyr::vbDefault);
}

INSTANTIATE_TEST_SUITE_P(BothModels, Resets, vyr::test::BothModels(), vyr::test::ModelParamName());

// The cases below wait for reply time-outs; the models share every step of
// them, so they run on one.
class SlowResets : public Resets {
 protected:
  void SetUp() override { Start(vyr::DeviceModel::Taldo); }
};

TEST_F(SlowResets, NoSerialNumberBeforeTheQuestionFailsWithoutAsking) {
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_FALSE(UpdateChecksumAndReset(*env_));
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(watch_.Requests(), std::vector<std::string>{kSerialRead});
  EXPECT_EQ(Traced(kFailed), 1u);
  EXPECT_EQ(program_->bar.prgBar(), 0);
}

TEST_F(SlowResets, AModuleBackAtTheThirdPollCompletes) {
  // Silent from the question on, until the first two polls have timed out
  // (after the "1Wc", whose own reply is lost too).
  onAsked_ = [this] { WithSim([](sim::Module& m) { m.SetFaults({{sim::Fault::Drop, 1.0, -1}}); }); };
  watch_.onTimeOut = [this](int n) {
    if (n == 3) WithSim([](sim::Module& m) { m.SetFaults({}); });
  };
  EXPECT_TRUE(UpdateChecksumAndReset(*env_));
  EXPECT_EQ(watch_.timeOuts, 3);
  EXPECT_EQ(SentFrom(1), (std::vector<std::string>{"1Wc", kSerialRead, kSerialRead, kSerialRead}));
  std::vector<int16_t> bars;
  for (size_t k = 2; k < watch_.sent.size(); ++k) bars.push_back(watch_.sent[k].bar);
  EXPECT_EQ(bars, (std::vector<int16_t>{0, 1, 3}));
  EXPECT_EQ(watch_.barAtEnd, 3);
  EXPECT_EQ(Traced(kComplete), 1u);
  EXPECT_EQ(program_->bar.prgBar(), 0);
  EXPECT_EQ(WithSim([](sim::Module& m) { return m.ChecksumUpdates(); }), 1);
}

TEST_F(SlowResets, AModuleThatDoesNotComeBackFailsTheReset) {
  struct Case {
    const char* name;
    std::function<void(sim::Module&)> arrange;
  };
  const Case cases[] = {
      // The reset is taken, its reply never comes and the module stays mute.
      {"silent", [](sim::Module& m) { m.InjectNext(sim::Fault::Silence, 60000); }},
      // The reset is answered, the restart takes longer than the wait.
      {"slow restart", [](sim::Module& m) { m.SetRestartMs(60000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    watch_ = Watch{};
    Start(vyr::DeviceModel::Taldo);
    WithSim(c.arrange);
    EXPECT_FALSE(ResetModule(*env_));
    EXPECT_EQ(Traced("Reset failed !"), 1u);
    EXPECT_EQ(Traced("Reset complete !"), 0u);
    EXPECT_EQ(StatusLine(), "Status: Reset failed !");
    EXPECT_EQ(WithSim([](sim::Module& m) { return m.Resets(); }), 1);
    ASSERT_FALSE(watch_.sent.empty());
    EXPECT_EQ(watch_.sent[0].request, "1Wd");
  }
}

}  // namespace
}  // namespace imagetest
