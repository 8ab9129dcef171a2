#pragma once
// Window: taldo/trim/forms/TrimMde.h
// The logic of the live window "Trim Constants": the connected module's
// serial number, whether its trim menu is on, and the labels and values of
// the constants Con_a to Con_i, those its trim menu offers open for edit.
// Send writes the open values into the module by memory key. The window
// (forms/TrimMde) shows the state below and hands the user's acts back.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "taldo/trim/TrimModule.h"

namespace vyr::taldo {

// The window's colourings of a caption or value box.
enum class TrimStyle : uint8_t {
  InUseCaption,
  EnabledForEditCaption,
  EnabledForEditError,
  EnabledForEditData,  // a value box open for edit
  InUseData,           // a value box that is read-only
};

inline constexpr int kTrimConstants = 9;

struct TrimConstant {
  std::string name;   // "Con_a" ...
  std::string label;  // the label stored in the module
  std::string value;  // the box's text
  TrimStyle nameStyle = TrimStyle::InUseCaption;
  TrimStyle labStyle = TrimStyle::InUseCaption;
  TrimStyle txtStyle = TrimStyle::InUseData;
  bool Enabled() const { return txtStyle == TrimStyle::EnabledForEditData; }
};

class TrimConstants {
 public:
  explicit TrimConstants(TrimModule& module);

  static constexpr const char* kCaption = "Trim Constants (must be enabled within the Brisca)";

  std::string frameCaption = "Equation Constants";
  std::string serialText;
  bool sendEnabled = false;
  std::array<TrimConstant, kTrimConstants> con;
  bool Loading = false;
  bool Connected = false;
  bool UpdateBusy = false;
  // The box where the last Send stopped (refused or failed); -1 for none.
  int stoppedAt = -1;

  void Form_Load();
  void Form_Activate();
  void Form_Deactivate();
  void UpdateConstants();
  // The user changed box index to text.
  void ConTxt_Change(int index, const std::string& text);
  void WriteConstants();

 private:
  void ReadOnly(TrimConstant& c);
  TrimModule& module_;
};

}  // namespace vyr::taldo
