#include "taldo/trim/TrimMemory.h"

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/ScopedFlag.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::taldo {

TrimMemory::TrimMemory(TrimModule& module) : module_(module) {}

void TrimMemory::Form_Load() {
  Loading = true;
  ReadMemorys();
}

void TrimMemory::Form_Activate() {
  if (Loading) {
    Loading = false;
    return;
  }
  module_.updateClientMenu(kCaption, false);
  // The values shown may be another module's once the port was closed.
  if (!ReadBusy && !WriteBusy && module_.portClosings() != closingsAtRead_) ReadMemorys();
}

void TrimMemory::Form_Deactivate() { module_.updateClientMenu("", false); }

std::string TrimMemory::ReadMemory(int16_t address) {
  try {
    std::string data = modVyrScript::MakeAddressCommand(address, "1RB");
    if (!module_.sendReceiveData(data, address)) return "fail";
    return vb::Str(vb::Value(static_cast<vb::Single>(codec::GetFloat(vb::Right(data, 8)))));
  } catch (...) {
    return "fail";
  }
}

void TrimMemory::ReadMemorys() {
  if (ReadBusy) return;
  const ScopedFlag busy(ReadBusy);
  if (module_.canReadComPort())
    for (int i = 0; i < kTrimMemories; ++i) ConTxt[i] = ReadMemory(TrimAddress[i]);
  // A closing the read itself made (no module) is not asked again.
  closingsAtRead_ = module_.portClosings();
}

bool TrimMemory::WriteMemory(const std::string& toSend, int16_t add) {
  const std::optional<vb::Single> value = TrimValue(toSend);
  return value && WriteSingle(*value, add);
}

bool TrimMemory::WriteSingle(vb::Single value, int16_t add) {
  std::string data = "1W@" + codec::FloatString(value);
  if (!module_.sendReceiveData(data, add)) {
    module_.report(ReportErrorShowTrace, "WriteMemory:" + data);
    return false;
  }
  return true;
}

void TrimMemory::WriteMemorys() {
  stoppedAt = -1;
  if (ReadBusy || WriteBusy) return;
  const ScopedFlag busy(WriteBusy);
  auto refuse = [this](int i) {
    stoppedAt = i;
    module_.prompter.MsgBox(TrimValueRefused(ConName[i], ConTxt[i]), platform::ui::vbExclamation, kCaption);
  };
  // Six values the module can hold, or none is written; those checked are
  // those sent, whatever a box becomes while a write lets events run.
  std::array<vb::Single, kTrimMemories> values{};
  for (int i = 0; i < kTrimMemories; ++i) {
    const std::optional<vb::Single> value = TrimValue(ConTxt[i]);
    if (!value) return refuse(i);
    values[i] = *value;
  }
  // Also puts the module's pointer at the first address.
  if (ReadMemory(TrimAddress[0]) == "fail") return;
  for (int i = 0; i < kTrimMemories; ++i) {
    module_.doEvents();
    if (!WriteSingle(values[i], TrimAddress[i])) {
      stoppedAt = i;
      return;
    }
  }
}

}  // namespace vyr::taldo
