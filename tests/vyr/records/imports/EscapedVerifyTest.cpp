// A module file of ten settings (a CH1 input, an output, a relay), by
// clicks in a debug program: File > Import, Escape on the page its Verify
// stops on, File > Export; the export imported and escaped again, and
// exported again, is the same file byte for byte. And a Taldo export
// through MerinDebug and back keeps its trim menu's hot key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/Folders.h"
#include "tests/support/ModalUser.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using vyr::DeviceModel;

// CH1's span and unit without its type (the Verify sets CH1 out of use),
// the output and RLY1 from CH1, the trim menu on.
const char kTenSettings[] =
    "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n"
    "\"A1EngMin\",\"0\"\r\n\"A1EngMax\",\"100\"\r\n\"A1EngUnt\",\"bar\"\r\n"
    "\"O1Type\",\"O1Curren\"\r\n\"O1Source\",\"Ch1\"\r\n"
    "\"R1Type\",\"R1OnOff\"\r\n\"R1Source\",\"Ch1\"\r\n\"R1TriUpp\",\"80\"\r\n\"R1TriLow\",\"20\"\r\n"
    "\"TrType\",\"TrMenu\"\r\n";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file's line of key, "" when it has none.
std::string LineOf(const std::string& file, const std::string& key) {
  const std::string start = "\"" + key + "\",";
  const size_t at = file.find("\r\n" + start);
  if (at == std::string::npos) return "";
  return file.substr(at + 2, file.find("\r\n", at + 2) - at - 2);
}

// File > Import of path, Escape on the page its Verify stops on. The new
// record's number.
int32_t Import(vyr::test::ModelProgram& p, const std::string& path) {
  const int32_t before = p.LastModule();
  vyr::test::ModalUser user;
  user.At<vyr::VYRwiz>([](vyr::VYRwiz* w) { QTest::keyClick(w, Qt::Key_Escape); });
  menustest::AnswerOpenDialog(QString::fromStdString(path));
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[1]);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return p.LastModule() != before && p.ModuleWindow(p.LastModule()) && !QApplication::activeModalWidget();
  }, 30000)) << p.Status();
  EXPECT_TRUE(user.Done()) << "the Verify stops on a page";
  return p.LastModule();
}

// File > Export of module id into path, its window chosen from the Window
// menu first (the opening's trace window may be the active one).
void Export(vyr::test::ModelProgram& p, int32_t id, const std::string& path) {
  std::filesystem::remove(path);
  vyr::VYR* w = p.ModuleWindow(id);
  ASSERT_NE(w, nullptr);
  QMenuBar* bar = p.Main().menuBar();
  QMenu* menu = p.Main().WindowMenu();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QAction* item = nullptr;
  for (QAction* a : menu->actions())
    if (a->text().endsWith(w->parentWidget()->windowTitle())) item = a;
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  ASSERT_EQ(p.Main().Mdi()->activeSubWindow(), w->parentWidget());
  menustest::AnswerOpenDialog(QString::fromStdString(path));
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[2]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(path) && !QApplication::activeModalWidget(); }))
      << p.Status();
}

// The file imported, escaped and exported into out.
std::string RoundTrip(vyr::test::ModelProgram& p, const std::string& file, const std::string& out) {
  Export(p, Import(p, file), out);
  return FileText(out);
}

class EscapedVerify : public ::testing::TestWithParam<DeviceModel> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  vyr::test::TempDir files_;
};

// The trim items were chosen before the opening removed the settings the
// Verify had left out of use: the first export offered CH1's trim by its
// old unit, which the second Verify no longer found.
TEST_P(EscapedVerify, ASecondRoundTripExportsTheSameBytes) {
  vyr::test::ModelProgram p(GetParam(), vyr::Edition::Debug);
  ASSERT_TRUE(p.StartWith());
  const std::string module = files_.File("ten.vyr");
  std::ofstream(module, std::ios::binary) << kTenSettings;
  const std::string e1 = RoundTrip(p, module, files_.File("e1.vyr"));
  EXPECT_EQ(LineOf(e1, "A1Type"), "\"A1Type\",\"A1NotSet\"");
  EXPECT_EQ(LineOf(e1, "A1EngUnt"), "");
  EXPECT_EQ(LineOf(e1, "Tr2"), "\"Tr2\",\"None\"") << "no trim for an input out of use";
  const std::string e2 = RoundTrip(p, files_.File("e1.vyr"), files_.File("e2.vyr"));
  EXPECT_EQ(e2, e1);
}

// A Taldo export's trim menu with its hot key goes through MerinDebug (whose
// add-on has none) and back into TaldoDebug whole.
TEST(EscapedVerifyAcrossModels, TheHotKeyOfATaldoTrimMenuComesBackFromMerin) {
  vyr::test::IsolatedHome home{vyr::test::IsolatedHome::Data};
  vyr::test::TempDir files;
  const std::string module = files.File("ten.vyr");
  std::ofstream(module, std::ios::binary) << kTenSettings;
  const std::string taldo = files.File("taldo.vyr"), merin = files.File("merin.vyr"), back = files.File("back.vyr");
  const auto in = [&](DeviceModel device, const std::string& file, const std::string& out) {
    vyr::test::ModelProgram p(device, vyr::Edition::Debug);
    EXPECT_TRUE(p.StartWith());
    return RoundTrip(p, file, out);
  };
  const std::string first = in(DeviceModel::Taldo, module, taldo);
  ASSERT_EQ(LineOf(first, "Tr0"), "\"Tr0\",\"Trim Config ConfigDefHotKey \"");
  EXPECT_EQ(LineOf(in(DeviceModel::Merin, taldo, merin), "Tr0"), "\"Tr0\",\"Trim Config ConfigDefHotKey \"");
  EXPECT_EQ(LineOf(in(DeviceModel::Taldo, merin, back), "Tr0"), "\"Tr0\",\"Trim Config ConfigDefHotKey \"");
}

INSTANTIATE_TEST_SUITE_P(Models, EscapedVerify, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
