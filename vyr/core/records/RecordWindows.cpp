/*
 * Opens record windows through one factory per kind and keeps a list of registered windows,
 * through which lookups and live readings reach them. A Registration adds its entry when
 * constructed and takes it out by serial when destroyed, so the RecordWindows object must outlive
 * it. Entries registered with only a tag carry no window pointer and are passed over wherever a
 * window is called.
 */
#include "vyr/core/records/RecordWindows.h"

#include <algorithm>

#include "platform/vb/RuntimeError.h"

namespace vyr::recordkeeping {

namespace {

bool IsWindowKind(const std::string& kind) { return kind == "Module" || kind == "Script" || kind == "Read"; }

}  // namespace

RecordWindows::RecordWindows(const Model& model, platform::ui::Prompter& prompter)
    : model_(model), prompter_(prompter) {}

RecordWindows::~RecordWindows() = default;

// An empty factory removes the kind, so HasFactory turns false and OpenRecordWindow never calls an
// empty function.
void RecordWindows::SetFactory(const std::string& kind, Factory factory) {
  if (factory)
    factories_[kind] = std::move(factory);
  else
    factories_.erase(kind);
}

bool RecordWindows::HasFactory(const std::string& kind) const { return factories_.count(kind) != 0; }

void RecordWindows::OpenRecordWindow(const std::string& kind, int32_t id) {
  if (!IsWindowKind(kind)) return;
  // A program without script records has no window for them either.
  if (kind == "Script" && !model_.hasScriptRecords) return;
  if (kind == "Read" && !model_.hasReadingsLog) {
    prompter_.MsgBox("Reading log disabled on MERIN", platform::ui::vbOKOnly, model_.programTitle);
    return;
  }
  const auto factory = factories_.find(kind);
  if (factory == factories_.end()) return;
  RecordWindow* window = factory->second();
  if (window == nullptr) return;
  // OpenSaveRec takes the number by reference, so a change it makes stays in this copy.
  int32_t number = id;
  bool shown = false;
  try {
    shown = window->OpenSaveRec(number);
  } catch (...) {
    // The user learns why no window stays.
    const vb::RuntimeError e = vb::CurrentError();
    // The error is captured before Unload, and the window is not touched afterwards, because
    // Unload releases it.
    window->Unload();
    prompter_.MsgBox(e.Description(), platform::ui::vbCritical, "OpenSaveRec");
    return;
  }
  if (!shown) window->Unload();
}

RecordWindows::Registration::Registration(RecordWindows& windows, RecordWindow& window)
    : windows_(windows), serial_(windows.Add(&window, {})) {}

RecordWindows::Registration::Registration(RecordWindows& windows, std::string tag)
    : windows_(windows), serial_(windows.Add(nullptr, std::move(tag))) {}

RecordWindows::Registration::~Registration() { windows_.Remove(serial_); }

uint64_t RecordWindows::Add(RecordWindow* record, std::string tag) {
  entries_.push_back(Entry{nextSerial_, record, std::move(tag)});
  return nextSerial_++;
}

void RecordWindows::Remove(uint64_t serial) {
  std::erase_if(entries_, [serial](const Entry& e) { return e.serial == serial; });
}

std::vector<RecordWindow*> RecordWindows::Windows() const {
  std::vector<RecordWindow*> out;
  for (const Entry& e : entries_)
    if (e.record) out.push_back(e.record);
  return out;
}

std::vector<RecordWindow*> RecordWindows::WindowsOfKind(const std::string& kind) const {
  std::vector<RecordWindow*> out;
  for (const Entry& e : entries_)
    if (e.record && e.record->RecordTag() == kind) out.push_back(e.record);
  return out;
}

RecordWindow* RecordWindows::Find(const std::string& kind, int32_t id) const {
  for (RecordWindow* w : WindowsOfKind(kind))
    if (w->GetID() == id) return w;
  return nullptr;
}

bool RecordWindows::AnyWithEmptyTag() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return TagOf(e).empty(); });
}

bool RecordWindows::AnyRecording() const {
  // The kind filter matters here: IsRecording raises 438 on a window that does not implement it.
  for (RecordWindow* w : WindowsOfKind("Read"))
    if (w->IsRecording()) return true;
  return false;
}

void RecordWindows::AddReading(uint8_t address, uint8_t cmd, float reading) {
  // A window may close while it takes a reading: each is looked up again.
  std::vector<uint64_t> serials;
  for (const Entry& e : entries_)
    if (e.record && e.record->RecordTag() == "Read") serials.push_back(e.serial);
  // If serials 4, 5 and 6 are listed and window 4 closes 5 during its call, 5 is no longer found
  // and 6 comes next; an iterator kept across the call could dangle. A window registered meanwhile
  // does not get this reading.
  for (uint64_t serial : serials) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [serial](const Entry& e) { return e.serial == serial; });
    if (it != entries_.end()) it->record->AddReading(address, cmd, reading);
  }
}

}  // namespace vyr::recordkeeping
