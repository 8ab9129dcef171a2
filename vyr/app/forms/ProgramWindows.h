#pragma once
// The add-on of every program's main window (a MainWindowAddOn): the
// records with their windows, the module programmer, the exchange files,
// the editors, the script windows where the edition has them and, in an
// end-user program, the import of handed-over files. What one model adds
// (its equation language and editor) its own folder adds after.
#include "vyr/core/ProgramVersion.h"

namespace vyr {
class Session;
class VyrTerm;
}  // namespace vyr

namespace vyr::app {

void AttachProgramWindows(VyrTerm& main, Session& session, ProgramVersion version);

}  // namespace vyr::app
