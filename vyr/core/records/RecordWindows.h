#pragma once
// The program's open windows as record management sees them: which record
// windows are open (by kind and number), which other windows are loaded
// (by their Tag), and the factories that make a new window of each record
// kind. One per program, owned by whoever owns the main window; the
// module, readings and script windows plug their factories in, and every
// window registers itself for as long as it lives.
//
// A window registers by holding a Registration as its last member, so that
// it leaves the list before anything else of it goes:
//     recordkeeping::RecordWindows::Registration registration_{windows, *this};
// Windows that are no record windows but must be seen by the import's check
// (the wizard, the editors: Tag "") register with their Tag instead.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Prompter.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/Model.h"
#include "vyr/core/records/RecordWindow.h"

namespace vyr::recordkeeping {

class RecordWindows : public ReadingSink {
 public:
  // Makes a new window of one kind, shown as a child of the main window and
  // registered; null when none could be made.
  using Factory = std::function<RecordWindow*()>;

  RecordWindows(const Model& model, platform::ui::Prompter& prompter);
  ~RecordWindows() override;
  RecordWindows(const RecordWindows&) = delete;
  RecordWindows& operator=(const RecordWindows&) = delete;

  // The factory of "Module", "Script" or "Read" windows (an unset factory
  // removes it).
  void SetFactory(const std::string& kind, Factory factory);
  bool HasFactory(const std::string& kind) const;

  // Opens a new window on record id: one more window at every call, even
  // when the record is open already. Kinds without a window ("Look",
  // anything else) and kinds whose factory is not plugged in open nothing.
  // The Merin programs have no readings log window: "Read" shows "Reading
  // log disabled on MERIN" instead. A window that refuses the record
  // (OpenSaveRec False) is unloaded again; one whose load fails with an
  // error too, after a box with the error titled "OpenSaveRec".
  void OpenRecordWindow(const std::string& kind, int32_t id);

  class Registration {
   public:
    // A record window.
    Registration(RecordWindows& windows, RecordWindow& window);
    // A window that is no record window, with its Tag.
    Registration(RecordWindows& windows, std::string tag);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

   private:
    RecordWindows& windows_;
    uint64_t serial_;
  };

  // The open record windows in the order they were loaded, all or of one
  // kind (their Tag).
  std::vector<RecordWindow*> Windows() const;
  std::vector<RecordWindow*> WindowsOfKind(const std::string& kind) const;
  // The first window loaded on record id of the kind; null when none.
  RecordWindow* Find(const std::string& kind, int32_t id) const;
  bool IsOpen(const std::string& kind, int32_t id) const { return Find(kind, id) != nullptr; }
  // Whether a loaded window has an empty Tag (a window that holds a record
  // open without being its record window: the wizard, an editor). The main
  // window, loaded first, is never in the list.
  bool AnyWithEmptyTag() const;
  // Whether a readings log window records.
  bool AnyRecording() const;

  // A live reading, handed to every open window whose Tag is "Read".
  void AddReading(uint8_t address, uint8_t cmd, float reading) override;

 private:
  struct Entry {
    uint64_t serial;
    RecordWindow* record;  // null for other windows
    std::string tag;       // other windows only
  };
  uint64_t Add(RecordWindow* record, std::string tag);
  void Remove(uint64_t serial);
  static std::string TagOf(const Entry& e) { return e.record ? e.record->RecordTag() : e.tag; }

  const Model& model_;
  platform::ui::Prompter& prompter_;
  std::map<std::string, Factory> factories_;
  std::vector<Entry> entries_;
  uint64_t nextSerial_ = 1;
};

}  // namespace vyr::recordkeeping
