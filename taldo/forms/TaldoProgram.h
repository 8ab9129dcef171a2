#pragma once
// The life of a Taldo program, debug or end-user: the same windows on the
// edition's profile, with the Taldo equation language and the wizard.
#include "vyr/core/Model.h"
#include "vyr/core/ProgramVersion.h"

namespace vyr {
class Session;
class VyrTerm;
}  // namespace vyr

namespace vyr::taldo {

inline constexpr ProgramVersion kTaldoVersion{19, 2, 6};

// The main window's add-on of both Taldo programs.
void AttachTaldoWindows(VyrTerm& main, Session& session, ProgramVersion version);

int RunTaldoProgram(int argc, char** argv, Edition edition);

}  // namespace vyr::taldo
