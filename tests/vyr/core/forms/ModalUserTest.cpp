// The tests' user at modal windows, on what no other test shows: a window
// that stands in front of a waiting step is answered or left as asked, and
// one left unserved past the stall time fails the test and is closed.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ModalUser.h"
#include "vyr/core/forms/SelectOption.h"

namespace {

using vyr::test::ModalUser;
using namespace std::chrono_literals;

// A box that waits for an answer in front of a step that waits for a
// chooser. A box nobody answers is rejected after 5 s, so a broken user
// fails the test rather than hang it.
struct HeldBox {
  QMessageBox box{QMessageBox::Question, "Held", "Keep it?", QMessageBox::Yes | QMessageBox::No};
  HeldBox() {
    box.setDefaultButton(QMessageBox::No);
    QTimer::singleShot(5000, &box, [this] { box.done(-1); });
  }
};

TEST(ModalUser, AWindowNoStepWaitsForIsAnsweredByItsDefaultButtonOrLeft) {
  {
    ModalUser user(ModalUser::Unasked::Answer, 10s);
    user.At<vyr::SelectOption>([](vyr::SelectOption*) { ADD_FAILURE() << "no chooser came"; });
    HeldBox held;
    EXPECT_EQ(held.box.exec(), QMessageBox::No);
    EXPECT_EQ(user.seen, std::vector<std::string>{"QMessageBox: Keep it?"});
    EXPECT_FALSE(user.Done()) << "the step still waits for its chooser";
  }
  {
    // Left for another catcher: this one answers after the user has seen it.
    ModalUser user(ModalUser::Unasked::Leave, 10s);
    user.At<vyr::SelectOption>([](vyr::SelectOption*) {});
    HeldBox held;
    QTimer::singleShot(200, &held.box, [&held] { held.box.button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(held.box.exec(), QMessageBox::Yes);
    EXPECT_EQ(user.seen, std::vector<std::string>{"QMessageBox: Keep it?"});
    EXPECT_FALSE(user.Done());
  }
}

TEST(ModalUser, AStepLeftWaitingPastTheStallTimeFailsAndClosesTheWindowInFront) {
  ModalUser user(ModalUser::Unasked::Leave, 100ms);
  user.At<vyr::SelectOption>([](vyr::SelectOption*) {});
  user.At<vyr::SelectOption>([](vyr::SelectOption*) {});
  HeldBox held;
  int answer = 0;
  EXPECT_NONFATAL_FAILURE(answer = held.box.exec(), "stuck at QMessageBox with 2 steps left");
  EXPECT_NE(answer, -1) << "the box was not closed by the user";
  EXPECT_TRUE(user.Done()) << "the steps are given up";
}

}  // namespace
