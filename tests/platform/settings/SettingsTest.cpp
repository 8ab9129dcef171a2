// Settings in an INI file under a temporary XDG config folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// The file is Qt's own INI file, as the earliest builds wrote it: a name
// escaped by the store and its "%" again by Qt.
TEST_F(SettingsTest, TheFileIsQtsIniFile) {
  ASSERT_TRUE(SaveSetting("Qt", "New/Open", "MainLeft", "240"));
  ASSERT_TRUE(SaveSetting("Qt", "Ports", "1", "/dev/ttyUSB0"));
  ASSERT_TRUE(SaveSetting("Qt", "Properties", "Line", " 9600,n,8,1"));
  const std::string text = FileText("Qt");
  EXPECT_NE(text.find("[New%252FOpen]\nMainLeft=240\n"), std::string::npos) << text;
  EXPECT_NE(text.find("1=/dev/ttyUSB0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Line=\" 9600,n,8,1\"\n"), std::string::npos) << text;
  EXPECT_EQ(GetSetting("Qt", "Properties", "Line"), " 9600,n,8,1");
  EXPECT_EQ(std::filesystem::path(SettingsFile("Qt")), dir.Path() / "vyr" / "Qt.ini");
}

// The files earlier builds left at the documented name: Qt's INI writer
// with the names escaped by the store ("[New%252FOpen]"), and a writer of
// their own that escaped a name once ("[New%2FOpen]"), which Qt reads as
// a group inside a group. Both read, names without letter case, and a
// save keeps a section's keys together where it was found.
TEST_F(SettingsTest, TheEarlierBuildsFilesAreRead) {
  const struct {
    const char* app;
    const char* placement;  // the section "New/Open"
    const char* window;     // "Cfg Window"
    const char* lastFile;   // its key "Last File"
  } cases[] = {
      {"QtWritten", "New%252FOpen", "Cfg%20Window", "Last%20File"},
      {"OwnWritten", "New%2FOpen", "Cfg Window", "Last File"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app);
    const std::filesystem::path documented = dir.Path() / "vyr" / (std::string(c.app) + ".ini");
    std::filesystem::create_directories(documented.parent_path());
    std::ofstream(documented) << "[" << c.placement << "]\nMainLeft=120\nMaximized=N\n\n"
                              << "[" << c.window << "]\n" << c.lastFile << "=\"a, b; \\\"c\\\" d\\\\e\"\n\n"
                              << "[Properties]\nCommPort=3\nNote=@@at\nName=Caf\xc3\xa9\n";
    EXPECT_EQ(std::filesystem::path(SettingsFile(c.app)), documented);
    EXPECT_EQ(GetSetting(c.app, "new/open", "MAINLEFT"), "120");
    EXPECT_EQ(GetSetting(c.app, "Cfg Window", "Last File"), "a, b; \"c\" d\\e");
    EXPECT_EQ(GetSetting(c.app, "properties", "CommPort"), "3");
    EXPECT_EQ(GetSetting(c.app, "Properties", "Note"), "@at");
    EXPECT_EQ(GetSetting(c.app, "Properties", "name"), "Caf\xe9");  // UTF-8 in the file, Windows-1252 here

    ASSERT_TRUE(SaveSetting(c.app, "New/Open", "MainLeft", "240"));
    EXPECT_EQ(GetAllSettings(c.app, "New/Open"),
              (std::vector<std::pair<std::string, std::string>>{{"MainLeft", "240"}, {"Maximized", "N"}}))
        << FileText(c.app);
    EXPECT_EQ(GetSetting(c.app, "Cfg Window", "Last File"), "a, b; \"c\" d\\e") << "kept through the rewrite";
    DeleteSetting(c.app, "NEW/OPEN");
    EXPECT_EQ(GetSetting(c.app, "New/Open", "Maximized", "gone"), "gone");
    EXPECT_EQ(GetSetting(c.app, "Properties", "CommPort"), "3");
  }
}

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The file holds the port devices, the lock code and the workspace
// password: under a umask that lets everyone in, its folder is the owner's
// alone and so is the file, a new one and one an earlier build left open to
// all (which is still read).
TEST_F(SettingsTest, TheFileAndItsFolderAreTheOwnersAloneWhateverTheUmask) {
  const mode_t oldMask = ::umask(0);
  const std::filesystem::path folder = dir.Path() / "vyr";
  std::filesystem::create_directories(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const std::filesystem::path earlier = folder / "OpenToAll.ini";
  std::ofstream(earlier) << "[Ports]\n1=/dev/ttyS4\n";
  ASSERT_EQ(::chmod(earlier.c_str(), 0666), 0);
  EXPECT_EQ(GetSetting("OpenToAll", "Ports", "1"), "/dev/ttyS4");
  ASSERT_TRUE(SaveSetting("OpenToAll", "Tables", "LookupTableLockCode", "1234"));
  ASSERT_TRUE(SaveSetting("MadeUnderUmask0", "Database", "WorkspacePassword", "secret"));
  for (const char* app : {"OpenToAll", "MadeUnderUmask0"}) {
    SCOPED_TRACE(app);
    EXPECT_EQ(ModeOf(SettingsFile(app)), 0600u);
    DeleteSetting(app, "Ports", "1");
    EXPECT_EQ(ModeOf(SettingsFile(app)), 0600u) << "after a delete";
  }
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(GetSetting("OpenToAll", "Ports", "1", "gone"), "gone");
  EXPECT_EQ(GetSetting("OpenToAll", "Tables", "LookupTableLockCode"), "1234");
  ::umask(oldMask);
}

// A line Qt cannot parse, as a hand edit may leave: the rest is read and
// written. Qt tells of it only to the first reader of the file, here a get
// in one file and a save in the other.
TEST_F(SettingsTest, ALineQtCannotParseIsPassedOver) {
  for (const std::string app : {"EditedGet", "EditedSave"}) {
    const std::filesystem::path file = dir.Path() / "vyr" / (app + ".ini");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "[Properties]\nno equals here\nCommPort=3\n[Ports\n";
  }
  EXPECT_EQ(GetSetting("EditedGet", "Properties", "CommPort"), "3");
  EXPECT_TRUE(SaveSetting("EditedSave", "Properties", "CommPort", "4"));
  EXPECT_EQ(GetSetting("EditedSave", "Properties", "CommPort"), "4");
}

TEST_F(SettingsTest, AnUnwritableStoreIsIgnored) {
  // A folder where the settings file should be: nothing can be written, nothing raises.
  std::filesystem::create_directories(SettingsFile("Blocked"));
  EXPECT_FALSE(SaveSetting("Blocked", "Properties", "CommPort", "3"));
  EXPECT_EQ(GetSetting("Blocked", "Properties", "CommPort", "1"), "1");
  DeleteSetting("Blocked", "Properties");
}

}  // namespace
