#include "tests/vyr/store/settings/StoreFixture.h"

#include "platform/vb/Value.h"
#include "tests/support/Folders.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"

namespace storetest {

namespace {

// The definition tables with the declared types of the design, and the
// data tables, in one file.
constexpr const char* kFixtureSchema = R"sql(
CREATE TABLE ModuleKeys (Key TEXT(20) COLLATE NOCASE PRIMARY KEY, Ch TEXT(2) COLLATE NOCASE,
  Use TEXT(4) COLLATE NOCASE, Description TEXT(50) COLLATE NOCASE, Less TEXT(20) COLLATE NOCASE,
  Greater TEXT(20) COLLATE NOCASE);
CREATE TABLE DelWithKey (IfKey TEXT(20) COLLATE NOCASE, IfKeyVal TEXT(20) COLLATE NOCASE,
  DelResWithKey TEXT(20) COLLATE NOCASE, DelResKeyIfVal TEXT(20) COLLATE NOCASE);
CREATE TABLE AddToList (KeyName TEXT(8) COLLATE NOCASE, KeyValue TEXT(20) COLLATE NOCASE,
  ListEntry TEXT(50) COLLATE NOCASE, Odr INTEGER);
CREATE TABLE Range (Type TEXT(8) COLLATE NOCASE PRIMARY KEY, Description TEXT(20) COLLATE NOCASE,
  Ch TEXT(2) COLLATE NOCASE, Mg TEXT(8) COLLATE NOCASE, About LONGTEXT COLLATE NOCASE);
CREATE TABLE RangeDet (Type TEXT(8) COLLATE NOCASE, Key TEXT(20) COLLATE NOCASE, Value LONGTEXT COLLATE NOCASE,
  PRIMARY KEY (Type, Key));
CREATE TABLE Menu2 (Mgrp INTEGER, Itm INTEGER, Std TEXT(8) COLLATE NOCASE, Description TEXT(20) COLLATE NOCASE,
  Helper LONGTEXT COLLATE NOCASE, PRIMARY KEY (Mgrp, Itm));
CREATE TABLE StandSteps (Std TEXT(8) COLLATE NOCASE, Step INTEGER, Ch TEXT(2) COLLATE NOCASE,
  Mg TEXT(8) COLLATE NOCASE, Key TEXT(20) COLLATE NOCASE, Value TEXT(50) COLLATE NOCASE, PRIMARY KEY (Std, Step));
CREATE TABLE LookHeader (Look LONG PRIMARY KEY, Cde TEXT(15) COLLATE NOCASE, Description TEXT(50) COLLATE NOCASE,
  System BOOLEAN);
CREATE TABLE Look (Look LONG, E INTEGER, "In" SINGLE, Out SINGLE, Mark BOOLEAN, PRIMARY KEY (Look, E));
CREATE TABLE Module (Module LONG, Key TEXT(20) COLLATE NOCASE, txtValue LONGTEXT COLLATE NOCASE,
  PRIMARY KEY (Module, Key));
)sql";

}  // namespace

std::vector<Backend> AllBackends() {
  std::vector<Backend> all{{vyr::DeviceModel::Taldo, Source::Fixture, "TaldoFixture"},
                           {vyr::DeviceModel::Merin, Source::Fixture, "MerinFixture"}};
  for (const auto& b : ShippedBackends()) all.push_back(b);
  return all;
}

std::vector<Backend> ShippedBackends() {
  return {{vyr::DeviceModel::Taldo, Source::ShippedEdit, "TaldoShippedEdit"},
          {vyr::DeviceModel::Taldo, Source::ShippedRun, "TaldoShippedRun"},
          {vyr::DeviceModel::Merin, Source::ShippedEdit, "MerinShippedEdit"},
          {vyr::DeviceModel::Merin, Source::ShippedRun, "MerinShippedRun"}};
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) { return info.param.name; }

void TraceLines::AddMessage(const std::string& text) {
  // Error lines end in " hh:mm:ss".
  lines.push_back(text.size() >= 9 && text[text.size() - 9] == ' ' ? text.substr(0, text.size() - 9) : text);
}

void StoreTest::SetUp() {
  const Backend& b = GetParam();
  // In the tests' temporary folder (a memory file system where there is one).
  dir_ = vyr::test::MakeTempDir("vyr-store");
  const vyr::Edition edition = b.source == Source::ShippedRun ? vyr::Edition::EndUser : vyr::Edition::Debug;
  model_ = vyr::ModelProfile(b.model, edition);
  if (b.source == Source::Fixture) {
    frontFile_ = dataFile_ = dir_ / "store.db";
    RawExec(frontFile_, kFixtureSchema);
  } else {
    const fs::path shipped = vyr::test::ExeFolder() / "data" / vyr::ModelProfile(b.model, vyr::Edition::Debug).shippedFolder;
    const std::string front = b.source == Source::ShippedEdit ? "VyrEdit.db" : "VyrRun.db";
    ASSERT_TRUE(fs::exists(shipped / front)) << shipped / front;
    frontFile_ = dir_ / front;
    dataFile_ = dir_ / "VyrData.db";
    fs::copy_file(shipped / front, frontFile_);
    fs::copy_file(shipped / "VyrData.db", dataFile_);
  }
  ws_ = std::make_unique<platform::db::Workspace>();
  db_ = ws_->OpenDatabase(frontFile_.string());
  report_.SetTraceSink(&trace_);
  report_.SetClock([] { return 0.0; });
  env_ = std::make_unique<vyr::StoreEnv>(vyr::StoreEnv{model_, *db_, report_, prompter_});
}

void StoreTest::TearDown() {
  EXPECT_EQ(prompter_.Unanswered(), 0u) << "a scripted box never came";
  env_.reset();
  if (db_) db_->Close();
  db_.reset();
  ws_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void StoreTest::Exec(const std::string& sql) { db_->Execute(sql, platform::db::dbFailOnError); }

std::unique_ptr<platform::db::Recordset> StoreTest::OpenResults(const std::string& module) {
  return db_->OpenRecordset(vyr::gobCon::BuildSelectSql("Module", "Module", module, true, ""),
                            platform::db::RecordsetType::Dynaset);
}

void StoreTest::AddRows(const Rows& rows, const std::string& module) {
  for (const auto& [key, value] : rows) {
    Exec("INSERT INTO Module (Module, Key, txtValue) VALUES (" + vyr::SqlNumber(module) + ", " + vyr::SqlText(key) +
         ", " + (value ? vyr::SqlText(*value) : std::string("Null")) + ")");
  }
}

Rows StoreTest::RowsOf(const std::string& module) {
  Rows out;
  auto rs = db_->OpenRecordset("SELECT Key, txtValue FROM Module WHERE Module = " + vyr::SqlNumber(module),
                               platform::db::RecordsetType::Snapshot);
  for (; !rs->Eof(); rs->MoveNext()) {
    const vb::Value v = rs->Get("txtValue");
    out[rs->Get("Key").ToString()] = v.IsNull() ? std::nullopt : std::optional<std::string>(v.ToString());
  }
  return out;
}

void StoreTest::AddLookTable(int32_t look, const std::string& cde, const std::string& description, int n,
                             const std::vector<float>& outs) {
  Exec("INSERT INTO LookHeader (Look, Cde, Description, System) VALUES (" + std::to_string(look) + ", " +
       vyr::SqlText(cde) + ", " + vyr::SqlText(description) + ", False)");
  for (int e = 0; e < n; ++e) {
    const float out = e < static_cast<int>(outs.size()) ? outs[static_cast<size_t>(e)] : static_cast<float>(e);
    Exec("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES (" + std::to_string(look) + ", " + std::to_string(e) +
         ", " + std::to_string(e) + ", " + vyr::modVyr::VarToStr(vb::Value(out)) + ", False)");
  }
}

std::vector<std::string> StoreTest::Column(const std::string& sql) {
  std::vector<std::string> out;
  auto rs = db_->OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
  for (; !rs->Eof(); rs->MoveNext()) out.push_back(vyr::modVyr::VarToStr(rs->Get(0)));
  return out;
}

}  // namespace storetest
