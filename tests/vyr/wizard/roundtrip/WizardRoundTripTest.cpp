// Definitions the New Module wizard makes from shipped standards, with each
// page's default choices (and the trips a relay page asks the user for),
// programmed into the simulated module with ProgramAll and read back
// setting by setting as the programming's round trip compares them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vb/Runtime.h"
#include "tests/vyr/program/roundtrip/RoundTripFixture.h"
#include "tests/vyr/wizard/fixture/NewModuleWalk.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/Wizard.h"

namespace {

using namespace vyr::modWizShared;

class WizardTrip : public roundtrip::RoundTripTest {
 protected:
  // The block errors the programming traced: a block goes on after an error
  // and programs the module all the same, so only the trace tells.
  std::string BlockErrors() const {
    std::ostringstream out;
    for (const std::string& l : TraceLines())
      if (l.find(" error;") != std::string::npos || l.find("Program P1 P2:") != std::string::npos) out << "\n  " << l;
    return out.str();
  }
  // The wizard makes the definition of standard std in a new record, which
  // is programmed, read back and compared.
  void Trip(const std::string& std);
  // The settings the wizard made and the module was programmed with.
  std::map<std::string, std::string> programmed_;
};

void WizardTrip::Trip(const std::string& std) {
  // The module's own reply time-out: these trips sit out no lost reply, and
  // a busy machine may answer later than the tests' short one allows.
  program_->model.waits.replyTimeout = vyr::ModelProfile(model_.device, vyr::Edition::Debug).waits.replyTimeout;
  auto item = db_->OpenRecordset("SELECT Mgrp, Itm, Description FROM Menu2 WHERE Std = " + vyr::SqlText(std),
                                 platform::db::RecordsetType::Snapshot);
  ASSERT_FALSE(item->Eof());
  const std::string mgrp = item->Get("Mgrp").ToString();
  const std::string itm = item->Get("Itm").ToString();
  NewModule(item->Get("Description").ToString());

  const WizardServices services{model_, *db_, program_->report, prompter_};
  const PageRoutines routines = StandardPageRoutines();
  vyr::test::WizardScript script;
  std::string stuck;
  script.Then([&](Wizard& w) { vyr::test::WalkNewModule(w, script, mgrp, itm, stuck); });
  auto wizard = vyr::test::ScriptedWizard(script, services, routines);
  ASSERT_TRUE(wizard->WizSelection(Settings(), " " + moduleId_));
  ASSERT_EQ(stuck, "");
  ASSERT_NE(wizard->Nested(), nullptr);
  ASSERT_TRUE(wizard->Nested()->Run().state.VerifyResult);
  Reopen();

  std::string description = std;
  const std::string programmedId = moduleId_;
  ASSERT_TRUE(vyr::program::ProgramAll(Env(), Settings(), Image(), moduleId_, description))
      << "ProgramAll returned False; its reports:" << Reports();
  EXPECT_EQ(BlockErrors(), "") << std << ": its reports:" << Reports();
  Reopen();
  const auto programmed = programmed_ = AllSettings();
  ASSERT_TRUE(ReadBack());
  ASSERT_NE(moduleId_, programmedId);
  const bool pcSpecial = vb::CLng(Cell("M1Sel")) == 255;
  EXPECT_EQ(MenuNameFault(pcSpecial), "") << std;
  const auto readBack = AllSettings();
  std::ostringstream listed;
  for (const roundtrip::Mismatch& m : Compare(programmed, readBack, pcSpecial))
    // A source setting holds the wizard's list entry, whose first three
    // characters name the source; the module keeps only that.
    if (!(m.key.ends_with("Source") && m.programmed.substr(0, 3) == m.readBack))
      listed << "\n  " << m.key << ": programmed \"" << m.programmed << "\", read back \"" << m.readBack << "\"";
  EXPECT_EQ(listed.str(), "") << std;
  // The module tells a pulse-width relay's action by the way its on-time
  // goes: the record the wizard made must do what its action names.
  for (const std::string r : {"R1", "R2"}) {
    const auto type = programmed.find(r + "Type"), action = programmed.find(r + "Action");
    if (type == programmed.end() || action == programmed.end() || type->second.substr(2, 2) != "PW") continue;
    const auto back = readBack.find(r + "Action");
    EXPECT_EQ(back == readBack.end() ? "<missing>" : back->second, action->second) << std << " " << r;
  }
}

class WizardRoundTrip : public WizardTrip, public ::testing::WithParamInterface<const char*> {};

TEST_P(WizardRoundTrip, TheWizardsDefinitionProgramsAndComesBack) {
  Start(vyr::DeviceModel::Taldo);
  Trip(GetParam());
}

// One definition also makes the trip against the vyrsim program.
TEST_F(WizardTrip, TwoThermocouplesOnVyrsim) {
  StartOnVyrsim(vyr::DeviceModel::Taldo);
  Trip("StdTC2");
}

// The older model's standards, on its own databases and module.
class MerinWizardRoundTrip : public WizardTrip, public ::testing::WithParamInterface<const char*> {};

TEST_P(MerinWizardRoundTrip, TheWizardsDefinitionProgramsAndComesBack) {
  Start(vyr::DeviceModel::Merin);
  Trip(GetParam());
  // This model's latching actions need the reset input, which the walk
  // defined on P1 through the action list's button.
  const std::string std = GetParam();
  if (std == "RlyLat" || std == "RlyRLat") {
    EXPECT_EQ(programmed_["R1ContIn"], "D1");
    EXPECT_EQ(programmed_["ObjReset"], "D1");
    EXPECT_EQ(programmed_["D1Contro"], "Y");
  }
}

TEST_F(WizardTrip, MerinLatchingRelayOnVyrsim) {
  StartOnVyrsim(vyr::DeviceModel::Merin);
  Trip("RlyLat");
}

// Every standard of each model's New Module menu: the same measurements,
// outputs and buses, and a relay standard per relay action of the model.
std::vector<const char*> Standards(vyr::DeviceModel device) {
  std::vector<const char*> all{"StdDcV",  "StdAcV",  "StdDiv",  "StdLoV",   "StdDcI",  "StdAcI",  "StdTC",
                               "StdTC2",  "StdPt2",  "StdPt3",  "StdPt4",   "StdRe2",  "StdRe3",  "StdRe4",
                               "StdFreq", "StdFreq2", "StdCtrl", "StdOutI", "StdOutV", "StdOutF", "StdOutL",
                               "StdOutP", "StdBus1", "StdBus2", "StdBus3", "RlyDir",  "RlyRev",  "RlyWin",
                               "RlyRWin", "RlyDPwm", "RlyRPwm"};
  const std::vector<const char*> latching =
      vyr::ByModel(device, std::vector<const char*>{"RlyDLon", "RlyRLof"}, std::vector<const char*>{"RlyLat", "RlyRLat"});
  all.insert(all.end(), latching.begin(), latching.end());
  return all;
}
const auto kStandardName = [](const auto& info) { return std::string(info.param); };

INSTANTIATE_TEST_SUITE_P(Standards, WizardRoundTrip, ::testing::ValuesIn(Standards(vyr::DeviceModel::Taldo)),
                         kStandardName);
INSTANTIATE_TEST_SUITE_P(Standards, MerinWizardRoundTrip, ::testing::ValuesIn(Standards(vyr::DeviceModel::Merin)),
                         kStandardName);

}  // namespace
