// The hot-key dialog, driven by clicks while it runs modal.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/vyr/equation/fixture/EquFixture.h"
#include "vyr/equation/forms/HK.h"

namespace equtest {
namespace {

// Checks that the hot-key dialog turns a code string such as "K0101" into four key boxes and back.
// GetCode queues a test's clicks and then enters the dialog, whose modal loop delivers them; the
// last click, on OK or Cancel, ends the call. One dialog serves every call within a test, so boxes
// left over from one call could show up in the next.
class HotKeyDialogTest : public EquTest {
 protected:
  // GetCode(code) while act runs inside the modal dialog; act must end it.
  bool GetCode(std::string& code, std::function<void(vyr::HK&)> act) {
    // Queued before the dialog opens, because the call below blocks until it closes. Capturing act
    // by reference is sound for the same reason.
    QTimer::singleShot(0, [&] { act(*hk_); });
    return hk_->GetCode(code);
  }
  std::string Keys() const {
    std::string s;
    for (auto* key : hk_->chKey) s += key->isChecked() ? '1' : '0';
    return s;
  }
  void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  void SetUp() override {
    EquTest::SetUp();
    hk_ = std::make_unique<vyr::HK>(nullptr, model_, *db_);
  }
  void TearDown() override {
    hk_.reset();
    EquTest::TearDown();
  }
  std::unique_ptr<vyr::HK> hk_;
};

TEST_F(HotKeyDialogTest, ShowsTheCodeAndReturnsItOnOk) {
  std::string code = "K1000", shown;
  EXPECT_TRUE(GetCode(code, [&](vyr::HK& hk) {
    shown = Keys();
    EXPECT_FALSE(hk.txtMsg->toPlainText().isEmpty());
    Click(hk.cmdExit[0]);
  }));
  EXPECT_EQ(shown, "1000");
  EXPECT_EQ(code, "K1000");
  // Toggling keys 2 and 4 on, key 1 off.
  EXPECT_TRUE(GetCode(code, [&](vyr::HK& hk) {
    Click(hk.chKey[0]);
    Click(hk.chKey[1]);
    Click(hk.chKey[3]);
    Click(hk.cmdExit[0]);
  }));
  EXPECT_EQ(code, "K0101");
  EXPECT_FALSE(hk_->isVisible()) << "hidden, kept for the next call";
}

TEST_F(HotKeyDialogTest, CancelKeepsTheCodeAndShortCodesShowNoKey) {
  std::string code = "K0110";
  EXPECT_FALSE(GetCode(code, [&](vyr::HK& hk) {
    // These clicks would turn 0110 into 1100, which Cancel has to drop.
    Click(hk.chKey[0]);
    Click(hk.chKey[2]);
    Click(hk.cmdExit[1]);
  }));
  EXPECT_EQ(code, "K0110");
  // No digits at all: every box shows as off, and OK returns all four digits.
  code = "K";
  std::string shown;
  EXPECT_TRUE(GetCode(code, [&](vyr::HK& hk) {
    shown = Keys();
    Click(hk.cmdExit[0]);
  }));
  EXPECT_EQ(shown, "0000") << "the boxes are set from the code each time";
  EXPECT_EQ(code, "K0000");
}

}  // namespace
}  // namespace equtest
