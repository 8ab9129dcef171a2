#pragma once
// The windows of start-up and shut-down: the splash window, the hand-over to
// a running instance, the main window and the error box, for Main and
// CloseDown; and RunProgram, the whole life of a program.
#include <QPointer>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <memory>
#include <string>

#include "platform/ui/LockWaitBox.h"
#include "vyr/core/session/SessionUi.h"
#include "vyr/core/forms/InstanceLink.h"
#include "vyr/core/forms/Splash.h"
#include "vyr/core/forms/VyrTerm.h"

namespace vyr {

class Session;

// What a program adds to its main window once it is loaded (the module
// programmer, which the core's windows do not know).
using MainWindowAddOn = std::function<void(VyrTerm& main, Session& session, ProgramVersion version)>;

class StartupWindows : public StartupUi {
 public:
  // commandLine: the program's arguments as one text.
  StartupWindows(Session& session, ProgramVersion version, std::string commandLine);
  ~StartupWindows() override;

  void SetHourglass() override;
  bool HandOverToRunningInstance() override;
  void ShowSplash() override;
  void FocusSplash() override;
  void LoadSplashPicture() override;
  bool SplashPictureFound() override;
  void Progress(const std::string& text) override;
  void DoEvents() override;
  void WaitForEvents() override;
  void WakeUp() override;
  bool SplashPainted() override;
  void HideSplash() override;
  void LoadMainWindow() override;
  void SetMainWindowCaption(const std::string& caption) override;
  void SetMainWindowIcon() override;
  void ShowMainWindow() override;
  void UnloadOtherWindows() override;
  void FatalMessage(const vb::RuntimeError& error) override;

  VyrTerm* MainWindow() const { return main_.get(); }
  Splash* SplashWindow() const { return splash_.get(); }
  InstanceLink& Link() { return link_; }
  // Whether a failure box was shown (the program then ends with a failure).
  bool Failed() const { return failed_; }

  // Runs on the main window right after its load.
  MainWindowAddOn addOn;
  // How long a start waits for the window manager to map the splash and
  // its first paint.
  std::chrono::milliseconds splashPaintWait{100};

 private:
  Splash& TheSplash();
  // The splash picture, read on a thread of its own from the splash's
  // making on, while the splash loads its fonts.
  std::shared_future<QImage> SplashPicture();

  Session& session_;
  // The window thread's waits for another program's lock, from the start on.
  platform::ui::LockWaitBox lockWaits_;
  ProgramVersion version_;
  std::string commandLine_;
  QString picturePath_;
  InstanceLink link_;
  std::mutex pictureMutex_;
  std::shared_future<QImage> picture_;
  std::unique_ptr<Splash> splash_;
  bool splashWaitOver_ = false;
  std::unique_ptr<VyrTerm> main_;
  bool hourglass_ = false;
  bool failed_ = false;
  long refusals_ = 0;  // hand-overs refused since the start
};

// The program's arguments as the old command-line text: one argument that
// is not in double quotes as the absolute path in quotes (a file handed
// over), else the arguments joined by blanks; from UTF-8 into the
// program's Windows-1252 (a character beyond the code page becomes "?").
std::string CommandLineOf(int argc, char** argv);

// A program's life, either edition: Main with the real windows, the event
// loop, and CloseDown when the main window closes. Returns the process's
// exit code.
int RunProgram(int argc, char** argv, DeviceModel device, Edition edition, ProgramVersion version,
               MainWindowAddOn addOn = {});

}  // namespace vyr
