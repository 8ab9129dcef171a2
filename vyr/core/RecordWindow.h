#pragma once
// What the main window asks of a record window (module definition, script,
// readings log): the child window's widget implements it, and the File and
// Edit items that act on the active record reach it through this interface.
// The exchange files and the deletion belong to the records and come in as
// RecordOperations.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vb/RuntimeError.h"

namespace platform::ui {
class Printer;
}

namespace vyr {

class RecordWindow {
 public:
  virtual ~RecordWindow() = default;
  // The record's number.
  virtual int32_t GetID() = 0;
  // The kind: "Module", "Script" or "Read" (the window's Tag).
  virtual std::string RecordTag() const = 0;
  // The window's caption and the text of its box txtDescription.
  virtual std::string RecordCaption() const = 0;
  virtual std::string txtDescription() const = 0;
  // Only module windows answer these; the others raise 438.
  virtual void Duplicate() { vb::Raise(438); }
  virtual void PrintWiz(platform::ui::Printer&) { vb::Raise(438); }
};

struct RecordOperations {
  std::function<void(int32_t id, const std::string& path)> exportModuleDefinition;
  std::function<void(int32_t id, const std::string& path)> exportScript;
  std::function<void(int32_t id, const std::string& path)> exportReadings;
  // True when the record and its rows are gone.
  std::function<bool(const std::string& kind, int32_t id)> deleteRecord;
};

}  // namespace vyr
