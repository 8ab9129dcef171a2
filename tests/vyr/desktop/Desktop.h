#pragma once
// A desktop as a user has it, for the tests that must see what a window
// manager does to the programs' windows (frames, title bars, placement): a
// virtual display of 1280 x 1024 (Xvfb) with the openbox window manager,
// started by main() before the application and ended after it.
#include <string>

namespace vyr::test {

// Empty when the desktop runs; else why it could not be started (the cases
// skip, saying so).
const std::string& DesktopMissing();

}  // namespace vyr::test
