// MerinDebug: the Merin model's configuration and debug program.
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/program/forms/MainWindowProgrammer.h"

int main(int argc, char** argv) {
  return vyr::RunDebugProgram(argc, argv, vyr::DeviceModel::Merin, vyr::ProgramVersion{1, 5, 95},
                              vyr::program::AttachProgrammer);
}
