#pragma once
// What start-up and shut-down need of the windows: the splash window, the
// hand-over to a running instance, the main window and the error box. The
// program's forms implement it; tests script it.
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/vb/RuntimeError.h"

namespace vyr {

class StartupUi {
 public:
  virtual ~StartupUi() = default;

  virtual void SetHourglass() = 0;
  // When another instance of this program runs: activates it, hands it a
  // quoted file argument, and returns true (this instance then ends). Never
  // throws: every failure of the hand-over is ignored.
  virtual bool HandOverToRunningInstance() = 0;

  virtual void ShowSplash() = 0;
  virtual void FocusSplash() = 0;
  // Loads and draws the splash picture; throws RuntimeError when it is missing.
  virtual void LoadSplashPicture() = 0;
  // Whether the splash picture's file is there. Called on the thread of the
  // data folder's steps, which touch nothing of a start without it.
  virtual bool SplashPictureFound() = 0;
  // The splash window's progress line.
  virtual void Progress(const std::string& text) = 0;
  // Lets pending window messages run once.
  virtual void DoEvents() = 0;
  // While work runs on another thread: lets the windows paint as they are
  // shown (no input, no sockets) until some window message came or
  // WakeUp was called; a WakeUp before it returns it at once. Without
  // windows it only waits for WakeUp.
  virtual void WaitForEvents() {
    std::unique_lock<std::mutex> hold(wakeMutex_);
    woken_.wait(hold, [this] { return awake_; });
    awake_ = false;
  }
  // Whether the splash has been painted with its picture (or has been
  // waited for long enough): the start goes on past the data folder's
  // steps only then, since a window manager maps the splash a few
  // milliseconds after it is shown.
  virtual bool SplashPainted() { return true; }
  // From any thread.
  virtual void WakeUp() {
    std::lock_guard<std::mutex> hold(wakeMutex_);
    awake_ = true;
    woken_.notify_one();
  }
  virtual void HideSplash() = 0;

  // Loads the main window (its load handler runs); throws on failure.
  virtual void LoadMainWindow() = 0;
  virtual void SetMainWindowCaption(const std::string& caption) = 0;
  // Gives the main window the icon of the analog-input editor.
  virtual void SetMainWindowIcon() = 0;
  virtual void ShowMainWindow() = 0;
  // Unloads every window but the main one, the last loaded first.
  virtual void UnloadOtherWindows() = 0;

  // The box that reports a failure that stops start-up or shut-down: the
  // error's number and description.
  virtual void FatalMessage(const vb::RuntimeError& error) = 0;

 private:
  std::mutex wakeMutex_;
  std::condition_variable woken_;
  bool awake_ = false;
};

}  // namespace vyr
