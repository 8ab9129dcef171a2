/*
 * Matches printers by device name against the printer's current list, both to preselect an entry
 * and to switch the current printer on confirmation.
 */
#include "vyr/core/printing/PrintChooser.h"

namespace vyr {

PrinterChoices ListPrinterChoices(const platform::ui::Printer& printer) {
  PrinterChoices choices;
  choices.names = printer.DeviceNames();
  const std::string current = printer.DeviceName();
  for (size_t i = 0; i < choices.names.size(); ++i) {
    if (choices.names[i] == current) choices.selected = static_cast<int>(i);
  }
  return choices;
}

bool SelectPrinterByName(platform::ui::Printer& printer, const std::string& deviceName) {
  const std::vector<std::string> names = printer.DeviceNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == deviceName) {
      printer.SetCurrent(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

bool ConfirmPrinter(platform::ui::Printer& printer, const std::string& chosenName, std::string& message) {
  // The current name skips the search: with names A, B, A and the third current, choosing A keeps
  // the third instead of switching to the first.
  if (chosenName != printer.DeviceName() && !SelectPrinterByName(printer, chosenName)) {
    message = "Printer not found";
    return false;
  }
  return true;
}

}  // namespace vyr
