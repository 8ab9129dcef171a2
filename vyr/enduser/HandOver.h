#pragma once
// The receiving side of a hand-over in the end-user programs: a module
// definition named on the command line, or handed over by a second instance
// as "Import:" and its path, is imported at once, unless a file dialog of
// the File menu is open.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Prompter.h"

namespace vyr::enduser {

// What the hand-over reaches of the main window.
struct HandOverEnv {
  platform::ui::Prompter& prompter;
  std::string programTitle;
  std::function<bool()> fileDialogOpen;
  std::function<void(const std::string& text)> showStatus;
  std::function<bool()> mainMinimized;
  std::function<void()> restoreMain;
  // Presses Cancel of the loaded New/Open dialog; false when none is loaded.
  std::function<bool()> cancelOpenDialog;
  std::function<void(const std::string& path)> importModuleDefinition;
  std::function<void(int16_t pointer)> setMousePointer;
};

// The path a hand-over text names: what follows "Import:" (exact case) when
// at least 4 characters follow; "" for any other text.
std::string ImportPathOf(const std::string& text);

// The status line's change handler for a handed-over text. Texts that name
// no path change nothing; while a file dialog is open the import is refused
// ("Must close common dialouge first", status line and box) and not kept.
void labStatus_Change(HandOverEnv& env, const std::string& text);

}  // namespace vyr::enduser
