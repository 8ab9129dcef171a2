#pragma once
// The add-on of every program's main window (a MainWindowAddOn): the
// records with their windows, the module programmer, the exchange files,
// the editors and, in an end-user program, the import of handed-over files.
// What one model adds (its equation language) its own folder adds after.
#include "vyr/core/ProgramVersion.h"

namespace vyr {
class Session;
class VyrTerm;
}  // namespace vyr

namespace vyr::enduser {

void AttachProgramWindows(VyrTerm& main, Session& session, ProgramVersion version);

// An end-user main window's import of handed-over files (labStatus_Change);
// a debug program's window is left as it is.
void AttachHandOver(VyrTerm& main);

}  // namespace vyr::enduser
