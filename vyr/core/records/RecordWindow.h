#pragma once
// What the rest of the program asks of a record window (module definition,
// script, readings log). The child window's widget implements it; the main
// window's File and Edit items reach the active record through it, record
// management opens records through it, and the live readings reach the
// readings logs through it. A call that a window does not answer raises
// 438, as a call by name on a form without that method did; the callers
// show that error's text.
//
// The exchange files and the deletion belong to the records and come in as
// RecordOperations.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vb/RuntimeError.h"
#include "platform/vb/Value.h"

namespace platform::ui {
class Printer;
}

namespace vyr {

class RecordWindow {
 public:
  virtual ~RecordWindow() = default;

  // Loads record id into the freshly shown window. False: the record cannot
  // be shown (the window has told the user why); the caller then unloads it.
  virtual bool OpenSaveRec(int32_t& id) = 0;
  // Closes and releases the window (the old Unload).
  virtual void Unload() = 0;

  // The record's number.
  virtual int32_t GetID() = 0;
  // The kind: "Module", "Script" or "Read" (the window's Tag).
  virtual std::string RecordTag() const = 0;
  // The window's caption and the text of its box txtDescription.
  virtual std::string RecordCaption() const = 0;
  virtual std::string txtDescription() const = 0;

  // Module and script windows: stores the window's header changes.
  virtual bool UpdateScriptHeading() { vb::Raise(438); }
  // Module windows only.
  virtual void Duplicate() { vb::Raise(438); }
  virtual void PrintWiz(platform::ui::Printer&) { vb::Raise(438); }
  // Readings log windows only: one live reading; whether the window
  // records; the chart's time range.
  virtual void AddReading(uint8_t /*address*/, uint8_t /*cmd*/, float /*reading*/) { vb::Raise(438); }
  virtual bool IsRecording() { vb::Raise(438); }
  virtual void GetXPrams(bool& /*selRange*/, vb::Date& /*startDate*/, vb::Date& /*endDate*/) { vb::Raise(438); }
  virtual void SetXPrams(bool /*selRange*/, vb::Date /*startDate*/, vb::Date /*endDate*/) { vb::Raise(438); }
};

struct RecordOperations {
  std::function<void(int32_t id, const std::string& path)> exportModuleDefinition;
  std::function<void(int32_t id, const std::string& path)> exportScript;
  std::function<void(int32_t id, const std::string& path)> exportReadings;
  // True when the record and its rows are gone.
  std::function<bool(const std::string& kind, int32_t id)> deleteRecord;
};

}  // namespace vyr
