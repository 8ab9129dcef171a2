/*
 * Assembles the program from shared window sets plus its own readings, trim and equation parts.
 * RunTaldoProgram passes AttachTaldoWindows to RunProgram as a callback, together with the device
 * model, edition and version, and returns RunProgram's exit code. The callback hangs the windows
 * on the main window it is given.
 */
#include "taldo/forms/TaldoProgram.h"

#include <memory>

#include "taldo/TaldoEquation.h"
#include "taldo/readings/forms/ReadingsWindows.h"
#include "taldo/trim/forms/TrimWindows.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/app/forms/ProgramWindows.h"
#include "vyr/equation/forms/EquationCheck.h"
#include "vyr/app/forms/EquationEditorQt.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/wizard/forms/ModuleWizardQt.h"

namespace vyr::taldo {

void AttachTaldoWindows(VyrTerm& main, Session& session, ProgramVersion version) {
  app::AttachProgramWindows(main, session, version);
  AttachReadings(main, session);
  AttachTrimWindows(main, session);
  // The found child is used at once, so a ModuleWindows must already hang under main here.
  main.findChild<ModuleWindows*>()->SetEquationLanguage(std::make_unique<TaldoEquationLanguage>(main.Profile()));
  AttachEquationCheck(main, session, std::make_unique<TaldoEquationLanguage>(main.Profile()));
  AttachWizard(main, session);
  AttachEquationEditor(main, session, std::make_unique<TaldoEditorRules>(main.Profile()));
}

int RunTaldoProgram(int argc, char** argv, Edition edition) {
  return RunProgram(argc, argv, DeviceModel::Taldo, edition, kTaldoVersion, &AttachTaldoWindows);
}

}  // namespace vyr::taldo
