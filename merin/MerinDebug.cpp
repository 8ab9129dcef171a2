// MerinDebug: the Merin model's configuration and debug program.
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/records/forms/MainWindowRecords.h"

int main(int argc, char** argv) {
  return vyr::RunDebugProgram(argc, argv, vyr::DeviceModel::Merin, vyr::ProgramVersion{1, 5, 95},
                              [](vyr::VyrTerm& main, vyr::Session& session, vyr::ProgramVersion version) {
                                vyr::records::AttachRecords(main, session, version);
                                vyr::editors::AttachEditors(main, session, version);
                              });
}
