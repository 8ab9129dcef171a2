// The module definition file: the exported bytes against a file written out
// from the format, round trips setting by setting and point by point on
// both models and across them, the refused exports, and the imports of
// damaged files, which must store nothing at all.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/PrinterRecorder.h"
#include "tests/vyr/records/exchange/ExchangeFixture.h"
#include "vyr/records/ModuleDefinitionFile.h"

namespace {

using namespace exchangetest;
using vyr::DeviceModel;
using Settings = std::map<std::string, std::optional<std::string>>;

// Double and DoubleInt must stay in step: the first fills a table in the database, the second
// writes the same points as file text, and the export test compares the two byte by byte.
float Double(int e) { return static_cast<float>(2 * e); }
int DoubleInt(int e) { return 2 * e; }
// Quarter steps from -3.5 bring fractions and negative numbers into the round trip (point 10 is
// -1). They are exact in a float, so the points can be compared with plain equality.
float Slope(int e) { return 0.25f * static_cast<float>(e) - 3.5f; }

const char* kHeading = "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n";

std::string Section(int slot, const std::string& description, int inStep, int (*out)(int)) {
  return "\"\",\"\"\r\n\"<Table" + std::to_string(slot) + ">\",\"\"\r\n\"TabDesc\",\"" + description +
         "\"\r\n\"\",\"'In', 'Out'\"\r\n" + PointLines(inStep, out);
}

class ModuleDefinitionFile : public ExchangeTest {
 protected:
  // Counts of the rows an import would add.
  struct Counts {
    size_t headers, settings, tables, points;
    // The last numbers handed out, as one text. A failed import may move these though it leaves no
    // row, so a test that compares Counts across one has to clear them first.
    std::string counters;
    bool operator==(const Counts&) const = default;
  };
  Counts CountsOf(Program& p) {
    std::string counters;
    // The fixed order and the blank after each number make the text comparable: counters 1 and 12
    // read "1 12 ", not the same as 11 and 2.
    for (const std::string& c : p.Column("SELECT LastNo FROM LastNo ORDER BY type")) counters += c + " ";
    return {p.Count("SELECT Module FROM ModuleHeader"), p.Count("SELECT Module FROM Module"),
            p.Count("SELECT Look FROM LookHeader"), p.Count("SELECT Look FROM Look"), counters};
  }
};

TEST_F(ModuleDefinitionFile, ExportWritesTheFileOfTheFormat) {
  // Taldo writes memory sources small and adds the extension; Merin writes
  // values as stored and uses the path as given.
  struct Case {
    DeviceModel model;
    const char* path;
    const char* written;
    const char* source;
  };
  // The Taldo cases show both sides of the extension rule: "pump" gains ".vyr", while "PUMP.VYR"
  // counts as having it in spite of its capitals.
  for (const Case& c : {Case{DeviceModel::Taldo, "pump", "pump.vyr", "m5 "}, Case{DeviceModel::Taldo, "PUMP.VYR", "PUMP.VYR", "m5 "},
                        Case{DeviceModel::Merin, "pump", "pump", "M5 "}}) {
    SCOPED_TRACE(c.written);
    Program& p = Use(c.model);
    const std::string input = p.AddTable("Inlet", 2.0f, Double);
    const std::string system = p.AddTable("Thermocouple K", 1.0f, Double, true);
    const std::string equation = p.AddTable("Flow", 1.0f, Double);
    // The keys cover the kinds of value a row can hold: a Null, a memory source, a user table, a
    // system table, "None" and plain text. Both models start from the stored "M5 ", so the
    // different case in the two files comes from the export alone.
    const int32_t id = p.AddModule({{"A1TableL", input},
                                    {"A1EngMin", std::nullopt},
                                    {"O1Source", "M5 "},
                                    {"R1Action", "Dir.LatOn"},
                                    {"D1TableL", system},
                                    {"D2TableL", "None"},
                                    {"E2TableL", equation},
                                    {"EquForm", "A1 * 2.5"}});
    std::string path = PathOf(c.path);
    vyr::records::ExportModuleDefinition(p.Env(), id, path);
    EXPECT_TRUE(p.Boxes().empty()) << p.LastBox();
    // The export hands the path it really used back through its argument, here with the added
    // extension.
    EXPECT_EQ(path, PathOf(c.written));
    // Settings come in key order, a Null as #NULL# without quotes. Then follow the sections of the
    // user tables: A1TableL takes slot 0 and E2TableL slot 2, the digit of its key. The system
    // table and "None" appear as settings but bring no section.
    const std::string expected = std::string(kHeading) + "\"A1EngMin\",#NULL#\r\n\"A1TableL\",\"" + input +
                                 "\"\r\n\"D1TableL\",\"" + system + "\"\r\n\"D2TableL\",\"None\"\r\n\"E2TableL\",\"" +
                                 equation + "\"\r\n\"EquForm\",\"A1 * 2.5\"\r\n\"O1Source\",\"" + c.source +
                                 "\"\r\n\"R1Action\",\"Dir.LatOn\"\r\n" + Section(0, "Inlet", 2, DoubleInt) +
                                 Section(2, "Flow", 1, DoubleInt);
    EXPECT_EQ(FileBytes(PathOf(c.written)), expected);
  }
}

TEST_F(ModuleDefinitionFile, RoundTripKeepsEverySettingAndPointOnBothModels) {
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    SCOPED_TRACE(model == DeviceModel::Taldo ? "Taldo" : "Merin");
    Program& from = Use(model);
    const std::string a2 = from.AddTable("A2 curve", 0.5f, Slope);
    const std::string d1 = from.AddTable("D1 curve", 3.0f, Double);
    const std::string e2 = from.AddTable("E2 curve", 1.25f, Slope);
    // Each model stores memory sources in its own case, so the round trip starts from the form
    // that model's import is expected to store again.
    const std::string memory = model == DeviceModel::Taldo ? "M7 " : "m7 ";
    // The Null, the empty text and "1.5E+20" are the values a careless conversion would change:
    // Null must not come back as "", nor the number in another notation. Three tables travel at
    // once and need three different slots, or the export would be refused.
    const Settings settings{{"A1Type", "A1Volt"}, {"A1TableL", "None"}, {"A2TableL", a2},    {"D1TableL", d1},
                            {"E2TableL", e2},     {"E1TableL", "None"}, {"O1Source", memory}, {"R2Source", "A1 "},
                            {"A1EngMax", "1.5E+20"}, {"CoAbout", ""},   {"A1EngMin", std::nullopt}};
    const int32_t id = from.AddModule(settings, "Round trip");
    // A folder deep enough that the description keeps only the path's end.
    const std::string folder = PathOf("a folder with a rather long name" + std::to_string(static_cast<int>(model)));
    fs::create_directories(folder);
    std::string path = folder + "/round.vyr";
    vyr::records::ExportModuleDefinition(from.Env(), id, path);
    ASSERT_TRUE(from.Boxes().empty()) << from.LastBox();

    Program& to = Use(model);
    // Both databases start as copies of the same shipped files, so without this shift the import
    // could hand out the very codes the writer used, and the check that old and new codes differ
    // could not hold.
    to.Exec("UPDATE LastNo SET LastNo = LastNo + 40");  // new numbers, so new codes
    const int32_t imported = vyr::records::ImportModuleDefinition(to.Env(), path);
    ASSERT_NE(imported, 0) << to.LastBox();
    EXPECT_TRUE(to.Boxes().empty()) << to.LastBox();
    EXPECT_EQ(to.opened, (std::vector<std::pair<std::string, int32_t>>{{"Module", imported}}));
    // The description is the last 50 characters of the path without its ".vyr". For a path of 90
    // characters that is the part from position 36 up to 86.
    EXPECT_EQ(to.Column("SELECT Description FROM ModuleHeader WHERE Module = " + std::to_string(imported)),
              std::vector<std::string>{path.substr(path.size() - 4 - 50, 50)});

    Settings got = to.Settings(imported);
    // The import adds the Verify row itself. It is checked and then taken out, so that the rest
    // can be compared with the settings that were written.
    EXPECT_EQ(got["Verify"], "Verify");
    got.erase("Verify");
    // The table keys name the new tables: input tables in slot order, the
    // equation table in the slot of its digit.
    const std::string newA2 = *got["A2TableL"], newD1 = *got["D1TableL"], newE2 = *got["E2TableL"];
    // Only the three table codes may differ from what was written; the comparison of the whole map
    // also catches a setting lost or added on the way.
    Settings expected = settings;
    expected["A2TableL"] = newA2;
    expected["D1TableL"] = newD1;
    expected["E2TableL"] = newE2;
    EXPECT_EQ(got, expected);
    for (const auto& [oldCode, newCode] : {std::pair{a2, newA2}, {d1, newD1}, {e2, newE2}}) {
      SCOPED_TRACE(oldCode);
      EXPECT_NE(oldCode, newCode);
      // The floats went through decimal text and back, and must come out equal, not merely close.
      EXPECT_EQ(to.Points(newCode), from.Points(oldCode));
      // The importing module's number is added to a table's description: "A2 curve" brought in by
      // module 57 becomes "A2 curve 57".
      EXPECT_EQ(to.Column("SELECT Description FROM LookHeader WHERE Cde = '" + newCode + "'"),
                std::vector<std::string>{from.Column("SELECT Description FROM LookHeader WHERE Cde = '" + oldCode +
                                                     "'")[0] +
                                         " " + std::to_string(imported)});
    }
  }
}

// A system table travels by its code alone (the file has no section for
// it): the keys that name one keep it, the equation's as the inputs'.
TEST_F(ModuleDefinitionFile, SystemTablesKeepTheirCodesOnBothModels) {
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    SCOPED_TRACE(model == DeviceModel::Taldo ? "Taldo" : "Merin");
    Program& from = Use(model);
    const std::string e1 = from.AddTable("E1 curve", 1.0f, Slope);
    // Pt100 and TCKF are not added by this test, so they have to come from the shipped rows, which
    // both databases share. E1TableL names a user table and takes the other path, through a
    // section and a new code.
    const Settings settings{{"D1TableL", "Pt100"}, {"E1TableL", e1}, {"E3TableL", "TCKF"}};
    const int32_t id = from.AddModule(settings, "System tables");
    std::string path = PathOf("system" + std::to_string(static_cast<int>(model)) + ".vyr");
    vyr::records::ExportModuleDefinition(from.Env(), id, path);
    ASSERT_TRUE(from.Boxes().empty()) << from.LastBox();

    Program& to = Use(model);
    const int32_t imported = vyr::records::ImportModuleDefinition(to.Env(), path);
    ASSERT_NE(imported, 0) << to.LastBox();
    Settings got = to.Settings(imported);
    EXPECT_EQ(got["D1TableL"], "Pt100");
    EXPECT_EQ(got["E3TableL"], "TCKF");
    // The key must hold a value before it is dereferenced below; a Null here would otherwise break
    // the test instead of failing it.
    ASSERT_TRUE(got["E1TableL"].has_value());
    EXPECT_EQ(to.Points(*got["E1TableL"]), from.Points(e1));
  }
}

TEST_F(ModuleDefinitionFile, CrossModelImportsTranslateWhatEachModelNeeds) {
  struct Case {
    const char* name;
    DeviceModel writer, reader;
    Settings written;  // stored in the writer's database
    Settings read;     // stored by the reader
    const char* remark;  // in the status line after the import, no box ("" none)
    // An empty text is found in any string, so cases without a second remark pass the check on it
    // unchanged.
    const char* alsoTold = "";
  };
  // Toward Taldo the actions are translated: Latch becomes Dir.LatOn and Rev.Latch becomes
  // Rev.LatOff. Toward Merin the latching actions are stored as they are and told, while Window
  // passes without a remark. The memory source takes the reader's case in either direction, and
  // within one model nothing changes.
  const Case cases[] = {
      {"Merin to Taldo", DeviceModel::Merin, DeviceModel::Taldo,
       {{"O1Source", "m6 "}, {"R1Action", "Latch"}, {"R2Action", "Rev.Latch"}, {"R1Source", "A1 "}},
       {{"O1Source", "M6 "}, {"R1Action", "Dir.LatOn"}, {"R2Action", "Rev.LatOff"}, {"R1Source", "A1 "}}, ""},
      {"Taldo to Merin", DeviceModel::Taldo, DeviceModel::Merin,
       {{"O1Source", "M6 "}, {"R1Action", "Dir.LatOn"}, {"R2Action", "Window"}},
       {{"O1Source", "m6 "}, {"R1Action", "Dir.LatOn"}, {"R2Action", "Window"}},
       "R1Action \"Dir.LatOn\" is a relay action of the other model"},
      {"Taldo to Merin, the other latching actions", DeviceModel::Taldo, DeviceModel::Merin,
       {{"O1Source", "M6 "}, {"R1Action", "Rev.LatOn"}, {"R2Action", "Dir.LatOff"}},
       {{"O1Source", "m6 "}, {"R1Action", "Rev.LatOn"}, {"R2Action", "Dir.LatOff"}},
       "R1Action \"Rev.LatOn\" is a relay action of the other model",
       "; line 5: R2Action \"Dir.LatOff\" is a relay action of the other model"},
      {"Merin to Merin", DeviceModel::Merin, DeviceModel::Merin,
       {{"R1Action", "Latch"}, {"O1Source", "m6 "}}, {{"R1Action", "Latch"}, {"O1Source", "m6 "}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program& from = Use(c.writer);
    std::string path = PathOf(std::string(c.name) + ".vyr");
    vyr::records::ExportModuleDefinition(from.Env(), from.AddModule(c.written), path);
    Program& to = Use(c.reader);
    const int32_t id = vyr::records::ImportModuleDefinition(to.Env(), path);
    ASSERT_NE(id, 0) << to.LastBox();
    Settings got = to.Settings(id);
    got.erase("Verify");
    EXPECT_EQ(got, c.read);
    // What the data is stored right for needs no box of its own.
    EXPECT_TRUE(to.Boxes().empty()) << to.LastBox();
    const std::string status = to.StatusLine();
    if (*c.remark) {
      EXPECT_EQ(status.rfind("VYR Module Import:" + path + ": line 4: ", 0), 0u) << status;
      EXPECT_NE(status.find(c.remark), std::string::npos) << status;
      EXPECT_NE(status.find(c.alsoTold), std::string::npos) << status;
      // The status line is written over soon: the trace keeps the remark.
      EXPECT_EQ(std::count(to.Trace().begin(), to.Trace().end(), status), 1) << ::testing::PrintToString(to.Trace());
    } else {
      EXPECT_EQ(status, "VYR Module Import:" + path);
    }
  }
}

TEST_F(ModuleDefinitionFile, ExportsThatCouldNotReadBackAreRefusedWithoutAFile) {
  Program& p = Use(DeviceModel::Taldo);
  const std::string t1 = p.AddTable("One", 1.0f, Double);
  const std::string t2 = p.AddTable("Two", 1.0f, Double);
  struct Case {
    const char* name;
    Settings settings;
    std::string message;
  };
  // An input table and an equation table can claim the same slot: A1TableL takes slot 0 and so
  // does E0TableL, by its digit. With two different tables one of them would be lost, so the
  // export must refuse and name both.
  const Case cases[] = {
      {"quote", {{"CoAbout", "the \"big\" pump"}}, "holds a double quote, which the file cannot carry"},
      {"slot", {{"A1TableL", t1}, {"E0TableL", t2}},
       "A1TableL (" + t1 + ") and E0TableL (" + t2 + ") both need table slot 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t id = p.AddModule(c.settings);
    std::string path = PathOf(std::string(c.name) + ".vyr");
    p.Prompter().AnswerEnter();
    vyr::records::ExportModuleDefinition(p.Env(), id, path);
    EXPECT_NE(p.LastBox().find(c.message), std::string::npos) << p.LastBox();
    EXPECT_EQ(p.Boxes().back().title, "Export VYR Module Definition");
    // The refusal must come without leaving a file behind, not even an empty one, which FileBytes
    // would give as "".
    EXPECT_EQ(FileBytes(path), "<missing>");
  }
  // One table in both slots is no conflict: its section serves both keys.
  const int32_t shared = p.AddModule({{"A1TableL", t1}, {"E0TableL", t1}});
  std::string path = PathOf("shared.vyr");
  const size_t boxes = p.Boxes().size();
  vyr::records::ExportModuleDefinition(p.Env(), shared, path);
  // No answer was queued for this export, and the number of boxes must stay what it was after the
  // two refusals.
  EXPECT_EQ(p.Boxes().size(), boxes);
  Program& to = Use(DeviceModel::Taldo);
  const int32_t id = vyr::records::ImportModuleDefinition(to.Env(), path);
  ASSERT_NE(id, 0);
  Settings got = to.Settings(id);
  // One section was written, so one table is made, and both keys must name its new code.
  EXPECT_EQ(got["A1TableL"], got["E0TableL"]);
  EXPECT_EQ(to.Points(*got["A1TableL"]).size(), 101u);

  // A module without settings rows: no current record, no file.
  p.Prompter().AnswerEnter();
  // The answer for the expected box is queued before the call, since the box is shown inside the
  // export.
  std::string empty = PathOf("empty.vyr");
  vyr::records::ExportModuleDefinition(p.Env(), p.AddModule({}), empty);
  EXPECT_NE(p.LastBox().find("No current record"), std::string::npos) << p.LastBox();
  EXPECT_EQ(FileBytes(empty), "<missing>");
}

TEST_F(ModuleDefinitionFile, DamagedFilesStoreNothingAndNameTheFileAndLine) {
  Program& p = Use(DeviceModel::Taldo);
  const std::string rows = std::string(kHeading) + "\"A1Type\",\"A1Volt\"\r\n\"A1TableL\",\"Tab3\"\r\n";
  const std::string section = Section(0, "Inlet", 2, DoubleInt);
  std::string textPoint = rows + section;
  textPoint.replace(textPoint.find("\r\n10,10"), 7, "\r\n10,ten");
  // Saved by an editor as Unicode text, or with its points in quotes: each
  // told as what it is, not as an empty module or a short table.
  std::string quotedPoint = rows + section;
  quotedPoint.replace(quotedPoint.find("\r\n10,10"), 7, "\r\n\"10\",\"10\"");
  std::string quotedOut = rows + section;
  quotedOut.replace(quotedOut.find("\r\n10,10"), 7, "\r\n10,\"10\"");
  struct Case {
    const char* name;
    std::string bytes;
    std::string fault;
  };
  // The two texts with zero bytes are built with an explicit length, as they would otherwise end
  // at the first zero. For "missing point" the cut falls before the last "200,", the start of the
  // line "200,200", which leaves 100 points.
  const Case cases[] = {
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "line 1: "},
      {"table file", "\"<Table Tab1>\",\"\"\r\n", "line 1: \"<Table Tab1>\" is no table section"},
      {"one field", rows + "\"A1EngMin\"\r\n", "line 5: the line holds one field where two are needed"},
      {"unknown section", rows + "\"<Table7>\",\"\"\r\n", "line 5: \"<Table7>\" is no table section"},
      {"not a number", textPoint, "line 14: ten is not a number"},
      {"missing point", rows + section.substr(0, section.rfind("200,")), "the file ends after 100 of the table's 101 points"},
      {"CR only", "\"<Module Details>\",\"\"\r\"\",\"'Key','txtValue'\"\r", "line 1: a line ends in CR without LF"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + rows + section,
       "line 1: the file begins with a UTF-8 byte-order mark; an exchange file is Windows-1252 text"},
      {"UTF-16 byte-order mark", std::string("\xFF\xFE\"\0<\0", 6), "line 1: the file begins with a UTF-16 byte-order mark"},
      {"quoted point", quotedPoint, "line 14: the text \"10\" is not a number: a number is written without quotes (10)"},
      {"quoted Out", quotedOut, "line 14: the text \"10\" is not a number: a number is written without quotes"},
  };
  // The counters keep the numbers the failed imports took (see ImportNumbers).
  auto rows_ = [&] {
    Counts c = CountsOf(p);
    c.counters.clear();
    return c;
  };
  const Counts before = rows_();
  // The cases share one database and are compared with the same starting counts, so a row left
  // behind by one case also fails those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf(std::string(c.name) + ".vyr");
    WriteFile(path, c.bytes);
    p.Prompter().AnswerEnter();
    EXPECT_EQ(vyr::records::ImportModuleDefinition(p.Env(), path), 0);
    const std::string box = p.LastBox();
    EXPECT_NE(box.find("File " + path + ", line"), std::string::npos) << box;
    EXPECT_NE(box.find(c.fault), std::string::npos) << box;
    EXPECT_EQ(rows_(), before);
    EXPECT_TRUE(p.opened.empty());
  }
  // One answer was queued per file, so none may be left over: each damaged file has to use its own
  // in a box.
  EXPECT_EQ(p.Prompter().Unanswered(), 0u);
}

TEST_F(ModuleDefinitionFile, FilesAreReadAsTheirSectionsSay) {
  // The reader starts in no section: what comes before "<Module Details>"
  // is read past, and a file without it still gives a module, with its
  // Verify row. After a table section nothing is a setting, so a 102nd
  // point line is read past; a line is as long as the file lets it be.
  const std::string equation = std::string(70000, '1');
  struct Case {
    const char* name;
    std::string bytes;
    Settings stored;  // besides Verify and the table key
    size_t tables;
  };
  // In "no details" the setting is read past but the section still makes its table, though no key
  // names it. In "102 points" the A1EngMax row after the section must not be stored, and the table
  // is still made.
  const Case cases[] = {
      {"empty", "", {}, 0},
      {"no details", "\"A1Type\",\"A1Volt\"\r\n" + Section(0, "Inlet", 2, DoubleInt), {}, 1},
      {"rows before details", "\"A1Type\",\"A1Volt\"\r\n" + std::string(kHeading) + "\"A1EngMin\",\"2\"\r\n",
       {{"A1EngMin", "2"}}, 0},
      {"102 points", std::string(kHeading) + "\"A1Type\",\"A1Volt\"\r\n\"A1TableL\",\"Tab3\"\r\n" +
                         Section(0, "Inlet", 2, DoubleInt) + "202,4\r\n\"A1EngMax\",\"9\"\r\n",
       {{"A1Type", "A1Volt"}}, 1},
      {"long value", std::string(kHeading) + "\"EquForm\",\"" + equation + "\"\r\n", {{"EquForm", equation}}, 0},
  };
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program& p = Use(model);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (model == DeviceModel::Taldo ? " Taldo" : " Merin"));
      const std::string path = PathOf(std::string(c.name) + ".vyr");
      WriteFile(path, c.bytes);
      const size_t boxes = p.Boxes().size();
      p.Prompter().AnswerEnter();  // a remark on a key the program lacks
      const int32_t id = vyr::records::ImportModuleDefinition(p.Env(), path);
      ASSERT_NE(id, 0) << p.LastBox();
      Settings got = p.Settings(id);
      EXPECT_EQ(got["Verify"], "Verify");
      got.erase("Verify");
      // The new table code depends on the counters, so the key is left out of the comparison.
      // Erasing it does nothing in the cases that lack it.
      got.erase("A1TableL");
      EXPECT_EQ(got, c.stored);
      // Descriptions end in the module's number, so this counts this import's table and not those
      // of earlier cases in the same database.
      EXPECT_EQ(p.Count("SELECT Look FROM LookHeader WHERE Description = 'Inlet " + std::to_string(id) + "'"), c.tables);
      // Boxes are allowed here, but only those that carry remarks; a box telling a fault fails the
      // test.
      for (size_t b = boxes; b < p.Boxes().size(); ++b)
        EXPECT_NE(p.Boxes()[b].prompt.find("with these remarks"), std::string::npos) << p.Boxes()[b].prompt;
      EXPECT_EQ(p.opened.back(), std::make_pair(std::string("Module"), id));
    }
  }
}

TEST_F(ModuleDefinitionFile, DuplicateAndUnknownKeysAreToldAndTheFirstValueKept) {
  Program& p = Use(DeviceModel::Taldo);
  const std::string path = PathOf("dup.vyr");
  WriteFile(path, std::string(kHeading) +
                      "\"A1Type\",\"A1Volt\"\r\n\"A1Type\",\"A1Curr\"\r\n\"NoSuchKey\",\"x\"\r\n\"a1type\",\"A1Res\"\r\n"
                      "\"A1EngMin\",-1.5\r\n");
  p.Prompter().AnswerEnter();
  const int32_t id = vyr::records::ImportModuleDefinition(p.Env(), path);
  ASSERT_NE(id, 0);
  // A key this program's ModuleKeys lacks is stored as read, and told.
  EXPECT_EQ(p.Settings(id),
            (Settings{{"A1Type", "A1Volt"}, {"NoSuchKey", "x"}, {"A1EngMin", "-1.5"}, {"Verify", "Verify"}}));
  const std::string box = p.LastBox();
  // The three remarks must share one box, the one for which an answer was queued.
  for (const char* told : {"line 4: the key A1Type comes again; the value of line 3 was kept",
                           "line 5: the key \"NoSuchKey\" is unknown to this program; it was stored as read",
                           "line 6: the key a1type comes again; the value of line 3 was kept"})
    EXPECT_NE(box.find(told), std::string::npos) << told << "\n" << box;
  EXPECT_EQ(p.opened.size(), 1u);
}

TEST_F(ModuleDefinitionFile, AnOldFileWithTwoTablesInOneSlotIsTold) {
  // What the old programs wrote for an input and an equation table of slot
  // 0: one section, the equation's.
  Program& p = Use(DeviceModel::Taldo);
  const std::string path = PathOf("old.vyr");
  // The file is written by hand because the export refuses this pair of keys. Its single section
  // fills slot 0, which both A1TableL and E0TableL read from.
  WriteFile(path, std::string(kHeading) + "\"A1TableL\",\"Tab5\"\r\n\"E0TableL\",\"Tab9\"\r\n" +
                      Section(0, "Equation's", 1, DoubleInt));
  const int32_t id = vyr::records::ImportModuleDefinition(p.Env(), path);
  ASSERT_NE(id, 0);
  Settings got = p.Settings(id);
  EXPECT_EQ(got["A1TableL"], got["E0TableL"]);
  EXPECT_TRUE(p.Boxes().empty()) << p.LastBox();
  // The text names the codes of the file, Tab5 and Tab9, not the new one, so the user can tell
  // which table was lost.
  EXPECT_EQ(p.StatusLine(), "VYR Module Import:" + path +
                                ": A1TableL (Tab5) and E0TableL (Tab9) both need table slot 0; the file carries only "
                                "the equation table, which both keys now name");
  EXPECT_EQ(p.opened.size(), 1u);
}

TEST_F(ModuleDefinitionFile, AnOpenToolWindowKeepsTheImportedModuleClosed) {
  Program& p = Use(DeviceModel::Merin);
  const std::string path = PathOf("tool.vyr");
  WriteFile(path, std::string(kHeading) + "\"A1Type\",\"A1Volt\"\r\n");
  // The flag stands for a window with an empty Tag. The import asks for it through the env's
  // callback and must then store the module but leave it unopened.
  p.toolWindowOpen = true;
  const int32_t id = vyr::records::ImportModuleDefinition(p.Env(), path);
  ASSERT_NE(id, 0);
  // The two rows are A1Type and the Verify row the import adds.
  EXPECT_EQ(p.Settings(id).size(), 2u);
  EXPECT_TRUE(p.opened.empty());
  ASSERT_EQ(p.shownMessages.size(), 1u);
  // The text shown instead is read from the About table's Import row, so the test follows the
  // shipped wording.
  EXPECT_EQ(p.shownMessages[0], p.Column("SELECT About FROM About WHERE Resorse = 'Import'")[0]);
}

TEST_F(ModuleDefinitionFile, PrintModePrintsTheTablesTheUserChooses) {
  Program& p = Use(DeviceModel::Taldo);
  const std::string input = p.AddTable("Inlet", 2.0f, Double);
  const std::string system = p.AddTable("Thermocouple K", 1.0f, Double, true);
  const std::string equation = p.AddTable("Flow", 1.0f, Double);
  const int32_t id = p.AddModule({{"A1TableL", input}, {"A2TableL", system}, {"E3TableL", equation}});
  platform::ui::RecordingPrinter printer;
  // Answers are used in the order they were queued, and the questions come by slot: 0 for
  // A1TableL, then 3 for E3TableL. Refusing the first and taking the second shows that each answer
  // reaches its own table.
  p.Prompter().Answer(platform::ui::vbNo);   // <Table0>
  p.Prompter().Answer(platform::ui::vbYes);  // <Table3>
  int16_t page = 1, top = 20;
  vyr::records::ExportModuleDefinition(p.Env(), id, printer, "Module 1", page, top);
  ASSERT_EQ(p.Boxes().size(), 2u) << "the system table is not asked for";
  EXPECT_EQ(p.Boxes()[0].prompt, "<Table0>\r\nInlet\r\nis used\r\nDo you wish to print its values ?");
  EXPECT_EQ(p.Boxes()[1].prompt, "<Table3>\r\nFlow\r\nis used\r\nDo you wish to print its values ?");
  std::vector<std::string> printed;
  for (const auto& call : printer.CallsOf("Print")) printed.push_back(call.text);
  // The heading, the description, the column names and each point's two
  // parts, of the chosen table only.
  ASSERT_EQ(printed.size(), 1u + 1u + 2u + 2u * 101u);
  EXPECT_EQ(printed[0], "<Table3>");
  EXPECT_EQ(printed[1], "Flow");
  EXPECT_EQ(std::vector<std::string>(printed.begin() + 2, printed.begin() + 4), (std::vector<std::string>{"In", "Out"}));
  // The last point has In 100 and Out 200, which shows that the table was printed to its end and
  // that whole numbers are printed without decimals.
  EXPECT_EQ(std::vector<std::string>(printed.end() - 2, printed.end()), (std::vector<std::string>{"100", "200"}));
}

}  // namespace
