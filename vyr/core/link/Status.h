#pragma once
// Window: vyr/core/forms/VyrTerm.h
// The status procedures and the program-wide flags that the link, the image
// engine and the long operations share. One Status lives in the program's
// session; everything runs on the one window thread.
#include <cstdint>
#include <functional>
#include <string>

#include "vyr/core/link/StatusBar.h"

namespace vyr {

class Status {
 public:
  explicit Status(StatusBar& bar);

  StatusBar& Bar() { return bar_; }

  // The status line shows the text.
  void ShowStatus(const std::string& text);
  // The progress bar shows the value; outside 0 to 100 an error 380 goes to
  // the caller.
  void SetProgress(int16_t percent);
  // Waits a little over 1.01 x seconds, the progress bar running 0 to 100,
  // the status line showing caption; events keep running meanwhile. Measured
  // on a monotonic clock.
  void WaitWithProgress(const std::string& caption, int16_t seconds);
  // The same wait for a length in milliseconds (the profile's wait times).
  // work, when given, runs once at its start, inside the wait's time.
  void WaitWithProgressFor(const std::string& caption, int32_t ms, const std::function<void()>& work = {});
  // Flips OnLine and the mode label ("R/W to VYR" / "Dummy data").
  void ToggleOffLine();

  // True: reads without the must-read flag go to the module.
  bool OnLine() const { return onLine_; }
  // Last character code that MakeDummyData handed out.
  int16_t DummyCounter() const { return dummyCounter_; }
  void SetDummyCounter(int16_t code) { dummyCounter_ = code; }
  // Set by the Stop buttons: every request then fails with "Stoped By User".
  bool StopRequested() const { return stopRequested_; }
  void SetStopRequested(bool on);
  // End flag of step loops.
  bool ScriptLoopDone() const { return scriptLoopDone_; }
  void SetScriptLoopDone(bool on) { scriptLoopDone_ = on; }
  // Set while the module programmer programs or reads a module: the
  // receive handler then traces no received message and acts on none.
  bool ProgrammingBusy() const { return programmingBusy_; }
  void SetProgrammingBusy(bool on) { programmingBusy_ = on; }

  // The link's wait listens here so that a Stop ends it at once. Returns the
  // listener it replaces.
  std::function<void()> OnStopRequested(std::function<void()> listener);

 private:
  StatusBar& bar_;
  bool onLine_ = false;
  int16_t dummyCounter_ = 0;
  bool stopRequested_ = false;
  bool scriptLoopDone_ = false;
  bool programmingBusy_ = false;
  std::function<void()> stopListener_;
};

}  // namespace vyr
