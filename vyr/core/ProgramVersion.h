#pragma once
// The running program's own version ("19.02.0006": 19, 2, 6), as it was built.
namespace vyr {

struct ProgramVersion {
  int major = 0;
  int minor = 0;
  int revision = 0;
};

}  // namespace vyr
