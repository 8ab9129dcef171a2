// The settings text of the port control and the devices of port numbers.
#include <gtest/gtest.h>

#include "platform/serial/LineSettings.h"
#include "platform/vb/RuntimeError.h"

namespace platform::serial {
namespace {

TEST(LineSettings, ParsesTheTextsTheControlAccepts) {
  struct Case {
    const char* text;
    LineSettings want;
  } cases[] = {
      {"9600,n,8,1", {9600, 'N', 8, 1}},
      {"19200,E,7,2", {19200, 'E', 7, 2}},
      {" 1200 , o , 5 , 1.5 ", {1200, 'O', 5, 2}},
      {"115200,m,8,1", {115200, 'M', 8, 1}},
      {"300,S,6,1", {300, 'S', 6, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSettings(c.text), c.want) << c.text;
  EXPECT_EQ(SettingsText(ParseSettings("9600,N,8,1")), "9600,n,8,1");
}

TEST(LineSettings, RejectsOtherTextsWith380) {
  for (const char* text : {"", "9600", "9600,n,8", "9600,n,8,1,1", "9601,n,8,1", "-9600,n,8,1",
                           "9600,x,8,1", "9600,nn,8,1", "9600,n,9,1", "9600,n,4,1", "9600,n,8,3",
                           "9600,n,8,", "abc,n,8,1", "99999999999,n,8,1"}) {
    try {
      ParseSettings(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), err::InvalidPropertyValue) << text;
    }
  }
}

TEST(LineSettings, PortNumbersMapToDevices) {
  struct Case {
    int16_t port;
    const char* device;
  } cases[] = {{1, "/dev/ttyS0"},   {4, "/dev/ttyS3"},   {5, "/dev/ttyUSB0"}, {12, "/dev/ttyUSB7"},
               {13, "/dev/ttyACM0"}, {16, "/dev/ttyACM3"}, {0, ""},           {17, ""}, {-1, ""}};
  for (const Case& c : cases) EXPECT_EQ(DefaultDevice(c.port), c.device) << c.port;

  DeviceOverride override = [](int16_t port) -> std::optional<std::string> {
    if (port == 3) return "/dev/pts/7";
    if (port == 4) return "";  // an empty setting does not count
    if (port == 20) return "/dev/pts/9";
    return std::nullopt;
  };
  EXPECT_EQ(ResolveDevice(3, override), "/dev/pts/7");
  EXPECT_EQ(ResolveDevice(4, override), "/dev/ttyS3");
  EXPECT_EQ(ResolveDevice(5, override), "/dev/ttyUSB0");
  EXPECT_EQ(ResolveDevice(20, override), "/dev/pts/9");
  EXPECT_EQ(ResolveDevice(2, nullptr), "/dev/ttyS1");
}

}  // namespace
}  // namespace platform::serial
