// Settings in an INI file under a temporary XDG config folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/settings/Settings.h"
#include "tests/platform/db/Fixture.h"

using namespace platform::settings;

namespace {

// Qt reads the config folder once a process: one temporary folder for all
// cases, each case with applications of its own.
dbtest::TempDir& ConfigDir() {
  static dbtest::TempDir dir;
  return dir;
}

class SettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("XDG_CONFIG_HOME", ConfigDir().Path().c_str(), 1); }
  dbtest::TempDir& dir = ConfigDir();
};

TEST_F(SettingsTest, SaveGetDeleteBySectionAndKey) {
  EXPECT_EQ(GetSetting("VYR Debug", "Properties", "CommPort", "1"), "1");  // missing: the default
  EXPECT_EQ(GetSetting("VYR Debug", "Properties", "CommPort"), "");
  ASSERT_TRUE(SaveSetting("VYR Debug", "Properties", "CommPort", "3"));
  EXPECT_EQ(GetSetting("VYR Debug", "Properties", "CommPort", "1"), "3");
  EXPECT_EQ(GetSetting("VYR Debug", "properties", "COMMPORT"), "3");  // names ignore letter case
  ASSERT_TRUE(SaveSetting("VYR Debug", "PROPERTIES", "commport", "4"));  // and keep one entry
  EXPECT_EQ(GetAllSettings("VYR Debug", "Properties"),
            (std::vector<std::pair<std::string, std::string>>{{"CommPort", "4"}}));
  EXPECT_EQ(GetSetting("Merin Debug", "Properties", "CommPort", "1"), "1");  // each program its own
  EXPECT_TRUE(std::filesystem::exists(SettingsFile("VYR Debug")));
  EXPECT_EQ(SettingsFile("VYR Debug").rfind(dir.Path().string(), 0), 0u);

  SaveSetting("VYR Debug", "Main", "MainLeft", "120");
  SaveSetting("VYR Debug", "Main", "MainTop", "-15");
  DeleteSetting("VYR Debug", "Main", "MainLeft");
  EXPECT_EQ(GetSetting("VYR Debug", "Main", "MainLeft", "x"), "x");
  EXPECT_EQ(GetSetting("VYR Debug", "Main", "MainTop"), "-15");
  DeleteSetting("VYR Debug", "Main");
  EXPECT_EQ(GetSetting("VYR Debug", "Main", "MainTop", "d"), "d");
  DeleteSetting("VYR Debug", "Nowhere", "Nothing");  // missing names are no failure
}

TEST_F(SettingsTest, TextsAndOddNamesKeepTheirBytes) {
  const std::string value = "Caf\xe9 = 1; [x] \"q\" / back\\slash";  // Windows-1252 e-acute
  ASSERT_TRUE(SaveSetting("Texts", "Cfg Window", "Last File", value));
  EXPECT_EQ(GetSetting("Texts", "Cfg Window", "Last File"), value);
  ASSERT_TRUE(SaveSetting("Texts", "Cfg Window", "Empty", ""));
  EXPECT_EQ(GetSetting("Texts", "Cfg Window", "Empty", "default"), "");
  // Separators of the INI store stand in window captions and keys too.
  ASSERT_TRUE(SaveSetting("Texts", "New/Open", "MainLeft", "240"));
  ASSERT_TRUE(SaveSetting("Texts", "New/Open", "a\\b/c%2F", "k"));
  EXPECT_EQ(GetSetting("Texts", "New/Open", "MainLeft"), "240");
  EXPECT_EQ(GetSetting("Texts", "New", "Open/MainLeft", "none"), "none");
  EXPECT_EQ(GetAllSettings("Texts", "new/open"),
            (std::vector<std::pair<std::string, std::string>>{{"MainLeft", "240"}, {"a\\b/c%2F", "k"}}));
}

std::string FileText(const std::string& app) {
  std::ifstream in(SettingsFile(app));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SettingsTest, AnOddNameIsEscapedOnceInTheFile) {
  ASSERT_TRUE(SaveSetting("Once", "New/Open", "MainLeft", "240"));
  ASSERT_TRUE(SaveSetting("Once", "Ports", "1", "/dev/ttyUSB0"));
  ASSERT_TRUE(SaveSetting("Once", "Properties", "Line", " 9600,n,8,1"));
  const std::string text = FileText("Once");
  EXPECT_NE(text.find("[New%2FOpen]\nMainLeft=240\n"), std::string::npos) << text;
  EXPECT_NE(text.find("1=/dev/ttyUSB0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Line=\" 9600,n,8,1\"\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("%25"), std::string::npos) << text;
  EXPECT_EQ(GetSetting("Once", "Properties", "Line"), " 9600,n,8,1");
}

// A file the earlier store wrote (Qt's own INI writer): its names escaped
// twice or as Qt escapes them, its values quoted and escaped as Qt did.
TEST_F(SettingsTest, TheEarlierStoresFileIsRead) {
  // Where every earlier build wrote it, not wherever SettingsFile says now.
  const std::filesystem::path documented = dir.Path() / "vyr" / "Earlier.ini";
  std::filesystem::create_directories(documented.parent_path());
  {
    std::ofstream out(documented);
    out << "[New%252FOpen]\nMainLeft=120\nMaximized=N\n\n[Cfg%20Window]\nLast%20File=\"a, b\\\\c\"\n"
        << "[Properties]\nCommPort=3\nNote=@@at\n";
  }
  EXPECT_EQ(GetSetting("Earlier", "New/Open", "MainLeft"), "120");
  EXPECT_EQ(GetSetting("Earlier", "Cfg Window", "Last File"), "a, b\\c");
  EXPECT_EQ(GetSetting("Earlier", "Properties", "CommPort"), "3");
  EXPECT_EQ(GetSetting("Earlier", "Properties", "Note"), "@at");
  // A new placement goes under the name as written now, and is read first.
  ASSERT_TRUE(SaveSetting("Earlier", "New/Open", "MainLeft", "240"));
  EXPECT_EQ(GetSetting("Earlier", "New/Open", "MainLeft"), "240");
  EXPECT_NE(FileText("Earlier").find("[New%2FOpen]\nMainLeft=240"), std::string::npos) << FileText("Earlier");
  EXPECT_EQ(GetSetting("Earlier", "Cfg Window", "Last File"), "a, b\\c") << "kept through the rewrite";
  EXPECT_EQ(std::filesystem::path(SettingsFile("Earlier")), documented);
}

// One build wrote <title>.conf instead: its settings are taken over, and
// what is saved after goes to the .ini file.
TEST_F(SettingsTest, TheOneBuildsConfFileIsTakenOver) {
  const std::filesystem::path folder = dir.Path() / "vyr";
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "Moved.conf");
    out << "[Ports]\n1=/dev/pts/7\n\n[Properties]\nCommPort=1\n\n[New%2FOpen]\nMainLeft=240\n";
  }
  EXPECT_EQ(GetSetting("Moved", "Properties", "CommPort", "9"), "1");
  EXPECT_EQ(GetSetting("Moved", "Ports", "1"), "/dev/pts/7");
  EXPECT_EQ(GetSetting("Moved", "New/Open", "MainLeft"), "240");
  ASSERT_TRUE(SaveSetting("Moved", "Properties", "CommPort", "2"));
  EXPECT_NE(FileText("Moved").find("CommPort=2"), std::string::npos);
  EXPECT_EQ(std::filesystem::path(SettingsFile("Moved")), folder / "Moved.ini");
  // A .ini file already there wins over a .conf beside it.
  {
    std::ofstream out(folder / "Both.ini");
    out << "[Properties]\nCommPort=4\n";
    std::ofstream conf(folder / "Both.conf");
    conf << "[Properties]\nCommPort=5\n";
  }
  EXPECT_EQ(GetSetting("Both", "Properties", "CommPort"), "4");
}

TEST_F(SettingsTest, AnUnwritableStoreIsIgnored) {
  // A folder where the settings file should be: nothing can be written, nothing raises.
  std::filesystem::create_directories(SettingsFile("Blocked"));
  EXPECT_FALSE(SaveSetting("Blocked", "Properties", "CommPort", "3"));
  EXPECT_EQ(GetSetting("Blocked", "Properties", "CommPort", "1"), "1");
  DeleteSetting("Blocked", "Properties");
}

}  // namespace
