// The trace window as the programs use it for what a user must read, not
// only for link traffic: the start that gives a data folder the shipped
// definitions says so in a box and in a trace window that opens whole (also
// where an earlier run saved its place), and a file name with letters beyond
// ASCII reads in the trace as it reads on the status line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Runtime.h"
#include "tests/support/Folders.h"
#include "tests/support/ModalUser.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "vyr/core/forms/DebugText.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

namespace fs = std::filesystem;
using vyr::DeviceModel;
using vyr::Edition;
using Program = vyr::test::ProgramParam;

// What keeps the trace window's text from being read whole: the window
// minimised or smaller than the place it is built with, or a text that
// does not fit its box ("" when it reads whole).
std::string NotWhole(vyr::DebugText* trace) {
  if (trace == nullptr) return "no trace window";
  if (trace->isMinimized()) return "minimised";
  const QSize built(platform::ui::TwipsToPixelsX(6015, trace), platform::ui::TwipsToPixelsY(3600, trace));
  if (trace->width() < built.width() || trace->height() < built.height())
    return "collapsed to " + std::to_string(trace->width()) + " x " + std::to_string(trace->height());
  QPlainTextEdit* text = trace->txtMessage;
  if (text->verticalScrollBar()->maximum() > 0 || text->horizontalScrollBar()->maximum() > 0)
    return "the text runs past its box";
  if (!trace->mdiArea()->viewport()->rect().contains(trace->geometry())) return "out of the area's sight";
  return "";
}

class StartNotice : public ::testing::TestWithParam<Program> {
 protected:
  DeviceModel Device() const { return std::get<0>(GetParam()); }
  Edition TheEdition() const { return std::get<1>(GetParam()); }
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

TEST_P(StartNotice, TheStartThatBringsTheShippedDefinitionsInSaysItWhole) {
  fs::path front;
  {
    vyr::test::ModelProgram first(Device(), TheEdition());
    ASSERT_TRUE(first.StartWith());
    EXPECT_EQ(first.Main().Trace().Window(), nullptr) << "a fresh folder is up to date";
    front = first.session.MainDbPath();
  }
  // The folder's front database as an earlier build left it.
  vyr::test::RawExec(front, "PRAGMA user_version = 0;");

  std::string notice;
  for (const int start : {1, 2}) {
    SCOPED_TRACE("start " + std::to_string(start) + " on the older folder");
    vyr::test::ModelProgram p(Device(), TheEdition());
    vyr::test::ModalUser user;
    std::string trace;
    ASSERT_TRUE(p.StartWith([&](vyr::records::OpenVyr*) {
      // New/Open comes after the box, over the trace window.
      notice = p.session.Definitions().notice;
      trace = NotWhole(p.Main().Trace().Window());
    }));
    std::vector<std::string> boxes;
    for (const std::string& seen : user.seen)
      if (seen.rfind("QMessageBox", 0) == 0) boxes.push_back(seen);
    const bool keepsTables = p.session.Profile().hasTableEditors;
    if (start == 2 && !keepsTables) {
      // The end-user program took the shipped file: up to date now.
      EXPECT_EQ(notice, "");
      EXPECT_TRUE(boxes.empty()) << boxes[0];
      break;
    }
    ASSERT_NE(notice, "");
    if (keepsTables) {
      EXPECT_NE(notice.find("To take it, end the program and put it in VyrEdit.db's place."), std::string::npos)
          << notice;
    }
    // The box only when this start changed the folder; the trace each time.
    if (start == 1) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], "QMessageBox: " + notice);
    } else {
      EXPECT_TRUE(boxes.empty()) << boxes[0];
    }
    EXPECT_EQ(trace, "");
    ASSERT_NE(p.Main().Trace().Window(), nullptr);
    EXPECT_NE(p.Main().Trace().Window()->Text().find(notice), std::string::npos) << p.Main().Trace().Window()->Text();
    // Its place is saved as the user leaves it, and taken at the next start.
    p.Main().Trace().UnloadTrace();
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, StartNotice, vyr::test::AllPrograms(), vyr::test::ProgramParamName());

// The older model's program tells of a newer model's relay action in the
// status line and in the trace, each naming the file.
TEST(TraceOfAnImport, AFileNameBeyondAsciiReadsInTheTraceAsOnTheStatusLine) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Data);
  vyr::test::TempDir files;
  const fs::path file = files.Path() / fs::u8path("K\xC3\xBChlwasserpumpe D\xC3\xBCse \xE2\x82\xAC 12.vyr");
  std::ofstream(file, std::ios::binary) << "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n"
                                           "\"R1Action\",\"Dir.LatOn\"\r\n";
  vyr::test::ModelProgram p(DeviceModel::Merin, Edition::Debug);
  ASSERT_TRUE(p.StartWith());
  // The imported module opens with its Verify, closed here.
  vyr::test::ModalUser user;
  user.At<vyr::VYRwiz>([](vyr::VYRwiz* wizard) { wizard->close(); });
  p.Items().importModuleDefinition(vb::Utf8ToWin1252(file.string()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.Main().Trace().Window() != nullptr; }, 10000)) << p.Status();
  const QString name = QString::fromStdString(file.filename().string());
  const QString status = platform::ui::ToQt(p.Status());
  EXPECT_TRUE(status.contains(name)) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("is a relay action of the other model"))) << status.toStdString();
  const QString traced = p.Main().Trace().Window()->txtMessage->toPlainText();
  EXPECT_TRUE(traced.contains(name)) << traced.toStdString();
  EXPECT_FALSE(traced.contains(QStringLiteral("[252]"))) << traced.toStdString();
  p.Main().Trace().UnloadTrace();
}

}  // namespace
