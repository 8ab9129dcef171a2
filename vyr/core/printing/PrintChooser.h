#pragma once
// Window: vyr/core/forms/dlgSelectPrinter.h
// What the printer chooser dlgSelectPrinter does, apart from its widgets.
// The choice changes only the program's current printer.
#include <string>
#include <vector>

#include "platform/ui/Printer.h"

namespace vyr {

struct PrinterChoices {
  std::vector<std::string> names;  // every printer, in the system's order
  int selected = -1;               // the current printer's entry (the last of its name); -1: none
};
PrinterChoices ListPrinterChoices(const platform::ui::Printer& printer);

// Makes the first printer of that device name current; False when none has it.
bool SelectPrinterByName(platform::ui::Printer& printer, const std::string& deviceName);

// OK on the chosen name: True when the dialog may close with a printer
// chosen; False with message "Printer not found" when no printer has it.
bool ConfirmPrinter(platform::ui::Printer& printer, const std::string& chosenName, std::string& message);

}  // namespace vyr
