// The script data file: every data-type class written as the format says on
// both models, read back to the same stored texts; lines that do not
// convert or name an address again, which are told and left out; a file
// of which no line reads, which stores nothing.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "codec/Codec.h"
#include "tests/vyr/records/exchange/ExchangeFixture.h"
#include "vyr/records/ScriptFile.h"

namespace {

using namespace exchangetest;
using vyr::DeviceModel;

class ScriptFile : public ExchangeTest {
 protected:
  // Memory-map entries of their own, at addresses the shipped map leaves free.
  void MapTypes(Program& p) {
    const std::pair<int, int> entries[] = {{-100, 0}, {-101, 1},  {-102, 2},  {-103, 3},
                                           {-104, 25}, {-105, 4}, {-106, 5},  {-107, 24},
                                           {-108, 99}, {-109, 40}, {-111, 12}};
    for (const auto& [add, dt] : entries)
      p.Exec("INSERT INTO MemMapLookEdit (LookAdd, DT) VALUES (" + std::to_string(add) + ", " + std::to_string(dt) + ")");
  }
  // A row of each class, and one at an address the map lacks (-110).
  std::vector<std::pair<int16_t, std::string>> Rows() {
    return {{-100, "anything"},
            {-101, codec::IntString(-2)},
            {-102, codec::IntString(-2)},
            {-103, codec::LongString(-70000)},
            {-104, codec::LongString(123456)},
            {-105, codec::FloatString(1.5f)},
            {-106, codec::CharString(200)},
            {-107, "Pump A"},
            {-108, "xyz"},
            {-109, "1234"},
            {-110, "00"},
            {-111, codec::IntString(32767)}};
  }
  std::vector<std::string> DatSends(Program& p, int32_t script) {
    return p.Column("SELECT DatSend FROM Script WHERE Script = " + std::to_string(script) + " ORDER BY \"Add\"");
  }
};

TEST_F(ScriptFile, ExportWritesEveryDataTypeAsTheFormatSays) {
  struct Case {
    DeviceModel model;
    const char* type25;
  };
  for (const Case& c : {Case{DeviceModel::Taldo, "123456"}, Case{DeviceModel::Merin, "\"Unknown DT:25\""}}) {
    SCOPED_TRACE(c.type25);
    Program& p = Use(c.model);
    MapTypes(p);
    const int32_t id = p.AddScript(Rows());
    const std::string path = PathOf("s" + std::to_string(static_cast<int>(c.model)) + ".vys");
    vyr::records::ExportScript(p.Env(), id, path);
    EXPECT_TRUE(p.Boxes().empty()) << p.LastBox();
    const std::string expected = std::string("-111,32767\r\n") +
                                 "-110,\"Add not found\"\r\n"
                                 "-109,\"Unknown DT:40\"\r\n"
                                 "-108,\"Unknown DT:99\"\r\n"
                                 "-107,\"Pump A\"\r\n"
                                 "-106,200\r\n"
                                 "-105,1.5\r\n"
                                 "-104," + c.type25 + "\r\n"
                                 "-103,-70000\r\n"
                                 "-102,-2\r\n"
                                 "-101,65534\r\n"
                                 "-100,\"No data required\"\r\n";
    EXPECT_EQ(FileBytes(path), expected);
  }
}

TEST_F(ScriptFile, ImportStoresTheTextsEachDataTypeReadsTo) {
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    SCOPED_TRACE(model == DeviceModel::Taldo ? "Taldo" : "Merin");
    Program& from = Use(model);
    MapTypes(from);
    const std::string path = PathOf("r" + std::to_string(static_cast<int>(model)) + ".vys");
    vyr::records::ExportScript(from.Env(), from.AddScript(Rows()), path);
    Program& to = Use(model);
    MapTypes(to);
    const int32_t id = vyr::records::ImportScript(to.Env(), path);
    ASSERT_NE(id, 0) << to.LastBox();
    EXPECT_TRUE(to.Boxes().empty()) << to.LastBox();
    EXPECT_EQ(to.opened, (std::vector<std::pair<std::string, int32_t>>{{"Script", id}}));
    const bool taldo = model == DeviceModel::Taldo;
    const std::vector<std::string> expected{codec::IntString(32767),
                                            "Add not found",
                                            "DT??:40",
                                            "Unknown DT:99",
                                            "Pump A",
                                            codec::CharString(200),
                                            codec::FloatString(1.5f),
                                            taldo ? codec::LongString(123456) : "DT??:25",
                                            codec::LongString(-70000),
                                            codec::IntString(-2),
                                            codec::IntString(-2),
                                            "No data"};
    EXPECT_EQ(DatSends(to, id), expected);
    EXPECT_EQ(to.Column("SELECT Description FROM ScriptHeader WHERE Script = " + std::to_string(id)),
              std::vector<std::string>{path.size() > 50 ? path.substr(path.size() - 50) : path});
    EXPECT_EQ(to.Count("SELECT Script FROM Script WHERE Ty <> 'd' AND Script = " + std::to_string(id)), 0u);
  }
}

// A text cell of a read image holds its text, then the zero bytes of a cell
// never written (or only those, as D1Formul of a fresh module): they go out
// as the old programs wrote them and come back, not as empty texts.
TEST_F(ScriptFile, TextCellsWithZeroBytesGoOutWithThemAndImportBack) {
  const auto ZeroArgs = [](int n) {
    std::string more;
    for (int i = 0; i < n; ++i) more += ", 0";
    return more;
  };
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    SCOPED_TRACE(model == DeviceModel::Taldo ? "Taldo" : "Merin");
    Program& from = Use(model);
    MapTypes(from);
    const int32_t script = from.AddScript({{-100, "x"}});
    from.Exec("INSERT INTO MemMapLookEdit (LookAdd, DT) VALUES (-112, 24)");
    for (const auto& [address, text] : {std::pair{-112, "char(0" + ZeroArgs(23) + ")"},
                                        {-107, "char(80, 117, 109, 112" + ZeroArgs(4) + ")"}})
      from.Exec("INSERT INTO Script (Script, \"Add\", Ty, DatSend) VALUES (" + std::to_string(script) + ", " +
                std::to_string(address) + ", 'd', " + text + ")");
    const std::string zeros(24, '\0');
    const std::string path = PathOf("z" + std::to_string(static_cast<int>(model)) + ".vys");
    vyr::records::ExportScript(from.Env(), script, path);
    EXPECT_TRUE(from.Boxes().empty()) << from.LastBox();
    EXPECT_EQ(FileBytes(path), "-112,\"" + zeros + "\"\r\n-107,\"Pump" + zeros.substr(0, 4) +
                                   "\"\r\n-100,\"No data required\"\r\n");
    Program& to = Use(model);
    MapTypes(to);
    to.Exec("INSERT INTO MemMapLookEdit (LookAdd, DT) VALUES (-112, 24)");
    const int32_t id = vyr::records::ImportScript(to.Env(), path);
    ASSERT_NE(id, 0) << to.LastBox();
    EXPECT_TRUE(to.Boxes().empty()) << to.LastBox();
    EXPECT_EQ(DatSends(to, id), (std::vector<std::string>{zeros, "Pump" + zeros.substr(0, 4), "No data"}));
    // The imported script goes out again to the same file.
    const std::string again = PathOf("y" + std::to_string(static_cast<int>(model)) + ".vys");
    vyr::records::ExportScript(to.Env(), id, again);
    EXPECT_TRUE(to.Boxes().empty()) << to.LastBox();
    EXPECT_EQ(FileBytes(again), FileBytes(path));
  }
}

TEST_F(ScriptFile, ALineThatDoesNotConvertIsToldAndTheRestImported) {
  Program& p = Use(DeviceModel::Taldo);
  MapTypes(p);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> stored;  // DatSend by address
    std::string box;                  // a line of the box
    std::string report;               // the kind-4 report ("" none: a line left out unread)
  };
  const Case cases[] = {
      {"byte too big", "-101,65535\r\n-106,300\r\n-102,4\r\n", {"0004", "????"},
       "line 2: 300 is out of the range of a byte (0 to 255)", "Import Script File Address:-106 Data:300 Err:File "},
      {"text for a number", "-102,\"twelve\"\r\n-101,1\r\n", {"0001"}, "line 1: \"twelve\" is not a number",
       "Import Script File Address:-102 Data:\"twelve\" Err:"},
      {"word below zero", "-106,7\r\n-101,-1\r\n", {codec::CharString(7)},
       "line 2: -1 is out of the range of a 16-bit word (0 to 65535)", "Address:-101 Data:-1"},
      {"address", "70000,1\r\n-106,7\r\n", {codec::CharString(7)}, "line 1: 70000 is out of the range of an address (-32768 to 32767)",
       "Address:70000 Data:1"},
      {"one field", "-102,1\r\n-102\r\n", {"0001"}, "line 2: the line holds one field where two are needed",
       "Import Script File Address:0 Data: Err:File "},
      {"control byte", "-102,1\r\n" + std::string("\0\0\x01\r\n", 5) + "-106,2\r\n", {codec::CharString(2), "0001"},
       "line 2: the line holds the control byte &H00 (no text file?)",
       "Import Script File Address:0 Data: Err:File "},
      // One address, one row: the first line's value stays.
      {"address again", "-102,1\r\n-106,2\r\n-102,3\r\n", {codec::CharString(2), "0001"},
       "line 3: the address -102 comes again; the value of line 1 was kept", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf(std::string(c.name) + ".vys");
    WriteFile(path, c.bytes);
    const size_t traced = p.Trace().size();
    const size_t boxes = p.Boxes().size();
    p.Prompter().AnswerEnter();
    const int32_t id = vyr::records::ImportScript(p.Env(), path);
    ASSERT_NE(id, 0) << p.LastBox();
    ASSERT_EQ(p.Boxes().size(), boxes + 1);
    EXPECT_EQ(p.Boxes().back().title, "Import Script File");
    EXPECT_EQ(p.LastBox(), "The script was imported without 1 line of the file:\r\nFile " + path + ", " + c.box);
    if (!c.report.empty()) {
      ASSERT_GT(p.Trace().size(), traced);
      EXPECT_NE(p.Trace()[traced].find(c.report), std::string::npos) << p.Trace()[traced];
    } else {
      EXPECT_EQ(p.Trace().size(), traced);
    }
    std::vector<std::string> stored = DatSends(p, id);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(p.opened.back(), std::make_pair(std::string("Script"), id));
  }
}

// As an empty file does, a file of which no line reads gives a script without
// rows, opened, with every line it left out told.
TEST_F(ScriptFile, AFileOfWhichNoLineReadsGivesAnEmptyScriptAndTellsEachLine) {
  Program& p = Use(DeviceModel::Merin);
  MapTypes(p);
  const struct {
    std::string bytes;
    size_t lines;
  } cases[] = {{std::string("\0\0\0\x01", 4), 1}, {"-106,300\r\n-102,\"x\"\r\n", 2}};
  for (const auto& c : cases) {
    const size_t headers = p.Count("SELECT Script FROM ScriptHeader");
    const size_t rows = p.Count("SELECT Script FROM Script");
    const std::string path = PathOf("unreadable.vys");
    WriteFile(path, c.bytes);
    p.Prompter().AnswerEnter();
    p.opened.clear();
    const int32_t id = vyr::records::ImportScript(p.Env(), path);
    EXPECT_NE(id, 0);
    EXPECT_EQ(p.LastBox().rfind("The script was imported without " + std::to_string(c.lines) +
                                    (c.lines == 1 ? " line" : " lines") + " of the file:\r\nFile " + path + ", line 1: ",
                                0),
              0u)
        << p.LastBox();
    EXPECT_EQ(p.Count("SELECT Script FROM ScriptHeader"), headers + 1);
    EXPECT_EQ(p.Count("SELECT Script FROM Script"), rows);
    EXPECT_EQ(p.opened.size(), 1u);
  }
}

TEST_F(ScriptFile, WhatOneFileAddsIsBoundedAndTheRefusalTold) {
  Program& p = Use(DeviceModel::Taldo);
  MapTypes(p);
  // One address 200,000 times, then bad lines past any trace's patience.
  std::string file;
  for (int i = 0; i < 200000; ++i) file += "-102," + std::to_string(i % 1000) + "\r\n";
  file += "-106,9\r\n";
  for (int i = 0; i < 5000; ++i) file += "-101,-1\r\n";
  const std::string path = PathOf("flood.vys");
  WriteFile(path, file);
  const size_t traced = p.Trace().size();
  p.Prompter().AnswerEnter();
  const int32_t id = vyr::records::ImportScript(p.Env(), path);
  ASSERT_NE(id, 0) << p.LastBox();
  EXPECT_EQ(DatSends(p, id), (std::vector<std::string>{codec::CharString(9), "0000"}));
  ASSERT_EQ(p.Boxes().size(), 1u);
  const std::string& box = p.Boxes()[0].prompt;
  EXPECT_EQ(box.rfind("The script was imported without 204999 lines of the file:\r\n(204999 in all; the first 12 follow)\r\n"
                      "File " + path + ", line 2: the address -102 comes again; the value of line 1 was kept",
                      0),
            0u)
      << box.substr(0, 300);
  EXPECT_LE(std::count(box.begin(), box.end(), '\n'), 14);
  // Each bad line to the trace up to a point, then one line for the rest.
  ASSERT_EQ(p.Trace().size() - traced, 101u);
  EXPECT_NE(p.Trace().back().find("4900 more lines failed"), std::string::npos) << p.Trace().back();
}

TEST_F(ScriptFile, AnEmptyFileGivesAScriptWithoutRows) {
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program& p = Use(model);
    const std::string path = PathOf("empty.vys");
    WriteFile(path, "");
    const int32_t id = vyr::records::ImportScript(p.Env(), path);
    ASSERT_NE(id, 0) << p.LastBox();
    EXPECT_EQ(p.Count("SELECT Script FROM ScriptHeader WHERE Script = " + std::to_string(id)), 1u);
    EXPECT_EQ(p.Count("SELECT Script FROM Script WHERE Script = " + std::to_string(id)), 0u);
    EXPECT_EQ(p.opened.back(), std::make_pair(std::string("Script"), id));
    EXPECT_TRUE(p.Boxes().empty()) << p.LastBox();
  }
}

TEST_F(ScriptFile, ExportOfAScriptWithoutDataWritesNoFile) {
  Program& p = Use(DeviceModel::Merin);
  MapTypes(p);
  struct Case {
    const char* name;
    std::vector<std::pair<int16_t, std::string>> rows;
    const char* box;
  };
  for (const Case& c : {Case{"no rows", {}, "No current record"}, Case{"empty row", {{-102, ""}}, "holds no data"}}) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf(std::string(c.name) + ".vys");
    p.Prompter().AnswerEnter();
    vyr::records::ExportScript(p.Env(), p.AddScript(c.rows), path);
    EXPECT_NE(p.LastBox().find(c.box), std::string::npos) << p.LastBox();
    EXPECT_EQ(p.Boxes().back().title, "Export Script to a File");
    EXPECT_EQ(FileBytes(path), "<missing>");
  }
}

}  // namespace
