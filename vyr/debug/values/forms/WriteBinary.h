#pragma once
// Logic: vyr/debug/values/RawValue.h
// "Write Binary Data" (data type 14): a four-byte cell shown in six
// readings at once and entered in one of five ways through "Edit Data".
#include <array>
#include <string>
#include <vector>

#include "vyr/debug/values/forms/ValueEditorForm.h"

class QLabel;

namespace vyr::debug::values {

class WriteBinary : public ValueEditorForm {
  Q_OBJECT
 public:
  explicit WriteBinary(ValueEditorEnv& env);
  QGroupBox* frmControls = nullptr;  // frmControls(1), "Coded Data"
  std::array<QLabel*, 6> LabHead{};
  std::array<QLabel*, 6> LabResult{};
  std::vector<QRadioButton*> OptDataType;
  QPushButton* cmdChange = nullptr;

  // The six readings of the current value.
  void UpDateDisplay();
  const std::string& Current() const { return current_; }

  static bool Edit(ValueEditorEnv& env, std::string& value, const std::string& about);

 private:
  void EditData();
  std::string current_;
};

}  // namespace vyr::debug::values
