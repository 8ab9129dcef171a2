// MerinDebug: the Merin model's configuration and debug program.
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/program/forms/MainWindowProgrammer.h"
#include "vyr/records/forms/MainWindowExchange.h"
#include "vyr/records/forms/ModuleWindows.h"

int main(int argc, char** argv) {
  return vyr::RunDebugProgram(argc, argv, vyr::DeviceModel::Merin, vyr::ProgramVersion{1, 5, 95},
                              [](vyr::VyrTerm& main, vyr::Session& session, vyr::ProgramVersion version) {
                                vyr::program::AttachProgrammer(main, session, version);
                                vyr::records::AttachExchange(main, session, version);
                                vyr::AttachModuleWindows(main, session);
                                vyr::editors::AttachEditors(main, session, version);
                              });
}
