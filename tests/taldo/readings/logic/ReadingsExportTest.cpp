// The readings export file, compared with committed files byte for byte.
#include <clocale>
#include <fstream>
#include <sstream>

#include "taldo/readings/ReadingsExport.h"
#include "tests/taldo/readings/logic/ReadingsFixture.h"

namespace readingstest {
namespace {

// Reads in binary so the \r\n line ends reach the comparison unchanged. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Fixture(const char* name) { return FileText(std::filesystem::path(VYR_READINGS_FIXTURES) / name); }

class ReadingsExportTest : public ReadingsTest {
 protected:
  // The values text is spliced into the SQL as it stands, so it must hold exactly eight
  // comma-separated numbers, in the order A1, A2, P1, P2, M4 to M7.
  void Row(int32_t id, const std::string& date, double timer, const std::string& values) {
    Exec("INSERT INTO Read (Read, Date, Timer, A1, A2, P1, P2, M4, M5, M6, M7) VALUES (" + std::to_string(id) +
         ", #" + date + "#, " + vb::CStr(vb::Value(timer)) + ", " + values + ")");
  }
  // Each call in a test uses the same path, so a second export that writes nothing could hand back
  // the text of the first.
  std::string Export(int32_t id) {
    const std::filesystem::path path = dir_ / "export.txt";
    vyr::taldo::OpenNewProcedures::ExportReadings(*db_, prompter_, id, path.string());
    return FileText(path);
  }
};

TEST_F(ReadingsExportTest, AFixtureLogMatchesItsFile) {
  const int32_t id = NewLog();
  Exec("UPDATE ReadHeader SET EU0 = 'degC', EU1 = 'bar', EU2 = 'l/min', EU3 = 'Hz', EU4 = 'kW', EU5 = 'm3', "
       "EU6 = '%', EU7 = 'mA' WHERE Read = " + std::to_string(id));
  // Stored out of order, as a ring leaves them: the file follows Date, Timer.
  Row(id, "12/16/2026 0:00:00", 0, "0, -2.5, 1.5, 100000, 1E+20, 0.000001, -0, 3");
  // This row and the next share a Date, so only Timer puts 8639900 ahead of 8639950. The midnight
  // row above has Timer 0 and would come first if Timer were sorted before Date.
  Row(id, "12/15/2026 11:59:59 PM", 8639950, "12, -12.75, 0.5, 1234567, -1E-10, 3.4E+38, 7, 0");
  Row(id, "12/15/2026 11:59:59 PM", 8639900, "4.25, 1, 2, 3, 4, 5, 6, 7");
  // The numbers read the same whatever the locale.
  const char* numeric = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const std::string text = Export(id);
  // A null from setlocale means the locale is not installed: nothing changed, and the export ran
  // under the current one. Otherwise "C" is put back before the checks, so later tests in this
  // process are not affected.
  if (numeric) std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(text, Fixture("three-rows.txt"));
  EXPECT_TRUE(prompter_.Calls().empty());
}

TEST_F(ReadingsExportTest, AnEmptyLogGivesItsUnitsLineAlone) {
  const int32_t id = NewLog();
  const std::string unknown(5, '?');
  Exec("UPDATE ReadHeader SET EU0 = '" + unknown + "', EU1 = '' WHERE Read = " + std::to_string(id));
  // EU2 to EU7 were never set, so they are null and come out as six bare #NULL# marks, while
  // stored text is quoted.
  EXPECT_EQ(Export(id), "\"" + unknown + "\",\"\",#NULL#,#NULL#,#NULL#,#NULL#,#NULL#,#NULL#,\"Date/Time\",\"Timer\"\r\n");
  EXPECT_TRUE(prompter_.Calls().empty());
}

TEST_F(ReadingsExportTest, AStoredUnitEndsAtItsFirstNul) {
  // A log recorded before units were cut keeps the module's NULs.
  const int32_t id = NewLog();
  auto header = db_->OpenRecordset("SELECT * FROM ReadHeader WHERE Read = " + std::to_string(id),
                                   platform::db::RecordsetType::Dynaset);
  header->Edit();
  // The length of 8 is needed: built from the literal alone, the string would end at the first NUL
  // and only degC would be stored.
  header->Set("EU0", vb::Value(std::string("degC\0\0\0\0", 8)));
  header->Set("EU1", vb::Value(std::string(8, '\0')));
  header->Update();
  // Lets go of the recordset before the export reads the same header row.
  header.reset();
  EXPECT_EQ(Export(id), "\"degC\",\"\",#NULL#,#NULL#,#NULL#,#NULL#,#NULL#,#NULL#,\"Date/Time\",\"Timer\"\r\n");
}

TEST_F(ReadingsExportTest, FailuresSayWhyInABox) {
  // No header row: a box before anything is written.
  prompter_.Answer(platform::ui::vbOK);
  // Log 4242 has no header row, as NewLog numbers from 101. The empty text comes from FileText
  // finding nothing to read.
  EXPECT_EQ(Export(4242), "");
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Export Readings");
  // A folder that does not exist.
  prompter_.Answer(platform::ui::vbOK);
  vyr::taldo::OpenNewProcedures::ExportReadings(*db_, prompter_, NewLog(), (dir_ / "none" / "x.txt").string());
  // Calls() keeps the earlier box too, so this failure is the second entry, at index 1.
  ASSERT_EQ(prompter_.Calls().size(), 2u);
  EXPECT_NE(prompter_.Calls()[1].prompt.find("Path not found"), std::string::npos);
}

TEST_F(ReadingsExportTest, ARecordedRingExportsInOrder) {
  const int32_t id = NewLog();
  ReadingsLog* log = OpenLog(id, Record(10, false, 100));
  ASSERT_NE(log, nullptr);
  // The log holds 10 rows and does not stop when full, so 14 ticks overwrite the first 4 and leave
  // the values 5 to 14.
  for (int tick = 1; tick <= 14; ++tick) {
    log->AddReading(0, 32, static_cast<float>(tick));
    Tick(*log);
  }
  log->cmdRecord_Click();
  const std::string text = Export(id);
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  // getline drops the \n but keeps the \r, which is why the text looked for ends in \r.
  EXPECT_NE(line.find(",\"Date/Time\",\"Timer\"\r"), std::string::npos) << line;
  for (int expected = 5; expected <= 14; ++expected) {
    ASSERT_TRUE(std::getline(lines, line));
    // rfind from position 0 can match only at the start of the line, so this checks the first
    // three columns and leaves the date and timer free.
    EXPECT_EQ(line.rfind(" " + std::to_string(expected) + " , 0 , 0 ,", 0), 0u) << line;
  }
  // An eleventh row would mean the ring kept more than its maximum.
  EXPECT_FALSE(std::getline(lines, line));
}

}  // namespace
}  // namespace readingstest
