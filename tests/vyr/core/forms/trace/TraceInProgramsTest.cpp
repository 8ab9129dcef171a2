// The trace window as the programs use it for what a user must read, not
// only for link traffic: a file name with letters beyond ASCII reads in the
// trace as it reads on the status line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"
#include "tests/support/Folders.h"
#include "tests/support/ModalUser.h"
#include "tests/support/ProgramUser.h"
#include "vyr/core/forms/DebugText.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

namespace fs = std::filesystem;
using vyr::DeviceModel;
using vyr::Edition;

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
