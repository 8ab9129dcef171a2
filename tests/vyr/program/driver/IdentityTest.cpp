// Who the connected module is: serial number, access function and software
// version, against the simulated module of each model.
#include "sim/Faults.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/driver/DriverFixture.h"
#include "vyr/program/Identity.h"

namespace programtest {
namespace {

using vyr::program::ReadAccessFunctionNo;
using vyr::program::ReadInternalSoftware;
using vyr::program::ReadSerialNumber;

class Identity : public DriverTest, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  void SetUp() override { Start(GetParam()); }
};

TEST_P(Identity, SerialNumberAndAccessFunctionDecodeTheirReplies) {
  // 0x0000C0F8 goes out as the characters 0000<0?8.
  WithSim([](sim::Module& m) {
    m.SetSerialNumber(49400);
    m.SetAccessFunction(0x4B);  // characters "4;"
  });
  Mark();
  EXPECT_EQ(ReadSerialNumber(Env()), 49400);
  EXPECT_EQ(ReadAccessFunctionNo(Env()), 75);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"1RB2<30", "1RB2208"}));
}

TEST_P(Identity, VersionTextsGiveTheFirmwareNumber) {
  struct Case {
    std::string text;
    int32_t firmware;
  };
  const Case cases[] = {
      {"V1.06.01", 10601}, {"V1.06.02", 10602}, {"V2.10.00", 210}, {"106.21 A", 10621},
      // No digit: no version, whatever module was read before.
      {"ABCDEFGH", -1},    {"V1.06.02", 10602}, {"Vx.yy.zz", -1},
  };
  for (const Case& c : cases) {
    WithSim([&](sim::Module& m) { m.SetSoftwareVersion(c.text); });
    Mark();
    EXPECT_EQ(ReadInternalSoftware(Env()), "Internal S/W:\t" + c.text) << c.text;
    EXPECT_EQ(State().FirmwareNumber, c.firmware) << c.text;
    EXPECT_EQ(Sent(), std::vector<std::string>{"1RC?\?<0"}) << c.text;
  }
}

TEST_P(Identity, AModuleThatDoesNotAnswerGivesTheFailureValues) {
  WithSim([](sim::Module& m) { m.SetSoftwareVersion("V1.06.02"); });
  ReadInternalSoftware(Env());
  ASSERT_EQ(State().FirmwareNumber, 10602);
  // A dropped reply: the read waits out its time and fails.
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_EQ(ReadInternalSoftware(Env()), "Internal S/W:\t?");
  EXPECT_EQ(State().FirmwareNumber, -1);
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_EQ(ReadSerialNumber(Env()), -1);
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_EQ(ReadAccessFunctionNo(Env()), -1);
}

INSTANTIATE_TEST_SUITE_P(Models, Identity, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace programtest
