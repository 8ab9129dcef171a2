#pragma once
// A whole program of either model and edition running in the test's
// process, with the add-on its main() gives it, and the user's part of the
// journey through it: the wizard walked with its defaults, Read Program
// From VYR by its File item, and the settings a read-back must give back.
// Library vyr_test_user.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/RunningProgram.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/OpenVyr.h"

namespace vyr {
class VYR;
}

namespace vyr::test {

struct ModelProgram : RunningProgram {
  ModelProgram(DeviceModel device, Edition edition, std::string commandLine = "", Waits waits = Waits::Test);
  // Start-up; the first activation's New/Open dialog runs inside (and is
  // closed by Cancel unless inside closes it).
  bool StartWith(std::function<void(records::OpenVyr*)> inside = {});
  // Every port number names a device that does not exist (tag in its path),
  // so the program opens none of the machine's serial ports.
  void GiveNoPortADevice(const std::string& tag);
  recordkeeping::RecordWindows& Windows();
  // The first column of the first row sql gives, -1 when none or Null.
  int32_t Number(const std::string& sql);
  int32_t Modules() { return Number("SELECT Count(*) FROM ModuleHeader"); }
  int32_t LastModule() { return Number("SELECT Max(Module) FROM ModuleHeader"); }
  // The record's settings, values without trailing blanks.
  std::map<std::string, std::string> Settings(int32_t id);
  VYR* ModuleWindow(int32_t id);
  // The main window as the user sees it: its client area under a strip
  // with its caption (a display without a window manager draws none).
  QImage Picture();
};

// A window as the user sees it: with the frame a window manager drew, or
// else its client area under a strip with its caption.
QImage CaptionedPicture(QWidget* window);

// Read Program From VYR by its File item; waits until the new record's
// window is open and no modal window is up. The new record's settings.
std::map<std::string, std::string> ReadProgramFromVyr(ModelProgram& p);

// The settings of the programmed record that the read-back record lacks or
// holds otherwise, except those that do not travel through the module.
std::vector<std::string> ReadBackMismatches(const std::map<std::string, std::string>& programmed,
                                            const std::map<std::string, std::string>& readBack);

// The user's part of a wizard run in its window: a list without a choice
// gets its first entry that uses the channel, then Next, and Close at the
// end. Runs on the shown wizard window until none is shown.
class WizardUser {
 public:
  WizardUser();
  int clicks = 0;
  std::string stuck;  // what the wizard said on each page it was given up on
  int stuckTicks = 0;

 private:
  void Step();
  QTimer timer_;
  QPointer<QWidget> busy_;  // the window whose click's handler runs
  bool idle_ = false;       // the event loop waits for input
};

}  // namespace vyr::test
