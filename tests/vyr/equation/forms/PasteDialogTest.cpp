// The clipboard exchange window, driven by clicks and keys, on a copy of the
// shipped database that holds a user's module 1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/ui/Text.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "tests/vyr/equation/fixture/EquFixture.h"
#include "vyr/equation/forms/frmPasteEqu.h"

namespace equtest {
namespace {

using platform::ui::vbCancel;
using platform::ui::vbOK;

class PasteDialogTest : public EquTest {
 protected:
  void SetUp() override {
    EquTest::SetUp();
    // The user's first module: header, settings with an equation, an image row.
    Exec("INSERT INTO ModuleHeader (Module, Description) VALUES (1, 'Pump one')");
    AddRows({{"EquForm", "m0a*M4?104K>06M5 "}, {"ELLNo00", "6"}, {"ELVNo00", "half    "}, {"Eabout", "mine"},
             {"A1Type", "A1Range"}},
            1);
    Exec("INSERT INTO Script (Script, Add, Ty, DatSend, CmdRec) VALUES (1, 3072, 'd', '0000', '')");
    vyr::modEquShared::ReadEquationAndFillArray(*env_, Results(1), definition_);
    editor_.setObjectName("cmdsList");
    for (const auto& line : definition_)
      if (!line.empty()) editor_.addItem(platform::ui::ToQt(line));
    before_ = RowsOf(1);
    footprint_ = RecordFootprint(1);
    window_ = std::make_unique<vyr::frmPasteEqu>(nullptr, *env_, &editor_);
    window_->show();
  }
  void TearDown() override {
    EXPECT_EQ(RowsOf(1), before_) << "module 1 is the user's";
    EXPECT_EQ(RecordFootprint(1), footprint_);
    window_.reset();
    EquTest::TearDown();
  }
  void Press(int index, int reply) {
    prompter_.Answer(reply);
    QTest::mouseClick(window_->cmds[static_cast<size_t>(index)], Qt::LeftButton);
  }
  std::vector<std::string> Items(const QListWidget& list) const {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(platform::ui::FromQt(list.item(i)->text()));
    return out;
  }
  void SetClipboard(const std::string& text) { QApplication::clipboard()->setText(platform::ui::ToQt(text)); }

  ProgramList definition_;
  QListWidget editor_;
  std::map<std::string, std::string> before_;
  std::string footprint_;
  std::unique_ptr<vyr::frmPasteEqu> window_;
};

TEST_F(PasteDialogTest, CopyPasteAcceptChangesNothing) {
  EXPECT_EQ(window_->windowTitle(), "Build Equation and Check");
  EXPECT_FALSE(window_->lblTipText->text().isEmpty());
  const std::vector<std::string> original = Items(editor_);
  // 5 instructions, 2 branches, a numbered and a named label, Exit and its filler, End.
  ASSERT_EQ(original.size(), 12u);
  EXPECT_EQ(original[5], "LAB: half    \t:");

  Press(3, vbOK);
  std::string expected;
  for (const auto& line : original) expected += line + "\r\n";
  EXPECT_EQ(platform::ui::FromQt(QApplication::clipboard()->text()), expected);
  ASSERT_EQ(shown_.size(), 1u);  // EquExp2

  Press(1, vbOK);
  EXPECT_EQ(Items(*window_->cmdsList), original);
  EXPECT_EQ(prompter_.Calls().size(), 2u) << "no message about a clean paste";
  Press(0, vbOK);
  EXPECT_EQ(Items(editor_), original);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(PasteDialogTest, PastedLinesComeBackInTheirStandardForm) {
  // A changed display text, a label renamed on both ends, a last line without CR LF.
  SetClipboard("read it\tm0\r\nIf=0 Goto end     \t#\r\nsave\tM4\r\nLAB: end     \t:\r\nExit\t \r\n<End>\t.");
  Press(1, vbOK);
  const std::vector<std::string> expected{"Read Ch1\tm0", "If=0 Goto end     \t#", "Save M4 \tM4",
                                          "LAB: end     \t:", "Exit\t ", " \t.", "<End>\t."};
  EXPECT_EQ(Items(*window_->cmdsList), expected);
  // Cancel of a confirmation does nothing.
  Press(0, vbCancel);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(Items(editor_).size(), 12u);
  // Escape presses Accept, which asks first.
  prompter_.Answer(vbOK);
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  EXPECT_EQ(prompter_.Calls().back().prompt, vyr::modVyr::GetMessage(model_, *db_, "EquExp3"));
  EXPECT_EQ(Items(editor_), expected);
}

TEST_F(PasteDialogTest, MalformedTextGetsNoticesAndMessages) {
  for (auto [text, notice] : std::vector<std::pair<std::string, std::string>>{
           {"", "nothing on clipboard"}, {"Read Ch1\tm0", "not formatted correctly"}}) {
    SetClipboard(text);
    Press(1, vbOK);
    EXPECT_EQ(Items(*window_->cmdsList), std::vector<std::string>{notice});
  }

  // An unknown code, a line without its code, a branch to no label.
  SetClipboard("Read Ch1\tm0\r\nsomething\r\nbad\tZq\r\nGoto nowhere \t$\r\nExit\t \r\n<End>\t.\r\n");
  prompter_.Answer(vbOK);  // the check's findings
  Press(1, vbOK);
  const auto& calls = prompter_.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().title, "Build Equation and Check");
  const std::string& message = calls.back().prompt;
  EXPECT_NE(message.find("Line 2 \"something\" has no TAB"), std::string::npos) << message;
  EXPECT_NE(message.find("nowhere"), std::string::npos) << message;
  // The unknown code is stored as it came and reads back character by
  // character: the list says so, the box does not.
  EXPECT_EQ(message.find("Zq"), std::string::npos) << message;
  auto items = Items(*window_->cmdsList);
  EXPECT_NE(std::find(items.begin(), items.end(), "Unknown;Z\tZ"), items.end());
  SetClipboard("Read Ch1\tm0\r\nbad\tZq\r\nExit\t \r\n<End>\t.\r\n");
  const size_t boxes = calls.size();
  Press(1, vbOK);
  EXPECT_EQ(prompter_.Calls().size(), boxes + 1) << "the confirmation only: " << prompter_.Calls().back().prompt;
  items = Items(*window_->cmdsList);
  EXPECT_NE(std::find(items.begin(), items.end(), "Unknown;Z\tZ"), items.end());

  // Many findings are summed up after the first twenty.
  std::string noTabs;
  for (int i = 0; i < 30; ++i) noTabs += "line " + std::to_string(i) + "\r\n";
  SetClipboard(noTabs);
  prompter_.Answer(vbOK);
  Press(1, vbOK);
  const std::string summary = prompter_.Calls().back().prompt;
  EXPECT_NE(summary.find("Line 20 \"line 19\""), std::string::npos) << summary;
  EXPECT_EQ(summary.find("Line 21 "), std::string::npos) << summary;
  EXPECT_NE(summary.find("... and 10 more."), std::string::npos) << summary;

  // A program too long to build stays unchecked, and says why.
  std::string tooLong;
  for (int i = 0; i < 130; ++i) tooLong += "Read Ch1\tm0\r\n";
  tooLong += "Goto x       \t$\r\nLAB: x       \t:\r\n<End>\t.\r\n";
  SetClipboard(tooLong);
  prompter_.Answer(vbOK);
  Press(1, vbOK);
  EXPECT_NE(prompter_.Calls().back().prompt.find("not checked"), std::string::npos);
  EXPECT_EQ(window_->cmdsList->count(), 133);
  EXPECT_EQ(Items(editor_).size(), 12u) << "nothing reaches the editor before Accept";
}

}  // namespace
}  // namespace equtest
