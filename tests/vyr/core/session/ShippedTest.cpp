// The four programs start and end on the databases that the build ships
// beside them (bin/data/<model>/).
#include <gtest/gtest.h>

#include "tests/vyr/core/session/SessionFixture.h"
#include "vyr/core/session/SessionFiles.h"
#include "vyr/core/session/QueryAndMessage.h"

namespace sessiontest {
namespace {

// Two models times two editions give four rounds, each with its own session that is closed before
// the next one opens.
TEST_F(CoreSessionTest, ShippedDatabasesOpenAndCloseInEveryProgram) {
  for (DeviceModel d : {DeviceModel::Taldo, DeviceModel::Merin}) {
    for (Edition e : {Edition::Debug, Edition::EndUser}) {
      Model m = ModelProfile(d, e);
      SCOPED_TRACE(m.programTitle);
      Session s(m);
      EXPECT_EQ(s.ShippedFolder(),
                vyr::sessionfiles::ProgramFolder() / "data" / (d == DeviceModel::Taldo ? "taldo" : "merin"));
      RecordingUi ui;
      // A failed start ends the whole test here, so the remaining programs are not tried.
      ASSERT_TRUE(vyr::Main(s, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
      // Every attached table now reads its file in the data folder.
      for (const auto& t : s.MainDb().TableDefs()) {
        // An empty connect string marks a table kept in the main database itself, with no attached
        // file to compare.
        if (t.connect.empty()) continue;
        EXPECT_EQ(t.connect, ";DATABASE=" + s.DataFolder().string() + "/VyrData.db") << t.name;
        EXPECT_NO_THROW(s.MainDb().OpenRecordset(t.name)) << t.name;
      }
      EXPECT_GT(s.MemMapRs().RecordCount(), 0);
      s.MemMapRs().FindFirst("MemKey = 'CfgMaj'");
      EXPECT_FALSE(s.MemMapRs().NoMatch());
      std::string about = vyr::modVyr::GetMessage(s, "About");
      // rfind with position 0 can match only at the very start, so npos means the message does not
      // begin with this error text.
      EXPECT_EQ(about.rfind("Could not open:", 0), std::string::npos) << about;
      EXPECT_EQ(about.rfind("GetMessage ", 0), std::string::npos) << about;
      vyr::CloseDown(s, ui);
      EXPECT_TRUE(ui.fatal.empty()) << ui.fatal[0].Description();
      // Read after CloseDown, so the check covers the files as the shut-down left them on disk.
      EXPECT_EQ(RawScalar(s.MainDbPath(), "PRAGMA integrity_check"), "ok");
      EXPECT_EQ(RawScalar(s.DataDbPath(), "PRAGMA integrity_check"), "ok");
    }
  }
}

}  // namespace
}  // namespace sessiontest
