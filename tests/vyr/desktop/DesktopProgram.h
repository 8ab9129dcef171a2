#pragma once
// A program of the four in the desktop test's process, as its cases start
// it: no port names a device (there is no module), and at the end its child
// windows go first, while the main window their handlers reach is whole.
#include <QMdiArea>
#include <memory>
#include <string>

#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "tests/support/ProgramUser.h"

namespace vyr::test {

inline std::unique_ptr<ModelProgram> ProgramWithoutModule(DeviceModel device, Edition edition) {
  auto p = std::make_unique<ModelProgram>(device, edition);
  for (int n = 1; n <= 16; ++n)
    platform::settings::SaveSetting(p->session.ProgramTitle(), platform::serial::kPortsSection, std::to_string(n),
                                    "/nonexistent/vyr-desktop-port" + std::to_string(n));
  return p;
}

inline void EndProgram(std::unique_ptr<ModelProgram>& p) {
  if (p && p->ui.MainWindow()) p->Main().Mdi()->closeAllSubWindows();
  p.reset();
}

}  // namespace vyr::test
