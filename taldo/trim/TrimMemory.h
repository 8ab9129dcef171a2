#pragma once
// Window: taldo/trim/forms/TrimMem.h
// The logic of the live window "Trim Memory": the six single floats the
// connected module holds for the equation memories M4 to M9 at fixed
// addresses, read with "1RB" and written one "1W@" each. The window
// (forms/TrimMem) shows the boxes and hands the user's acts back.
#include <array>
#include <cstdint>
#include <string>

#include "taldo/trim/TrimModule.h"

namespace vyr::taldo {

inline constexpr int kTrimMemories = 6;

class TrimMemory {
 public:
  explicit TrimMemory(TrimModule& module);

  static constexpr const char* kCaption = "Trim Memory (must not be written to in the equation)";
  static constexpr std::array<int16_t, kTrimMemories> TrimAddress{528, 532, 536, 540, 544, 548};
  static constexpr std::array<const char*, kTrimMemories> ConName{"Mem_4", "Mem_5", "Mem_6",
                                                                  "Mem_7", "Mem_8", "Mem_9"};

  std::array<std::string, kTrimMemories> ConTxt;
  bool Loading = false;
  bool ReadBusy = false;
  bool WriteBusy = false;
  // The box where the last Write stopped (refused or failed); -1 for none.
  int stoppedAt = -1;

  void Form_Load();
  void Form_Activate();
  void Form_Deactivate();

  bool WriteMemory(const std::string& toSend, int16_t add);
  void WriteMemorys();
  void ReadMemorys();
  // The value as text (a leading blank when not negative), or "fail".
  std::string ReadMemory(int16_t address);

 private:
  bool WriteSingle(vb::Single value, int16_t add);
  TrimModule& module_;
  int32_t closingsAtRead_ = 0;
};

}  // namespace vyr::taldo
