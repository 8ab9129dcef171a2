// The first round trip through both drivers and the module: a definition of
// direct keys, system and field-bus settings is programmed by the system and
// field-bus blocks of the block order and read back by their readers into a
// new record, for both models.
#include <algorithm>

#include "platform/vb/Runtime.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/driver/DriverFixture.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/program/ReadBack.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using Values = std::map<std::string, std::string>;

// The entries of an order table with these names, in the table's order.
template <class Named>
std::vector<Named> Pick(const std::vector<Named>& order, const std::vector<std::string>& names) {
  std::vector<Named> out;
  // A name that the table lacks is skipped silently, so the callers check the size of the result.
  // The order of the names does not matter: blocks run in the table's order, as in a full run.
  for (const Named& entry : order)
    if (std::find(names.begin(), names.end(), entry.name) != names.end()) out.push_back(entry);
  return out;
}

class RoundTrip : public DriverTest, public ::testing::WithParamInterface<DeviceModel> {};

TEST_P(RoundTrip, SystemAndFieldBusSettingsComeBackInANewRecord) {
  Start(GetParam());
  const auto blocks = Pick(vyr::program::ProgramBlockOrder(), {"ProgramSystem", "ProgramFieldBus"});
  const auto readers = Pick(vyr::program::ReadBlockOrder(), {"ReadSystem", "ReadFieldBus"});
  // If an entry were renamed, its block would simply not run, and the settings below would fail
  // for a reason hard to see. The size check stops the test here with the cause.
  ASSERT_EQ(blocks.size(), 2u) << "the system and field-bus blocks are in the block order";
  ASSERT_EQ(readers.size(), 2u);
  // The serial number exists only in the simulated module, so the header's SN further down shows
  // that it was really read.
  WithSim([](sim::Module& m) { m.SetSerialNumber(49400); });

  const Values direct{{"ElabA", "Flow"}, {"EconA", "1.5"}};
  const Values systemKeys{{"AxSource", "Ch2"}, {"CoEncode", "Disabled"}, {"AxUpdate", "On measurement"},
                        {"A2CurSOn", "Y"}};
  // The two models take different field-bus settings. Taldo's group has FiRepVal and Merin's does
  // not, and the protocols differ. Every key listed here has to come back, so a key that a model
  // does not store must not be added to its group.
  const Values fieldBus = GetParam() == DeviceModel::Taldo
                                ? Values{{"FiType", "FiMrtu"}, {"FiRepVal", "5"}, {"FiAddVal", "12"},
                                           {"FiBau", "9600"}, {"FiStop", "2"}, {"FiPari", "Even"}}
                                : Values{{"FiType", "FiMasc"}, {"FiAddVal", "247"}, {"FiBau", "1200"},
                                           {"FiStop", "1"}, {"FiPari", "Odd"}};
  Set(direct);
  Set(systemKeys);
  Set(fieldBus);
  std::string description = "Round trip";
  Mark();
  EXPECT_TRUE(vyr::program::ProgramAllWith(blocks, Env(), Settings(), Image(), moduleId_, description));
  // Two blocks ran, but the module is reset once for the whole run and not once per block.
  EXPECT_EQ(Resets(), 1);
  EXPECT_EQ(CountOf(Sent(), "1Wd"), 1u);
  // The module's own cells are checked before the read back. Otherwise a wrong coding that the
  // reader undoes in the same way would pass unnoticed.
  EXPECT_EQ(vb::CDbl(ModuleValue("EconA")), 1.5);
  EXPECT_EQ(vb::RTrim(vb::CStr(ModuleValue("ElabA"))), "Flow");
  EXPECT_EQ(vb::CLng(ModuleValue("FiAddVal")), std::stoi(fieldBus.at("FiAddVal")));
  // The description is stored in the module as CoAbout. Text cells are padded with blanks, so they
  // are trimmed before comparing.
  EXPECT_EQ(vb::RTrim(vb::CStr(ModuleValue("CoAbout"))), "Round trip");

  const std::string programmed = moduleId_;
  vyr::program::ReadVyrProgramWith(readers, Env());
  ASSERT_EQ(windows_.opened.size(), 1u);
  // The new record's number is taken from the window that the read back opened.
  moduleId_ = std::to_string(windows_.opened[0].second);
  // With the same number the checks below would only see the settings that were programmed from,
  // and would prove nothing.
  ASSERT_NE(moduleId_, programmed);
  Reopen();
  auto header = db_->OpenRecordset("SELECT Description, SN FROM ModuleHeader WHERE Module = " +
                                       vyr::SqlNumber(moduleId_),
                                   platform::db::RecordsetType::Snapshot);
  ASSERT_FALSE(header->Eof());
  EXPECT_NE(vb::CStr(header->Get("Description")).find("(Read VYR)"), std::string::npos);
  EXPECT_EQ(vb::CLng(header->Get("SN")), 49400);
  EXPECT_EQ(Setting("Verify"), "Verify");
  EXPECT_EQ(vb::RTrim(Setting("ElabA")), "Flow");
  // Compared without trimming: these settings must come back spelled exactly as they were set, for
  // instance "On measurement" and not the code that stands for it in the module.
  for (const Values* group : {&systemKeys, &fieldBus})
    for (const auto& [key, value] : *group) EXPECT_EQ(Setting(key), value) << key;
  EXPECT_TRUE(prompter_.Calls().empty());
}

TEST_P(RoundTrip, AFieldBusOfNoKnownProtocolFailsTheRunButIsStillDownloaded) {
  Start(GetParam());
  const auto blocks = Pick(vyr::program::ProgramBlockOrder(), {"ProgramFieldBus"});
  ASSERT_EQ(blocks.size(), 1u);
  Set({{"FiType", "FiBogus"}, {"FiAddVal", "9"}, {"ElabA", "Flow"}});
  std::string description = "Bad bus";
  // The unknown protocol makes the result false, but it does not stop the run: the reset, the
  // direct key and the description checked below show that the rest still reached the module.
  EXPECT_FALSE(vyr::program::ProgramAllWith(blocks, Env(), Settings(), Image(), moduleId_, description));
  EXPECT_EQ(Resets(), 1);
  EXPECT_EQ(vb::RTrim(vb::CStr(ModuleValue("ElabA"))), "Flow");
  EXPECT_EQ(vb::RTrim(vb::CStr(ModuleValue("CoAbout"))), "Bad bus");
}

INSTANTIATE_TEST_SUITE_P(Models, RoundTrip, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace programtest
