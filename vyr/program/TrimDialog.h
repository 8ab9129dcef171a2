#pragma once
// Window: vyr/program/forms/frmSelectTrim.h
// The trim-menu dialog as SelectTrimItems fills and reads it: the check-box
// arrays chkT0 to chkT6 (group g is chkT<g>, elements from 1), the default
// menu pair OptDefault, the help text and MakeChoise. The window itself is
// frmSelectTrim (vyr/program/forms).
#include <array>
#include <cstdint>
#include <string>

#include "vyr/core/Model.h"

namespace vyr::program {

// The tag of a box the module cannot use.
inline constexpr const char* kTrimNotUsed = "Not Used";

// Which elements the dialog has, per model.
struct TrimLayout {
  // chkT0: 1 "Enable Trim Menu", 2 "Enable Config Mode", and 4 "Enable Hot
  // Key" when hotKey; never 3 (that position is OptDefault).
  bool hotKey = true;
  int16_t constants = 9;  // chkT5(1) to chkT5(constants)

  // The highest element index of chkT<group>; 0 for no such group.
  int16_t LastIndex(int16_t group) const {
    const std::array<int16_t, 7> last{static_cast<int16_t>(hotKey ? 4 : 2), 6, 4, 5, 5, constants, 2};
    if (group < 0 || group >= static_cast<int16_t>(last.size())) return 0;
    return last[static_cast<size_t>(group)];
  }
  bool Has(int16_t group, int16_t index) const {
    if (group == 0 && index == 3) return false;
    return index >= 1 && index <= LastIndex(group);
  }
};

// The running program's layout: the hot key box as its profile says, and the
// older model's add-on has one constant more.
inline TrimLayout TrimLayoutOf(const Model& model) {
  return {model.hasHotKey, ByModel<int16_t>(model.device, 9, 10)};
}

class TrimDialog {
 public:
  virtual ~TrimDialog() = default;

  // chkT<group>(index); an element the dialog lacks is run-time error 340.
  virtual bool Value(int16_t group, int16_t index) const = 0;  // ticked
  virtual void SetValue(int16_t group, int16_t index, bool ticked) = 0;
  virtual std::string Tag(int16_t group, int16_t index) const = 0;
  virtual void SetTag(int16_t group, int16_t index, const std::string& tag) = 0;
  virtual bool Enabled(int16_t group, int16_t index) const = 0;
  virtual void SetEnabled(int16_t group, int16_t index, bool enabled) = 0;
  virtual void SetCaption(int16_t group, int16_t index, const std::string& caption) = 0;

  // OptDefault(0) "Trim Menu", OptDefault(1) "Config Menu": one is selected.
  virtual bool OptDefault(int16_t index) const = 0;
  virtual void SelectOptDefault(int16_t index) = 0;

  virtual void SetMsg(const std::string& text) = 0;  // txtMsg

  // Shows the dialog modally; True when it was closed with OK. It is hidden,
  // not unloaded, so the boxes can still be read.
  virtual bool MakeChoise() = 0;
};

}  // namespace vyr::program
