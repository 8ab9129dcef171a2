#pragma once
// Record windows of the tests' own, for code that opens records through the
// registry before (or without) the real windows: each stand-in registers
// itself, keeps the record it was opened on and answers the calls a record
// window answers. The owner plugs a factory per kind, keeps every window it
// made and lists what was opened, in order.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vyr/core/records/RecordWindow.h"
#include "vyr/core/records/RecordWindows.h"

namespace vyr::test {

class StandInWindows;

class StandInRecordWindow : public RecordWindow {
 public:
  StandInRecordWindow(StandInWindows& owner, recordkeeping::RecordWindows& windows, std::string tag)
      : owner_(owner), tag_(std::move(tag)), registration_(windows, *this) {}

  bool OpenSaveRec(int32_t& id) override;
  void Unload() override;
  int32_t GetID() override { return id_; }
  std::string RecordTag() const override { return tag_; }
  std::string RecordCaption() const override { return tag_ + " " + std::to_string(id_); }
  std::string txtDescription() const override { return "Stand-in"; }
  void AddReading(uint8_t, uint8_t cmd, float reading) override {
    if (tag_ != "Read") vb::Raise(438);
    readings.emplace_back(cmd, reading);
  }
  bool IsRecording() override {
    if (tag_ != "Read") vb::Raise(438);
    return recording;
  }

  std::vector<std::pair<uint8_t, float>> readings;
  bool recording = false;

 private:
  StandInWindows& owner_;
  std::string tag_;
  int32_t id_ = 0;
  recordkeeping::RecordWindows::Registration registration_;
};

class StandInWindows {
 public:
  explicit StandInWindows(recordkeeping::RecordWindows& windows) : windows_(windows) {}

  // Plugs factories of stand-ins for the kinds.
  void Plug(std::initializer_list<std::string> kinds) {
    for (const std::string& kind : kinds)
      windows_.SetFactory(kind, [this, kind]() -> RecordWindow* {
        open.push_back(std::make_unique<StandInRecordWindow>(*this, windows_, kind));
        return open.back().get();
      });
  }

  // (kind, id) of every OpenSaveRec answered True, in order.
  std::vector<std::pair<std::string, int32_t>> opened;
  // Records that the stand-ins refuse (their OpenSaveRec answers False).
  std::set<int32_t> refuse;
  std::vector<std::unique_ptr<StandInRecordWindow>> open;

  void Unload(StandInRecordWindow* w) {
    std::erase_if(open, [w](const std::unique_ptr<StandInRecordWindow>& p) { return p.get() == w; });
  }

 private:
  recordkeeping::RecordWindows& windows_;
};

inline bool StandInRecordWindow::OpenSaveRec(int32_t& id) {
  if (owner_.refuse.count(id)) return false;
  id_ = id;
  owner_.opened.emplace_back(tag_, id);
  return true;
}

inline void StandInRecordWindow::Unload() { owner_.Unload(this); }

}  // namespace vyr::test
