#include "merin/forms/MerinProgram.h"

#include <memory>

#include "merin/MerinEquation.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/app/forms/ProgramWindows.h"
#include "vyr/equation/forms/EquationCheck.h"
#include "vyr/app/forms/EquationEditorQt.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/wizard/forms/ModuleWizardQt.h"

namespace vyr::merin {

void AttachMerinWindows(VyrTerm& main, Session& session, ProgramVersion version) {
  app::AttachProgramWindows(main, session, version);
  main.findChild<ModuleWindows*>()->SetEquationLanguage(std::make_unique<MerinEquationLanguage>(main.Profile()));
  AttachEquationCheck(main, session, std::make_unique<MerinEquationLanguage>(main.Profile()));
  AttachWizard(main, session);
  AttachEquationEditor(main, session, std::make_unique<MerinEditorRules>(main.Profile()));
}

int RunMerinProgram(int argc, char** argv, Edition edition) {
  return RunProgram(argc, argv, DeviceModel::Merin, edition, kMerinVersion, &AttachMerinWindows);
}

}  // namespace vyr::merin
