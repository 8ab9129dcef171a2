// Start-up of the database session on real files: fresh and existing data
// folders, the login, the relinking, the memory map, both models.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/settings/Settings.h"
#include "platform/vb/RuntimeError.h"
#include "tests/vyr/core/session/SessionFixture.h"
#include "vyr/core/session/SessionConfig.h"
#include "vyr/core/session/SessionPassword.h"
#include "vyr/core/session/Workgroup.h"

namespace sessiontest {
namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(CoreSessionTest, FreshDataFolderGetsTheShippedDatabasesAndAWorkgroup) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  MakeShipped(Shipped(), m);
  Session s(m, Shipped());
  EXPECT_EQ(s.DataFolder(), DataHome() / "KORV/TALDO/Test");
  EXPECT_EQ(s.MainDbPath(), (DataHome() / "KORV/TALDO/Test/VyrEdit.db").string());

  RecordingUi ui;
  ASSERT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
  EXPECT_TRUE(ui.fatal.empty());
  for (const char* f : {"VyrEdit.db", "VyrData.db", "System.db"}) EXPECT_TRUE(fs::exists(s.DataFolder() / f)) << f;
  // Nothing but the databases, the workgroup and the folder's lock: no half-made copies.
  EXPECT_TRUE(fs::exists(s.DataFolder() / "VyrFolder.lock"));
  EXPECT_EQ(std::distance(fs::directory_iterator(s.DataFolder()), fs::directory_iterator()), 4);

  std::vector<std::string> expectCalls{"SetHourglass", "HandOver", "ShowSplash", "LoadSplashPicture"};
  ASSERT_GE(ui.calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(ui.calls.begin(), ui.calls.begin() + 4), expectCalls);
  std::vector<std::string> tail{"LoadMainWindow", "SetMainWindowIcon", "HideSplash", "ShowMainWindow"};
  EXPECT_EQ(std::vector<std::string>(ui.calls.end() - 4, ui.calls.end()), tail);

  const std::string connect = ";DATABASE=" + s.DataFolder().string() + "/VyrData.db";
  std::vector<std::string> progress{"Opening Main Data Source", "Initalise vyr_conv.dll"};
  for (const char* t : {"About", "DtEdit", "MemMapEdit", "MemMapRun"}) progress.push_back(std::string("No connect for ") + t);
  progress.push_back(connect + " Module");
  progress.push_back("Selecting Memory Map");
  progress.push_back("Selecting Data Types");
  EXPECT_EQ(ui.progress, progress);

  // The attached table reads the data folder's data database.
  bool relinked = false;
  for (const auto& t : s.MainDb().TableDefs())
    if (t.name == "Module") relinked = t.connect == connect;
  EXPECT_TRUE(relinked);
  auto rs = s.MainDb().OpenRecordset("SELECT * FROM Module WHERE Module = 1");
  EXPECT_EQ(rs->RecordCount() > 0, true);

  // MemMapRs is the stored query of the debug program.
  s.MemMapRs().FindFirst("MemKey = 'A2Type'");
  ASSERT_FALSE(s.MemMapRs().NoMatch());
  EXPECT_EQ(s.MemMapRs()["AddDec"].ToLong(), 3074);
  EXPECT_EQ(s.MemMapRs()["DtDescription"].ToString(), "Integer");
}

TEST_F(CoreSessionTest, ExistingDatabasesAreNeverOverwritten) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  MakeShipped(Shipped(), m);
  fs::path folder = DataHome() / m.dataFolder;
  fs::create_directories(folder);
  MakeShipped(folder, m);
  RawExec(folder / "VyrEdit.db", "UPDATE About SET About = 'Local text' WHERE Resorse = 'About'");
  RawExec(folder / "VyrData.db", "DELETE FROM Module WHERE Module > 0");
  Session s(m, Shipped());
  RecordingUi ui;
  ASSERT_TRUE(vyr::Main(s, ui));
  EXPECT_EQ(RawScalar(folder / "VyrEdit.db", "SELECT About FROM About WHERE Resorse = 'About'"), "Local text");
  EXPECT_EQ(Count(folder / "VyrData.db", "Module"), 99);
}

TEST_F(CoreSessionTest, MissingShippedFrontDatabaseStopsStartupWithTheMessage) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  Session s(m, Shipped() / "nowhere");
  RecordingUi ui;
  EXPECT_FALSE(vyr::Main(s, ui));
  ASSERT_EQ(ui.fatal.size(), 1u);
  EXPECT_EQ(ui.fatal[0].Number(), 3024);
  EXPECT_FALSE(Has(ui.calls, "LoadMainWindow"));
  EXPECT_FALSE(s.IsOpen());
}

TEST_F(CoreSessionTest, LoginIsCheckedAgainstTheWorkgroup) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  MakeShipped(Shipped(), m);
  fs::path folder = DataHome() / m.dataFolder;
  fs::create_directories(folder);
  using vyr::sessionconfig::kPasswordKey;
  using vyr::sessionconfig::kPasswordSection;
  const std::string kSection = kPasswordSection, kKey = kPasswordKey;
  struct Case {
    const char* name;
    const char* workgroupUser;      // nullptr: no workgroup file (a fresh one is made)
    const char* workgroupPassword;
    const char* setting;            // nullptr: the setting's default
    bool opens;
  } cases[] = {
      {"fresh workgroup, default setting", nullptr, nullptr, nullptr, true},
      {"fresh workgroup, other setting", nullptr, nullptr, "Elsewise", false},
      {"own password in both", "VYR", "Elsewise", "Elsewise", true},
      {"workgroup password differs", "VYR", "Elsewise", nullptr, false},
      {"user names compared without case", "vyr", "SaySoftly", nullptr, true},
      {"no user VYR", "Admin", "SaySoftly", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder / "System.db");
    if (c.workgroupUser) vyr::CreateWorkgroup(folder / "System.db", c.workgroupUser, c.workgroupPassword);
    if (c.setting) {
      ASSERT_TRUE(platform::settings::SaveSetting(m.programTitle, kSection, kKey, c.setting));
    } else {
      platform::settings::DeleteSetting(m.programTitle, kSection, kKey);
    }
    ASSERT_EQ(vyr::WorkspacePassword(m.programTitle), c.setting ? c.setting : "SaySoftly");
    Session s(m, Shipped());
    RecordingUi ui;
    EXPECT_EQ(vyr::Main(s, ui), c.opens);
    EXPECT_EQ(s.IsOpen(), c.opens);
    if (c.opens) continue;
    ASSERT_EQ(ui.fatal.size(), 1u);
    const std::string& text = ui.fatal[0].Description();
    EXPECT_EQ(ui.fatal[0].Number(), vyr::kErrLoginRefused);
    EXPECT_NE(text.find("\"VYR\""), std::string::npos) << text;
    EXPECT_NE(text.find("System.db"), std::string::npos) << text;
    EXPECT_EQ(text.find("Elsewise"), std::string::npos) << text;
    EXPECT_EQ(text.find(vyr::sessionconfig::kDefaultWorkspacePassword), std::string::npos) << text;
    // The check runs while the databases open and the window is built;
    // its refusal comes before the window is shown, and closes the session.
    EXPECT_FALSE(Has(ui.calls, "ShowMainWindow"));
    EXPECT_FALSE(Has(ui.calls, "HideSplash"));
    EXPECT_EQ(ui.calls.back(), "FatalMessage");
  }
  platform::settings::DeleteSetting(m.programTitle, kSection, kKey);

  // A workgroup file that is no database is reported as such.
  fs::remove(folder / "System.db");
  { std::ofstream(folder / "System.db") << "not a database, not even close to one"; }
  Session s(m, Shipped());
  RecordingUi ui;
  EXPECT_FALSE(vyr::Main(s, ui));
  ASSERT_EQ(ui.fatal.size(), 1u);
  EXPECT_NE(ui.fatal[0].Description().find("Cannot read the workgroup file"), std::string::npos)
      << ui.fatal[0].Description();
}

TEST_F(CoreSessionTest, AWorkgroupHoldsNoPassword) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  MakeShipped(Shipped(), m);
  Session s(m, Shipped());
  RecordingUi ui;
  ASSERT_TRUE(vyr::Main(s, ui));
  std::string dump = RawScalar(s.WorkgroupPath(), "SELECT group_concat(Name || Salt || Hash || Iterations) FROM Users");
  EXPECT_EQ(dump.find(vyr::sessionconfig::kDefaultWorkspacePassword), std::string::npos);
  EXPECT_EQ(RawScalar(s.WorkgroupPath(), "SELECT count(*) FROM Users WHERE Name = 'VYR'"), "1");
}

TEST_F(CoreSessionTest, RelinkingNeedsAFolderInTheOldConnectString) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  MakeShipped(Shipped(), m, ";DATABASE=VyrData.db");
  Session s(m, Shipped());
  RecordingUi ui;
  EXPECT_FALSE(vyr::Main(s, ui));
  ASSERT_EQ(ui.fatal.size(), 1u);
  EXPECT_EQ(ui.fatal[0].Number(), 3024) << ui.fatal[0].Description();
  EXPECT_FALSE(Has(ui.progress, "Selecting Memory Map"));
}

// A data folder copied from another: the link still names the original
// folder's file, which cannot be opened here; the data folder's own is taken.
TEST_F(CoreSessionTest, ALinkToAnUnopenableOriginalIsRelinkedToTheOwnFile) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  const fs::path original = Root() / "original" / "VyrData.db";
  fs::create_directories(original);  // exists, but is no file a database opens
  MakeShipped(Shipped(), m, ";DATABASE=" + original.string());
  Session s(m, Shipped());
  RecordingUi ui;
  ASSERT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
  const std::string connect = ";DATABASE=" + s.DataFolder().string() + "/VyrData.db";
  EXPECT_TRUE(Has(ui.progress, connect + " Module"));
  auto rs = s.MainDb().OpenRecordset("SELECT count(*) AS n FROM Module");
  EXPECT_EQ((*rs)["n"].ToLong(), kModuleRows);
}

TEST_F(CoreSessionTest, AMemoryMapThatDoesNotOpenStopsStartup) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  MakeShipped(Shipped(), m);
  RawExec(Shipped() / "VyrEdit.db", "DELETE FROM StoredQuery");
  Session s(m, Shipped());
  RecordingUi ui;
  EXPECT_FALSE(vyr::Main(s, ui));
  ASSERT_EQ(ui.fatal.size(), 1u);
  EXPECT_NE(ui.fatal[0].Description().find("MemMapEditQ"), std::string::npos) << ui.fatal[0].Description();
  EXPECT_FALSE(Has(ui.calls, "LoadMainWindow"));
  EXPECT_FALSE(s.IsOpen());
  EXPECT_THROW(s.MemMapRs(), vb::RuntimeError);
}

TEST_F(CoreSessionTest, MissingSplashPictureStopsBeforeTheDatabase) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  MakeShipped(Shipped(), m);
  Session s(m, Shipped());
  RecordingUi ui;
  ui.pictureMissing = true;
  EXPECT_FALSE(vyr::Main(s, ui));
  ASSERT_EQ(ui.fatal.size(), 1u);
  EXPECT_FALSE(fs::exists(s.DataFolder() / "VyrEdit.db"));
}

TEST_F(CoreSessionTest, SecondInstanceEndsWithoutTouchingTheDatabases) {
  Model m = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  MakeShipped(Shipped(), m);
  Session s(m, Shipped());
  RecordingUi ui;
  ui.otherInstance = true;
  EXPECT_FALSE(vyr::Main(s, ui));
  EXPECT_TRUE(ui.fatal.empty());
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"SetHourglass", "HandOver"}));
  EXPECT_FALSE(fs::exists(s.DataFolder()));
}

// What the four programs do differently at start-up.
TEST_F(CoreSessionTest, EachProgramOpensItsOwnFolderAndMemoryMap) {
  struct Case {
    DeviceModel device;
    Edition edition;
    const char* folder;
    const char* front;
    bool hourglass, caption, icon;
  } cases[] = {
      {DeviceModel::Taldo, Edition::Debug, "KORV/TALDO/Test", "VyrEdit.db", true, false, true},
      {DeviceModel::Taldo, Edition::EndUser, "KORV/TALDO/Run", "VyrRun.db", true, false, false},
      {DeviceModel::Merin, Edition::Debug, "KORV/MERIN/Test", "VyrEdit.db", false, true, true},
      {DeviceModel::Merin, Edition::EndUser, "KORV/MERIN/Run", "VyrRun.db", true, false, false},
  };
  for (const Case& c : cases) {
    Model m = ModelProfile(c.device, c.edition);
    SCOPED_TRACE(m.programTitle);
    fs::path shipped = Shipped() / m.programTitle;
    MakeShipped(shipped, m);
    Session s(m, shipped);
    RecordingUi ui;
    ASSERT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
    EXPECT_EQ(s.MainDbPath(), (DataHome() / c.folder / c.front).string());
    EXPECT_TRUE(fs::exists(DataHome() / c.folder / "VyrData.db"));
    EXPECT_TRUE(fs::exists(DataHome() / c.folder / "System.db"));
    EXPECT_EQ(Has(ui.calls, "SetHourglass"), c.hourglass);
    EXPECT_EQ(Has(ui.calls, "Caption:" + m.programTitle), c.caption);
    EXPECT_EQ(Has(ui.calls, "SetMainWindowIcon"), c.icon);
    // The run memory map has no DtDescription; the edit query has.
    EXPECT_EQ(s.MemMapRs().FieldIndex("DtDescription") >= 0, c.edition == Edition::Debug);
    s.MemMapRs().FindFirst("MemKey = 'A1Type'");
    EXPECT_FALSE(s.MemMapRs().NoMatch());
  }
}

}  // namespace
}  // namespace sessiontest
