// The full round trip for both models: each reference definition of
// definitions/*.def is programmed into the simulated module with
// ProgramAll, read back into a new record with ReadVyrProgram, and every
// setting the module's memory carries must come back equal; the settings
// that do not travel are listed with the reason in TravelRules.cpp. The largest
// definition also makes the trip against the vyrsim program.
#include <sstream>

#include "platform/vb/Runtime.h"
#include "platform/vb/Value.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/roundtrip/RoundTripFixture.h"
#include "vyr/store/ScriptAccess.h"

namespace roundtrip {

namespace {

std::string Listed(const std::vector<Mismatch>& mismatches) {
  std::ostringstream out;
  for (const Mismatch& m : mismatches)
    out << "\n  " << m.key << ": programmed \"" << m.programmed << "\", read back \"" << m.readBack << "\""
        << (m.why.empty() ? "" : ": " + m.why);
  return out.str();
}

class RoundTrip : public RoundTripTest {
 protected:
  // Programs the definition, reads the module back and compares.
  void Trip(const Definition& definition) {
    Write(definition);
    const std::string programmedId = moduleId_;
    ASSERT_TRUE(Program(definition)) << "ProgramAll returned False; its reports:" << Reports();
    const auto programmed = AllSettings();
    ASSERT_TRUE(ReadBack()) << "no module window opened for the read-back";
    ASSERT_NE(moduleId_, programmedId);
    const bool pcSpecial = vb::CLng(Cell("M1Sel")) == 255;
    const auto readBack = AllSettings();
    const std::vector<Mismatch> mismatches = Compare(programmed, readBack, pcSpecial);
    EXPECT_TRUE(mismatches.empty()) << definition.name << (pcSpecial ? " (PC special)" : "") << Listed(mismatches)
                                    << "\nthe trace's reports:" << Reports();
    EXPECT_EQ(readBack.count("Verify"), 1u);
    EXPECT_EQ(MenuNameFault(pcSpecial), "") << definition.name;
  }
};

class EachDefinition : public RoundTrip, public ::testing::WithParamInterface<Run> {};

TEST_P(EachDefinition, ComesBackSettingBySetting) {
  Start(GetParam().model);
  Trip(DefinitionNamed(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, EachDefinition, ::testing::ValuesIn(Runs()), CaseName);

class OnVyrsim : public RoundTrip, public ::testing::WithParamInterface<vyr::DeviceModel> {};

TEST_P(OnVyrsim, TheLargestDefinitionComesBackSettingBySetting) {
  StartOnVyrsim(GetParam());
  Trip(Largest(GetParam(), *db_));
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, OnVyrsim, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace roundtrip
