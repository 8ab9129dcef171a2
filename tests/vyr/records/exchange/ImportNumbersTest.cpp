// The record numbers of imports: an import that fails takes everything it
// stored with it but the numbers it took, which stay taken as every number
// the records code hands out does, so that no number is given to two
// records; the next record takes the next number without meeting a row of
// the failed one. A damaged table section is read whole before it stores
// anything, so it takes no table number.
#include <string>
#include <vector>

#include "tests/vyr/records/exchange/ExchangeFixture.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/records/TableFile.h"

namespace {

using namespace exchangetest;
using vyr::DeviceModel;

const std::string kHeading = "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n";

std::string TableSection(const std::string& label, const std::string& points) {
  return "\"\",\"\"\r\n\"" + label + "\",\"\"\r\n\"TabDesc\",\"Inlet\"\r\n\"\",\"'In', 'Out'\"\r\n" + points;
}

int Twice(int e) { return 2 * e; }

class ImportNumbers : public ExchangeTest {
 protected:
  int32_t Counter(Program& p, const std::string& type) {
    return std::stoi(p.Column("SELECT LastNo FROM LastNo WHERE type = '" + type + "'").at(0));
  }
};

TEST_F(ImportNumbers, AFailedImportKeepsTheNumbersItTookAndTheNextRecordTakesTheNext) {
  Program& p = Use(DeviceModel::Taldo);
  const std::string points = PointLines(1, Twice);
  // A broken point line: the section's table and the module both fail.
  std::string brokenPoints = points;
  brokenPoints.replace(brokenPoints.find("\r\n50,"), 5, "\r\nxx,");

  struct Case {
    const char* name;
    std::string bad, good;
    const char* extension;
    std::vector<std::string> counters;  // the counters the record draws on
    std::vector<int32_t> failedTakes;   // how far the failed import moves each
    // Imports the file; the new record's number, 0 for none.
    int32_t (*import)(const vyr::records::ExchangeEnv&, const std::string&);
  };
  const Case cases[] = {
      {"module with a table", kHeading + "\"A1TableL\",\"Tab3\"\r\n" + TableSection("<Table0>", brokenPoints),
       kHeading + "\"A1TableL\",\"Tab3\"\r\n" + TableSection("<Table0>", points), ".vyr", {"Module", "Look"}, {1, 0},
       [](const vyr::records::ExchangeEnv& env, const std::string& path) {
         return vyr::records::ImportModuleDefinition(env, path);
       }},
      {"table", kHeading + TableSection("<Table Tab3>", brokenPoints), kHeading + TableSection("<Table Tab3>", points),
       ".vyt", {"Look"}, {0},
       [](const vyr::records::ExchangeEnv& env, const std::string& path) {
         std::string cde;
         return vyr::records::ImportTable(env, path, cde) ? std::stoi(cde.substr(3)) : 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> before;
    for (const std::string& counter : c.counters) before.push_back(Counter(p, counter));
    const std::string bad = PathOf(std::string(c.name) + "-bad" + c.extension);
    WriteFile(bad, c.bad);
    p.Prompter().AnswerEnter();
    EXPECT_EQ(c.import(p.Env(), bad), 0);
    for (size_t i = 0; i < c.counters.size(); ++i)
      EXPECT_EQ(Counter(p, c.counters[i]), before[i] + c.failedTakes[i]) << c.counters[i];

    const std::string good = PathOf(std::string(c.name) + c.extension);
    WriteFile(good, c.good);
    const int32_t id = c.import(p.Env(), good);
    // The record's own counter, first of the list, hands out the number
    // after the failed one's; that one left no row behind.
    EXPECT_EQ(id, before[0] + c.failedTakes[0] + 1) << p.LastBox();
    EXPECT_EQ(p.Count("SELECT Module FROM Module WHERE Module = " + std::to_string(before[0] + 1)), 0u);
    for (size_t i = 0; i < c.counters.size(); ++i)
      EXPECT_EQ(Counter(p, c.counters[i]), before[i] + c.failedTakes[i] + 1) << c.counters[i];
  }
  EXPECT_EQ(p.Count("SELECT Module FROM ModuleHeader GROUP BY Module HAVING Count(*) > 1"), 0u);
  EXPECT_EQ(p.Count("SELECT Look FROM LookHeader GROUP BY Look HAVING Count(*) > 1"), 0u);
  // The good imports' rows are theirs alone: 101 points per table.
  EXPECT_EQ(p.Count("SELECT Look FROM Look GROUP BY Look HAVING Count(*) <> 101"), 0u);
}

}  // namespace
