// The generator of the shipped databases (data/tools/MakeDb.cpp), run as
// the build runs it, on SQL files written into a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/db/Database.h"
#include "tests/platform/db/Fixture.h"

namespace {

using platform::db::Workspace;

class Pipeline : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::string p = dir.File(name);
    std::ofstream(p) << text;
    return p;
  }
  int Run(const std::string& out, const std::vector<std::string>& files) {
    std::string cmd = std::string(VYR_MAKEDB) + " '" + out + "'";
    for (const auto& f : files) cmd += " '" + f + "'";
    cmd += " 2>" + dir.File("stderr.txt");
    return std::system(cmd.c_str());
  }
  std::string Stderr() {
    std::ifstream in(dir.File("stderr.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  dbtest::TempDir dir;
};

TEST_F(Pipeline, FilesRunInOrderIntoOneDatabase) {
  auto a = Write("edit-010-schema.sql", "CREATE TABLE About (Resorse TEXT(50) COLLATE NOCASE PRIMARY KEY, "
                                         "About LONGTEXT COLLATE NOCASE, N INTEGER);");
  auto b = Write("edit-020-rows.sql", "INSERT INTO About VALUES ('VyrOld', '1.50', 3), ('It''s', 'x', NULL);");
  std::string out = dir.File("out/VyrEdit.db");
  ASSERT_EQ(Run(out, {a, b}), 0) << Stderr();
  Workspace ws;
  auto db = ws.OpenDatabase(out);
  auto rs = db->OpenRecordset("SELECT * FROM About WHERE Resorse = 'vyrold'");
  EXPECT_EQ(rs->Get("About"), vb::Value("1.50"));  // a memo keeps its text as written
  EXPECT_EQ(rs->Get("N"), vb::Value(static_cast<vb::Integer>(3)));
  EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

TEST_F(Pipeline, AFailingFileLeavesTheOldDatabase) {
  auto good = Write("run-010.sql", "CREATE TABLE T (A LONG);");
  std::string out = dir.File("VyrRun.db");
  ASSERT_EQ(Run(out, {good}), 0) << Stderr();
  auto before = std::filesystem::file_size(out);
  auto bad = Write("run-020.sql", "INSERT INTO Nowhere VALUES (1);");
  EXPECT_NE(Run(out, {good, bad}), 0);
  EXPECT_NE(Stderr().find("run-020.sql"), std::string::npos);  // the message names the file
  EXPECT_EQ(std::filesystem::file_size(out), before);
  EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

TEST_F(Pipeline, DeclaredTypesAreChecked) {
  auto odd = Write("data-010.sql", "CREATE TABLE T (A VARCHAR2(5));");
  EXPECT_NE(Run(dir.File("VyrData.db"), {odd}), 0);
  EXPECT_NE(Stderr().find("T.A"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("VyrData.db")));
  // A double-quoted word is a name: as a value it fails instead of becoming a text.
  auto quoted = Write("data-011.sql", "CREATE TABLE T (A TEXT(5) COLLATE NOCASE); INSERT INTO T VALUES (\"x\");");
  EXPECT_NE(Run(dir.File("VyrData.db"), {quoted}), 0);
  // MEMO is accepted with a note on its numeric affinity.
  auto memo = Write("data-012.sql", "CREATE TABLE T (A MEMO COLLATE NOCASE);");
  EXPECT_EQ(Run(dir.File("VyrData.db"), {memo}), 0);
  EXPECT_NE(Stderr().find("LONGTEXT"), std::string::npos);
}

}  // namespace
