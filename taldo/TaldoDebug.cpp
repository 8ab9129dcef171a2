// TaldoDebug: the Taldo model's configuration and debug program.
#include <memory>

#include "taldo/TaldoEquation.h"
#include "taldo/readings/forms/ReadingsWindows.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/equation/forms/EquationCheck.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/wizard/forms/ModuleWizardQt.h"

int main(int argc, char** argv) {
  return vyr::RunDebugProgram(argc, argv, vyr::DeviceModel::Taldo, vyr::ProgramVersion{19, 2, 6},
                              [](vyr::VyrTerm& main, vyr::Session& session, vyr::ProgramVersion version) {
                                vyr::records::AttachRecords(main, session, version);
                                vyr::taldo::AttachReadings(main, session);
                                main.findChild<vyr::ModuleWindows*>()->SetEquationLanguage(
                                    std::make_unique<vyr::taldo::TaldoEquationLanguage>(main.Profile()));
                                vyr::AttachEquationCheck(main, session,
                                                         std::make_unique<vyr::taldo::TaldoEquationLanguage>(main.Profile()));
                                vyr::editors::AttachEditors(main, session, version);
                                vyr::AttachWizard(main, session);
                              });
}
