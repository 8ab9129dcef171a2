// The port dialog's entry for each way a probe can end.
#include <gtest/gtest.h>

#include <optional>

#include "platform/vb/RuntimeError.h"
#include "vyr/core/link/PortProbe.h"

namespace vyr {
namespace {

TEST(ProbeEntry, TextAndNumberOfEachOutcome) {
  struct Case {
    int16_t n;
    int32_t error;
    std::string description;
    std::optional<PortEntry> entry;
  } cases[] = {
      {1, 0, "", PortEntry{"Com1", 1}},
      {12, 0, "", PortEntry{"Com12", 12}},
      {2, vb::err::PortInvalid, "Invalid Port Number", std::nullopt},
      {3, vb::err::PortAlreadyOpen, "Port already open (in use)", PortEntry{"Com3 - alreay open", 3}},
      {16, vb::err::PermissionDenied, "Permission denied: /dev/ttyACM3",
       PortEntry{"Com16 - Permission denied: /dev/ttyACM3", 16}},
  };
  for (const Case& c : cases) EXPECT_EQ(ProbeEntry(c.n, c.error, c.description), c.entry) << c.n;
}

}  // namespace
}  // namespace vyr
