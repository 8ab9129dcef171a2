// MerinDebug: the Merin model's configuration and debug program.
#include <memory>

#include "merin/MerinEquation.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/equation/forms/EquationCheck.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/ModuleWindows.h"

int main(int argc, char** argv) {
  return vyr::RunDebugProgram(argc, argv, vyr::DeviceModel::Merin, vyr::ProgramVersion{1, 5, 95},
                              [](vyr::VyrTerm& main, vyr::Session& session, vyr::ProgramVersion version) {
                                vyr::records::AttachRecords(main, session, version);
                                main.findChild<vyr::ModuleWindows*>()->SetEquationLanguage(
                                    std::make_unique<vyr::merin::MerinEquationLanguage>(main.Profile()));
                                vyr::AttachEquationCheck(main, session,
                                                         std::make_unique<vyr::merin::MerinEquationLanguage>(main.Profile()));
                                vyr::editors::AttachEditors(main, session, version);
                              });
}
