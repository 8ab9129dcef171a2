// A data folder made by an earlier build meets the definitions this build
// ships: the end-user programs take them and keep the old file beside, the
// debug programs keep the user's tables and get the new file beside; the
// data database stays as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/vyr/core/session/SessionFixture.h"
#include "vyr/core/session/SessionFiles.h"
#include "vyr/core/session/ShippedDefinitions.h"

namespace sessiontest {
namespace {

using vyr::shippeddefinitions::VersionOf;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The front database as an earlier build shipped it: this tree's SQL for
// it, every file but the definitions stamp.
void MakeEarlierFront(const fs::path& file, const std::string& model, const std::string& prefix) {
  fs::create_directories(file.parent_path());
  std::vector<fs::path> sql;
  for (const auto& e : fs::directory_iterator(fs::path(VYR_DATA_SOURCE_DIR) / model)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix + "-", 0) == 0 && name.find("-stamp.sql") == std::string::npos) sql.push_back(e.path());
  }
  std::sort(sql.begin(), sql.end());
  ASSERT_GE(sql.size(), 2u);
  for (const fs::path& f : sql) RawExec(file, ReadAll(f));
}

struct Program {
  DeviceModel device;
  Edition edition;
  const char* model;
  const char* prefix;  // of the front database's SQL files
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.model << " " << p.prefix; }

class DefinitionsTest : public CoreSessionTest, public ::testing::WithParamInterface<Program> {
 protected:
  Model Profile() const { return ModelProfile(GetParam().device, GetParam().edition); }
  fs::path ShippedFolder() const {
    return vyr::sessionfiles::ProgramFolder() / "data" / GetParam().model;
  }
};

TEST_P(DefinitionsTest, AFolderOfAnEarlierBuildIsToldAndKeepsWhatIsTheUsers) {
  const Model m = Profile();
  Session s(m, ShippedFolder());
  const fs::path front = s.MainDbPath(), shipped = ShippedFolder() / (m.frontDbBaseName + ".db");
  MakeEarlierFront(front, GetParam().model, GetParam().prefix);
  // What the user made: a message of the front database, a record of the
  // data database.
  RawExec(front, "INSERT INTO About VALUES ('MyOwnText', 'kept by the user');");
  ASSERT_TRUE(vyr::sessionfiles::CopyIfMissing(ShippedFolder() / (m.dataDbBaseName + ".db"), s.DataDbPath()));
  RawExec(s.DataDbPath(), "CREATE TABLE Mine (A LONG); INSERT INTO Mine VALUES (7);");
  const std::string dataBefore = ReadAll(s.DataDbPath());
  const int32_t now = VersionOf(shipped);
  ASSERT_GT(now, 0) << "the shipped front database carries no definitions version";
  ASSERT_EQ(VersionOf(front), 0);

  s.PrepareDataFolder();
  const std::string& notice = s.Definitions().notice;
  EXPECT_NE(notice.find(front.string()), std::string::npos) << notice;
  EXPECT_NE(notice.find(shipped.string()), std::string::npos) << notice;
  EXPECT_NE(notice.find("an earlier build"), std::string::npos) << notice;
  EXPECT_TRUE(s.Definitions().changed);
  EXPECT_EQ(ReadAll(s.DataDbPath()), dataBefore);

  const fs::path folder = s.DataFolder();
  if (m.hasTableEditors) {
    // The user's tables stay; the shipped file waits beside.
    const fs::path offered = folder / (m.frontDbBaseName + "-v" + std::to_string(now) + ".db");
    EXPECT_NE(notice.find(offered.string()), std::string::npos) << notice;
    EXPECT_EQ(VersionOf(front), 0);
    EXPECT_EQ(RawScalar(front, "SELECT About FROM About WHERE Resorse = 'MyOwnText'"), "kept by the user");
    EXPECT_EQ(ReadAll(offered), ReadAll(shipped));
  } else {
    // The shipped definitions took the file's place; the old one is whole
    // beside it.
    const fs::path kept = folder / (m.frontDbBaseName + "-v0.db");
    EXPECT_NE(notice.find(kept.string()), std::string::npos) << notice;
    EXPECT_EQ(ReadAll(front), ReadAll(shipped));
    EXPECT_EQ(RawScalar(kept, "SELECT About FROM About WHERE Resorse = 'MyOwnText'"), "kept by the user");
    EXPECT_EQ(VersionOf(kept), 0);
  }

  // The next start: an end-user folder is up to date; a debug folder whose
  // user kept the tables is told again, and nothing more is placed.
  s.ReleaseDataFolder();
  Session again(m, ShippedFolder());
  RecordingUi ui;
  ASSERT_TRUE(vyr::Main(again, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
  EXPECT_EQ(RawScalar(again.DataDbPath(), "SELECT A FROM Mine"), "7");
  EXPECT_EQ(again.Definitions().notice.empty(), !m.hasTableEditors) << again.Definitions().notice;
  EXPECT_FALSE(again.Definitions().changed);
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(m.frontDbBaseName + "-v", 0) == 0)
      beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside.size(), 1u);
  again.Close();
  again.ReleaseDataFolder();
  EXPECT_EQ(ReadAll(again.DataDbPath()), dataBefore);
}

TEST_P(DefinitionsTest, AFreshFolderIsUpToDateAndShutDownKeepsTheVersion) {
  const Model m = Profile();
  Session s(m, ShippedFolder());
  RecordingUi ui;
  ASSERT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
  EXPECT_EQ(s.Definitions().notice, "");
  const int32_t now = VersionOf(ShippedFolder() / (m.frontDbBaseName + ".db"));
  vyr::CloseDown(s, ui);
  ASSERT_TRUE(ui.fatal.empty()) << ui.fatal[0].Description();
  // The compaction at shut-down makes a new file: the stamp goes along.
  EXPECT_EQ(VersionOf(s.MainDbPath()), now);
}

INSTANTIATE_TEST_SUITE_P(Programs, DefinitionsTest,
                         ::testing::Values(Program{DeviceModel::Taldo, Edition::Debug, "taldo", "edit"},
                                           Program{DeviceModel::Taldo, Edition::EndUser, "taldo", "run"},
                                           Program{DeviceModel::Merin, Edition::Debug, "merin", "edit"},
                                           Program{DeviceModel::Merin, Edition::EndUser, "merin", "run"}),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.model) +
                                  (info.param.edition == Edition::Debug ? "Debug" : "EndUser");
                         });

}  // namespace
}  // namespace sessiontest
