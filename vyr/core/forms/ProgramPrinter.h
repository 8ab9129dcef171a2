#pragma once
// The program's one printer: the system's printers and, after them, a PDF
// file, whose name the user chooses in the Save-as dialog when a document
// starts on it. Where the system has no default printer the PDF file is the
// current one, so every printout can be made on a machine without printers.
#include <memory>
#include <string>

#include "platform/ui/PrinterQt.h"
#include "platform/ui/Prompter.h"

class QWidget;

namespace vyr {

// owner: the window the Save-as dialog is shown over; prompter: asks before
// an existing file is replaced; programTitle: whose settings keep the last
// folder, shared with the other file dialogs.
std::unique_ptr<platform::ui::Printer> MakeProgramPrinter(QWidget* owner, platform::ui::Prompter& prompter,
                                                          const std::string& programTitle);

}  // namespace vyr
