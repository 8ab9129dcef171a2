#pragma once
// The life of a Merin program, debug or end-user: the same windows on the
// edition's profile, with the Merin equation language.
#include "vyr/core/Model.h"
#include "vyr/core/ProgramVersion.h"

namespace vyr {
class Session;
class VyrTerm;
}  // namespace vyr

namespace vyr::merin {

inline constexpr ProgramVersion kMerinVersion{1, 5, 95};

// The main window's add-on of both Merin programs.
void AttachMerinWindows(VyrTerm& main, Session& session, ProgramVersion version);

int RunMerinProgram(int argc, char** argv, Edition edition);

}  // namespace vyr::merin
