// GetMessage and OpenQuery on an open session's main database.
#include <gtest/gtest.h>

#include "tests/support/ModelNames.h"
#include "tests/vyr/core/session/SessionFixture.h"
#include "vyr/core/session/QueryAndMessage.h"

namespace sessiontest {
namespace {

using vyr::modVyr::GetMessage;
using vyr::modVyr::OpenQuery;

class CoreDbHelpersTest : public CoreSessionTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    CoreSessionTest::SetUp();
    Model m = ModelProfile(GetParam(), Edition::Debug);
    MakeShipped(Shipped(), m);
    session_ = std::make_unique<Session>(m, Shipped());
    RecordingUi ui;
    ASSERT_TRUE(vyr::Main(*session_, ui)) << (ui.fatal.empty() ? "" : ui.fatal[0].Description());
  }
  Session& S() { return *session_; }

 private:
  std::unique_ptr<Session> session_;
};

// The same texts from both models' queries.
TEST_P(CoreDbHelpersTest, GetMessageTextsAndFailures) {
  struct Case {
    std::string key, text;
  } cases[] = {
      {"About", "Shipped about text"},
      {"about", "Shipped about text"},  // keys compare without case
      {"It's", "A key with a quote"},
      {"Nothing", "Could not open:Nothing"},
      {"", "Could not open:"},
      {"x' OR '1'='1", "Could not open:x' OR '1'='1"},
      {"Empty", "GetMessage Invalid use of Null"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetMessage(S(), c.key), c.text) << c.key;
}

TEST_P(CoreDbHelpersTest, GetMessageWithoutTheTableSaysItCouldNotOpen) {
  S().MainDb().Execute("DROP TABLE About", platform::db::dbFailOnError);
  EXPECT_EQ(GetMessage(S(), "About"), "Could not open:About");
}

TEST_P(CoreDbHelpersTest, GetMessageOnAClosedSessionFailsAsText) {
  S().Close();
  EXPECT_EQ(GetMessage(S(), "About").rfind("GetMessage ", 0), 0u);
}

TEST_P(CoreDbHelpersTest, OpenQueryMovesAndReportsFailures) {
  std::unique_ptr<platform::db::Recordset> rs;
  std::string src = "SELECT * FROM Module WHERE Module = -1";
  EXPECT_TRUE(OpenQuery(S(), rs, src, false, false));
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(src, "SELECT * FROM Module WHERE Module = -1");

  rs.reset();
  EXPECT_FALSE(OpenQuery(S(), rs, src, true, false));
  EXPECT_EQ(src, "OpenQueryNo current record.");
  ASSERT_TRUE(rs);  // the recordset was opened before the move failed
  EXPECT_EQ(rs->RecordCount(), 0);

  src = "MemMapEditQ";
  ASSERT_TRUE(OpenQuery(S(), rs, src, true, true));
  EXPECT_EQ(rs->Get("MemKey").ToString(), "A2Type");
  EXPECT_EQ(rs->Type(), platform::db::RecordsetType::Dynaset);
  src = "MemMapEditQ";
  ASSERT_TRUE(OpenQuery(S(), rs, src, true, false));
  EXPECT_EQ(rs->Get("MemKey").ToString(), "A1Type");

  src = "SELECT * FROM NoSuchTable";
  EXPECT_FALSE(OpenQuery(S(), rs, src, false, false));
  EXPECT_EQ(src.rfind("OpenQuery", 0), 0u);
  EXPECT_GT(src.size(), std::string("OpenQuery").size());
}

INSTANTIATE_TEST_SUITE_P(Models, CoreDbHelpersTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace sessiontest
