#pragma once
// The main window's status bar as the link, the trace and the status
// procedures see it. The main window implements it over its labels and
// progress bar; StatusBarText keeps the captions for headless runs.
#include <cstdint>
#include <string>

namespace vyr {

// Mouse pointers of the old runtime.
inline constexpr int16_t vbDefault = 0;
inline constexpr int16_t vbHourglass = 11;

class StatusBar {
 public:
  virtual ~StatusBar() = default;

  // LabOffLine: the module's mode and the dummy-data switch.
  virtual std::string LabOffLine() const = 0;
  virtual void SetLabOffLine(const std::string& caption) = 0;
  // LabCom: the port state.
  virtual std::string LabCom() const = 0;
  virtual void SetLabCom(const std::string& caption) = 0;
  // labAssMod: the access-module display.
  virtual std::string labAssMod() const = 0;
  virtual void SetlabAssMod(const std::string& caption) = 0;
  // labStatus: the status line.
  virtual std::string labStatus() const = 0;
  virtual void SetlabStatus(const std::string& caption) = 0;
  // prgBar: 0 to 100.
  virtual int16_t prgBar() const = 0;
  virtual void SetprgBar(int16_t value) = 0;
  // The screen's mouse pointer.
  virtual int16_t MousePointer() const = 0;
  virtual void SetMousePointer(int16_t pointer) = 0;
};

// Captions held as text, with the start captions of the main window.
class StatusBarText : public StatusBar {
 public:
  std::string LabOffLine() const override { return labOffLine_; }
  void SetLabOffLine(const std::string& c) override { labOffLine_ = c; }
  std::string LabCom() const override { return labCom_; }
  void SetLabCom(const std::string& c) override { labCom_ = c; }
  std::string labAssMod() const override { return labAssMod_; }
  void SetlabAssMod(const std::string& c) override { labAssMod_ = c; }
  std::string labStatus() const override { return labStatus_; }
  void SetlabStatus(const std::string& c) override { labStatus_ = c; }
  int16_t prgBar() const override { return prgBar_; }
  void SetprgBar(int16_t v) override { prgBar_ = v; }
  int16_t MousePointer() const override { return mousePointer_; }
  void SetMousePointer(int16_t p) override { mousePointer_ = p; }

 private:
  std::string labOffLine_ = "Off Line";
  std::string labCom_ = "No Com";
  std::string labAssMod_ = "No Value";
  std::string labStatus_ = "Status:";
  int16_t prgBar_ = 0;
  int16_t mousePointer_ = vbDefault;
};

}  // namespace vyr
