#include "taldo/trim/TrimConstants.h"

#include <algorithm>
#include <optional>

#include "platform/vb/Runtime.h"
#include "vyr/core/ScopedFlag.h"
#include "vyr/store/Names.h"

namespace vyr::taldo {

namespace {

constexpr vb::Integer kConstantValues = 64;  // EconA ...
constexpr vb::Integer kConstantLabels = 80;  // ElabA ...

// A trim switch as the 16 bits the module holds.
int32_t Switch(const vb::Value& value) { return vb::CLng(value) & 0xFFFF; }

}  // namespace

TrimConstants::TrimConstants(TrimModule& module) : module_(module) {
  for (int i = 0; i < kTrimConstants; ++i) con[i].name = std::string("Con_") + static_cast<char>('a' + i);
}

void TrimConstants::Form_Load() {
  Loading = true;
  UpdateConstants();
}

void TrimConstants::Form_Activate() {
  if (Loading) {
    Loading = false;
    return;
  }
  if (UpdateBusy) {
    module_.focusMainWindow();
    return;
  }
  module_.updateClientMenu(kCaption, false);
  if (module_.portWasClosed()) UpdateConstants();
}

void TrimConstants::Form_Deactivate() { module_.updateClientMenu("", false); }

void TrimConstants::ReadOnly(TrimConstant& c) {
  c.nameStyle = TrimStyle::InUseCaption;
  c.labStyle = TrimStyle::InUseCaption;
  c.txtStyle = TrimStyle::InUseData;
}

void TrimConstants::UpdateConstants() {
  Connected = false;
  module_.setPortWasClosed(false);
  sendEnabled = false;
  if (UpdateBusy) return;
  const ScopedFlag busy(UpdateBusy);
  module_.focusMainWindow();
  if (module_.canReadComPort() && module_.canProgramVyr()) {
    const int32_t serial = module_.readSerialNumber();
    if (serial >= 0) {
      serialText = "SN:" + std::to_string(serial);
      Connected = true;
    }
  }
  if (Connected) {
    module_.focusMainWindow();
    int32_t mask = 0;
    bool trimEnabled = false;
    vb::Value value;
    if (module_.readKey("Tr0", value)) {
      mask = Switch(value);
      if (mask != 0 && module_.readKey("Tr1", value)) {
        mask = Switch(value);
        trimEnabled = mask != 0;
      }
    }
    frameCaption = trimEnabled ? "Trim Enabled" : "Trim Disabled";
    // A failed read of the constants' switch opens none of them, whatever
    // the section switch held.
    mask = module_.readKey("Tr5", value) ? Switch(value) : 0;
    for (int i = 0; i < kTrimConstants; ++i) {
      TrimConstant& c = con[i];
      const auto index = static_cast<vb::Integer>(i);
      if (module_.readKey(modVyrWiz::SourceName(module_.model, static_cast<vb::Integer>(kConstantLabels + index)), value)) {
        // An unused label holds a blank module's NUL bytes.
        c.label = vb::CStr(value);
        c.label.erase(std::min(c.label.find('\0'), c.label.size()));
      }
      if (module_.readKey(modVyrWiz::SourceName(module_.model, static_cast<vb::Integer>(kConstantValues + index)), value))
        c.value = vb::CStr(value);
      const int32_t bit = 1 << (i + 1);
      if (trimEnabled && (mask & bit) == bit) {
        c.nameStyle = TrimStyle::EnabledForEditCaption;
        c.labStyle = TrimStyle::EnabledForEditCaption;
        c.txtStyle = TrimStyle::EnabledForEditData;
      } else {
        ReadOnly(c);
      }
    }
  } else {
    serialText = "Cannot Read or programing";
    for (TrimConstant& c : con) ReadOnly(c);
  }
  sendEnabled = false;
  // A closing this read made itself (no module) does not ask again at the
  // next activation.
  module_.setPortWasClosed(false);
}

void TrimConstants::ConTxt_Change(int index, const std::string& text) {
  if (index < 0 || index >= kTrimConstants) return;
  con[index].value = text;
  if (Loading) return;
  if (!module_.portOpen()) {
    UpdateConstants();
    return;
  }
  sendEnabled = true;
  for (TrimConstant& c : con) {
    if (!c.Enabled()) continue;
    if (TrimValue(c.value)) {
      c.nameStyle = TrimStyle::EnabledForEditCaption;
    } else {
      c.nameStyle = TrimStyle::EnabledForEditError;
      sendEnabled = false;
    }
  }
}

void TrimConstants::WriteConstants() {
  stoppedAt = -1;
  if (!Connected || UpdateBusy) return;
  const ScopedFlag busy(UpdateBusy);
  auto refuse = [this](int i) {
    stoppedAt = i;
    module_.prompter.MsgBox(TrimValueRefused(con[i].name, con[i].value), platform::ui::vbExclamation, kCaption);
  };
  // Every open value is checked and taken before the first goes: a box
  // edited while a write lets the window's events run changes nothing of
  // this Send, which thus never stops after some values went out.
  std::array<std::optional<vb::Single>, kTrimConstants> values;
  for (int i = 0; i < kTrimConstants; ++i) {
    if (!con[i].Enabled()) continue;
    values[i] = TrimValue(con[i].value);
    if (!values[i]) return refuse(i);
  }
  for (int i = 0; i < kTrimConstants; ++i) {
    if (!values[i]) continue;
    module_.doEvents();
    const std::string key = modVyrWiz::SourceName(module_.model, static_cast<vb::Integer>(kConstantValues + i));
    if (!module_.writeKey(vb::Value(*values[i]), key)) {
      stoppedAt = i;
      return;
    }
  }
}

}  // namespace vyr::taldo
