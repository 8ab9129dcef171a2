#pragma once
// The round trip: a reference definition written into a new module record,
// programmed with ProgramAll, read back with ReadVyrProgram into another
// new record, and the two records' settings compared key by key. The module
// is the fixture's simulated module in process (its memory in reach) or the
// vyrsim program over its own pseudo-terminal.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/PeerProcess.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "tests/vyr/program/roundtrip/Definitions.h"

namespace roundtrip {

// One case of a table of round trips: a definition on one model.
struct Run {
  vyr::DeviceModel model;
  std::string name;
};
void PrintTo(const Run& run, std::ostream* os);
// Every definition of the folder's files on each model it applies to.
std::vector<Run> Runs(const std::filesystem::path& folder = DefinitionFolder());
// The case's name for the test: the model and the definition's name.
std::string CaseName(const ::testing::TestParamInfo<Run>& info);
// The trace's reports, without the traffic, one a line.
std::string Reports(const std::vector<std::string>& lines);

// A setting that does not come back as it was programmed.
struct Mismatch {
  std::string key, programmed, readBack;
  std::string why;  // for a mismatch reported as a block's fault
};

class RoundTripTest : public programtest::ProgramTest {
 protected:
  void TearDown() override;
  std::string Reports() const { return roundtrip::Reports(TraceLines()); }

  // The model's databases and the fixture's module, connected.
  void Start(vyr::DeviceModel model);
  // The same, the link going to a vyrsim process started with these
  // arguments (the model's name is added) instead.
  void StartOnVyrsim(vyr::DeviceModel model, std::vector<std::string> args = {});

  // A new module record holding the definition's settings.
  void Write(const Definition& definition);
  // ProgramAll on the current record with the definition's description.
  bool Program(const Definition& definition);
  // ReadVyrProgram; the new record becomes the current one. False when no
  // module window opened for it.
  bool ReadBack();
  // The settings of the programmed record that the read record lacks or
  // holds otherwise, except those that do not travel.
  // pcSpecial: the module read back is one the add-on display cannot show.
  std::vector<Mismatch> Compare(const std::map<std::string, std::string>& programmed,
                                const std::map<std::string, std::string>& readBack, bool pcSpecial);
  // Whether the two lookup tables' 101 points agree (to single precision);
  // the text says how they do not.
  std::string TableDifference(const std::string& code, const std::string& readCode);

  // Bytes of the to-go range where the module's memory differs from the
  // image's data rows over what the module held before (before: its
  // memory over the to-go range, from ToGoMemory()).
  std::string ToGoMemory();
  std::vector<int32_t> ModuleDiffersFromImage(const std::string& before);

  // The number of the newest module record.
  int32_t LastModule();
  // What is wrong with the current record's description as the read-back
  // named it: a module the add-on display shows is named "QF550-" and the
  // labels of its two menus; empty when it is.
  std::string MenuNameFault(bool pcSpecial);

 private:
  void ReadDirectKeys();

  std::unique_ptr<sim::PeerProcess> vyrsim_;
  std::set<std::string> direct_;  // the direct keys: copied into the image as they stand
};

// Why a setting does not travel, or an empty text when it does.
std::string NotTravelling(const std::string& key, const std::map<std::string, std::string>& programmed,
                          bool pcSpecial);
// The action a pulse-width relay of the record comes back with: the one
// named after the way its on-time goes as the source rises; none ("") for
// an on-time the source does not move.
std::string PulseWidthActionOf(const std::map<std::string, std::string>& programmed, const std::string& relay);

}  // namespace roundtrip
