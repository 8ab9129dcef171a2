// The table file: the exported bytes against the file written out from the
// format, the import into a new table (code, description, limits, points),
// and every kind of damaged file, which must leave no table behind.
#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/vyr/records/exchange/ExchangeFixture.h"
#include "vyr/records/TableFile.h"

namespace {

using namespace exchangetest;
using vyr::DeviceModel;

float Square(int e) { return static_cast<float>(e * e); }
int SquareInt(int e) { return e * e; }

const char* kHeading = "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n";

std::string TableFileOf(const std::string& cde, const std::string& description) {
  return std::string(kHeading) + "\"\",\"\"\r\n\"<Table " + cde + ">\",\"\"\r\n\"TabDesc\",\"" + description +
         "\"\r\n\"\",\"'In', 'Out'\"\r\n" + PointLines(2, SquareInt);
}

class TableFile : public ExchangeTest {};

TEST_F(TableFile, ExportWritesTheFileOfTheFormatOnBothModels) {
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program& p = Use(model);
    const std::string cde = p.AddTable("Pump curve", 2.0f, Square);
    const std::string path = PathOf("pump" + std::to_string(static_cast<int>(model)) + ".vyt");
    vyr::records::ExportTable(p.Env(), cde, path);
    EXPECT_TRUE(p.Boxes().empty()) << p.LastBox();
    EXPECT_EQ(FileBytes(path), TableFileOf(cde, "Pump curve"));
  }
}

TEST_F(TableFile, ExportOfATableThatDoesNotLoadKeepsOnlyTheHeading) {
  Program& p = Use(DeviceModel::Taldo);
  p.Prompter().AnswerEnter();
  const std::string path = PathOf("none.vyt");
  vyr::records::ExportTable(p.Env(), "Tab999", path);
  EXPECT_EQ(p.LastBox(), "Export TableTab999 Tab999 not valid table\r\n");
  EXPECT_EQ(p.Boxes().back().title, "Export Table");
  EXPECT_EQ(FileBytes(path), kHeading);
}

TEST_F(TableFile, ImportMakesANewTableWithItsOwnCodeAndTheFilesPoints) {
  Program& p = Use(DeviceModel::Merin);
  p.Exec("UPDATE LastNo SET LastNo = 20 WHERE type = 'Look'");
  const std::string longText(60, 'd');
  struct Case {
    std::string description;
    std::string stored;
  };
  int expectId = 21;
  for (const Case& c : {Case{"Pump curve", "Pump curve 0"}, Case{longText, longText.substr(0, 43) + " 0"}}) {
    const std::string path = PathOf("in.vyt");
    WriteFile(path, TableFileOf("Tab7", c.description));
    std::string cde;
    ASSERT_TRUE(vyr::records::ImportTable(p.Env(), path, cde)) << p.LastBox();
    EXPECT_EQ(cde, "Tab" + std::to_string(expectId));
    const std::string where = " FROM LookHeader WHERE Look = " + std::to_string(expectId);
    EXPECT_EQ(p.Column("SELECT Cde" + where), std::vector<std::string>{cde});
    EXPECT_EQ(p.Column("SELECT Description" + where), std::vector<std::string>{c.stored});
    EXPECT_EQ(p.Column("SELECT InMin" + where), std::vector<std::string>{"0"});
    EXPECT_EQ(p.Column("SELECT InMax" + where), std::vector<std::string>{"200"});
    const auto points = p.Points(cde);
    ASSERT_EQ(points.size(), 101u);
    for (int e = 0; e <= 100; ++e) {
      EXPECT_EQ(points[e].first, 2.0f * e);
      EXPECT_EQ(points[e].second, Square(e));
    }
    ++expectId;
  }
  EXPECT_TRUE(p.Boxes().empty()) << p.LastBox();
}

TEST_F(TableFile, DamagedFilesStoreNothingAndNameTheFileAndLine) {
  Program& p = Use(DeviceModel::Taldo);
  const std::string good = TableFileOf("Tab7", "Pump");
  const std::string points = PointLines(2, SquareInt);
  const std::string sectionHead = std::string(kHeading) + "\"\",\"\"\r\n\"<Table Tab7>\",\"\"\r\n\"TabDesc\",\"P\"\r\n\"\",\"'In', 'Out'\"\r\n";
  std::string textPoint = sectionHead + points;
  textPoint.replace(textPoint.find("\r\n40,"), 5, "\r\nabc,");  // point 20
  std::string quotedPoint = sectionHead + points;
  quotedPoint.replace(quotedPoint.find("\r\n40,"), 5, "\r\n\"40\",");  // point 20
  std::string threeFields = sectionHead + points;
  threeFields.insert(threeFields.find("\r\n", threeFields.find("\r\n40,") + 2), ",60");  // point 20
  struct Case {
    const char* name;
    std::string bytes;
    std::string fault;  // with its line
  };
  const Case cases[] = {
      {"binary", std::string("\x7f" "ELF\x02\x01\x01\x00\x00", 9), "line 1: the line holds the control byte"},
      {"one field", sectionHead + "0\r\n", "line 7: the line holds one field where two are needed"},
      {"text point", textPoint, "line 27: abc is not a number"},
      {"missing point", sectionHead + points.substr(0, points.rfind("200,")), "the file ends after 100 of the table's 101 points"},
      {"CR only", std::string(kHeading).replace(std::string(kHeading).find("\r\n"), 2, "\r"), "line 1: a line ends in CR without LF"},
      {"byte-order mark", "\xEF\xBB\xBF" + good, "line 1: the file begins with a UTF-8 byte-order mark"},
      {"quoted point", quotedPoint, "line 27: the text \"40\" is not a number: a number is written without quotes (40)"},
      {"a point of three fields", threeFields, "line 27: the line holds more than two fields"},
  };
  const size_t tables = p.Count("SELECT Look FROM LookHeader");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf(std::string(c.name) + ".vyt");
    WriteFile(path, c.bytes);
    p.Prompter().AnswerEnter();
    std::string cde = "unchanged";
    EXPECT_FALSE(vyr::records::ImportTable(p.Env(), path, cde));
    EXPECT_EQ(cde, "unchanged");
    const std::string box = p.LastBox();
    EXPECT_NE(box.find(path), std::string::npos) << box;
    EXPECT_NE(box.find(c.fault), std::string::npos) << box;
    // One section, one fault, told once: the line that broke the section is
    // not read again as a second one.
    EXPECT_EQ(box.find(c.fault, box.find(c.fault) + 1), std::string::npos) << box;
    EXPECT_EQ(box.find("table sections"), std::string::npos) << box;
    EXPECT_EQ(p.Count("SELECT Look FROM LookHeader"), tables);
    EXPECT_EQ(p.Count("SELECT Look FROM Look WHERE Look > 0 AND Look NOT IN (SELECT Look FROM LookHeader)"), 0u);
  }
  EXPECT_EQ(p.Prompter().Unanswered(), 0u);
}

TEST_F(TableFile, FilesAreReadOnToTheirFirstTableSection) {
  // Whatever comes before the first "<Table" line is read past; a file
  // without one imports nothing and says nothing; the point lines after
  // the 101st are read past.
  const std::string section = "\"\",\"\"\r\n\"<Table Tab7>\",\"\"\r\n\"TabDesc\",\"Pump\"\r\n\"\",\"'In', 'Out'\"\r\n" +
                              PointLines(2, SquareInt);
  struct Case {
    const char* name;
    std::string bytes;
    bool imported;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"heading only", kHeading, false},
      {"no table", "\"<Script>\",\"\"\r\n1,2\r\n", false},
      {"no heading", section, true},
      {"other lines first", "\"<Script>\",\"\"\r\n\"A1Type\",\"A1Volt\"\r\n" + section, true},
      {"102 points", std::string(kHeading) + section + "202,1\r\n", true},
  };
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program& p = Use(model);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string path = PathOf(std::string(c.name) + ".vyt");
      WriteFile(path, c.bytes);
      std::string cde = "unchanged";
      EXPECT_EQ(vyr::records::ImportTable(p.Env(), path, cde), c.imported);
      if (c.imported) {
        ASSERT_EQ(p.Points(cde).size(), 101u);
        EXPECT_EQ(p.Points(cde).back(), std::make_pair(200.0f, 10000.0f));
      } else {
        EXPECT_EQ(cde, "unchanged");
      }
    }
    EXPECT_TRUE(p.Boxes().empty()) << p.LastBox();
  }
}

TEST_F(TableFile, ManyDamagedSectionsAreToldInOneBoxThatFitsTheScreen) {
  const std::string points = PointLines(2, SquareInt);
  std::string file = kHeading;
  constexpr int kDamaged = 300;
  for (int i = 0; i < kDamaged; ++i)
    file += "\"<Table Tab" + std::to_string(i) + ">\",\"\"\r\n\"TabDesc\",\"Short\"\r\n\"\",\"'In', 'Out'\"\r\n1,x\r\n";
  file += "\"<Table Tab9>\",\"\"\r\n\"TabDesc\",\"Whole\"\r\n\"\",\"'In', 'Out'\"\r\n" + points;
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program& p = Use(model);
    const std::string path = PathOf("many.vyt");
    WriteFile(path, file);
    p.Prompter().AnswerEnter();
    std::string cde;
    ASSERT_TRUE(vyr::records::ImportTable(p.Env(), path, cde));
    EXPECT_EQ(p.Column("SELECT Description FROM LookHeader WHERE Cde = '" + cde + "'"),
              std::vector<std::string>{"Whole 0"});
    ASSERT_EQ(p.Boxes().size(), 1u);
    const std::string& box = p.Boxes()[0].prompt;
    EXPECT_EQ(p.Boxes()[0].title, "Import Table Definition");
    EXPECT_NE(box.find("300 table sections of " + path + " could not be read; the next one was imported"),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("300 in all"), std::string::npos) << box;
    EXPECT_NE(box.find("File " + path + ", line 6: x is not a number"), std::string::npos) << box;
    EXPECT_LE(std::count(box.begin(), box.end(), '\n'), 14);
  }
}

TEST_F(TableFile, AModuleDefinitionFileImportsItsFirstSection) {
  Program& p = Use(DeviceModel::Merin);
  const std::string path = PathOf("module.vyt");
  WriteFile(path, std::string(kHeading) + "\"A1TableL\",\"Tab3\"\r\n\"\",\"\"\r\n\"<Table0>\",\"\"\r\n" +
                      "\"TabDesc\",\"Inlet 4\"\r\n\"\",\"'In', 'Out'\"\r\n" + PointLines(2, SquareInt));
  std::string cde;
  ASSERT_TRUE(vyr::records::ImportTable(p.Env(), path, cde)) << p.LastBox();
  EXPECT_EQ(p.Column("SELECT Description FROM LookHeader WHERE Cde = '" + cde + "'"),
            std::vector<std::string>{"Inlet 4 0"});
  EXPECT_EQ(p.Points(cde).size(), 101u);
}

// A short first section is left out whole, whether a line or the next
// section's label follows it, and takes no table number; the box names it.
TEST_F(TableFile, ADamagedSectionIsLeftOutAndTheNextOneImports) {
  const std::string points = PointLines(2, SquareInt);
  auto firstPoints = [&points](int n) {
    size_t end = 0;
    for (int i = 0; i < n; ++i) end = points.find("\r\n", end) + 2;
    return points.substr(0, end);
  };
  const std::string head = std::string(kHeading) + "\"\",\"\"\r\n\"<Table Tab1>\",\"\"\r\n\"TabDesc\",\"Short\"\r\n" +
                           "\"\",\"'In', 'Out'\"\r\n";
  const std::string second = "\"<Table Tab2>\",\"\"\r\n\"TabDesc\",\"Whole\"\r\n\"\",\"'In', 'Out'\"\r\n" + points;
  struct Case {
    const char* name;
    std::string file;
    std::string fault;
  };
  const Case cases[] = {
      {"a blank line after 10 points", head + firstPoints(10) + "\"\",\"\"\r\n" + second,
       "line 17: the table has 10 points where 101 are needed"},
      {"the next label after 99 points", head + firstPoints(99) + second,
       "line 106: the table has 99 points where 101 are needed"},
      {"the next label after the column names", head + second, "line 7: the table has 0 points where 101 are needed"},
      {"a point of three fields", head + firstPoints(20) + "40,400,60\r\n" + points.substr(firstPoints(21).size()) + second,
       "line 27: the line holds more than two fields"},
      {"the next label after the description",
       std::string(kHeading) + "\"<Table Tab1>\",\"\"\r\n\"TabDesc\",\"Short\"\r\n" + second,
       "line 4: the table section ends before its column names"},
  };
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program& p = Use(model);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string path = PathOf("two.vyt");
      WriteFile(path, c.file);
      const size_t tables = p.Count("SELECT Look FROM LookHeader");
      const std::string last = p.Column("SELECT LastNo FROM LastNo WHERE type = 'Look'").at(0);
      const size_t boxes = p.Boxes().size();
      p.Prompter().AnswerEnter();
      std::string cde;
      ASSERT_TRUE(vyr::records::ImportTable(p.Env(), path, cde)) << p.LastBox();
      ASSERT_EQ(p.Boxes().size(), boxes + 1);
      const std::string& box = p.Boxes().back().prompt;
      EXPECT_EQ(p.Boxes().back().title, "Import Table Definition");
      EXPECT_NE(box.find("A table section of " + path + " could not be read; the next one was imported:"),
                std::string::npos)
          << box;
      EXPECT_NE(box.find("\"<Table Tab1>\" (line "), std::string::npos) << box;
      EXPECT_NE(box.find(c.fault), std::string::npos) << box;
      EXPECT_EQ(box.find(c.fault, box.find(c.fault) + 1), std::string::npos) << "told once: " << box;
      EXPECT_EQ(p.Count("SELECT Look FROM LookHeader"), tables + 1);
      EXPECT_EQ(p.Column("SELECT Description FROM LookHeader WHERE Cde = '" + cde + "'"),
                std::vector<std::string>{"Whole 0"});
      EXPECT_EQ(p.Points(cde).size(), 101u);
      // The section left out took no number: the table has the next one.
      EXPECT_EQ(cde, "Tab" + std::to_string(std::stoi(last) + 1));
    }
  }
}

}  // namespace
